#include "modules/gr32/Bitmap32.h"

#include "modules/gr32/Blend32.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kMaxPixels = int64_t(1) << 28;
// Larger glyphs only cost time and memory; nothing on a desktop needs them.

// Which source pixel lands on each target pixel of a box of the target.
struct TPixelMap {
    int Left = 0;                 // target column of Columns[0]
    int Top = 0;                  // target row of Rows[0]
    std::vector<int> Columns;     // source column for each target column of the box
    std::vector<int> Rows;        // source row for each target row of the box
    std::vector<int> RepeatOf;    // per box row: an earlier box row with the same
                                  // source row, or -1 (lets opaque drawing copy it)
    bool Contiguous = false;      // Columns[i] == Columns[0] + i

    bool Empty() const { return Columns.empty() || Rows.empty(); }

    void Finish()
    {
        Contiguous = true;
        for (size_t i = 1; i < Columns.size() && Contiguous; ++i) {
            Contiguous = Columns[i] == Columns[i - 1] + 1;
        }
        if (RepeatOf.size() != Rows.size()) {
            RepeatOf.assign(Rows.size(), -1);
            for (size_t r = 1; r < Rows.size(); ++r) {
                if (Rows[r] == Rows[r - 1]) RepeatOf[r] = int(r - 1);
            }
        }
    }

    // Each source pixel lands where it is: nothing moves.
    bool Identity() const
    {
        if (!Contiguous || Columns[0] != Left) return false;
        for (size_t r = 0; r < Rows.size(); ++r) {
            if (Rows[r] != Top + int(r)) return false;
        }
        return true;
    }
};

// The target range [first, last) of an axis where source index
// srcStart + (d - dstStart) * srcLength / dstLength, for d in [dstStart, dstEnd),
// lies inside [0, sourceSize); the indexes go to 'indexes'. The target axis is
// [0, targetSize).
int MapAxis(int64_t dstStart, int64_t dstEnd, int64_t srcStart, int64_t srcLength,
            int targetSize, int sourceSize, std::vector<int>& indexes)
{
    const int64_t dstLength = dstEnd - dstStart;
    const int64_t first = std::max<int64_t>(dstStart, 0);
    const int64_t last = std::min<int64_t>(dstEnd, targetSize);
    int firstMapped = 0;
    indexes.clear();
    for (int64_t d = first; d < last; ++d) {
        // Both factors are below 2^32, so the product fits 64 bits unsigned.
        const uint64_t scaled = uint64_t(d - dstStart) * uint64_t(srcLength) / uint64_t(dstLength);
        const int64_t s = srcStart + int64_t(scaled);
        if (s < 0) continue;
        if (s >= sourceSize) break;
        if (indexes.empty()) firstMapped = int(d);
        indexes.push_back(int(s));
    }
    return firstMapped;
}

// dst is the target box (left, top, right, bottom) and src the source box
// (left, top, width, height) stretched into it; both may reach far past the
// bitmaps, hence 64 bits.
TPixelMap StretchMap(const int64_t dst[4], const int64_t src[4], const TBitmap32& source,
                     const TBitmap32& target)
{
    TPixelMap map;
    if (dst[2] <= dst[0] || dst[3] <= dst[1] || src[2] <= 0 || src[3] <= 0) return map;
    map.Left = MapAxis(dst[0], dst[2], src[0], src[2], target.Width(), source.Width(), map.Columns);
    map.Top = MapAxis(dst[1], dst[3], src[1], src[3], target.Height(), source.Height(), map.Rows);
    map.Finish();
    return map;
}

TPixelMap StretchMap(const TRect32& dstRect, const TRect32& srcRect, const TBitmap32& source,
                     const TBitmap32& target)
{
    const int64_t dst[4] = {dstRect.Left, dstRect.Top, dstRect.Right, dstRect.Bottom};
    const int64_t src[4] = {srcRect.Left, srcRect.Top, int64_t(srcRect.Right) - srcRect.Left,
                            int64_t(srcRect.Bottom) - srcRect.Top};
    return StretchMap(dst, src, source, target);
}

