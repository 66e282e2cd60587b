// Puts a finished bitmap file on the desktop as its wallpaper, or takes the
// wallpaper away.
//
// The file is kept as "Wallpaper.BMP" in the Windows folder, which on this
// system is the per-user folder $XDG_DATA_HOME/dalto/ (created on demand). The
// style is recorded in HKEY_CURRENT_USER "Control Panel\desktop" as
// "TileWallpaper" and "WallpaperStyle", then the running desktop's own setting
// is asked to show the copy; where it does not, the X11 root window shows it
// (CActiveDesktopUtils).
#pragma once

#include "model/WallpaperStyleEx.h"
#include "modules/gr32/Bitmap32.h"
#include "platform/RowsReady.h"
#include "platform/gui/WallpaperPlacement.h"

#include <QSize>

#include <functional>
#include <memory>
#include <string>

// A bitmap written as a wallpaper file but not shown yet
// (CWallpaperUtils::WriteWallpaperBitmap); the file stays where it was written.
class CWrittenWallpaper;
struct CWrittenWallpaperDeleter {
    void operator()(CWrittenWallpaper* written) const;
};
using WrittenWallpaper = std::unique_ptr<CWrittenWallpaper, CWrittenWallpaperDeleter>;

class CWallpaperUtils {
public:
    // The one instance, created on the first call; never null. The Windows
    // folder is read once, when it is created.
    static CWallpaperUtils* GetInstance();
    // Deletes the instance; runs once, at program end.
    static void ReleaseInstance();

    virtual ~CWallpaperUtils() = default;

    // True when the desktop or the root window took the new wallpaper. A file
    // that cannot be copied, or the style AUTO on a file that does not load as a
    // bitmap, returns false and leaves "Wallpaper.BMP", the registry and the
    // desktop as they were.
    bool SetWallpaperFile(const std::string& file, CWallpaperStyleEx style);
    // Writes picture as the bitmap file (SaveBitmapToBmpFile), then
    // SetWallpaperFile of it, except that the file itself becomes the target
    // when it is a plain file of its own on the Windows folder's file system
    // (it is gone from where it was then). Where the root window shows the
    // wallpaper it is given these pixels rather than the file read back, and
    // when it is sure to be the one (no desktop of ours runs), they travel to
    // the X server while the file is written. Raises platform::Error with the
    // reason when the file cannot be written; nothing else changes then.
    // A picture still being drawn on another thread is written and sent as
    // rowsReady gives its rows; false, with nothing changed, when they do not
    // come.
    bool SetWallpaperBitmap(const TBitmap32& picture, const std::string& file, CWallpaperStyleEx style,
                            const platform::TRowsReady& rowsReady = nullptr);
    // SetWallpaperBitmap in two halves, so that whether a picture still being
    // drawn came whole is known before anything changes. The first writes the
    // file and, where the root window is sure to show it, sends the pixels to
    // the X server without showing them; null, with nothing changed, when
    // rowsReady says the rows will not come (it is not called after the return).
    // It raises platform::Error as SetWallpaperBitmap does. The picture must
    // stay as it is until the second half, which shows it and gives
    // SetWallpaperBitmap's verdict.
    WrittenWallpaper WriteWallpaperBitmap(const TBitmap32& picture, const std::string& file, CWallpaperStyleEx style,
                                          const platform::TRowsReady& rowsReady = nullptr);
    bool ShowWrittenWallpaper(WrittenWallpaper written);
    // Why the last SetWallpaperFile or ShowWrittenWallpaper that gave false did
    // not put its file in place as the target, with the system's cause; empty
    // when the file was put in place and only its showing failed.
    const std::string& WriteFailure() const { return m_writeFailure; }
    // True when the desktop, or where it refuses or there is none the root
    // window, dropped its picture. The registry values and "Wallpaper.BMP" stay.
    bool ClearDesktopWallpaper();
    // For a ".BMP" file (any letter case): STRETCH above 60 % of the primary
    // screen's area, CENTER above 25 %, else TILE. False, with the style
    // unchanged, for another extension, a file that does not load as a bitmap,
    // or when the screen size is unknown.
    bool GetAutoWallpaperStyle(const std::string& file, CWallpaperStyleEx& style);

    // The Windows folder + "Wallpaper.BMP".
    std::string TargetPath() const { return WindowsFolder + WallpaperFileName; }

    // The primary screen's size in device pixels, empty when there is no screen; the
    // platform's screen unless a test replaces it.
    std::function<QSize()> PrimaryScreenSize;

private:
    CWallpaperUtils();

    // How the root window shows the target where the desktop does not.
    using TRootShow = std::function<bool(platform::EWallpaperPlacement placement)>;

    // SetWallpaperFile, with the way the root window shows the target.
    bool ChangeWallpaper(const std::string& file, CWallpaperStyleEx style, const TRootShow& showByRoot,
                         bool askDesktop = true);
    // Records the style and has the desktop, or else the root window, show the
    // target; askDesktop false: no desktop of ours runs, the root window shows it.
    bool ShowTarget(CWallpaperStyleEx style, const TRootShow& showByRoot, bool askDesktop = true);
    // GetAutoWallpaperStyle without the extension test.
    bool AutoStyleOfBitmap(const std::string& file, CWallpaperStyleEx& style);
    // Puts file in place of the target through a temporary copy beside it; AUTO
    // is resolved on the copy before it replaces anything.
    bool ReplaceTarget(const std::string& file, CWallpaperStyleEx& style);
    bool MakeWindowsFolder();
    // False, with the write failure what failed followed by errno's text.
    bool WriteFailed(const std::string& what);
    // False, with the write failure saying that AUTO was not resolved on file.
    bool AutoStyleFailed(const std::string& file);

    // With a trailing "/".
    std::string WindowsFolder;
    std::string WallpaperFileName;
    std::string m_writeFailure;
};
