#include "platform/RegistryStore.h"

#include "platform/FileDescriptor.h"
#include "platform/TextFile.h"
#include "platform/XdgDirs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr mode_t kStoreFileMode = 0600;
constexpr mode_t kStoreFolderMode = 0700;

// Keys every Windows installation has, so callers may open them without creating.
const char* const kCurrentUserStandardKeys[] = {"Control Panel\\desktop"};

[[noreturn]] void RaiseStoreFailure(const std::string& message)
{
    throw RegistryError(RegistryFailure::StoreFailure, message);
}

// True also when the file cannot be looked at: reading it then reports why.
bool StoreFileMayExist(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// Holds an exclusive flock on a lock file for as long as it lives.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const std::string& path)
        : file_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, kStoreFileMode))
    {
        if (!file_.IsOpen()) RaiseStoreFailure("Cannot open the lock file " + path + ": " + std::strerror(errno));
        int result;
        do {
            result = ::flock(file_.Get(), LOCK_EX);
        } while (result != 0 && errno == EINTR);
        if (result != 0) RaiseStoreFailure("Cannot lock " + path + ": " + std::strerror(errno));
    }

private:
    CFileDescriptor file_;
};

void SaveOrRaise(const std::string& path, const std::string& text)
{
    std::string reason;
    if (!SaveStringToFileAtomically(path, text, kStoreFileMode, reason))
        RaiseStoreFailure("Cannot save the registry store: " + reason);
}

} // namespace

std::string CRegistryStore::Folder() { return XdgConfigHome() + "/dalto/registry/"; }

std::string CRegistryStore::FilePath() const { return Folder() + RootKeyName(root_) + ".reg"; }

CRegistryFile CRegistryStore::Load() const { return ParseWithDefaults(ReadText()); }

void CRegistryStore::Update(const std::function<void(CRegistryFile&)>& change) const
{
    if (!ForceDirectories(Folder(), kStoreFolderMode))
        RaiseStoreFailure("Cannot create the registry folder " + Folder() + ": " + std::strerror(errno));
    const ExclusiveLock lock(FilePath() + ".lock");
    const std::string text = ReadText();
    CRegistryFile file = ParseWithDefaults(text);
    if (file.SkippedLines() > 0) SaveOrRaise(FilePath() + ".corrupt", text);
    change(file);
    SaveOrRaise(FilePath(), file.Format(RootKeyName(root_)));
}

CRegistryFile CRegistryStore::ParseWithDefaults(const std::string& text) const
{
    CRegistryFile file = CRegistryFile::Parse(text);
    if (root_ == RootKey::HKEY_CURRENT_USER) {
        for (const char* key : kCurrentUserStandardKeys) {
            if (!file.KeyExists(key)) file.EnsureKey(key);
        }
    }
    return file;
}

std::string CRegistryStore::ReadText() const
{
    const std::string path = FilePath();
    if (!StoreFileMayExist(path)) return std::string();
    std::string text, reason;
    if (!LoadBytesFromFile(path, text, reason)) RaiseStoreFailure("Cannot read the registry store: " + reason);
    return text;
}

} // namespace platform
