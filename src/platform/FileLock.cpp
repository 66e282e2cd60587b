#include "platform/FileLock.h"

#include "platform/TextFile.h"
#include "platform/XdgDirs.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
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

CFileLock::CFileLock(const std::string& path, std::chrono::milliseconds wait,
                     const std::function<void()>& whileWaiting)
{
    if (path.empty()) {
        m_failure = "Cannot lock: no private folder for the lock file";
        return;
    }
    if (!Open(path)) return;
    const int error = Wait(wait, whileWaiting);
    m_held = error == 0;
    if (error != 0 && error != EWOULDBLOCK) m_failure = "Cannot lock " + path + ": " + std::strerror(error);
}

// A lock file that another user owns or may write would let that user decide
// over the lock: only a plain file of the user's own that no one else may
// write is taken.
bool CFileLock::Open(const std::string& path)
{
    // O_NONBLOCK keeps a FIFO in its place from blocking the open.
    m_file.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
    struct stat info {};
    if (!m_file.IsOpen() || ::fstat(m_file.Get(), &info) != 0) {
        m_failure = "Cannot open the lock file " + path + ": " + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        m_failure = "Cannot open the lock file " + path + ": not a plain file";
    } else if (info.st_uid != ::geteuid()) {
        m_failure = "The lock file " + path + " is not trusted: it belongs to another user";
    } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        m_failure = "The lock file " + path + " is not trusted: other users may write it";
    }
    if (m_failure.empty()) return true;
    m_file.Close();
    return false;
}

// flock cannot wait for a limited time: the lock is tried again and again, at
// growing intervals up to a hundredth of a second, short beside the moment a
// holder keeps it, so that a waiter is not passed over by others again and
// again. 0 when taken, EWOULDBLOCK
// when another holder kept it, else the error that ended the tries.
int CFileLock::Wait(std::chrono::milliseconds wait, const std::function<void()>& whileWaiting)
{
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds kLongestPause{10};
    const Clock::time_point end = Clock::now() + wait;
    std::chrono::milliseconds pause{1};
    for (;;) {
        if (::flock(m_file.Get(), LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return errno;
        const Clock::time_point now = Clock::now();
        if (now >= end) return EWOULDBLOCK;
        if (whileWaiting) whileWaiting();
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, end - now));
        pause = std::min(pause * 2, kLongestPause);
    }
}

void CFileLock::Release()
{
    m_file.Close();
    m_held = false;
}

} // namespace platform
