// One key of the registry store with its named, typed values.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

enum class RegDataType { String, Integer, Binary };

struct RegistryValue {
    std::string name;
    RegDataType type = RegDataType::String;
    // String: its bytes. Integer: 4 bytes, little-endian. Binary: its bytes.
    std::string data;
};

// Values keep the order in which they were first written; names are compared
// without regard to ASCII case and keep the spelling they were first written with.
class CRegistryKey {
public:
    explicit CRegistryKey(std::string path = std::string());

    // The key's path below its root, components joined by "\".
    const std::string& Path() const { return path_; }
    const std::vector<RegistryValue>& Values() const { return values_; }

    // Null when the key holds no value of that name.
    const RegistryValue* FindValue(const std::string& name) const;
    // Replaces the data and type of a value of the same name, or appends the value.
    void SetValue(const RegistryValue& value);
    // False when there was no such value.
    bool DeleteValue(const std::string& name);

private:
    void RebuildIndex();

    std::string path_;
    std::vector<RegistryValue> values_;
    std::unordered_map<std::string, size_t> index_; // upper-cased name -> position
};

} // namespace platform
