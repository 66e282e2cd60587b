#include "modules/gr32/Bitmap32.h"

#include "modules/gr32/Blend32.h"
#include "modules/gr32/ParallelBands.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kMaxPixels = int64_t(1) << 28;
// Larger glyphs only cost time and memory; nothing on a desktop needs them.

void GrayscalePixels(TColor32* dst, const TColor32* src, size_t count)
{
    ForEachBand(count, size_t(1) << 20,
                [dst, src](size_t begin, size_t end) { GrayscaleLine(dst + begin, src + begin, end - begin); });
}

// Source and target must not share memory; the target's own Bits() makes sure
// of that when they share by copy.
void Transfer(const TPixelMap& map, const TBitmap32& source, TBitmap32& target, int firstRow, int endRow)
{
    TColor32* const targetBits = target.Bits();
    map.TransferTargetRows(source.Bits(), size_t(source.Width()), targetBits, size_t(target.Width()), source.DrawMode,
                           source.MasterAlpha, firstRow, endRow);
}

// Only target rows [firstRow, endRow) are drawn.
void DrawMapped(const TPixelMap& map, const TBitmap32& source, TBitmap32& target, int firstRow = 0,
                int endRow = INT_MAX)
{
    if (map.Empty()) return;
    if (&source == &target) {
        // Drawing a bitmap onto its own place changes nothing in either mode.
        if (map.Identity()) return;
        // The snapshot shares the pixels; target.Bits() then gives the target
        // fresh ones, so no pixel is read after it was overwritten.
        const TBitmap32 snapshot(source);
        Transfer(map, snapshot, target, firstRow, endRow);
        return;
    }
    Transfer(map, source, target, firstRow, endRow);
}


} // namespace

bool TBitmap32::SetSize(int width, int height)
{
    if (width < 0 || height < 0 || int64_t(width) * height > kMaxPixels) {
        m_image = QImage();
        return false;
    }
    if (width == Width() && height == Height()) return true;
    m_image = width && height ? QImage(width, height, QImage::Format_ARGB32) : QImage();
    return width == 0 || height == 0 || !m_image.isNull();
}

TColor32 TBitmap32::Pixel(int x, int y) const
{
    if (unsigned(x) >= unsigned(Width()) || unsigned(y) >= unsigned(Height())) return 0;
    return Bits()[size_t(y) * size_t(Width()) + size_t(x)];
}

void TBitmap32::SetPixel(int x, int y, TColor32 color)
{
    if (unsigned(x) >= unsigned(Width()) || unsigned(y) >= unsigned(Height())) return;
    Bits()[size_t(y) * size_t(Width()) + size_t(x)] = color;
}

void TBitmap32::Clear(TColor32 color)
{
    if (Empty()) return;
    TColor32* const bits = Bits();
    std::fill(bits, bits + size_t(Width()) * size_t(Height()), color);
}

void TBitmap32::FillRect(const TRect32& rect, TColor32 color)
{
    const int left = std::max(rect.Left, 0);
    const int top = std::max(rect.Top, 0);
    const int right = std::min(rect.Right, Width());
    const int bottom = std::min(rect.Bottom, Height());
    if (left >= right || top >= bottom) return;
    TColor32* const bits = Bits();
    for (int y = top; y < bottom; ++y) {
        TColor32* const row = bits + size_t(y) * size_t(Width());
        std::fill(row + left, row + right, color);
    }
}

void TBitmap32::ResetAlpha(uint8_t alpha)
{
    if (Empty()) return;
    TColor32* const bits = Bits();
    const size_t count = size_t(Width()) * size_t(Height());
    const TColor32 alphaBits = TColor32(alpha) << 24;
    for (size_t i = 0; i < count; ++i) bits[i] = (bits[i] & 0x00FFFFFFu) | alphaBits;
}

void TBitmap32::DrawTo(TBitmap32& target, int x, int y) const
{
    DrawTo(target, x, y, BoundsRect());
}

void TBitmap32::DrawTo(TBitmap32& target, int x, int y, const TRect32& srcRect) const
{
    DrawMapped(TPixelMap::Unscaled(x, y, srcRect, Width(), Height(), target.Width(), target.Height()), *this, target);
}

