// The wallpaper setter of last resort: the root window of the X11 display, used
// when the running desktop does not take the wallpaper (CWallpaperUtils). It is
// created when first needed and held until the program ends.
#pragma once

#include "modules/gr32/Bitmap32.h"
#include "platform/RowsReady.h"
#include "platform/gui/WallpaperPlacement.h"
#include "platform/gui/X11RootWallpaper.h"

#include <memory>
#include <string>

class CActiveDesktopUtils {
public:
    // The one instance, or null while no X display is named ($DISPLAY unset or
    // empty) or the session is a Wayland session; the next call tries again.
    static CActiveDesktopUtils* GetInstance();
    // Deletes the instance; runs once, at program end.
    static void ReleaseInstance();

    virtual ~CActiveDesktopUtils();

    // True when the root window setter is held afterwards: once the display
    // named by $DISPLAY has accepted a connection, it is kept for later calls.
    bool CreateActiveDesktop();
    void ReleaseActiveDesktop();

    // Shows the bitmap file on the root window; true when the server took it.
    // False when no setter is held or the file does not load as a bitmap.
    bool SetWallpaper(const std::string& bmpFile, platform::EWallpaperPlacement placement);
    // The same for a picture already in memory; its alpha is ignored, as a
    // bitmap file of it would drop it.
    bool SetWallpaper(const TBitmap32& picture, platform::EWallpaperPlacement placement);
    // SetWallpaper of a picture in two halves (CX11RootWallpaper::Prepare and
    // Show): the first sends it to the X server without showing it, and may run
    // on another thread while this one makes no X calls; null when no setter is
    // held or it fails. The second shows it. A picture still being drawn is
    // sent as rowsReady gives its rows.
    platform::PreparedRootPicture PrepareWallpaper(const TBitmap32& picture, platform::EWallpaperPlacement placement,
                                                   const platform::TRowsReady& rowsReady = nullptr) const;
    bool ShowPreparedWallpaper(platform::PreparedRootPicture prepared);

private:
    CActiveDesktopUtils() = default;

    std::unique_ptr<platform::CX11RootWallpaper> m_activeDesktop;
};
