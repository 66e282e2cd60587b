#include "platform/gui/X11ScreenSize.h"

#include <xcb/xcb.h>

namespace platform {

bool DefaultX11ScreenSize(int& width, int& height)
{
    int screenNumber = 0;
    xcb_connection_t* const connection = xcb_connect(nullptr, &screenNumber);
    bool found = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screen.rem > 0; ++i) xcb_screen_next(&screen);
        found = screen.rem > 0;
        if (found) {
            width = screen.data->width_in_pixels;
            height = screen.data->height_in_pixels;
        }
    }
    xcb_disconnect(connection);
    return found;
}

} // namespace platform
