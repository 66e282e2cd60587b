// Looks at an X display the way a person or a pseudo-transparent program would:
// the root window's pixels, its pixmap properties, and whether a pixmap lives.
#pragma once

#include <QImage>

#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace test_support {

// One connection to the display, closed when destroyed. A window that goes away
// while the probe asks about it (a program ending, or making and dropping
// windows of its own) reads as absent: Xlib's default handler would end the test
// process on the error, leaving its X server and programs running.
class CX11Probe {
public:
    explicit CX11Probe(const std::string& displayName) : display_(XOpenDisplay(displayName.c_str())) {}
    ~CX11Probe()
    {
        if (display_) XCloseDisplay(display_);
    }
    CX11Probe(const CX11Probe&) = delete;
    CX11Probe& operator=(const CX11Probe&) = delete;

    bool IsOpen() const { return display_ != nullptr; }
    Display* Get() const { return display_; }
    Window Root() const { return DefaultRootWindow(display_); }

    // The pixmap a root property names, or None when the property is absent.
    Pixmap PixmapProperty(const char* name) const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Pixmap pixmap = None;
        const CErrorTrap trap(display_);
        const Atom property = XInternAtom(display_, name, False);
        if (XGetWindowProperty(display_, Root(), property, 0, 1, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success &&
            data && type == XA_PIXMAP && format == 32 && count == 1)
            pixmap = *reinterpret_cast<const Pixmap*>(data);
        if (data) XFree(data);
        return pixmap;
    }

    // A text property of a window (WM_NAME, _NET_WM_NAME, ...) as its bytes; empty when absent.
    std::string TextProperty(Window window, const char* name) const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string text;
        const CErrorTrap trap(display_);
        const Atom property = XInternAtom(display_, name, False);
        if (XGetWindowProperty(display_, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success
            && data && format == 8)
            text.assign(reinterpret_cast<const char*>(data), count);
        if (data) XFree(data);
        return text;
    }

    // The window ids a property of window holds (_NET_ACTIVE_WINDOW,
    // _NET_CLIENT_LIST_STACKING, ...), in their order; empty when absent.
    std::vector<Window> WindowsProperty(Window window, const char* name) const
    {
        const std::vector<unsigned long> ids = ListProperty(window, name, XA_WINDOW);
        return std::vector<Window>(ids.begin(), ids.end());
    }

    // The names of the atoms an atom-list property of a window holds
    // (_NET_WM_ALLOWED_ACTIONS, _NET_WM_STATE, ...); empty when absent.
    std::vector<std::string> AtomNames(Window window, const char* name) const
    {
        std::vector<std::string> names;
        const CErrorTrap trap(display_);
        for (const unsigned long atom : ListProperty(window, name, XA_ATOM)) {
            if (char* atomName = XGetAtomName(display_, Atom(atom))) {
                names.emplace_back(atomName);
                XFree(atomName);
            }
        }
        return names;
    }

