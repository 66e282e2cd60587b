/*
 * Reads the monitor areas of an X screen through RandR and joins them into the desktop rectangle.
 * ScreenLayout asks for the monitor list only when RandR 1.5 is present, cuts each monitor to the
 * screen, and falls back to one monitor covering the whole screen. DisplayLayout opens its own
 * connection around that call and closes it afterwards.
 */
#include "platform/gui/X11Monitors.h"

// Xlib's macros (None, Bool, Status, ...) would clash with Qt's names: after Qt.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace platform {

namespace {

bool HasMonitorList(Display* display)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // XRRGetMonitors needs RandR 1.5, so older servers get the whole-screen fallback.
    return XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 5));
}

} // namespace

QRect TScreenLayout::Desktop() const
{
    QRect bounds;
    // Example: monitors at (0,0) 1920x1080 and (1920,0) 1280x1024 join into (0,0) 3200x1080.
    for (const QRect& monitor : monitors) bounds |= monitor;
    return bounds;
}

TScreenLayout ScreenLayout(Display* display, int screen)
{
    TScreenLayout layout{QSize(DisplayWidth(display, screen), DisplayHeight(display, screen)), {}};
    const QRect whole(QPoint(0, 0), layout.screen);
    if (HasMonitorList(display)) {
        int count = 0;
        XRRMonitorInfo* listed = XRRGetMonitors(display, RootWindow(display, screen), True, &count);
        for (int i = 0; i < count; ++i) {
            const QRect area = QRect(listed[i].x, listed[i].y, listed[i].width, listed[i].height) & whole;
            // A monitor lying wholly outside the screen is dropped.
            if (!area.isEmpty()) layout.monitors.push_back(area);
        }
        if (listed) XRRFreeMonitors(listed);
    }
    if (layout.monitors.empty()) layout.monitors.push_back(whole);
    return layout;
}

TScreenLayout DisplayLayout()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return TScreenLayout();
    const TScreenLayout layout = ScreenLayout(display, DefaultScreen(display));
    XCloseDisplay(display);
    return layout;
}

} // namespace platform
