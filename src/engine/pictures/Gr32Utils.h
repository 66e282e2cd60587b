// Picture loading and the blend and grey-scale operations on 32-bit bitmaps,
// for the wallpaper composition and the calendar renderer.
#pragma once

#include "engine/pictures/PictureRows.h"
#include "modules/gr32/Bitmap32.h"

#include <string>

class CGr32Utils {
public:
    // The one instance, created on the first call; never null.
    static CGr32Utils* GetInstance();
    // Deletes the instance; runs once, at program end.
    static void ReleaseInstance();

    virtual ~CGr32Utils() = default;

    // Loads the picture by its file's extension (.bmp and .dib also in the
    // compressed containers). False, leaving the target unchanged, for an
    // unknown extension, a missing file or bad data.
    bool LoadImageFile(const std::string& fileName, TBitmap32& target, bool quality);
    // The same, the rows delivered as they are decoded (see LoadPictureFile);
    // on failure rows may have been given part of the picture.
    bool LoadImageFile(const std::string& fileName, IPictureRows& rows, bool quality);

    // target := base with overlay stretched over it at masterAlpha (0 to 255,
    // larger values count as 255). The overlay is made opaque first, and both
    // keep the blend draw mode; overlay takes the master alpha.
    void BlendBitmaps(TBitmap32& base, TBitmap32& overlay, TBitmap32& target,
                      unsigned masterAlpha);
    // As BlendBitmaps, but every overlay pixel gets alpha 255 - its intensity
    // instead: black covers the base, white leaves it. The overlay keeps that
    // alpha channel.
    void BlendBitmapsByIntensity(TBitmap32& base, TBitmap32& overlay, TBitmap32& target,
                                 unsigned masterAlpha);
    // target := the grey-scale image of source (opaque); they may be the same.
    void ToGrayscale(TBitmap32& source, TBitmap32& target);

private:
    CGr32Utils() = default;
};

// The blend of both utility classes.
namespace gr32blend {
// The alpha channel the overlay takes before it is drawn.
enum class EOverlayAlpha {
    Opaque,        // 255 everywhere
    FromIntensity, // 255 - the pixel's intensity: black covers, white leaves
};
// target := base with overlay stretched over it at masterAlpha (0 to 255,
// larger values count as 255). target is sized to base and base is laid on it
// over opaque black, so a translucent base never shows stale memory (nothing
// is laid when target is base). base and overlay keep the blend draw mode,
// overlay the master alpha and its new alpha channel. overlay may be target.
void Blend(TBitmap32& base, TBitmap32& overlay, TBitmap32& target, unsigned masterAlpha,
           EOverlayAlpha alpha);
// Blend in steps, target being base: the overlay made ready once, then base's
// rows blended in ranges, in any order, as they become final.
void PrepareOverlay(TBitmap32& overlay, unsigned masterAlpha, EOverlayAlpha alpha);
void BlendOverlayRows(TBitmap32& base, const TBitmap32& overlay, int firstRow, int endRow);
} // namespace gr32blend
