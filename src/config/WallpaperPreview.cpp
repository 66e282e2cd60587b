/*
 * Builds the wallpaper preview of the settings window. ComposeWallpaperPreview fills a canvas with
 * the background colour and draws the picture where the engine's placement rule puts it, either at
 * the desktop's full size or reduced by the ratio of canvas to desktop. CWallpaperPreview keeps
 * one decoded picture and one canvas. LoadPicture decodes a file, or takes a result that
 * DecodePicture produced ahead on another thread, and marks the canvas as not drawn. Draw then
 * composes it at CanvasSize and records colour and style, so IsDrawn lets callers skip a redraw;
 * for a new file, LoadPicture has to come before Draw.
 */
#include "config/WallpaperPreview.h"

#include "engine/Placement.h"
#include "engine/pictures/GraphUtils.h"
#include "modules/gr32/Color32.h"
#include "platform/gui/DesktopPixels.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The canvas is this many times the size the preview is shown at, so that the
// smooth reduction to the shown size hides the nearest-neighbour drawing.
constexpr double kCanvasPerShownPixel = 2.0;

// Rounds to the nearest integer, halves away from zero: 1920 at 0.25 gives 480, and 3 at 0.5 gives
// 2.
int Scaled(int length, double scale) { return static_cast<int>(std::lround(length * scale)); }

TRect32 ScaledRect(const TRect32& rect, double sx, double sy)
{
    // Each edge is scaled on its own, so the scaled rectangle's width may differ by one from the
    // scaled width of the original.
    return Rect32(Scaled(rect.Left, sx), Scaled(rect.Top, sy), Scaled(rect.Right, sx), Scaled(rect.Bottom, sy));
}

// The placement on a reduced canvas: stretched pictures are drawn straight from
// the bitmap into their reduced rectangle; centred and tiled ones from a copy
// at the size they show on the canvas.
void DrawReducedPlacement(const TBitmap32& picture, QSize pictureSize, const TPlacement& placement, double sx,
                          double sy, TBitmap32& canvas)
{
    // Stretched and fitted pictures are resampled only once, straight into the reduced rectangle.
    // Centred and tiled ones are first copied at their reduced size, so tiles repeat at that size,
    // and are then placed by DrawPlacedPicture.
    TPlacement reduced = placement;
    reduced.Rect = ScaledRect(placement.Rect, sx, sy);
    if (placement.Kind == TPlacement::Stretch || placement.Kind == TPlacement::Fit) {
        picture.DrawTo(canvas, reduced.Rect);
        return;
    }
    TBitmap32 shown;
    // Each side is at least one pixel, so a 3-pixel picture at scale 0.1 still shows. If the copy
    // cannot be allocated, the canvas keeps just its background.
    if (!shown.SetSize(std::max(1, Scaled(pictureSize.width(), sx)), std::max(1, Scaled(pictureSize.height(), sy))))
        return;
    picture.DrawTo(shown, Rect32(0, 0, shown.Width(), shown.Height()));
    DrawPlacedPicture(shown, canvas, reduced);
}

} // namespace

QSize VirtualDesktopSize() { return platform::DesktopDevicePixels().size(); }

bool ComposeWallpaperPreview(const TBitmap32& picture, TColor color, int style, QSize canvasSize, TBitmap32& canvas)
{
    // An empty canvas size or a failed allocation leaves the canvas at 0 x 0, so no stale pixels
    // remain, and returns false.
    if (canvasSize.isEmpty() || !canvas.SetSize(canvasSize.width(), canvasSize.height())) {
        canvas.SetSize(0, 0);
        return false;
    }
    ComposePlacedPicture(picture, Color32(color), style, canvas);
    return true;
}

bool ComposeWallpaperPreview(const TBitmap32& picture, QSize pictureSize, TColor color, int style,
                             QSize desktopSize, QSize canvasSize, TBitmap32& canvas)
{
    // The full-size path is taken only when nothing is reduced: the canvas is the desktop's size
    // and the bitmap holds the picture at its own size.
    if (canvasSize == desktopSize && pictureSize == QSize(picture.Width(), picture.Height()))
        return ComposeWallpaperPreview(picture, color, style, canvasSize, canvas);
    if (canvasSize.isEmpty() || desktopSize.isEmpty() || !canvas.SetSize(canvasSize.width(), canvasSize.height())) {
        canvas.SetSize(0, 0);
        return false;
    }
    // The background goes on first, so the early return below still leaves a filled canvas.
    canvas.Clear(Color32(color));
    // The placement rule needs positive sizes; a picture without pixels shows
    // the plain background.
    if (picture.Width() <= 0 || picture.Height() <= 0 || pictureSize.isEmpty()) return true;
    // Placement is computed in desktop pixels from the picture's own size, so the rule sees the
    // same numbers as for the real wallpaper; only afterwards is the result scaled to the canvas.
    const TPlacement placement = PlacePicture(pictureSize.width(), pictureSize.height(), desktopSize.width(),
                                              desktopSize.height(), style);
    // The x and y ratios are separate: a 1920 x 1080 desktop on a 480 x 270 canvas gives 0.25 for
    // each.
    DrawReducedPlacement(picture, pictureSize, placement, double(canvasSize.width()) / desktopSize.width(),
                         double(canvasSize.height()) / desktopSize.height(), canvas);
    return true;
}

