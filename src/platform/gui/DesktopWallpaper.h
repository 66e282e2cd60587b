// Setting and clearing the desktop wallpaper, with the real verdict.
//
// First the running desktop's own setting, chosen by $XDG_CURRENT_DESKTOP and
// changed through its command-line tools (ProcessRunner()): GNOME and Unity,
// Cinnamon and MATE through gsettings, Xfce through xfconf-query, KDE Plasma
// through a script sent to plasmashell with dbus-send, LXQt and LXDE through
// pcmanfm-qt and pcmanfm. Where there is no such desktop or it refuses, the
// root window of the X11 display in $DISPLAY (CX11RootWallpaper), except in a
// Wayland session, where no one sees it.
#pragma once

#include "platform/gui/WallpaperPlacement.h"

#include <string>

namespace platform {

enum class EDesktop { Unknown, Gnome, Cinnamon, Mate, Xfce, Kde, Lxqt, Lxde };

// The first entry of $XDG_CURRENT_DESKTOP (a ":"-separated list, compared
// without regard to case) that names one of the desktops above; where none
// does, the desktop whose program draws the desktop on $DISPLAY (xfdesktop,
// pcmanfm-qt or pcmanfm started with "--desktop"; DetectDesktop).
EDesktop CurrentDesktop();

// The running desktop's own setting alone. False for an unknown desktop, for one
// reached over the session bus while the environment names none
// (platform/SessionBus.h), and when one of its commands fails or runs too long.
//
// A desktop skips a change to the picture name it already shows, so it is given
// a fresh copy of the file, "<name>-<n><ext>" beside it (n one more than any
// such copy there). Once the desktop accepts the copy, the older copies are
// removed; a refused copy is removed and the older ones, which the desktop may
// still show, stay. An xfdesktop that no longer takes its settings is started
// again before they change (RestartXfdesktopOffTheBus), here and in clearing.
bool SetDesktopSettingWallpaper(const std::string& bmpFile, EWallpaperPlacement placement);
// The running desktop's setting without a picture.
bool ClearDesktopSettingWallpaper();

// The desktop's own setting, else the X11 root window; in a Wayland session
// (WaylandSession.h) the desktop's own setting alone.
bool SetDesktopWallpaper(const std::string& bmpFile,
                         EWallpaperPlacement placement = EWallpaperPlacement::Center);
bool ClearDesktopWallpaper();

} // namespace platform
