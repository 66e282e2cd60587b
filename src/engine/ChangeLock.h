// Serialises wallpaper changes across processes: every run of the same user and
// program folder, whatever its runtime folder, takes the lock file beside the
// files a change writes ("TmpWPImg.BMP" in the program folder, "Wallpaper.BMP"
// in the Windows folder), the program folder's first. A lock that cannot be
// taken is reported on stderr; the change then runs without it. Stale temporary
// files of those two files, left by runs that were killed, are removed.
#pragma once

#include "platform/FileLock.h"

#include <string>

class CChangeLock {
public:
    CChangeLock(const std::string& programFolder, const std::string& wallpaperFile);

    // Lock file names, beside the files they guard.
    static std::string ProgramFolderLock(const std::string& programFolder);
    static std::string WallpaperLock(const std::string& wallpaperFile);

private:
    platform::CFileLock m_programFolder;
    platform::CFileLock m_wallpaperFolder;
};
