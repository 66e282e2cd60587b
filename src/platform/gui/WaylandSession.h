// Wayland sessions, where the X11 root window is no place for a wallpaper: the
// root window of XWayland, which the compositor starts for X11 programs, is
// shown by no one. There only a desktop that takes the picture in its own
// setting shows it.
#pragma once

#include <string>

namespace platform {

// $WAYLAND_DISPLAY is set, or $XDG_SESSION_TYPE is "wayland".
bool InWaylandSession();

// The one line that says the picture file could not be shown in a Wayland
// session and where it lies; empty outside a Wayland session.
std::string UnseenWallpaperNotice(const std::string& file);

} // namespace platform
