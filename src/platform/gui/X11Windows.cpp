#include "platform/gui/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform {

namespace {

// Far more windows than any session has; the property is read up to this many.
constexpr long kMaxClients = 4096;

// A window may go away while we work; Xlib's default handler would end the process.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

void IconifyClientsOfScreen(Display* display, int screen, Atom clientList)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, RootWindow(display, screen), clientList, 0, kMaxClients, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data);
    if (status == Success && type == XA_WINDOW && format == 32 && data) {
        // Format-32 properties arrive as an array of long, whatever long's size.
        const auto* windows = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) XIconifyWindow(display, static_cast<Window>(windows[i]), screen);
    }
    if (data) XFree(data);
}

} // namespace

bool IconifyAllClientWindows()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", True);
    if (clientList != None) {
        for (int screen = 0; screen < ScreenCount(display); ++screen)
            IconifyClientsOfScreen(display, screen, clientList);
    }
    XSync(display, False);
    XCloseDisplay(display);
    XSetErrorHandler(previous);
    return true;
}

} // namespace platform
