#include "platform/ExePath.h"

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr size_t kMaxPathLength = 64 * 1024;

// readlink does not say whether it truncated, so the buffer grows until the
// answer is shorter than the room given.
std::string ReadLink(const std::string& link)
{
    for (size_t room = 256; room <= kMaxPathLength; room *= 2) {
        std::vector<char> buffer(room);
        const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (length < 0) return std::string();
        if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    }
    return std::string();
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// A file replaced or removed while in use (a rebuild, a package update) is reported
// by the kernel with this suffix; the path without it names the new file.
std::string WithoutDeletedMark(const std::string& path)
{
    static const std::string mark = " (deleted)";
    if (path.size() <= mark.size() || path.compare(path.size() - mark.size(), mark.size(), mark) != 0)
        return path;
    return Exists(path) ? path : path.substr(0, path.size() - mark.size());
}

} // namespace

std::string ReadProcessFileLink(const std::string& link)
{
    return WithoutDeletedMark(ReadLink(link));
}

std::string GetExeFileName()
{
    return ReadProcessFileLink("/proc/self/exe");
}

std::string GetExeFolder()
{
    const std::string file = GetExeFileName();
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

} // namespace platform