void TBitmap32::DrawTo(TBitmap32& target, const TRect32& dstRect) const
{
    DrawTo(target, dstRect, BoundsRect());
}

void TBitmap32::DrawTo(TBitmap32& target, const TRect32& dstRect, const TRect32& srcRect) const
{
    DrawMapped(TPixelMap::Stretch(dstRect, srcRect, Width(), Height(), target.Width(), target.Height()), *this,
               target);
}

void TBitmap32::DrawRowsTo(TBitmap32& target, const TRect32& dstRect, int firstRow, int endRow) const
{
    DrawMapped(TPixelMap::Stretch(dstRect, BoundsRect(), Width(), Height(), target.Width(), target.Height()), *this,
               target, firstRow, endRow);
}

void TBitmap32::TileTo(TBitmap32& target) const
{
    DrawMapped(TPixelMap::Tile(Width(), Height(), target.Width(), target.Height()), *this, target);
}

void TBitmap32::DrawTo(TBitmap32& target, const TPixelMap& map) const
{
    DrawMapped(map, *this, target);
}

void TBitmap32::Draw(int dstX, int dstY, const TRect32& srcRect, const TBitmap32& source)
{
    source.DrawTo(*this, dstX, dstY, srcRect);
}

void TBitmap32::RenderText(int x, int y, const std::string& text, int aaLevel, TColor32 color)
{
    if (Empty() || text.empty() || !HaveGuiApplication()) return;
    const bool antiAliased = aaLevel > 0;
    const QFont font = ToQFont(Font, antiAliased);
    const QString line = QString::fromStdString(text);
    const QFontMetrics metrics(font, &m_image);
    // Italic glyphs may reach past the advance width by up to one glyph.
    const int64_t right = int64_t(x) + metrics.horizontalAdvance(line) + metrics.maxWidth();
    const int64_t bottom = int64_t(y) + metrics.height();
    if (x >= Width() || y >= Height() || right <= 0 || bottom <= 0) return;

    QPainter painter(&m_image);
    // Covered pixels take the colour with its alpha instead of being composed over
    // the background, so the text can be blended later like any other pixel.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::TextAntialiasing, antiAliased);
    painter.setRenderHint(QPainter::Antialiasing, antiAliased);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(color));
    painter.drawText(QPoint(x, y + metrics.ascent()), line);
}

int TBitmap32::TextWidth(const std::string& text) const
{
    return TextExtent(text).width();
}

int TBitmap32::TextHeight(const std::string& text) const
{
    return TextExtent(text).height();
}

QSize TBitmap32::TextExtent(const std::string& text) const
{
    if (!HaveGuiApplication()) return QSize(0, 0);
    const QFontMetrics metrics(ToQFont(Font, true), &MeasuringDevice());
    return QSize(metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height());
}

bool TBitmap32::Assign(const QImage& image)
{
    if (image.isNull()) {
        m_image = QImage();
        return true;
    }
    if (int64_t(image.width()) * image.height() > kMaxPixels) return false;
    QImage converted = image.convertToFormat(QImage::Format_ARGB32);
    if (converted.isNull()) return false;
    // Rows must follow each other without padding.
    if (converted.bytesPerLine() != qsizetype(converted.width()) * 4) {
        converted = converted.copy();
        if (converted.isNull()) return false;
    }
    m_image = std::move(converted);
    // Its text and pictures are drawn in its own pixels, whatever screen the
    // image was made for.
    m_image.setDevicePixelRatio(1);
    return true;
}

bool ColorToGrayscale(TBitmap32& target, const TBitmap32& source)
{
    if (&target != &source && !target.SetSize(source.Width(), source.Height())) return false;
    if (source.Empty()) return true;
    // The target's Bits() first: when both share pixels, the target gets its own.
    TColor32* const dst = target.Bits();
    GrayscalePixels(dst, source.Bits(), size_t(source.Width()) * size_t(source.Height()));
    return true;
}

void ColorToGrayscaleRows(TBitmap32& bitmap, int firstRow, int endRow)
{
    const int first = std::max(firstRow, 0);
    const int end = std::min(endRow, bitmap.Height());
    if (first >= end) return;
    const size_t width = size_t(bitmap.Width());
    TColor32* const rows = bitmap.Bits() + size_t(first) * width;
    GrayscalePixels(rows, rows, size_t(end - first) * width);
}
