// An open POSIX file descriptor, closed when its owner goes out of scope.
#pragma once

#include <unistd.h>

namespace platform {

class CFileDescriptor {
public:
    explicit CFileDescriptor(int fd = -1) : fd_(fd) {}
    ~CFileDescriptor() { Close(); }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    void Reset(int fd)
    {
        Close();
        fd_ = fd;
    }
    // Closes now; false when the system reports an error, such as a delayed write error.
    bool Close()
    {
        if (fd_ < 0) return true;
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0;
    }

private:
    int fd_;
};

} // namespace platform
