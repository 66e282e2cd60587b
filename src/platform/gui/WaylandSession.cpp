/*
 * Detects a Wayland session from the environment and builds the notice shown when a wallpaper
 * cannot be displayed there.
 */
#include "platform/gui/WaylandSession.h"

#include <cstdlib>
#include <cstring>

namespace platform {

bool InWaylandSession()
{
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    // An empty $WAYLAND_DISPLAY does not count, and $XDG_SESSION_TYPE must equal "wayland"
    // exactly.
    return (display && *display) || (session && std::strcmp(session, "wayland") == 0);
}

std::string UnseenWallpaperNotice(const std::string& file)
{
    if (!InWaylandSession()) return std::string();
    return "The wallpaper could not be shown: in a Wayland session only GNOME, Cinnamon, MATE and KDE Plasma take "
           "it in their own settings, and none did. The picture is in " +
           file + " for the compositor's own wallpaper tool.";
}

} // namespace platform
