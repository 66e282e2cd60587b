/*
 * Checks existence by looking up a path's last part relative to an open handle on its folder, and
 * reopens the folder only when a path's folder differs from the one held.
 */
#include "platform/FileProbe.h"

#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

bool CFileProbe::UseFolderOf(const std::string& path, size_t slash)
{
    // The held folder is reused only when it matches path up to and including the slash: for
    // "/a/b/c" the slash is at 4, so m_folder must be exactly "/a/b/".
    if (m_folderFd.IsOpen() && m_folder.size() == slash + 1 && path.compare(0, slash + 1, m_folder) == 0)
        return true;
    m_folder.assign(path, 0, slash + 1);
    m_folderFd.Reset(::open(m_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return m_folderFd.IsOpen();
}

// Names without a folder and folders that do not open are left to FileExists.
bool CFileProbe::Exists(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // A trailing slash leaves no last part to look up, so "dir/" also goes to FileExists.
    if (slash == std::string::npos || slash + 1 == path.size() || !UseFolderOf(path, slash))
        return FileExists(path);
    struct stat info {};
    return ::fstatat(m_folderFd.Get(), path.c_str() + slash + 1, &info, 0) == 0 && S_ISREG(info.st_mode);
}

} // namespace platform
