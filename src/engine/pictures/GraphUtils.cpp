/*
 * Holds the lazily created CGraphUtils singleton, which moves QImage pictures in and out of 32-bit
 * bitmaps around the shared loader and the gr32blend routines. Blends and grey-scale copy their
 * inputs into the scratch bitmaps m_a and m_b, work into m_b or m_c, and return an RGB32 copy. The
 * caller's images are therefore never modified, while the scratch bitmaps persist between calls.
 * Loading accepts only plain bitmap files and converts to RGB32. The row variant streams the files
 * that IsStreamedPictureFile selects and hands any other picture over whole. Exceptions during
 * loading become false.
 */
#include "engine/pictures/GraphUtils.h"

#include "engine/pictures/Gr32Utils.h"
#include "engine/pictures/PictureFile.h"
#include "platform/Conversions.h"

namespace {

CGraphUtils* g_instance = nullptr;

// Deletes the instance when the program ends.
struct Finaliser {
    ~Finaliser() { CGraphUtils::ReleaseInstance(); }
} g_finaliser;

// A failed assignment raises platform::Error naming the size, for example 640 x 480.
void AssignPicture(TBitmap32& scratch, const QImage& picture)
{
    if (!scratch.Assign(picture))
        throw platform::Error("Cannot assign a picture of " + std::to_string(picture.width())
                              + " x " + std::to_string(picture.height())
                              + " pixels to a 32-bit bitmap");
}

QImage PlainPicture(const TBitmap32& bitmap)
{
    // Alpha is dropped, so every picture handed out is RGB32.
    return bitmap.ToQImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

CGraphUtils::CGraphUtils()
    : m_a(std::make_unique<TBitmap32>()), m_b(std::make_unique<TBitmap32>()),
      m_c(std::make_unique<TBitmap32>())
{
}

CGraphUtils::~CGraphUtils() = default;

CGraphUtils* CGraphUtils::GetInstance()
{
    if (!g_instance) g_instance = new CGraphUtils;
    return g_instance;
}

void CGraphUtils::ReleaseInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

bool CGraphUtils::LoadImageFile(const std::string& fileName, QImage& target, bool quality,
                                const TNeededSize& neededSize)
{
    try {
        TBitmap32 picture;
        if (!LoadPictureFile(fileName, picture, quality, TBitmapFiles::PlainOnly, neededSize)) return false;
        QImage image = picture.ToQImage();
        // With the bitmap's reference gone the conversion needs no second copy.
        picture.Assign(QImage());
        image.convertTo(QImage::Format_RGB32);
        // A failed conversion gives a null image, and the target is left as it was.
        if (image.isNull()) return false;
        target = std::move(image);
        return true;
    } catch (...) {
        return false;
    }
}

bool CGraphUtils::LoadImageFile(const std::string& fileName, IPictureRows& rows, bool quality)
{
    try {
        if (IsStreamedPictureFile(fileName))
            return LoadPictureFile(fileName, rows, quality, TBitmapFiles::PlainOnly);
        QImage picture;
        if (!LoadImageFile(fileName, picture, quality)) return false;
        // Opaque RGB32 is laid out as ARGB32: the pixels pass without a copy.
        picture.reinterpretAsFormat(QImage::Format_ARGB32);
        TBitmap32 bitmap;
        // The receiver gets the loaded picture in a single Whole call.
        return bitmap.Assign(picture) && rows.Whole(bitmap);
    } catch (...) {
        return false;
    }
}

void CGraphUtils::BlendBitmaps(const QImage& base, const QImage& overlay, QImage& result,
                               unsigned masterAlpha)
{
    BlendPictures(base, overlay, result, masterAlpha, gr32blend::EOverlayAlpha::Opaque);
}

void CGraphUtils::BlendBitmapsByIntensity(const QImage& base, const QImage& overlay,
                                          QImage& result, unsigned masterAlpha)
{
    BlendPictures(base, overlay, result, masterAlpha, gr32blend::EOverlayAlpha::FromIntensity);
}

void CGraphUtils::BlendPictures(const QImage& base, const QImage& overlay, QImage& result,
                                unsigned masterAlpha, gr32blend::EOverlayAlpha alpha)
{
    // The overlay is copied too, because Blend rewrites its alpha channel; the copy keeps the
    // caller's QImage unchanged.
    AssignPicture(*m_a, base);
    AssignPicture(*m_b, overlay);
    gr32blend::Blend(*m_a, *m_b, *m_c, masterAlpha, alpha);
    result = PlainPicture(*m_c);
}

void CGraphUtils::ToGrayscale(const QImage& source, QImage& result)
{
    AssignPicture(*m_a, source);
    // m_b receives the grey image of m_a; ColorToGrayscale takes the target first.
    ColorToGrayscale(*m_b, *m_a);
    result = PlainPicture(*m_b);
}
