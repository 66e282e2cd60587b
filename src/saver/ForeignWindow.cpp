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

} // namespace

bool ForeignWindowSize(uint64_t windowId, QSize& size)
{
    if (windowId == 0 || windowId > std::numeric_limits<xcb_window_t>::max()) return false;
    xcb_connection_t* connection = QtXcbConnection();
    if (!connection) return false;
    // An error comes back with the reply instead of through Qt's error handler.
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(windowId)), &error);
    std::free(error);
    if (!reply) return false;
    size = QSize(reply->width, reply->height);
    std::free(reply);
    return true;
}
