// An exclusive lock shared by processes: a file in the runtime folder locked
// with flock for the life of the object.
#pragma once

#include <string>

namespace platform {

class CFileLock {
public:
    // Waits until the lock named name is free, then holds it.
    explicit CFileLock(const std::string& name);
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    // $XDG_RUNTIME_DIR, or a private folder under /tmp when it is not set.
    static std::string RuntimeFolder();

private:
    int m_fd = -1;
};

} // namespace platform
