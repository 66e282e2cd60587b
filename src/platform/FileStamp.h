// What tells files, and versions of one file, apart without reading them.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct TFileStamp {
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = -1;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;

    // The same file, however it was named (links followed).
    bool SameFile(const TFileStamp& other) const { return Device == other.Device && Inode == other.Inode; }
    // The same file, not written, renamed over or changed in its attributes since.
    bool operator==(const TFileStamp& other) const
    {
        return SameFile(other) && Size == other.Size && ModifiedNs == other.ModifiedNs &&
               ChangedNs == other.ChangedNs;
    }
    bool operator!=(const TFileStamp& other) const { return !(*this == other); }
};

// The stamp of the file path names; false when it cannot be looked up.
bool ReadFileStamp(const std::string& path, TFileStamp& stamp);

} // namespace platform
