// A 32-bit ARGB bitmap: the canvas the wallpaper is composed on.
//
// The pixels live in a QImage of Format_ARGB32 (not premultiplied), stored without
// padding: row y starts at Bits() + y * Width(). Copies share the pixels until one
// of them writes (Qt's implicit sharing), so copying and moving are cheap.
#pragma once

#include "modules/gr32/Color32.h"
#include "modules/gr32/Font32.h"
#include "modules/gr32/PixelMap.h"
#include "modules/gr32/Rect32.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <string>


class TBitmap32 {
public:
    TBitmap32() = default;

    // Resizes to w x h; the pixels are undefined afterwards. Returns false and
    // leaves the bitmap empty when the size is negative or too large to allocate.
    bool SetSize(int width, int height);
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    bool Empty() const { return m_image.isNull(); }
    TRect32 BoundsRect() const { return Rect32(0, 0, Width(), Height()); }

    TColor32* Bits() { return reinterpret_cast<TColor32*>(m_image.bits()); }
    const TColor32* Bits() const { return reinterpret_cast<const TColor32*>(m_image.constBits()); }
    TColor32* ScanLine(int y) { return reinterpret_cast<TColor32*>(m_image.scanLine(y)); }
    const TColor32* ScanLine(int y) const
    {
        return reinterpret_cast<const TColor32*>(m_image.constScanLine(y));
    }

    // Checked pixel access: outside the bitmap Pixel gives 0 and SetPixel does nothing.
    TColor32 Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor32 color);

    void Clear(TColor32 color);
    // Fills the part of rect that lies inside the bitmap; no blending.
    void FillRect(const TRect32& rect, TColor32 color);
    // Gives every pixel the same alpha, keeping its colour.
    void ResetAlpha(uint8_t alpha = 255);

    // How this bitmap is laid onto a target when it is the source of a drawing.
    // Blending: with weight w = round(MasterAlpha * source alpha / 255), each colour
    // channel becomes round((source * w + target * (255 - w)) / 255); the target
    // keeps its own alpha, so an opaque canvas stays opaque.
    TDrawMode DrawMode = dmOpaque;
    uint8_t MasterAlpha = 255;

    // Draws this bitmap (or its srcRect) unscaled with its top-left corner at (x, y).
    void DrawTo(TBitmap32& target, int x, int y) const;
    void DrawTo(TBitmap32& target, int x, int y, const TRect32& srcRect) const;
    // Stretches this bitmap (or its srcRect) into dstRect, nearest neighbour:
    // target column dx shows source column srcRect.Left + (dx - dstRect.Left) *
    // srcWidth / dstWidth, rounded down; rows alike. Parts of srcRect outside this
    // bitmap are not drawn.
    void DrawTo(TBitmap32& target, const TRect32& dstRect) const;
    void DrawTo(TBitmap32& target, const TRect32& dstRect, const TRect32& srcRect) const;
    // Covers the whole target with unscaled copies of this bitmap, the first at
    // (0, 0): the same result as DrawTo at every (i * Width(), j * Height()), in
    // one pass.
    void TileTo(TBitmap32& target) const;
    // Lays this bitmap onto the target through a map made for their sizes.
    void DrawTo(TBitmap32& target, const TPixelMap& map) const;
    // As DrawTo(target, dstRect), but only target rows [firstRow, endRow) are
    // drawn: a drawing split into row ranges gives the one of a whole drawing.
    void DrawRowsTo(TBitmap32& target, const TRect32& dstRect, int firstRow, int endRow) const;
    // source's srcRect drawn unscaled at (dstX, dstY) of this bitmap, by the
    // source's DrawMode and MasterAlpha.
    void Draw(int dstX, int dstY, const TRect32& srcRect, const TBitmap32& source);
    // Every drawing clips to the target; a bitmap may be drawn onto itself.

    // The font of RenderText and of the text measures.
    TFont32 Font;
    // Draws one line of UTF-8 text with its top-left corner at (x, y). aaLevel 0
    // (or less) draws without anti-aliasing, so only the exact colour appears;
    // above 0 the glyph edges are anti-aliased. Covered pixels take the colour,
    // its alpha included. Needs a QGuiApplication (fonts); without one nothing
    // is drawn and the measures are 0.
    void RenderText(int x, int y, const std::string& text, int aaLevel, TColor32 color);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    QSize TextExtent(const std::string& text) const;

    // The pixels as a QImage sharing this bitmap's memory until either side writes.
    QImage ToQImage() const { return m_image; }
    // Takes over image's pixels, converted to Format_ARGB32 when it has another
    // format (without copying when it already has this one). A null image empties
    // the bitmap. Returns false, leaving the bitmap unchanged, when the image is
    // too large or cannot be converted.
    bool Assign(const QImage& image);

private:
    QImage m_image;
};

// target := the grey-scale image of source: the Intensity of every pixel in R, G
// and B, alpha 255. target and source may be the same bitmap. Returns false when
// target cannot take source's size.
bool ColorToGrayscale(TBitmap32& target, const TBitmap32& source);
// ColorToGrayscale of bitmap onto itself, rows [firstRow, endRow) only.
void ColorToGrayscaleRows(TBitmap32& bitmap, int firstRow, int endRow);
