/*
 * Works out where a picture goes on a canvas for a wallpaper style and then draws it there.
 * PlacePicture picks one of four kinds (stretch, fit, center, tile) with its rectangle.
 * PlacementMap turns that choice into a TPixelMap. DrawPlacedPicture draws with that map, and
 * ComposePlacedPicture runs the whole path over a cleared canvas.
 */
#include "engine/Placement.h"

#include "model/WallpaperStyleEx.h"
#include "modules/gr32/Bitmap32.h"

namespace {

// The whole canvas, whatever the picture's aspect ratio.
TPlacement Stretched(int canvasWidth, int canvasHeight)
{
    return {TPlacement::Stretch, Rect32(0, 0, canvasWidth, canvasHeight)};
}

// The factor is rounded to single precision before dividing, so the fitted side
// may come out one pixel short of the canvas.
TPlacement Fitted(int w, int h, int canvasWidth, int canvasHeight)
{
    // The larger of the two factors wins, so both sides fit. Example: a 1000x600 picture on a
    // 1280x1024 canvas gives fx 0.78125 and fy 0.5859375, so f is 0.78125, the size is 1280x768
    // and top is (1024 - 768) / 2 = 128.
    const float fx = static_cast<float>(static_cast<double>(w) / canvasWidth);
    const float fy = static_cast<float>(static_cast<double>(h) / canvasHeight);
    const double f = fx > fy ? fx : fy;
    const int dw = static_cast<int>(w / f);
    const int dh = static_cast<int>(h / f);
    const int left = (canvasWidth - dw) / 2;
    const int top = (canvasHeight - dh) / 2;
    return {TPlacement::Fit, Rect32(left, top, left + dw, top + dh)};
}

TPlacement Centered(int w, int h, int canvasWidth, int canvasHeight)
{
    // A picture larger than the canvas gets a negative left or top and is cropped evenly on both
    // sides.
    const int left = (canvasWidth - w) / 2;
    const int top = (canvasHeight - h) / 2;
    return {TPlacement::Center, Rect32(left, top, left + w, top + h)};
}

} // namespace

TPlacement PlacePicture(int w, int h, int canvasWidth, int canvasHeight, int style)
{
    // With AUTO the style is chosen by this ratio. The 1000x600 picture on a 1280x1024 canvas
    // gives about 0.458, which falls between 0.35 and 0.6 and so is fitted.
    const float pictureArea = static_cast<float>(static_cast<double>(w) * h);
    const float canvasArea = static_cast<float>(static_cast<double>(canvasWidth) * canvasHeight);
    const float ratio = pictureArea / canvasArea;
    const bool autoStyle = style == CWallpaperStyleEx::AUTO;

    if (style == CWallpaperStyleEx::STRETCH || (autoStyle && ratio > 0.6))
        return Stretched(canvasWidth, canvasHeight);
    if (style == CWallpaperStyleEx::BESTFIT || (autoStyle && ratio > 0.35))
        return Fitted(w, h, canvasWidth, canvasHeight);
    if (style == CWallpaperStyleEx::CENTER || (autoStyle && ratio > 0.25))
        return Centered(w, h, canvasWidth, canvasHeight);
    // Any other style value, and AUTO at a ratio of 0.25 or less, tiles from the canvas origin.
    return {TPlacement::Tile, Rect32(0, 0, w, h)};
}

TPixelMap PlacementMap(const TPlacement& placement, int w, int h, int canvasWidth, int canvasHeight)
{
    const TRect32 whole = Rect32(0, 0, w, h);
    switch (placement.Kind) {
    case TPlacement::Stretch:
    case TPlacement::Fit:
        return TPixelMap::Stretch(placement.Rect, whole, w, h, canvasWidth, canvasHeight);
    case TPlacement::Center:
        return TPixelMap::Unscaled(placement.Rect.Left, placement.Rect.Top, whole, w, h, canvasWidth, canvasHeight);
    case TPlacement::Tile:
        break;
    }
    // Tile, and any Kind outside the enum, get the tiling map.
    return TPixelMap::Tile(w, h, canvasWidth, canvasHeight);
}

void DrawPlacedPicture(const TBitmap32& picture, TBitmap32& canvas, const TPlacement& placement)
{
    picture.DrawTo(canvas,
                   PlacementMap(placement, picture.Width(), picture.Height(), canvas.Width(), canvas.Height()));
}

void ComposePlacedPicture(const TBitmap32& picture, TColor32 background, int style, TBitmap32& canvas)
{
    // Clearing comes first so that the margins left by Fit, Center or an empty picture show the
    // background.
    canvas.Clear(background);
    // Keeps zero-sized pictures and canvases away from PlacePicture, whose sizes must be positive.
    if (picture.Width() <= 0 || picture.Height() <= 0 || canvas.Empty()) return;
    DrawPlacedPicture(picture, canvas, PlacePicture(picture.Width(), picture.Height(), canvas.Width(), canvas.Height(), style));
}
