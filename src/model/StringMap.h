// Named text parameters of a command, in the order they were set. Keys are
// compared without regard to case and are unique in that sense.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CStringMap {
public:
    CStringMap() = default;
    virtual ~CStringMap() = default;

    void Clear();
    // Copies the entries of other as they are, in their order.
    void Assign(const CStringMap& other);
    // Removes the entry of the key, if there is one.
    void Remove(const std::string& key);
    // Removes the key, then appends it spelled as given; returns the new entry's
    // index, which is the last. A key set again therefore moves to the end.
    int SetValue(const std::string& key, const std::string& value);
    // False, and value untouched, when the key is absent.
    bool GetValue(const std::string& key, std::string& value) const;
    // The empty text for an index out of range.
    std::string KeyAt(int index) const;
    std::string ValueAt(int index) const;
    int GetCount() const;

private:
    using TEntry = std::pair<std::string, std::string>;

    std::vector<TEntry>::const_iterator Find(const std::string& key) const;
    bool InRange(int index) const;

    std::vector<TEntry> m_entries;
};
