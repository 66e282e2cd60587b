// Keys and typed values in the place of the Windows registry.
//
// Each root key is one text file under $XDG_CONFIG_HOME/dalto/registry/ (see
// CRegistryStore), so all three roots belong to the user. Key paths are
// "\"-separated and, like value names, compared without regard to ASCII case.
// Every call reads the store afresh and every change is written at once, so
// several instances and processes see each other's values.
#pragma once

#include "platform/Conversions.h"
#include "platform/RegistryKey.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class RootKey { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT };

// "HKEY_CURRENT_USER" and so on.
std::string RootKeyName(RootKey root);

enum class RegistryFailure {
    KeyNotOpen,   // no key is open
    KeyReadOnly,  // a write to a key opened read-only
    ValueMissing, // the key holds no value of that name
    WrongType,    // the value holds another type of data
    WrongSize,    // a date-time that is not exactly 8 bytes long
    StoreFailure, // the store file cannot be read or written
};

class RegistryError : public Error {
public:
    RegistryError(RegistryFailure failure, const std::string& message) : Error(message), failure_(failure) {}
    RegistryFailure Failure() const { return failure_; }

private:
    RegistryFailure failure_;
};

class CRegistry {
public:
    // Opens the key below root; false when it does not exist and canCreate is
    // false, when the path is malformed ("a\\b"), or when the store cannot be
    // read (or, to create the key, written). A leading or trailing "\" is ignored.
    // Any key open before is closed first.
    bool OpenKey(RootKey root, const std::string& path, bool canCreate);
    // As OpenKey without creation; every write to the key then fails.
    bool OpenKeyReadOnly(RootKey root, const std::string& path);
    void CloseKey();
    bool HasOpenKey() const { return open_; }
    // Why the last open gave false when the store could not be read or written
    // (a store file without read permission, say); empty otherwise.
    const std::string& OpenFailure() const { return openFailure_; }
    // The open key's normalised path ("Software\Morvale\Dalto").
    const std::string& CurrentPath() const { return path_; }
    // True when the open key is not stored but answered by the desktop (the
    // default mail and web programs' commands under HKEY_CLASSES_ROOT).
    bool IsDesktopKey() const { return open_ && hasDesktopKey_; }

    // True for a stored key, a parent of one, and the root itself.
    static bool KeyExists(RootKey root, const std::string& path);

    // The reads below raise RegistryError: KeyNotOpen, ValueMissing, WrongType,
    // WrongSize or StoreFailure as their comments tell.
    bool ValueExists(const std::string& name) const;
    // Raises ValueMissing.
    RegDataType GetDataType(const std::string& name) const;
    // The value names in the order they were first written.
    std::vector<std::string> GetValueNames() const;
    // A missing value reads as ""; another type raises WrongType.
    std::string ReadString(const std::string& name) const;
    // Raises ValueMissing or WrongType.
    int32_t ReadInteger(const std::string& name) const;
    // Raises ValueMissing or WrongType.
    std::vector<uint8_t> ReadBinaryData(const std::string& name) const;
    // A binary value of 8 bytes, a little-endian IEEE double (days since 30 December
    // 1899). Raises ValueMissing, WrongType or WrongSize.
    double ReadDateTime(const std::string& name) const;
    // The value's bytes whatever its type, as Windows hands them out: a string with
    // its terminating zero byte, an integer as 4 little-endian bytes. Raises ValueMissing.
    std::vector<uint8_t> ReadRawData(const std::string& name) const;

    // The writes raise RegistryError KeyNotOpen, KeyReadOnly or StoreFailure.
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int32_t value);
    void WriteBinaryData(const std::string& name, const std::vector<uint8_t>& value);
    void WriteDateTime(const std::string& name, double value);
    // False when there was no such value.
    bool DeleteValue(const std::string& name);

    // Between these two, writes are collected and then saved in one update of the
    // store: one file rewrite instead of one per value. CommitWrites raises as a
    // write does; the writes it held are dropped either way.
    void BeginWrites();
    void CommitWrites();

private:
    bool Open(RootKey root, const std::string& path, bool canCreate, bool readOnly);
    CRegistryKey LoadCurrentKey(const std::string& valueName) const;
    const RegistryValue& FindExisting(const CRegistryKey& key, const std::string& name) const;
    RegistryValue ReadTyped(const std::string& name, RegDataType type) const;
    void WriteValue(const RegistryValue& value);
    void SaveValues(const std::vector<RegistryValue>& values);
    void CheckWritable(const std::string& valueName) const;

    RootKey root_ = RootKey::HKEY_CURRENT_USER;
    std::string path_;
    bool open_ = false;
    bool readOnly_ = false;
    std::string openFailure_;
    // A key the store does not hold but the desktop answers (the default mail and
    // web programs under HKEY_CLASSES_ROOT); empty path when none.
    bool hasDesktopKey_ = false;
    CRegistryKey desktopKey_;
    bool collectingWrites_ = false;
    std::vector<RegistryValue> pendingWrites_;
};

} // namespace platform