// The size function is called again at each use, so changes of screens are picked up.
CWallpaperPreview::CWallpaperPreview(std::function<QSize()> desktopSize) : m_desktopSize(std::move(desktopSize))
{
}

QSize CWallpaperPreview::CanvasSize(QSize desktop) const
{
    // Without a shown size or a desktop size, the canvas is the desktop's own size.
    if (m_shownSize.isEmpty() || desktop.isEmpty()) return desktop;
    // The scale is twice the larger shown-to-desktop ratio, capped at 1. With a 1920 x 1080
    // desktop shown at 240 x 135, the scale is 2 × 0.125 = 0.25, so the canvas is 480 x 270. A
    // width of 1200 shown gives 1.25, capped to 1.
    const double scale = std::min(1.0, kCanvasPerShownPixel * std::max(double(m_shownSize.width()) / desktop.width(),
                                                                        double(m_shownSize.height()) / desktop.height()));
    return QSize(std::max(1, Scaled(desktop.width(), scale)), std::max(1, Scaled(desktop.height(), scale)));
}

bool CWallpaperPreview::IsDrawn(const std::string& fileName, TColor color, int style) const
{
    // m_drawn is false after a new LoadPicture or a failed Draw, so a new file forces a redraw
    // even with the same colour and style.
    return m_drawn && fileName == m_loadedFile && color == m_drawnColor && style == m_drawnStyle;
}

// A picture is needed at the size it is shown at within the desktop, and at
// the shown size itself when a style stretches it.
CPreviewPicture CWallpaperPreview::DecodePicture(const std::string& fileName, QSize desktop, QSize shown)
{
    // The file and both sizes are recorded so that LoadPicture can match an offered result against
    // its own request.
    CPreviewPicture decoded;
    decoded.File = fileName;
    decoded.DesktopSize = desktop;
    decoded.ShownSize = shown;
    QSize ownSize;
    // The loader passes the file's own size, which is recorded here; the callback returns the size
    // to decode at. The scale is the largest of the shown-to-desktop and shown-to-picture ratios,
    // capped at 1. A 4000 x 3000 picture on a 1920 x 1080 desktop shown at 480 x 270 gives
    // max(0.25, 0.25, 0.12, 0.09) = 0.25, so it is decoded at 1000 x 750. The picture ratios keep
    // a stretched picture at least as large as the shown size.
    const TNeededSize neededSize = [&](int width, int height) {
        ownSize = QSize(width, height);
        if (desktop.isEmpty() || shown.isEmpty()) return TPictureSize{width, height};
        const double scale = std::min(1.0, std::max({double(shown.width()) / desktop.width(),
                                                     double(shown.height()) / desktop.height(),
                                                     double(shown.width()) / width, double(shown.height()) / height}));
        return TPictureSize{int(std::ceil(width * scale)), int(std::ceil(height * scale))};
    };
    QImage picture;
    if (!CGraphUtils::GetInstance()->LoadImageFile(fileName, picture, false, neededSize)) return decoded;
    if (!decoded.Picture.Assign(picture)) return decoded;
    // If the callback never ran, the decoded bitmap's size serves as the own size.
    decoded.OwnSize = ownSize.isEmpty() ? QSize(decoded.Picture.Width(), decoded.Picture.Height()) : ownSize;
    // Loaded is set only after both the decode and Assign succeed. A failed result still carries
    // its file and sizes, so it can be matched and taken as a failure.
    decoded.Loaded = true;
    return decoded;
}

// A new offer replaces any earlier one.
void CWallpaperPreview::Offer(CPreviewPicture decoded) { m_offered = std::move(decoded); }

bool CWallpaperPreview::LoadPicture(const std::string& fileName)
{
    // If the same file is already held, nothing is decoded, and a pending offer stays for a later
    // call.
    if (fileName == m_loadedFile && !m_picture.Empty()) return true;
    const QSize desktop = m_desktopSize();
    CPreviewPicture decoded;
    // An offer is used only when the file and both sizes match. A failed offer is used too, so its
    // failure stands without decoding again.
    if (m_offered.File == fileName && m_offered.DesktopSize == desktop && m_offered.ShownSize == m_shownSize)
        decoded = std::move(m_offered);
    else
        decoded = DecodePicture(fileName, desktop, m_shownSize);
    // After this call, any offer is dropped, whether it matched or not.
    m_offered = CPreviewPicture();
    // On failure, the earlier picture, file name and drawn state are all kept.
    if (!decoded.Loaded) return false;
    m_picture = std::move(decoded.Picture);
    m_pictureSize = decoded.OwnSize;
    m_loadedFile = fileName;
    m_drawn = false;
    return true;
}

bool CWallpaperPreview::Draw(TColor color, int style)
{
    // Cleared first, so a failed Draw makes IsDrawn false.
    m_drawn = false;
    const QSize desktop = m_desktopSize();
    if (!ComposeWallpaperPreview(m_picture, m_pictureSize, color, style, desktop, CanvasSize(desktop), m_desktop))
        return false;
    m_drawnColor = color;
    m_drawnStyle = style;
    m_drawn = true;
    return true;
}
