/*
 * Reads and sets X11 window geometry by id over the xcb connection Qt already holds, so no
 * connection of its own is opened. Each call first checks that the id fits an X window id and that
 * Qt runs on X11, then makes one blocking round trip to the server.
 */
#include "saver/ForeignWindow.h"

#include <QGuiApplication>

#include <cstdlib>
#include <limits>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* QtXcbConnection()
{
    auto* app = qGuiApp;
    if (!app) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

bool IsX11WindowId(uint64_t windowId)
{
    // X window ids are 32-bit and 0 is None, so any other 64-bit value is refused before it
    // reaches the server.
    return windowId != 0 && windowId <= std::numeric_limits<xcb_window_t>::max();
}

} // namespace

bool ForeignWindowSize(uint64_t windowId, QSize& size)
{
    if (!IsX11WindowId(windowId)) return false;
    xcb_connection_t* connection = QtXcbConnection();
    if (!connection) return false;
    // An error comes back with the reply instead of through Qt's error handler.
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(windowId)), &error);
    // Only whether the reply exists matters, so the error is just freed.
    std::free(error);
    if (!reply) return false;
    // The geometry reply gives the inner size, without the border.
    size = QSize(reply->width, reply->height);
    std::free(reply);
    return true;
}

bool SetForeignWindowGeometry(uint64_t windowId, const QRect& geometry)
{
    // An empty geometry is refused before any request is sent.
    if (!IsX11WindowId(windowId) || geometry.isEmpty()) return false;
    xcb_connection_t* connection = QtXcbConnection();
    if (!connection) return false;
    const uint16_t mask =
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    // Signed positions travel as their 32-bit pattern.
    const uint32_t values[] = {static_cast<uint32_t>(geometry.x()), static_cast<uint32_t>(geometry.y()),
                               static_cast<uint32_t>(geometry.width()), static_cast<uint32_t>(geometry.height())};
    // xcb_request_check flushes the request and waits for the answer, so the result reflects what
    // the server decided.
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_configure_window_checked(connection, static_cast<xcb_window_t>(windowId), mask, values));
    const bool placed = error == nullptr;
    std::free(error);
    return placed;
}
