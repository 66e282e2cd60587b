// Serialises wallpaper changes across processes: every run of the same user and
// program folder, whatever its runtime folder, takes the lock file beside the
// files a change writes ("TmpWPImg.BMP" in the program folder, "Wallpaper.BMP"
// in the Windows folder), the program folder's first. A change runs only under
// both: when another run keeps them past the wait, or a lock file is refused,
// Failure() tells why and the change is to be skipped. The wallpaper's folder
// is made before its lock is taken; a folder that cannot be made is such a
// failure, told with its cause. Once held, stale
// temporary files of those two files, left by runs that were killed, are removed.
#pragma once

#include "platform/FileLock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class CChangeLock {
public:
    // Waits at most wait in all for the two locks, running whileWaiting between tries.
    CChangeLock(const std::string& programFolder, const std::string& wallpaperFile, std::chrono::milliseconds wait,
                const std::function<void()>& whileWaiting = nullptr);

    bool Held() const { return m_held; }
    // Empty when held.
    const std::string& Failure() const { return m_failure; }
    // Not held because another run kept a lock past the wait (not because a
    // lock file or its folder was refused).
    bool HeldByAnother() const { return m_heldByAnother; }

    // Lock file names, beside the files they guard.
    static std::string ProgramFolderLock(const std::string& programFolder);
    static std::string WallpaperLock(const std::string& wallpaperFile);

private:
    // Takes one lock within what is left of the wait; false with m_failure set.
    bool Take(std::unique_ptr<platform::CFileLock>& lock, const std::string& path,
              const std::function<void()>& whileWaiting);
    // Makes the folder of file; false with m_failure set.
    bool MakeFolderOf(const std::string& file);

    std::unique_ptr<platform::CFileLock> m_programFolder;
    std::unique_ptr<platform::CFileLock> m_wallpaperFolder;
    std::chrono::milliseconds m_wait;
    std::chrono::steady_clock::time_point m_end;
    bool m_held = false;
    bool m_heldByAnother = false;
    std::string m_failure;
};
