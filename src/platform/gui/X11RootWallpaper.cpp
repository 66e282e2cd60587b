#include "platform/gui/X11RootWallpaper.h"

#include "platform/gui/ScreenImage.h"
#include "platform/gui/X11Monitors.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Xlib's macros (None, Bool, Status, ...) would clash with Qt's names: after Qt.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform {

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr OpenDisplay(const std::string& name)
{
    return DisplayPtr(XOpenDisplay(name.empty() ? nullptr : name.c_str()));
}

// Frees the image and its pixels, unless they are borrowed from a QImage.
struct XImageDestroyer {
    bool borrowedPixels = false;
    void operator()(XImage* image) const
    {
        if (borrowedPixels) image->data = nullptr;
        XDestroyImage(image);
    }
};
using XImagePtr = std::unique_ptr<XImage, XImageDestroyer>;

// Xlib reports a refused request to one process-wide handler whose default ends
// the program; while a change runs, refusals are only counted.
int g_refusals = 0;

int CountRefusal(Display*, XErrorEvent*)
{
    ++g_refusals;
    return 0;
}

class CRefusalTrap {
public:
    explicit CRefusalTrap(Display* display) : display_(display), previous_(XSetErrorHandler(&CountRefusal))
    {
        g_refusals = 0;
    }
    ~CRefusalTrap()
    {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    CRefusalTrap(const CRefusalTrap&) = delete;
    CRefusalTrap& operator=(const CRefusalTrap&) = delete;

    // Waits until the server has handled every request sent so far; true when it
    // refused none of them since the last call.
    bool AllAccepted()
    {
        XSync(display_, False);
        const bool accepted = g_refusals == 0;
        g_refusals = 0;
        return accepted;
    }

private:
    Display* display_;
    XErrorHandler previous_;
};

struct TRootAtoms {
    Atom rootPixmap;
    Atom esetroot;
};

TRootAtoms InternRootAtoms(Display* display)
{
    return {XInternAtom(display, "_XROOTPMAP_ID", False), XInternAtom(display, "ESETROOT_PMAP_ID", False)};
}

bool ReadPixmapProperty(Display* display, Window root, Atom property, Pixmap& pixmap)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, root, property, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after,
                           &data) != Success)
        return false;
    const bool found = data && type == XA_PIXMAP && format == 32 && count == 1;
    if (found) pixmap = *reinterpret_cast<const Pixmap*>(data);
    if (data) XFree(data);
    return found;
}

// The pixmap an earlier setter left to its closed connection, or None. Such a
// setter names the pixmap in both properties; a pixmap named by _XROOTPMAP_ID
// alone belongs to a program that keeps it alive itself (a running desktop),
// and killing its client would end that program.
Pixmap RetainedPixmap(Display* display, Window root, const TRootAtoms& atoms)
{
    Pixmap shown = None, retained = None;
    if (!ReadPixmapProperty(display, root, atoms.rootPixmap, shown)) return None;
    if (!ReadPixmapProperty(display, root, atoms.esetroot, retained)) return None;
    return shown == retained ? shown : None;
}

bool DrawableExists(Display* display, CRefusalTrap& trap, Drawable id)
{
    Window root = None;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    const Status status = XGetGeometry(display, id, &root, &x, &y, &width, &height, &border, &depth);
    return trap.AllAccepted() && status != 0;
}

// Kills the client of a retained pixmap, which frees it. The id may be stale and
// by now belong to this connection, so only a live drawable other than our own
// pixmap (the only drawable this connection makes) is taken for a setter's.
void FreeRetainedPixmap(Display* display, CRefusalTrap& trap, Pixmap retained, Pixmap ours)
{
    if (retained == None || retained == ours || !DrawableExists(display, trap, retained)) return;
    XKillClient(display, retained);
    // A client that ended meanwhile is no failure of ours.
    trap.AllAccepted();
}

