#include "platform/FileLock.h"

#include "platform/TextFile.h"
#include "platform/XdgDirs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr mode_t kPrivateFolderMode = 0700;

// Checked with lstat, so a link to a folder does not pass.
bool IsPrivateFolder(const std::string& folder)
{
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

std::string PrivateFolderMadeAt(const std::string& folder)
{
    ::mkdir(folder.c_str(), kPrivateFolderMode);
    return IsPrivateFolder(folder) ? folder + "/" : std::string();
}

// In $TMPDIR when that is an absolute path, else in /tmp.
std::string SharedTemporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
    return base + "/dalto-" + std::to_string(::geteuid());
}

std::string HomeRuntimeFolder()
{
    const std::string cache = HomeFolder() + "/.cache";
    if (!ForceDirectories(cache, kPrivateFolderMode)) return std::string();
    return PrivateFolderMadeAt(cache + "/dalto-run");
}

} // namespace

std::string CFileLock::RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && IsPrivateFolder(runtime)) return std::string(runtime) + "/";
    // Another user may have made the shared name first: then it is not ours.
    const std::string shared = PrivateFolderMadeAt(SharedTemporaryFolder());
    return shared.empty() ? HomeRuntimeFolder() : shared;
}

std::string CFileLock::RuntimeLockPath(const std::string& name)
{
    const std::string folder = RuntimeFolder();
    return folder.empty() ? std::string() : folder + name + ".lock";
}

CFileLock::CFileLock(const std::string& path, EWait wait)
{
    if (path.empty()) {
        m_failure = "Cannot lock: no private folder for the lock file";
        return;
    }
    // O_NONBLOCK keeps a FIFO in its place from blocking the open.
    m_file.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
    struct stat info {};
    if (!m_file.IsOpen() || ::fstat(m_file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        m_failure = "Cannot open the lock file " + path + ": " +
                    (m_file.IsOpen() ? std::string("not a plain file") : std::string(std::strerror(errno)));
        m_file.Close();
        return;
    }
    int result;
    do {
        result = ::flock(m_file.Get(), LOCK_EX | (wait == EWait::No ? LOCK_NB : 0));
    } while (result != 0 && errno == EINTR);
    m_held = result == 0;
    if (!m_held && errno != EWOULDBLOCK) m_failure = "Cannot lock " + path + ": " + std::strerror(errno);
}

void CFileLock::Release()
{
    m_file.Close();
    m_held = false;
}

} // namespace platform
