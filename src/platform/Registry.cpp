#include "platform/Registry.h"

#include "platform/DefaultApps.h"
#include "platform/RegistryStore.h"

#include <cstring>

namespace platform {

namespace {

[[noreturn]] void Raise(RegistryFailure failure, const std::string& message)
{
    throw RegistryError(failure, message);
}

std::string TypeName(RegDataType type)
{
    switch (type) {
    case RegDataType::String: return "string";
    case RegDataType::Integer: return "integer";
    case RegDataType::Binary: return "binary";
    }
    return "unknown";
}

void CheckType(const RegistryValue& value, RegDataType wanted)
{
    if (value.type != wanted)
        Raise(RegistryFailure::WrongType, "Registry value '" + value.name + "' holds " + TypeName(value.type) +
                                              " data, not " + TypeName(wanted) + " data");
}

// Little-endian, whatever the processor's order.
std::string LittleEndianBytes(uint64_t bits, size_t count)
{
    std::string bytes;
    // For bits 0x0102 and count 4 this gives the bytes 02 01 00 00; bits above count bytes are
    // dropped.
    for (size_t i = 0; i < count; ++i) bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
    return bytes;
}

uint64_t FromLittleEndian(const std::string& bytes)
{
    uint64_t bits = 0;
    // Walks from the last byte down, so the first byte ends lowest: the bytes 02 01 give 0x0102.
    for (size_t i = bytes.size(); i-- > 0;) bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
    return bits;
}

std::vector<uint8_t> AsByteVector(const std::string& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The command keys of HKEY_CLASSES_ROOT that the desktop's default programs answer
// when the store does not hold them; the scheme, or "" for any other key.
std::string HandlerScheme(RootKey root, const std::string& path)
{
    if (root != RootKey::HKEY_CLASSES_ROOT) return std::string();
    // Only "mailto\shell\open\command" and "http\shell\open\command" qualify, matched with
    // SameText on the normalised path.
    for (const char* scheme : {"mailto", "http"}) {
        if (SameText(path, std::string(scheme) + "\\shell\\open\\command")) return scheme;
    }
    return std::string();
}

bool FindDesktopKey(RootKey root, const std::string& path, CRegistryKey& key)
{
    const std::string scheme = HandlerScheme(root, path);
    // An empty command means no program is given for the scheme, and the key counts as absent.
    const std::string command = scheme.empty() ? std::string() : FindDefaultSchemeCommand(scheme);
    if (command.empty()) return false;
    key = CRegistryKey(path);
    key.SetValue(RegistryValue{"", RegDataType::String, command});
    return true;
}

// A store that cannot be read has no key; failure then tells why.
bool StoreHasKey(RootKey root, const std::string& path, std::string& failure)
{
    try {
        // Reads the whole store file for one lookup; a RegistryError from loading becomes false
        // with its message kept.
        return CRegistryStore(root).Load().KeyExists(path);
    } catch (const RegistryError& error) {
        failure = error.what();
        return false;
    }
}

} // namespace

std::string RootKeyName(RootKey root)
{
    switch (root) {
    case RootKey::HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case RootKey::HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case RootKey::HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    }
    return "HKEY_CURRENT_USER";
}

// ---- keys ----

bool CRegistry::OpenKey(RootKey root, const std::string& path, bool canCreate)
{
    return Open(root, path, canCreate, false);
}

bool CRegistry::OpenKeyReadOnly(RootKey root, const std::string& path) { return Open(root, path, false, true); }

bool CRegistry::Open(RootKey root, const std::string& path, bool canCreate, bool readOnly)
{
    // Closing first clears openFailure_, so a message from an earlier open never outlives a later
    // one.
    CloseKey();
    std::string normalized;
    if (!NormalizeKeyPath(path, normalized)) return false;
    CRegistryKey desktopKey;
    std::string storeFailure;
    // The store wins over the desktop: the desktop is asked only when the store lacks the key or
    // could not be read, so an unreadable store still lets a desktop key open.
    const bool inStore = StoreHasKey(root, normalized, storeFailure);
    const bool fromDesktop = !inStore && FindDesktopKey(root, normalized, desktopKey);
    if (!inStore && !fromDesktop) {
        // storeFailure is empty when the store was read but lacked the key, so OpenFailure stays
        // empty for a plain missing key.
        if (!canCreate) {
            openFailure_ = storeFailure;
            return false;
        }
        try {
            // Creation writes the empty key to the store at once, before any value is written.
            CRegistryStore(root).Update([&](CRegistryFile& file) { file.EnsureKey(normalized); });
        } catch (const RegistryError& error) {
            openFailure_ = error.what();
            return false;
        }
    }
    root_ = root;
    path_ = normalized;
    open_ = true;
    readOnly_ = readOnly;
    hasDesktopKey_ = fromDesktop;
    desktopKey_ = desktopKey;
    return true;
}

void CRegistry::CloseKey()
{
    openFailure_.clear();
    open_ = false;
    readOnly_ = false;
    hasDesktopKey_ = false;
    path_.clear();
    desktopKey_ = CRegistryKey();
    // Closing drops collected writes without saving them, and so does opening another key, since
    // Open closes first.
    collectingWrites_ = false;
    pendingWrites_.clear();
}

bool CRegistry::KeyExists(RootKey root, const std::string& path)
{
    std::string normalized;
    if (!NormalizeKeyPath(path, normalized)) return false;
    CRegistryKey desktopKey;
    std::string storeFailure;
    return StoreHasKey(root, normalized, storeFailure) || FindDesktopKey(root, normalized, desktopKey);
}

// ---- reading ----

CRegistryKey CRegistry::LoadCurrentKey(const std::string& valueName) const
{
    if (!open_)
        Raise(RegistryFailure::KeyNotOpen, "No registry key is open to read the value '" + valueName + "'");
    // A key written since the open, even by another process, is seen here because the file is read
    // on each call.
    const CRegistryFile file = CRegistryStore(root_).Load();
    if (const CRegistryKey* key = file.FindKey(path_)) return *key;
    // A key missing from the store reads as the desktop answer kept at open, else as an empty key,
    // so a key removed by another process does not raise here.
    return hasDesktopKey_ ? desktopKey_ : CRegistryKey(path_);
}

const RegistryValue& CRegistry::FindExisting(const CRegistryKey& key, const std::string& name) const
{
    const RegistryValue* value = key.FindValue(name);
    if (!value)
        Raise(RegistryFailure::ValueMissing,
              "Registry value '" + name + "' does not exist in " + RootKeyName(root_) + "\\" + path_);
    return *value;
}

RegistryValue CRegistry::ReadTyped(const std::string& name, RegDataType type) const
{
    const CRegistryKey key = LoadCurrentKey(name);
    // value refers into key, but the return copies it before key goes out of scope.
    const RegistryValue& value = FindExisting(key, name);
    CheckType(value, type);
    return value;
}

bool CRegistry::ValueExists(const std::string& name) const
{
    // Raises only what LoadCurrentKey raises; a missing value gives false.
    return LoadCurrentKey(name).FindValue(name) != nullptr;
}

RegDataType CRegistry::GetDataType(const std::string& name) const
{
    const CRegistryKey key = LoadCurrentKey(name);
    return FindExisting(key, name).type;
}

std::vector<std::string> CRegistry::GetValueNames() const
{
    const CRegistryKey key = LoadCurrentKey("");
    std::vector<std::string> names;
    for (const RegistryValue& value : key.Values()) names.push_back(value.name);
    return names;
}

std::string CRegistry::ReadString(const std::string& name) const
{
    const CRegistryKey key = LoadCurrentKey(name);
    const RegistryValue* value = key.FindValue(name);
    // Unlike the other typed reads, a missing string is not an error.
    if (!value) return std::string();
    CheckType(*value, RegDataType::String);
    return value->data;
}

int32_t CRegistry::ReadInteger(const std::string& name) const
{
    const uint64_t bits = FromLittleEndian(ReadTyped(name, RegDataType::Integer).data);
    // Only the low 32 bits count, read as signed: the stored bytes FF FF FF FF give -1.
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

std::vector<uint8_t> CRegistry::ReadBinaryData(const std::string& name) const
{
    return AsByteVector(ReadTyped(name, RegDataType::Binary).data);
}

double CRegistry::ReadDateTime(const std::string& name) const
{
    const std::string data = ReadTyped(name, RegDataType::Binary).data;
    // sizeof(double) is 8; a 4-byte binary value raises WrongSize rather than being read in part.
    if (data.size() != sizeof(double))
        Raise(RegistryFailure::WrongSize, "Registry value '" + name + "' holds " + std::to_string(data.size()) +
                                              " bytes, not the 8 bytes of a date and time");
    const uint64_t bits = FromLittleEndian(data);
    double value = 0;
    // The bits are copied, not converted, so the double comes back exactly as WriteDateTime stored
    // it.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::vector<uint8_t> CRegistry::ReadRawData(const std::string& name) const
{
    const CRegistryKey key = LoadCurrentKey(name);
    const RegistryValue& value = FindExisting(key, name);
    std::vector<uint8_t> bytes = AsByteVector(value.data);
    // Only strings gain a trailing zero byte: "ab" gives 61 62 00.
    if (value.type == RegDataType::String) bytes.push_back(0);
    return bytes;
}

// ---- writing ----

void CRegistry::CheckWritable(const std::string& valueName) const
{
    const std::string what = "Cannot write the registry value '" + valueName + "': ";
    if (!open_) Raise(RegistryFailure::KeyNotOpen, what + "no key is open");
    if (readOnly_)
        Raise(RegistryFailure::KeyReadOnly,
              what + "the key " + RootKeyName(root_) + "\\" + path_ + " is open read-only");
}

// A key the desktop answered becomes a stored key, with its answer, at the first write.
void CRegistry::WriteValue(const RegistryValue& value)
{
    // Checked before collecting, so a write to a read-only key raises at once, not at
    // CommitWrites.
    CheckWritable(value.name);
    if (collectingWrites_) {
        // Collected in call order and handed to SaveValues in that order.
        pendingWrites_.push_back(value);
        return;
    }
    SaveValues({value});
}

void CRegistry::SaveValues(const std::vector<RegistryValue>& values)
{
    CRegistryStore(root_).Update([&](CRegistryFile& file) {
        // The desktop answer is copied in only when the store still lacks the key, so a key
        // another process stored meanwhile is not overwritten.
        if (hasDesktopKey_ && !file.FindKey(path_)) file.EnsureKey(path_) = desktopKey_;
        CRegistryKey& key = file.EnsureKey(path_);
        for (const RegistryValue& value : values) key.SetValue(value);
    });
}

void CRegistry::BeginWrites()
{
    collectingWrites_ = true;
    // Starting again discards writes collected since an earlier BeginWrites.
    pendingWrites_.clear();
}

void CRegistry::CommitWrites()
{
    collectingWrites_ = false;
    std::vector<RegistryValue> values;
    // Swapping empties pendingWrites_ before saving, so a failing save still leaves nothing held.
    values.swap(pendingWrites_);
    if (!values.empty()) SaveValues(values);
}

void CRegistry::WriteString(const std::string& name, const std::string& value)
{
    WriteValue(RegistryValue{name, RegDataType::String, value});
}

void CRegistry::WriteInteger(const std::string& name, int32_t value)
{
    // Stored as 4 bytes, low byte first: -1 becomes FF FF FF FF.
    WriteValue(RegistryValue{name, RegDataType::Integer, LittleEndianBytes(static_cast<uint32_t>(value), 4)});
}

void CRegistry::WriteBinaryData(const std::string& name, const std::vector<uint8_t>& value)
{
    WriteValue(RegistryValue{name, RegDataType::Binary, std::string(value.begin(), value.end())});
}

void CRegistry::WriteDateTime(const std::string& name, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    WriteValue(RegistryValue{name, RegDataType::Binary, LittleEndianBytes(bits, sizeof bits)});
}

bool CRegistry::DeleteValue(const std::string& name)
{
    CheckWritable(name);
    // The existence check loads the store once more, outside the update, and raises as reads do.
    if (!ValueExists(name)) return false;
    bool deleted = false;
    CRegistryStore(root_).Update([&](CRegistryFile& file) {
        if (hasDesktopKey_ && !file.FindKey(path_)) file.EnsureKey(path_) = desktopKey_;
        if (file.FindKey(path_)) deleted = file.EnsureKey(path_).DeleteValue(name);
    });
    return deleted;
}

} // namespace platform
