#include "platform/FileLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string CFileLock::RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return std::string(runtime) + "/";
    const std::string folder = "/tmp/dalto-" + std::to_string(::getuid()) + "/";
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

CFileLock::CFileLock(const std::string& name)
{
    const std::string path = RuntimeFolder() + name + ".lock";
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without a lock file the work still runs, unserialised.
    if (m_fd < 0) return;
    while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

CFileLock::~CFileLock()
{
    if (m_fd >= 0) ::close(m_fd);
}

} // namespace platform
