// The monitors of an X11 screen: the areas of the root window that are shown.
// A screen may be larger than its monitors together, and they may leave gaps
// between them; a picture meant for the desktop belongs on their areas.
#pragma once

#include <QRect>

#include <string>
#include <vector>

// Xlib's Display, without Xlib's macros.
struct _XDisplay;

namespace platform {

// The active monitors of the screen as RandR 1.5 lists them (xrandr
// --listmonitors); the whole screen as one monitor where the server knows no
// monitors.
std::vector<QRect> ScreenMonitors(_XDisplay* display, int screen);
// ScreenMonitors of the default screen of the display in $DISPLAY; empty when
// it cannot be opened.
std::vector<QRect> DisplayMonitors();

// The smallest rectangle that holds every monitor (the whole desktop); empty
// for no monitors.
QRect MonitorsBounds(const std::vector<QRect>& monitors);

} // namespace platform
