/*
 * Composes a wallpaper picture into an RGB32 image of the whole X screen, and loads BMP files into
 * pictures. ComposeScreenImage converts the picture to RGB32 and returns early for the
 * whole-screen cases. Otherwise it fills a black screen image and hands it to one placement
 * helper, which writes only inside the desktop rectangle by copying scan lines directly. The
 * helpers rely on every image being Format_RGB32, four bytes a pixel.
 */
#include "platform/gui/ScreenImage.h"

#include "platform/TextFile.h"

#include <algorithm>

namespace platform {

namespace {

// 512 << 20 is 536,870,912 bytes, the size limit passed to LoadBytesFromFile.
constexpr size_t kMaxBitmapFileSize = size_t(512) << 20;

// Copies the source with its top-left corner at `at` into the screen image,
// only where it falls inside `clip` (a rectangle of the screen image).
void CopyClipped(const QImage& source, QPoint at, QImage& screen, const QRect& clip)
{
    // Without overlap the intersection is empty (bottom above top), so no row is copied.
    const QRect target = QRect(at, source.size()) & clip;
    for (int y = target.top(); y <= target.bottom(); ++y) {
        // Example: at.x = -10 with a clip starting at 0 gives target.left() 0, so each row is read
        // from source column 10.
        const QRgb* from = reinterpret_cast<const QRgb*>(source.constScanLine(y - at.y())) + (target.left() - at.x());
        std::copy(from, from + target.width(), reinterpret_cast<QRgb*>(screen.scanLine(y)) + target.left());
    }
}

// Example: a 2000-pixel-wide picture on a 1920-pixel desktop gives an offset of -40, so 40 columns
// on each side are cut.
void CenterOnto(const QImage& source, QImage& screen, const QRect& desktop)
{
    // Divisions truncate toward zero, as where the wallpaper composition centres.
    const QPoint at(desktop.left() + (desktop.width() - source.width()) / 2,
                    desktop.top() + (desktop.height() - source.height()) / 2);
    CopyClipped(source, at, screen, desktop);
}

void TileOnto(const QImage& source, QImage& screen, const QRect& desktop)
{
    const int width = source.width();
    for (int y = desktop.top(); y <= desktop.bottom(); ++y) {
        // Rows repeat through the modulo. A non-null source has a positive height and width, so
        // neither the modulo nor the step is zero.
        const QRgb* from = reinterpret_cast<const QRgb*>(source.constScanLine((y - desktop.top()) % source.height()));
        QRgb* to = reinterpret_cast<QRgb*>(screen.scanLine(y));
        // Example: a 500-pixel-wide tile on a 1920-pixel-wide desktop is copied at 0, 500, 1000
        // and 1500, and the last copy is cut to 420 pixels.
        for (int x = desktop.left(); x <= desktop.right(); x += width)
            std::copy(from, from + std::min(width, desktop.right() + 1 - x), to + x);
    }
}

QImage Stretched(const QImage& source, QSize size)
{
    // Converting back keeps the RGB32 format that the scan-line copies depend on.
    return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage ComposeScreenImage(const QImage& picture, const TScreenLayout& layout, EWallpaperPlacement placement)
{
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    if (source.isNull()) return QImage();
    const QSize screenSize = layout.screen;
    const QRect desktop = layout.Desktop();
    const bool wholeScreen = layout.DesktopIsWholeScreen();
    // Every placement would copy such a picture unchanged, so the placement does not matter here.
    if (wholeScreen && source.size() == screenSize) return source;
    if (wholeScreen && placement == EWallpaperPlacement::Stretch) return Stretched(source, screenSize);
    QImage screen(screenSize, QImage::Format_RGB32);
    if (screen.isNull()) return screen;
    // The black shows outside the desktop and wherever the picture leaves the desktop uncovered.
    screen.fill(qRgb(0, 0, 0));
    switch (placement) {
    case EWallpaperPlacement::Tile: TileOnto(source, screen, desktop); break;
    case EWallpaperPlacement::Stretch:
        CopyClipped(Stretched(source, desktop.size()), desktop.topLeft(), screen, desktop);
        break;
    case EWallpaperPlacement::Center:
    // The desktop is already the union of all monitors, so Span places exactly as Center does.
    case EWallpaperPlacement::Span: CenterOnto(source, screen, desktop); break;
    }
    return screen;
}

QImage LoadBmpFile(const std::string& bmpFile)
{
    std::string bytes, reason;
    if (!LoadBytesFromFile(bmpFile, bytes, reason, kMaxBitmapFileSize)) return QImage();
    QImage picture;
    // Naming "BMP" picks the decoder whatever the file's name.
    if (!picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "BMP")) return QImage();
    return picture;
}

} // namespace platform
