// The wallpaper of a plain X11 session: a pixmap of the screen's size as the
// root window's background, named by the properties _XROOTPMAP_ID and
// ESETROOT_PMAP_ID that root setters and pseudo-transparent programs share.
//
// Every change runs on a connection of its own that closes in RetainPermanent
// mode, so the pixmap outlives the program. The next setter frees it by killing
// that closed client; a program that is still running, this one included, is
// never killed.
#pragma once

#include "platform/RowsReady.h"
#include "platform/gui/WallpaperPlacement.h"

#include <QImage>

#include <memory>
#include <string>
#include <utility>

namespace platform {

// A picture sent to the X server but not shown yet (CX11RootWallpaper::Prepare);
// the server frees it when this goes, unless CX11RootWallpaper::Show made it
// the wallpaper.
class CPreparedRootPicture;
struct CPreparedRootPictureDeleter {
    void operator()(CPreparedRootPicture* prepared) const;
};
using PreparedRootPicture = std::unique_ptr<CPreparedRootPicture, CPreparedRootPictureDeleter>;

class CX11RootWallpaper {
public:
    // A setter for the X display of that name (empty: $DISPLAY); null when no
    // connection to it opens.
    static std::unique_ptr<CX11RootWallpaper> Connect(const std::string& displayName = std::string());

    virtual ~CX11RootWallpaper() = default;

    // The display's name as Xlib resolved it at Connect ($DISPLAY when none was given).
    const std::string& DisplayName() const { return displayName_; }

    // Shows the picture on the default screen, placed on the desktop that its
    // monitors show: the smallest rectangle that holds them all, which may lie
    // anywhere on a larger screen. Gaps between the monitors get the picture's
    // part of them, the screen outside the desktop black. False when the
    // display cannot be reached, its visual is not TrueColor, the picture is
    // empty, or the server refuses a request (then nothing is changed).
    bool SetPicture(const QImage& picture, EWallpaperPlacement placement);
    // SetPicture in two halves, so that other work can run in between. Prepare
    // places the picture and sends it to the server without showing it; null on
    // the failures SetPicture reports before anything changes. It may run on
    // another thread while this one makes no X calls, and the picture must stay
    // unchanged until it returns. A picture still being drawn on another
    // thread is sent as rowsReady gives its rows, and not at all when they do
    // not come (null then).
    PreparedRootPicture Prepare(const QImage& picture, EWallpaperPlacement placement,
                                const TRowsReady& rowsReady = nullptr) const;
    // Shows a prepared picture; false when it is null or the server refuses.
    bool Show(PreparedRootPicture prepared);
    // SetPicture of a bitmap (BMP) file; false when it does not load.
    bool SetPictureFile(const std::string& bmpFile, EWallpaperPlacement placement);
    // Removes both properties, frees the pixmap a setter left behind and gives
    // the root window back the server's default background.
    bool Clear();

private:
    explicit CX11RootWallpaper(std::string displayName) : displayName_(std::move(displayName)) {}

    std::string displayName_;
};

} // namespace platform