// An 8-bit channel scaled into the bits of a visual's colour mask.
unsigned long ChannelValue(unsigned value, unsigned long mask)
{
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    int bits = 0;
    while (shift + bits < int(sizeof(mask) * 8) && ((mask >> (shift + bits)) & 1)) ++bits;
    const unsigned long scaled = bits >= 8 ? (unsigned long)value << (bits - 8) : value >> (8 - bits);
    return (scaled << shift) & mask;
}

bool HostIsLsbFirst()
{
    const uint16_t probe = 1;
    uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// The common 8-8-8 layout in 32 bits is Format_RGB32's.
bool HasRgb32Layout(const XImage& image)
{
    return image.bits_per_pixel == 32 && image.red_mask == 0xFF0000 && image.green_mask == 0xFF00 &&
           image.blue_mask == 0xFF && (image.byte_order == LSBFirst) == HostIsLsbFirst();
}

void PutPixelByPixel(XImage& image, const QImage& screen)
{
    for (int y = 0; y < screen.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x) {
            const QRgb rgb = row[x];
            XPutPixel(&image, x, y,
                      ChannelValue(unsigned(qRed(rgb)), image.red_mask) |
                          ChannelValue(unsigned(qGreen(rgb)), image.green_mask) |
                          ChannelValue(unsigned(qBlue(rgb)), image.blue_mask));
        }
    }
}

// The screen image in the server's pixel format; null for a visual that is not
// TrueColor or when memory runs out. In the common layout the image borrows the
// screen image's rows, which must outlive it: they are sent from where they are.
// rowsReady gives the screen's rows when they are read: at once when they are
// converted, band by band in PutImageInBands when the pixels are lent.
XImagePtr ToXImage(Display* display, Visual* visual, int depth, const QImage& screen, const TRowsReady& rowsReady)
{
    if (visual->c_class != TrueColor) return nullptr;
    XImagePtr image(XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(screen.width()),
                                 unsigned(screen.height()), 32, 0));
    if (!image || image->bytes_per_line <= 0) return nullptr;
    if (screen.format() == QImage::Format_RGB32 && HasRgb32Layout(*image)) {
        // XPutImage only reads the pixels.
        image->data = const_cast<char*>(reinterpret_cast<const char*>(screen.constBits()));
        image->bytes_per_line = int(screen.bytesPerLine());
        image.get_deleter().borrowedPixels = true;
        return image;
    }
    if (!RowsReady(rowsReady, screen.height())) return nullptr;
    // XDestroyImage frees the pixels with free().
    image->data = static_cast<char*>(std::calloc(size_t(image->bytes_per_line), size_t(screen.height())));
    if (!image->data) return nullptr;
    PutPixelByPixel(*image, screen);
    return image;
}

// Sends the image in bands of rows that each fit into one request, each once
// rowsReady gives its rows; false when they do not come.
bool PutImageInBands(Display* display, Drawable target, GC gc, XImage& image, const TRowsReady& rowsReady)
{
    long maxUnits = XExtendedMaxRequestSize(display);
    if (maxUnits == 0) maxUnits = XMaxRequestSize(display);
    constexpr long kRequestHeaderBytes = 64;
    const long maxBytes = maxUnits * 4 - kRequestHeaderBytes;
    const int rows = int(std::clamp<long>(maxBytes / image.bytes_per_line, 1, image.height));
    for (int y = 0; y < image.height; y += rows) {
        const int count = std::min(rows, image.height - y);
        if (!RowsReady(rowsReady, y + count)) return false;
        XPutImage(display, target, gc, &image, 0, y, 0, y, unsigned(image.width), unsigned(count));
    }
    return true;
}

} // namespace

// The pixmap lives on a connection of its own, which it goes with.
class CPreparedRootPicture {
public:
    DisplayPtr connection;
    Window root;
    Pixmap pixmap;
};

void CPreparedRootPictureDeleter::operator()(CPreparedRootPicture* prepared) const { delete prepared; }

std::unique_ptr<CX11RootWallpaper> CX11RootWallpaper::Connect(const std::string& displayName)
{
    const DisplayPtr display = OpenDisplay(displayName);
    if (!display) return nullptr;
    return std::unique_ptr<CX11RootWallpaper>(new CX11RootWallpaper(DisplayString(display.get())));
}