    // The items of a list property of 32-bit items of the given type; empty
    // when absent or of another type.
    std::vector<unsigned long> ListProperty(Window window, const char* name, Atom itemType) const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> items;
        const CErrorTrap trap(display_);
        const Atom property = XInternAtom(display_, name, False);
        if (XGetWindowProperty(display_, window, property, 0, 4096, False, itemType, &type, &format, &count, &after,
                               &data) == Success
            && data && type == itemType && format == 32) {
            // Xlib hands 32-bit items over as longs.
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            items.assign(values, values + count);
        }
        if (data) XFree(data);
        return items;
    }

    // The window's children, bottom to top.
    std::vector<Window> Children(Window window) const
    {
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        std::vector<Window> result;
        const CErrorTrap trap(display_);
        if (XQueryTree(display_, window, &root, &parent, &children, &count) && children)
            result.assign(children, children + count);
        if (children) XFree(children);
        return result;
    }

    bool DrawableExists(Drawable drawable) const
    {
        XSync(display_, False);
        return !Size(drawable).isEmpty();
    }

    // A window's or pixmap's size; empty when it does not exist.
    QSize Size(Drawable drawable) const { return Geometry(drawable).size(); }

    // A window's place in its parent and its size (a pixmap's at 0, 0); empty
    // when it does not exist.
    QRect Geometry(Drawable drawable) const
    {
        const CErrorTrap trap(display_);
        Window root = None;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        const Status status = XGetGeometry(display_, drawable, &root, &x, &y, &width, &height, &border, &depth);
        return status ? QRect(x, y, int(width), int(height)) : QRect();
    }

    // The drawable's pixels as 0xRRGGBB values in a Format_RGB32 image.
    QImage Read(Drawable drawable) const
    {
        const CErrorTrap trap(display_);
        Window root = None;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        if (!XGetGeometry(display_, drawable, &root, &x, &y, &width, &height, &border, &depth)) return QImage();
        XImage* image = XGetImage(display_, drawable, 0, 0, width, height, AllPlanes, ZPixmap);
        if (!image) return QImage();
        QImage result(int(width), int(height), QImage::Format_RGB32);
        // An image of a pixmap carries no colour masks: those of the screen's visual hold.
        const Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
        if (image->red_mask == 0) {
            image->red_mask = visual->red_mask;
            image->green_mask = visual->green_mask;
            image->blue_mask = visual->blue_mask;
        }
        for (int row = 0; row < int(height); ++row)
            for (int column = 0; column < int(width); ++column)
                result.setPixel(column, row, ToRgb(image, XGetPixel(image, column, row)));
        XDestroyImage(image);
        return result;
    }

    QImage ReadRoot() const { return Read(Root()); }

    // The X resources a desktop writes for its scale: "Xft.dpi: dpi", or none
    // for 0. Programs started afterwards see it.
    void SetXftDpi(int dpi) const
    {
        const Atom property = XInternAtom(display_, "RESOURCE_MANAGER", False);
        const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
        if (dpi == 0)
            XDeleteProperty(display_, Root(), property);
        else
            XChangeProperty(display_, Root(), property, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(resources.data()), int(resources.size()));
        XSync(display_, False);
    }


    // A pixmap kept alive by this connection, named in _XROOTPMAP_ID only, as a
    // running desktop program holds its own.
    Pixmap PublishLivePixmap()
    {
        const Pixmap pixmap = XCreatePixmap(display_, Root(), 8, 8, unsigned(DefaultDepth(display_, 0)));
        const Atom property = XInternAtom(display_, "_XROOTPMAP_ID", False);
        XChangeProperty(display_, Root(), property, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pixmap), 1);
        XSync(display_, False);
        return pixmap;
    }

    // Asks the window manager for the frame extents of a new unmapped window of
    // this connection's; it answers once it has handled all that reached it before.
    Window RequestFrameExtents()
    {
        const Window window = XCreateSimpleWindow(display_, Root(), 0, 0, 1, 1, 0, 0, 0);
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = window;
        request.xclient.message_type = XInternAtom(display_, "_NET_REQUEST_FRAME_EXTENTS", False);
        request.xclient.format = 32;
        XSendEvent(display_, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XSync(display_, False);
        return window;
    }
    // Whether the window manager answered RequestFrameExtents for the window.
    bool HasFrameExtents(Window window) const { return !ListProperty(window, "_NET_FRAME_EXTENTS", XA_CARDINAL).empty(); }

    // Pings a top-level window; its program answers once it has handled all
    // events the X server sent it before. Returns the ping's mark.
    long Ping(Window window)
    {
        XSelectInput(display_, Root(), StructureNotifyMask | SubstructureNotifyMask);
        XEvent ping{};
        ping.xclient.type = ClientMessage;
        ping.xclient.window = window;
        ping.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        ping.xclient.format = 32;
        ping.xclient.data.l[0] = long(XInternAtom(display_, "_NET_WM_PING", False));
        ping.xclient.data.l[1] = ++pings_;
        ping.xclient.data.l[2] = long(window);
        const CErrorTrap trap(display_);
        XSendEvent(display_, window, False, NoEventMask, &ping);
        return pings_;
    }
    // Whether the answer to the ping of that mark came back to the root window.
    bool Answered(long mark)
    {
        XEvent event;
        while (XCheckTypedWindowEvent(display_, Root(), ClientMessage, &event) ||
               XCheckTypedEvent(display_, ClientMessage, &event))
            if (event.xclient.window == Root() && event.xclient.data.l[1] == mark) answered_ = mark;
        return answered_ == mark;
    }

private:
    // While it lives, errors of requests are ignored; the requests sent by then
    // have been answered when it ends, so that no late error escapes it.
    class CErrorTrap {
    public:
        explicit CErrorTrap(Display* display) : display_(display), previous_(XSetErrorHandler(&IgnoreError)) {}
        ~CErrorTrap()
        {
            XSync(display_, False);
            XSetErrorHandler(previous_);
        }
        CErrorTrap(const CErrorTrap&) = delete;
        CErrorTrap& operator=(const CErrorTrap&) = delete;

    private:
        static int IgnoreError(Display*, XErrorEvent*) { return 0; }

        Display* display_;
        XErrorHandler previous_;
    };

    long pings_ = 0;
    long answered_ = 0;

    static unsigned Channel(unsigned long pixel, unsigned long mask)
    {
        if (mask == 0) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long value = (pixel & mask) >> shift;
        const unsigned long top = mask >> shift;
        return unsigned((value * 255 + top / 2) / top);
    }

    static QRgb ToRgb(const XImage* image, unsigned long pixel)
    {
        return qRgb(int(Channel(pixel, image->red_mask)), int(Channel(pixel, image->green_mask)),
                    int(Channel(pixel, image->blue_mask)));
    }

    Display* display_;
};

} // namespace test_support
