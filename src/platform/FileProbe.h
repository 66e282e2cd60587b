// Tests many files for existence as FileExists does (a regular file, links
// followed), keeping the folder of the last one open, so that the names of one
// folder are each looked up by their last part only. The folder of a relative
// name is the one it names from the current folder when first met: a probe
// serves while the current folder stays.
#pragma once

#include "platform/FileDescriptor.h"

#include <string>

namespace platform {

class CFileProbe {
public:
    bool Exists(const std::string& path);

private:
    // Opens the folder of path (up to and including its last "/") unless it is
    // the one open; false when it cannot be opened.
    bool UseFolderOf(const std::string& path, size_t slash);

    std::string m_folder;
    CFileDescriptor m_folderFd;
};

} // namespace platform