TPixelMap UnscaledMap(int x, int y, const TRect32& srcRect, const TBitmap32& source,
                      const TBitmap32& target)
{
    const int64_t src[4] = {srcRect.Left, srcRect.Top, int64_t(srcRect.Right) - srcRect.Left,
                            int64_t(srcRect.Bottom) - srcRect.Top};
    const int64_t dst[4] = {x, y, x + src[2], y + src[3]};
    return StretchMap(dst, src, source, target);
}

TPixelMap TileMap(const TBitmap32& source, const TBitmap32& target)
{
    TPixelMap map;
    if (source.Empty() || target.Empty()) return map;
    const int width = source.Width();
    const int height = source.Height();
    map.Columns.resize(size_t(target.Width()));
    for (int x = 0; x < target.Width(); ++x) map.Columns[size_t(x)] = x % width;
    map.Rows.resize(size_t(target.Height()));
    map.RepeatOf.resize(size_t(target.Height()));
    for (int y = 0; y < target.Height(); ++y) {
        map.Rows[size_t(y)] = y % height;
        map.RepeatOf[size_t(y)] = y >= height ? y - height : -1;
    }
    map.Finish();
    return map;
}

// Lays the mapped source pixels onto the target. Source and target must not share
// memory; the target's own Bits() makes sure of that when they share by copy.
void Transfer(const TPixelMap& map, const TBitmap32& source, TBitmap32& target,
              TDrawMode mode, uint8_t masterAlpha)
{
    TColor32* const targetBits = target.Bits();
    const TColor32* const sourceBits = source.Bits();
    const size_t targetStride = size_t(target.Width());
    const size_t sourceStride = size_t(source.Width());
    const int count = int(map.Columns.size());
    const int* const columns = map.Columns.data();

    for (size_t r = 0; r < map.Rows.size(); ++r) {
        TColor32* const dst = targetBits + (size_t(map.Top) + r) * targetStride + size_t(map.Left);
        const TColor32* const srcRow = sourceBits + size_t(map.Rows[r]) * sourceStride;
        if (mode == dmOpaque) {
            if (map.RepeatOf[r] >= 0) {
                const size_t earlier = size_t(map.RepeatOf[r]);
                std::memcpy(dst, dst - (r - earlier) * targetStride, size_t(count) * sizeof(TColor32));
            } else if (map.Contiguous) {
                std::memcpy(dst, srcRow + columns[0], size_t(count) * sizeof(TColor32));
            } else {
                for (int i = 0; i < count; ++i) dst[i] = srcRow[columns[i]];
            }
        } else if (map.Contiguous) {
            BlendLine(dst, srcRow + columns[0], count, masterAlpha);
        } else {
            BlendLineMapped(dst, srcRow, columns, count, masterAlpha);
        }
    }
}

void DrawMapped(const TPixelMap& map, const TBitmap32& source, TBitmap32& target)
{
    if (map.Empty()) return;
    if (&source == &target) {
        // Drawing a bitmap onto its own place changes nothing in either mode.
        if (map.Identity()) return;
        // The snapshot shares the pixels; target.Bits() then gives the target
        // fresh ones, so no pixel is read after it was overwritten.
        const TBitmap32 snapshot(source);
        Transfer(map, snapshot, target, source.DrawMode, source.MasterAlpha);
        return;
    }
    Transfer(map, source, target, source.DrawMode, source.MasterAlpha);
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
    DrawMapped(UnscaledMap(x, y, srcRect, *this, target), *this, target);
}

void TBitmap32::DrawTo(TBitmap32& target, const TRect32& dstRect) const
{
    DrawTo(target, dstRect, BoundsRect());
}

void TBitmap32::DrawTo(TBitmap32& target, const TRect32& dstRect, const TRect32& srcRect) const
{
    DrawMapped(StretchMap(dstRect, srcRect, *this, target), *this, target);
}

void TBitmap32::TileTo(TBitmap32& target) const
{
    DrawMapped(TileMap(*this, target), *this, target);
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
    return true;
}

bool ColorToGrayscale(TBitmap32& target, const TBitmap32& source)
{
    if (&target != &source && !target.SetSize(source.Width(), source.Height())) return false;
    if (source.Empty()) return true;
    const size_t count = size_t(source.Width()) * size_t(source.Height());
    // The target's Bits() first: when both share pixels, the target gets its own.
    TColor32* const dst = target.Bits();
    const TColor32* const src = source.Bits();
    GrayscaleLine(dst, src, count);
    return true;
}