bool CX11RootWallpaper::SetPicture(const QImage& picture, EWallpaperPlacement placement)
{
    PreparedRootPicture prepared = Prepare(picture, placement);
    return prepared && Show(std::move(prepared));
}

PreparedRootPicture CX11RootWallpaper::Prepare(const QImage& picture, EWallpaperPlacement placement,
                                                const TRowsReady& rowsReady) const
{
    if (picture.isNull()) return nullptr;
    DisplayPtr connection = OpenDisplay(displayName_);
    if (!connection) return nullptr;
    Display* display = connection.get();
    CRefusalTrap trap(display);
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int depth = DefaultDepth(display, screen);
    const TScreenLayout layout = ScreenLayout(display, screen);
    // Only a picture sent as it is can go before all its rows are drawn.
    const bool asItIs = layout.DesktopIsWholeScreen() && picture.size() == layout.screen &&
                        picture.format() == QImage::Format_RGB32;
    if (!asItIs && !RowsReady(rowsReady, picture.height())) return nullptr;
    const QImage composed = ComposeScreenImage(picture, layout, placement);
    if (composed.isNull()) return nullptr;
    const TRowsReady composedRows = asItIs ? rowsReady : nullptr;
    const XImagePtr image = ToXImage(display, DefaultVisual(display, screen), depth, composed, composedRows);
    if (!image) return nullptr;

    // A refusal before RetainPermanent leaves nothing behind: closing frees it all.
    const Pixmap pixmap =
        XCreatePixmap(display, root, unsigned(composed.width()), unsigned(composed.height()), unsigned(depth));
    const GC gc = XCreateGC(display, pixmap, 0, nullptr);
    const bool sent = PutImageInBands(display, pixmap, gc, *image, composedRows);
    XFreeGC(display, gc);
    if (!sent || !trap.AllAccepted()) return nullptr;
    return PreparedRootPicture(new CPreparedRootPicture{std::move(connection), root, pixmap});
}

bool CX11RootWallpaper::Show(PreparedRootPicture prepared)
{
    if (!prepared) return false;
    Display* display = prepared->connection.get();
    const Window root = prepared->root;
    const Pixmap pixmap = prepared->pixmap;
    CRefusalTrap trap(display);
    const TRootAtoms atoms = InternRootAtoms(display);
    const Pixmap previous = RetainedPixmap(display, root, atoms);
    XSetWindowBackgroundPixmap(display, root, pixmap);
    XClearWindow(display, root);
    for (const Atom property : {atoms.rootPixmap, atoms.esetroot})
        XChangeProperty(display, root, property, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pixmap), 1);
    if (!trap.AllAccepted()) return false;
    FreeRetainedPixmap(display, trap, previous, pixmap);
    XSetCloseDownMode(display, RetainPermanent);
    return trap.AllAccepted();
}

bool CX11RootWallpaper::SetPictureFile(const std::string& bmpFile, EWallpaperPlacement placement)
{
    const QImage picture = LoadBmpFile(bmpFile);
    return !picture.isNull() && SetPicture(picture, placement);
}

bool CX11RootWallpaper::Clear()
{
    const DisplayPtr connection = OpenDisplay(displayName_);
    if (!connection) return false;
    Display* display = connection.get();
    CRefusalTrap trap(display);
    const Window root = DefaultRootWindow(display);
    const TRootAtoms atoms = InternRootAtoms(display);
    const Pixmap previous = RetainedPixmap(display, root, atoms);
    XDeleteProperty(display, root, atoms.rootPixmap);
    XDeleteProperty(display, root, atoms.esetroot);
    // None on the root window brings back the server's default background.
    XSetWindowBackgroundPixmap(display, root, None);
    XClearWindow(display, root);
    if (!trap.AllAccepted()) return false;
    FreeRetainedPixmap(display, trap, previous, None);
    return true;
}

} // namespace platform
