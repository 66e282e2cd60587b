#include "platform/RegistryStore.h"

#include "platform/FileLock.h"
#include "platform/ReplacementFile.h"
#include "platform/TextFile.h"
#include "platform/XdgDirs.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <cstdio>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr mode_t kStoreFileMode = 0600;
constexpr mode_t kStoreFolderMode = 0700;
// An update holds the lock for a moment, but its two flushes to disk can take
// seconds while other programs write much: a holder that keeps it this long is
// stopped or hangs, and waiting for it would stop this process too.
constexpr std::chrono::seconds kLockWait{30};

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

void SaveOrRaise(const std::string& path, const std::string& text)
{
    std::string reason;
    if (!SaveStringToFileAtomically(path, text, kStoreFileMode, reason))
        RaiseStoreFailure("Cannot save the registry store: " + reason);
}

} // namespace

std::string CRegistryStore::Folder() { return XdgConfigHome() + "/dalto/registry/"; }

std::string CRegistryStore::FilePath() const { return Folder() + RootKeyName(root_) + ".reg"; }

std::string CRegistryStore::CorruptPath() const { return FilePath() + ".corrupt"; }

CRegistryFile CRegistryStore::Load() const { return ParseWithDefaults(ReadText()); }

void CRegistryStore::Update(const std::function<void(CRegistryFile&)>& change) const
{
    if (!ForceDirectories(Folder(), kStoreFolderMode))
        RaiseStoreFailure("Cannot create the registry folder " + Folder() + ": " + std::strerror(errno));
    const std::string lockPath = FilePath() + ".lock";
    const CFileLock lock(lockPath, kLockWait);
    if (!lock.Held())
        RaiseStoreFailure(lock.Failure().empty() ? "Cannot lock the registry store: another process has held " +
                                                       lockPath + " for " + std::to_string(kLockWait.count()) + " s"
                                                 : lock.Failure());
    // Refused before anything is copied or moved aside, not only at the save.
    std::string refusal;
    FollowLinks(FilePath(), refusal);
    if (!refusal.empty()) RaiseStoreFailure("Cannot save the registry store: " + refusal);
    const std::string text = ReadTextOrMoveAside();
    CRegistryFile file = ParseWithDefaults(text);
    if (file.SkippedLines() > 0) SaveOrRaise(CorruptPath(), text);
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

bool CRegistryStore::TryReadText(std::string& text, std::string& reason, EReadFailure& failure) const
{
    text.clear();
    const std::string path = FilePath();
    return !StoreFileMayExist(path) || LoadBytesFromFile(path, text, reason, kMaxFileReadSize, failure);
}

std::string CRegistryStore::ReadText() const
{
    std::string text, reason;
    EReadFailure failure = EReadFailure::CannotOpen;
    if (!TryReadText(text, reason, failure)) RaiseStoreFailure("Cannot read the registry store: " + reason);
    return text;
}

// A store too large to read would otherwise be refused by every run for ever.
// One that cannot be opened (no permission, say) is left as it is: the user
// made it so, or can mend it.
std::string CRegistryStore::ReadTextOrMoveAside() const
{
    std::string text, reason;
    EReadFailure failure = EReadFailure::CannotOpen;
    if (TryReadText(text, reason, failure)) return text;
    if (failure != EReadFailure::TooLarge) RaiseStoreFailure("Cannot read the registry store: " + reason);
    if (::rename(FilePath().c_str(), CorruptPath().c_str()) != 0)
        RaiseStoreFailure("Cannot read the registry store: " + reason + "; cannot move it aside: " + std::strerror(errno));
    return std::string();
}

} // namespace platform
