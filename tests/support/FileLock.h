// An exclusive lock on a file, as the tests that share files take it.
#pragma once

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace test_support {

// Holds an exclusive flock on the file (made when missing) for the life of the
// object; EWait::No gives up at once when another holder has it.
class CFileLock {
public:
    enum class EWait { Yes, No };

    explicit CFileLock(const std::string& path, EWait wait = EWait::Yes)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | (wait == EWait::No ? LOCK_NB : 0)) == 0;
    }
    ~CFileLock()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    bool Held() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};

} // namespace test_support
