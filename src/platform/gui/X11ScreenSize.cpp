/*
 * Answers questions about the default X screen's geometry, each over an xcb connection of its own
 * that is closed before returning. AskDefaultScreen connects to $DISPLAY, steps to the screen the
 * display string names, and asks Monitors for that screen's RandR monitors. When there are none it
 * answers with the whole screen's size; otherwise it reduces the list with the function it is
 * given: Box for the desktop, the first entry for the primary monitor.
 */
#include "platform/gui/X11ScreenSize.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// The screen's active RandR monitors, the primary one first; empty when the
// server lists none (no RandR 1.5, or no monitor active).
std::vector<TX11Desktop> Monitors(xcb_connection_t* connection, xcb_window_t root)
{
    xcb_randr_query_version_reply_t* version =
        xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr);
    // A null reply (no RandR on the server, or an error) counts as no monitors; the minor version
    // matters only while the major one is 1.
    const bool hasMonitors = version && (version->major_version > 1 || version->minor_version >= 5);
    std::free(version);
    if (!hasMonitors) return {};
    xcb_randr_get_monitors_reply_t* reply =
        xcb_randr_get_monitors_reply(connection, xcb_randr_get_monitors(connection, root, 1), nullptr);
    if (!reply) return {};
    std::vector<TX11Desktop> monitors;
    for (xcb_randr_monitor_info_iterator_t monitor = xcb_randr_get_monitors_monitors_iterator(reply);
         monitor.rem > 0; xcb_randr_monitor_info_next(&monitor)) {
        const xcb_randr_monitor_info_t& info = *monitor.data;
        // A monitor with no width or height would only distort the box, so it is skipped.
        if (info.width == 0 || info.height == 0) continue;
        const TX11Desktop area = {info.x, info.y, info.width, info.height};
        // Putting the primary monitor at the front lets callers take front() as the primary, or
        // else the first listed.
        if (info.primary) monitors.insert(monitors.begin(), area);
        else monitors.push_back(area);
    }
    std::free(reply);
    return monitors;
}

TX11Desktop Box(const std::vector<TX11Desktop>& monitors)
{
    // Expects a non-empty list. For example, (0,0,1920,1080) and (1920,200,1280,1024) give left 0,
    // top 0, right 3200 and bottom 1224, so the box is 0,0,3200,1224.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const TX11Desktop& monitor : monitors) {
        left = std::min(left, monitor.Left);
        top = std::min(top, monitor.Top);
        right = std::max(right, monitor.Left + monitor.Width);
        bottom = std::max(bottom, monitor.Top + monitor.Height);
    }
    return {left, top, right - left, bottom - top};
}

// Asks the default screen of $DISPLAY for one area, made of its monitors, or
// of the whole screen where it lists none; false without a display.
bool AskDefaultScreen(TX11Desktop& area, TX11Desktop (*ofMonitors)(const std::vector<TX11Desktop>&))
{
    int screenNumber = 0;
    // xcb_connect returns a connection object even when it fails, so xcb_disconnect below runs in
    // every case.
    xcb_connection_t* const connection = xcb_connect(nullptr, &screenNumber);
    bool found = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // screenNumber holds the screen named in $DISPLAY; when the server has fewer screens, rem
        // reaches 0 and the call fails.
        for (int i = 0; i < screenNumber && screen.rem > 0; ++i) xcb_screen_next(&screen);
        found = screen.rem > 0;
        if (found) {
            const std::vector<TX11Desktop> monitors = Monitors(connection, screen.data->root);
            area = monitors.empty() ? TX11Desktop{0, 0, screen.data->width_in_pixels, screen.data->height_in_pixels}
                                    : ofMonitors(monitors);
        }
    }
    xcb_disconnect(connection);
    return found;
}

} // namespace

bool DefaultX11Desktop(TX11Desktop& desktop) { return AskDefaultScreen(desktop, Box); }

bool DefaultX11PrimaryMonitor(TX11Desktop& monitor)
{
    // The list is never empty here, because AskDefaultScreen uses the whole screen in that case.
    return AskDefaultScreen(monitor, [](const std::vector<TX11Desktop>& monitors) { return monitors.front(); });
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
