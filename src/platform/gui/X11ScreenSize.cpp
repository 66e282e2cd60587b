#include "platform/gui/X11ScreenSize.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace platform {

namespace {

// The box around the screen's RandR monitors; false when the server lists none
// (no RandR 1.5, or no monitor active).
bool MonitorsBox(xcb_connection_t* connection, xcb_window_t root, TX11Desktop& box)
{
    xcb_randr_query_version_reply_t* version =
        xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr);
    const bool hasMonitors = version && (version->major_version > 1 || version->minor_version >= 5);
    std::free(version);
    if (!hasMonitors) return false;
    xcb_randr_get_monitors_reply_t* monitors =
        xcb_randr_get_monitors_reply(connection, xcb_randr_get_monitors(connection, root, 1), nullptr);
    if (!monitors) return false;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (xcb_randr_monitor_info_iterator_t monitor = xcb_randr_get_monitors_monitors_iterator(monitors);
         monitor.rem > 0; xcb_randr_monitor_info_next(&monitor)) {
        const xcb_randr_monitor_info_t& info = *monitor.data;
        if (info.width == 0 || info.height == 0) continue;
        left = std::min(left, int(info.x));
        top = std::min(top, int(info.y));
        right = std::max(right, int(info.x) + int(info.width));
        bottom = std::max(bottom, int(info.y) + int(info.height));
    }
    std::free(monitors);
    if (left >= right || top >= bottom) return false;
    box = {left, top, right - left, bottom - top};
    return true;
}

} // namespace

bool DefaultX11Desktop(TX11Desktop& desktop)
{
    int screenNumber = 0;
    xcb_connection_t* const connection = xcb_connect(nullptr, &screenNumber);
    bool found = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screen.rem > 0; ++i) xcb_screen_next(&screen);
        found = screen.rem > 0;
        if (found && !MonitorsBox(connection, screen.data->root, desktop))
            desktop = {0, 0, screen.data->width_in_pixels, screen.data->height_in_pixels};
    }
    xcb_disconnect(connection);
    return found;
}

bool X11DisplayAnswers()
{
    xcb_connection_t* const connection = xcb_connect(nullptr, nullptr);
    const bool answers = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return answers;
}

bool DefaultX11ScreenSize(int& width, int& height)
{
    TX11Desktop desktop;
    if (!DefaultX11Desktop(desktop)) return false;
    width = desktop.Width;
    height = desktop.Height;
    return true;
}

} // namespace platform
