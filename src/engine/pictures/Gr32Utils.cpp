/*
 * Holds the lazily created CGr32Utils singleton and the gr32blend routines it delegates to. Blend
 * sizes the target to base, lays base over opaque black, gives the overlay its alpha channel and
 * master alpha, and then draws the overlay over every target row. PrepareOverlay and
 * BlendOverlayRows split out that last part so that rows can be blended in ranges. A static
 * finaliser releases the singleton at program exit. Loading goes through LoadPictureFile and
 * accepts plain or compressed bitmap files.
 */
#include "engine/pictures/Gr32Utils.h"

#include "engine/pictures/PictureFile.h"

#include <algorithm>

namespace {

// Null until the first GetInstance, and null again after ReleaseInstance.
CGr32Utils* g_instance = nullptr;

// Deletes the instance when the program ends.
struct Finaliser {
    ~Finaliser() { CGr32Utils::ReleaseInstance(); }
} g_finaliser;

} // namespace

namespace gr32blend {

namespace {

void DrawBase(TBitmap32& base, TBitmap32& target)
{
    base.DrawMode = dmBlend;
    // Blending a bitmap over itself leaves it as it is.
    if (&target == &base) return;
    target.SetSize(base.Width(), base.Height());
    target.Clear(Color32(0, 0, 0));
    base.DrawTo(target, target.BoundsRect());
}

// Example: a white pixel of intensity 255 gets alpha 0, and intensity 128 gets alpha 127. The
// pixel count is taken in 64 bits so that Width times Height cannot overflow.
void AlphaFromIntensity(TBitmap32& overlay)
{
    TColor32* pixel = overlay.Bits();
    const int64_t count = int64_t(overlay.Width()) * overlay.Height();
    for (int64_t i = 0; i < count; ++i)
        pixel[i] = SetAlpha(pixel[i], uint8_t(255 - Intensity(pixel[i])));
}

} // namespace

void PrepareOverlay(TBitmap32& overlay, unsigned masterAlpha, EOverlayAlpha alpha)
{
    if (alpha == EOverlayAlpha::FromIntensity) AlphaFromIntensity(overlay);
    else overlay.ResetAlpha();
    overlay.DrawMode = dmBlend;
    // Example: a masterAlpha of 300 is drawn as 255.
    overlay.MasterAlpha = uint8_t(std::min(masterAlpha, 255u));
}

void BlendOverlayRows(TBitmap32& base, const TBitmap32& overlay, int firstRow, int endRow)
{
    base.DrawMode = dmBlend;
    // The overlay is stretched to base's whole bounds; the two row arguments limit the drawing to
    // base rows from firstRow up to endRow, as Blend's call with 0 and the height shows.
    overlay.DrawRowsTo(base, base.BoundsRect(), firstRow, endRow);
}

void Blend(TBitmap32& base, TBitmap32& overlay, TBitmap32& target, unsigned masterAlpha,
           EOverlayAlpha alpha)
{
    // The copy is never the target, so the recursion ends after one step.
    if (&target == &overlay) {
        // Sizing the target would lose the overlay; blend from a copy.
        TBitmap32 separate(overlay);
        Blend(base, separate, target, masterAlpha, alpha);
        return;
    }
    DrawBase(base, target);
    PrepareOverlay(overlay, masterAlpha, alpha);
    BlendOverlayRows(target, overlay, 0, target.Height());
}

} // namespace gr32blend

CGr32Utils* CGr32Utils::GetInstance()
{
    if (!g_instance) g_instance = new CGr32Utils;
    return g_instance;
}

void CGr32Utils::ReleaseInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

bool CGr32Utils::LoadImageFile(const std::string& fileName, TBitmap32& target, bool quality)
{
    return LoadPictureFile(fileName, target, quality, TBitmapFiles::PlainOrCompressed);
}

bool CGr32Utils::LoadImageFile(const std::string& fileName, IPictureRows& rows, bool quality)
{
    return LoadPictureFile(fileName, rows, quality, TBitmapFiles::PlainOrCompressed);
}

void CGr32Utils::BlendBitmaps(TBitmap32& base, TBitmap32& overlay, TBitmap32& target,
                              unsigned masterAlpha)
{
    gr32blend::Blend(base, overlay, target, masterAlpha, gr32blend::EOverlayAlpha::Opaque);
}

void CGr32Utils::BlendBitmapsByIntensity(TBitmap32& base, TBitmap32& overlay, TBitmap32& target,
                                         unsigned masterAlpha)
{
    gr32blend::Blend(base, overlay, target, masterAlpha, gr32blend::EOverlayAlpha::FromIntensity);
}

void CGr32Utils::ToGrayscale(TBitmap32& source, TBitmap32& target)
{
    // ColorToGrayscale takes the target first and the source second.
    ColorToGrayscale(target, source);
}
