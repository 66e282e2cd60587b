/*
 * Fills a stamp from stat, which follows links, turning both timestamps into nanoseconds.
 */
#include "platform/FileStamp.h"

#include <sys/stat.h>

namespace platform {

bool ReadFileStamp(const std::string& path, TFileStamp& stamp)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    // For 1 s and 5 ns this gives 1000000005, in 64 bits.
    const auto nanoseconds = [](const timespec& time) { return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec; };
    stamp.Device = uint64_t(status.st_dev);
    stamp.Inode = uint64_t(status.st_ino);
    stamp.Size = int64_t(status.st_size);
    stamp.ModifiedNs = nanoseconds(status.st_mtim);
    stamp.ChangedNs = nanoseconds(status.st_ctim);
    return true;
}

} // namespace platform
