// The monitors of an X11 screen: the areas of the root window that are shown.
// A screen may be larger than its monitors together, and they may leave gaps
// between them; a picture meant for the desktop belongs on their areas.
#pragma once

#include <QRect>
#include <QSize>

#include <vector>

// Xlib's Display, without Xlib's macros.
struct _XDisplay;

namespace platform {

struct TScreenLayout {
    QSize screen;
    // The active monitors as RandR 1.5 lists them (xrandr --listmonitors); the
    // whole screen as one monitor where the server knows none.
    std::vector<QRect> monitors;

    // The smallest rectangle that holds every monitor: the desktop they show.
    QRect Desktop() const;
    bool DesktopIsWholeScreen() const { return Desktop() == QRect(QPoint(0, 0), screen); }
};

TScreenLayout ScreenLayout(_XDisplay* display, int screen);
// The layout of the default screen of the display in $DISPLAY; no monitors when
// it cannot be opened.
TScreenLayout DisplayLayout();

} // namespace platform
