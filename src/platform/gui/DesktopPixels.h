// The desktop in the pixels of its monitors, and the scale of its text, as the
// toolkit's own scaling (Xft.dpi, QT_SCALE_FACTOR, QT_FONT_DPI) leaves them.
// Window geometry in Qt counts logical pixels; whatever becomes screen pixels
// (a wallpaper, a saver frame) is built in these.
#pragma once

#include <QRect>

namespace platform {

// The box around all monitors in device pixels: on X11 the RandR monitors of
// the display (the size a wallpaper build started before the toolkit uses),
// elsewhere the toolkit's screens at their pixel ratios. Empty without a
// QGuiApplication or a screen.
QRect DesktopDevicePixels();

// The primary screen in device pixels: on X11 its RandR monitor (the one marked
// primary, else the first), elsewhere the toolkit's primary screen at its pixel
// ratio. Empty without a QGuiApplication or a screen.
QRect PrimaryScreenDevicePixels();

// How many times larger than at 96 dots per inch the desktop draws its text, as
// the toolkit sees it (its logical dots per inch times the pixel ratio of the
// primary screen); 1 at 96 dots per inch and without a screen.
double DesktopTextScale();

} // namespace platform
