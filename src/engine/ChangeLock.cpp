/*
 * Takes the two change locks in a fixed order, the program folder's first and then the wallpaper
 * folder's, against one deadline set at construction, and makes the wallpaper's folder between the
 * two. Each lock gets only what is left of that deadline. A lock that timed out is reported with
 * the whole wait, and any other refusal with the lock's own reason. A run that fails at any step
 * keeps neither lock.
 */
#include "engine/ChangeLock.h"

#include "platform/TemporaryFile.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::string DurationText(std::chrono::milliseconds wait)
{
    // Whole seconds read as seconds and anything else as milliseconds: 3000 gives "3 s", 2500
    // gives "2500 ms".
    return wait.count() % 1000 == 0 ? std::to_string(wait.count() / 1000) + " s"
                                    : std::to_string(wait.count()) + " ms";
}

} // namespace

CChangeLock::CChangeLock(const std::string& programFolder, const std::string& wallpaperFile,
                         std::chrono::milliseconds wait, const std::function<void()>& whileWaiting)
    : m_wait(wait), m_end(std::chrono::steady_clock::now() + wait)
{
    // The && chain stops at the first failure, so the wallpaper folder is never made and its lock
    // never tried once the program folder's lock is refused.
    m_held = Take(m_programFolder, ProgramFolderLock(programFolder), whileWaiting) &&
             MakeFolderOf(wallpaperFile) && Take(m_wallpaperFolder, WallpaperLock(wallpaperFile), whileWaiting);
    if (!m_held) {
        // The locks go together, so a failed run never keeps the first lock while others wait on
        // it.
        m_wallpaperFolder.reset();
        m_programFolder.reset();
        return;
    }
    // What runs killed in the middle of a change left behind.
    platform::CTemporaryFile::RemoveStale(programFolder + "TmpWPImg.BMP");
    // This runs only under both locks, when no other run can be in the middle of writing these
    // files.
    platform::CTemporaryFile::RemoveStale(wallpaperFile);
}

bool CChangeLock::Take(std::unique_ptr<platform::CFileLock>& lock, const std::string& path,
                       const std::function<void()>& whileWaiting)
{
    // Held at zero, so a second lock reached after the deadline is tried with no wait rather than
    // a negative one.
    const auto left = std::max(m_end - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero());
    lock = std::make_unique<platform::CFileLock>(path, std::chrono::duration_cast<std::chrono::milliseconds>(left),
                                                 whileWaiting);
    if (lock->Held()) return true;
    // A lock that simply timed out has no failure text of its own, and that is what tells "another
    // run holds it" apart from a refused lock file.
    m_heldByAnother = lock->Failure().empty();
    m_failure = m_heldByAnother ? "Another wallpaper change has held " + path + " for more than " + DurationText(m_wait)
                                : lock->Failure();
    return false;
}

bool CChangeLock::MakeFolderOf(const std::string& file)
{
    const std::string folder = platform::FolderOfPath(file);
    if (platform::ForceDirectories(folder, 0755)) return true;
    // errno is read straight after ForceDirectories, before any other call can change it.
    m_failure = "Cannot make the folder " + folder + ": " + std::strerror(errno);
    return false;
}

std::string CChangeLock::ProgramFolderLock(const std::string& programFolder)
{
    // programFolder is joined without a separator, so it must end in one, as it must for
    // "TmpWPImg.BMP".
    return programFolder + ".TmpWPImg.BMP.lock";
}

std::string CChangeLock::WallpaperLock(const std::string& wallpaperFile)
{
    // A hidden file beside the wallpaper: for the folder "/w" and the file "Wallpaper.BMP" it is
    // "/w/.Wallpaper.BMP.lock".
    return platform::FolderOfPath(wallpaperFile) + "/." + platform::NameOfPath(wallpaperFile) + ".lock";
}
