// Picture loading and the blend and grey-scale operations on 32-bit bitmaps,
// for the wallpaper composition and the calendar renderer.
#pragma once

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

// The steps the blends of both utility classes share.
namespace gr32blend {
// Sizes target to base and lays base on it (over opaque black when it is
// another bitmap, so a translucent base never shows stale memory).
void DrawBase(TBitmap32& base, TBitmap32& target);
// Gives every pixel alpha 255 - intensity.
void AlphaFromIntensity(TBitmap32& overlay);
// Draws overlay stretched over the whole target at masterAlpha.
void DrawOverlay(TBitmap32& overlay, TBitmap32& target, unsigned masterAlpha);
} // namespace gr32blend
