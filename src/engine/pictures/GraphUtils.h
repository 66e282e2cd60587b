// Picture loading and the blend and grey-scale operations on the platform's
// plain pictures (QImage), for the settings window's previews and the screen
// saver. The pixel work runs in three 32-bit scratch bitmaps that are kept
// between calls; every picture handed out is Format_RGB32.
#pragma once

#include "engine/pictures/Gr32Utils.h"
#include "engine/pictures/PictureRows.h"
#include "modules/gr32/Bitmap32.h"

#include <QImage>

#include <memory>
#include <string>

class CGraphUtils {
public:
    // The one instance, created on the first call; never null.
    static CGraphUtils* GetInstance();
    // Deletes the instance; runs once, at program end.
    static void ReleaseInstance();

    virtual ~CGraphUtils();

    // Loads the picture by its file's extension; .bmp and .dib must be plain
    // bitmap files. False, leaving the target unchanged, for an unknown
    // extension, a missing file or bad data. neededSize: as LoadPictureFile.
    bool LoadImageFile(const std::string& fileName, QImage& target, bool quality,
                       const TNeededSize& neededSize = {});
    // The same pixels delivered to rows: a JPEG file row by row as it is
    // decoded (see LoadPictureFile), any other picture whole once loaded. On
    // failure rows may have been given part of the picture.
    bool LoadImageFile(const std::string& fileName, IPictureRows& rows, bool quality);

    // result := base with overlay stretched over it at masterAlpha (0 to 255,
    // larger values count as 255), the overlay taken as opaque. base and overlay
    // are left unchanged. Raises platform::Error when a picture cannot be
    // taken into a 32-bit bitmap.
    void BlendBitmaps(const QImage& base, const QImage& overlay, QImage& result,
                      unsigned masterAlpha);
    // As BlendBitmaps, with every overlay pixel's alpha 255 - its intensity.
    void BlendBitmapsByIntensity(const QImage& base, const QImage& overlay, QImage& result,
                                 unsigned masterAlpha);
    // result := the grey-scale image of source.
    void ToGrayscale(const QImage& source, QImage& result);

private:
    CGraphUtils();

    void BlendPictures(const QImage& base, const QImage& overlay, QImage& result,
                       unsigned masterAlpha, gr32blend::EOverlayAlpha alpha);

    std::unique_ptr<TBitmap32> m_a;
    std::unique_ptr<TBitmap32> m_b;
    std::unique_ptr<TBitmap32> m_c;
};
