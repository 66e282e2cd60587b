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

bool HasInstanceName(Display* display, Window window, const std::string& instanceName)
{
    XClassHint hint{nullptr, nullptr};
    if (!XGetClassHint(display, window, &hint)) return false;
    const bool same = hint.res_name && instanceName == hint.res_name;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return same;
}

bool IsMapped(Display* display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The window or, to the depth given, one inside it; a window manager puts
// each top-level window into a frame of its own.
bool ShowsWindowOf(Display* display, Window window, const std::string& instanceName, int depth)
{
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        found = (HasInstanceName(display, children[i], instanceName) && IsMapped(display, children[i])) ||
                (depth > 1 && ShowsWindowOf(display, children[i], instanceName, depth - 1));
    }
    if (children) XFree(children);
    return found;
}

} // namespace

bool ProgramShowsWindow(const std::string& instanceName)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    bool found = false;
    for (int screen = 0; screen < ScreenCount(display) && !found; ++screen)
        found = ShowsWindowOf(display, RootWindow(display, screen), instanceName, 2);
    XCloseDisplay(display);
    XSetErrorHandler(previous);
    return found;
}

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
