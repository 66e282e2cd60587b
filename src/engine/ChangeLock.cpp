#include "engine/ChangeLock.h"

#include "platform/TemporaryFile.h"
#include "platform/TextFile.h"

#include <cstdio>

namespace {

const platform::CFileLock& Reported(const platform::CFileLock& lock)
{
    if (!lock.Held()) std::fprintf(stderr, "%s\n", lock.Failure().c_str());
    return lock;
}

std::string WallpaperFolderMade(const std::string& wallpaperFile)
{
    const std::string folder = platform::FolderOfPath(wallpaperFile);
    platform::ForceDirectories(folder, 0755);
    return wallpaperFile;
}

} // namespace

CChangeLock::CChangeLock(const std::string& programFolder, const std::string& wallpaperFile)
    : m_programFolder(ProgramFolderLock(programFolder)),
      m_wallpaperFolder(WallpaperLock(WallpaperFolderMade(wallpaperFile)))
{
    Reported(m_programFolder);
    Reported(m_wallpaperFolder);
    // What runs killed in the middle of a change left behind.
    platform::CTemporaryFile::RemoveStale(programFolder + "TmpWPImg.BMP");
    platform::CTemporaryFile::RemoveStale(wallpaperFile);
}

std::string CChangeLock::ProgramFolderLock(const std::string& programFolder)
{
    return programFolder + ".TmpWPImg.BMP.lock";
}

std::string CChangeLock::WallpaperLock(const std::string& wallpaperFile)
{
    return platform::FolderOfPath(wallpaperFile) + "/." + platform::NameOfPath(wallpaperFile) + ".lock";
}
