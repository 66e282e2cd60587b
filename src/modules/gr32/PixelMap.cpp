/*
 * Builds nearest-neighbour maps from target pixels to source pixels and lays source rows through
 * them. Stretch and Unscaled clip both axes through MapAxis, and Tile wraps indexes by modulo.
 * Every factory ends in Finish, which marks contiguous columns and fills m_repeatOf. Transfer and
 * TransferTargetRows pick the box rows and call TransferRow for each. In opaque mode a row may be
 * copied from an earlier target row through m_repeatOf, so opaque rows run in order on one thread,
 * while blended rows are spread over threads by ForEachBand.
 */
#include "modules/gr32/PixelMap.h"

#include "modules/gr32/Blend32.h"
#include "modules/gr32/ParallelBands.h"

#include <algorithm>
#include <cstring>

namespace {

// The target range [first, last) of an axis where source index
// srcStart + (d - dstStart) * srcLength / dstLength, for d in [dstStart, dstEnd),
// lies inside [0, sourceSize); the indexes go to 'indexes'. The target axis is
// [0, targetSize).
int MapAxis(int64_t dstStart, int64_t dstEnd, int64_t srcStart, int64_t srcLength, int targetSize, int sourceSize,
            std::vector<int>& indexes)
{
    // The source index grows with d because both lengths are positive, so the mapped targets form
    // one unbroken run. Example: dstStart -2, dstEnd 6, srcStart 0, srcLength 4, target 5 and
    // source 4 map targets 0 to 4 onto 1, 1, 2, 2, 3.
    const int64_t dstLength = dstEnd - dstStart;
    // Clipped to the target, so pixels before 0 or from targetSize on are never visited.
    const int64_t first = std::max<int64_t>(dstStart, 0);
    const int64_t last = std::min<int64_t>(dstEnd, targetSize);
    int firstMapped = 0;
    indexes.clear();
    for (int64_t d = first; d < last; ++d) {
        // Both factors are below 2^32, so the product fits 64 bits unsigned.
        const uint64_t scaled = uint64_t(d - dstStart) * uint64_t(srcLength) / uint64_t(dstLength);
        const int64_t s = srcStart + int64_t(scaled);
        // Still before the source; a later d may reach it, so the loop goes on.
        if (s < 0) continue;
        // Past the source; since indexes only grow, no later d maps inside, so the loop stops.
        if (s >= sourceSize) break;
        if (indexes.empty()) firstMapped = int(d);
        indexes.push_back(int(s));
    }
    // Stays 0 when nothing maps; indexes is then empty and so is the map.
    return firstMapped;
}

// Rows enough for a band worth a thread: about a million pixels.
size_t RowsPerBand(size_t width) { return (size_t(1) << 20) / std::max<size_t>(width, 1) + 1; }

} // namespace

TPixelMap TPixelMap::Stretch(const TRect32& dstRect, const TRect32& srcRect, int sourceWidth, int sourceHeight,
                             int targetWidth, int targetHeight)
{
    // The box corners widen to 64 bits here, so Mapped can handle far-off boxes without overflow.
    return Mapped(dstRect.Left, dstRect.Top, dstRect.Right, dstRect.Bottom, srcRect, sourceWidth, sourceHeight,
                  targetWidth, targetHeight);
}

TPixelMap TPixelMap::Unscaled(int x, int y, const TRect32& srcRect, int sourceWidth, int sourceHeight,
                              int targetWidth, int targetHeight)
{
    // Width and height are taken in 64 bits so that x plus the width cannot overflow int.
    const int64_t srcWidth = int64_t(srcRect.Right) - srcRect.Left;
    const int64_t srcHeight = int64_t(srcRect.Bottom) - srcRect.Top;
    return Mapped(x, y, x + srcWidth, y + srcHeight, srcRect, sourceWidth, sourceHeight, targetWidth, targetHeight);
}

TPixelMap TPixelMap::Mapped(int64_t dstLeft, int64_t dstTop, int64_t dstRight, int64_t dstBottom,
                            const TRect32& srcRect, int sourceWidth, int sourceHeight, int targetWidth,
                            int targetHeight)
{
    // Both boxes may reach far past the bitmaps, hence 64 bits.
    const int64_t srcWidth = int64_t(srcRect.Right) - srcRect.Left;
    const int64_t srcHeight = int64_t(srcRect.Bottom) - srcRect.Top;
    TPixelMap map;
    // An empty or inverted box on either side gives an empty map.
    if (dstRight <= dstLeft || dstBottom <= dstTop || srcWidth <= 0 || srcHeight <= 0) return map;
    map.m_left = MapAxis(dstLeft, dstRight, srcRect.Left, srcWidth, targetWidth, sourceWidth, map.m_columns);
    // Rows are clipped the same way as columns; if either axis maps nothing, Empty is true.
    map.m_top = MapAxis(dstTop, dstBottom, srcRect.Top, srcHeight, targetHeight, sourceHeight, map.m_rows);
    map.Finish();
    return map;
}

TPixelMap TPixelMap::Tile(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    TPixelMap map;
    // Any non-positive size gives an empty map.
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return map;
    map.m_columns.resize(size_t(targetWidth));
    for (int x = 0; x < targetWidth; ++x) map.m_columns[size_t(x)] = x % sourceWidth;
    map.m_rows.resize(size_t(targetHeight));
    map.m_repeatOf.resize(size_t(targetHeight));
    for (int y = 0; y < targetHeight; ++y) {
        map.m_rows[size_t(y)] = y % sourceHeight;
        // A row one source height further down shows the same source row, so opaque drawing copies
        // it. With sourceHeight 3, row 5 repeats row 2, and row 2 repeats nothing.
        map.m_repeatOf[size_t(y)] = y >= sourceHeight ? y - sourceHeight : -1;
    }
    map.Finish();
    return map;
}

void TPixelMap::Finish()
{
    m_contiguous = true;
    // The columns are contiguous when each one is one more than the one before; a single column
    // counts.
    for (size_t i = 1; i < m_columns.size() && m_contiguous; ++i) m_contiguous = m_columns[i] == m_columns[i - 1] + 1;
    // Tile fills m_repeatOf itself, so only the scaled maps reach this. Here, neighbouring rows
    // with the same source row are linked: rows {1,1,2,2,3} give {-1,0,-1,2,-1}.
    if (m_repeatOf.size() != m_rows.size()) {
        m_repeatOf.assign(m_rows.size(), -1);
        for (size_t r = 1; r < m_rows.size(); ++r)
            if (m_rows[r] == m_rows[r - 1]) m_repeatOf[r] = int(r - 1);
    }
}

TRect32 TPixelMap::Box() const
{
    if (Empty()) return TRect32();
    return Rect32(m_left, m_top, m_left + int(m_columns.size()), m_top + int(m_rows.size()));
}

bool TPixelMap::Identity() const
{
    // Contiguous columns starting at m_left mean column i maps to m_left + i; the rows are checked
    // one by one.
    if (Empty() || !m_contiguous || m_columns[0] != m_left) return false;
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r] != m_top + int(r)) return false;
    return true;
}

void TPixelMap::TransferRow(int r, const TColor32* srcRow, TColor32* targetBits, size_t targetWidth, TDrawMode mode,
                            uint8_t masterAlpha) const
{
    const size_t row = size_t(r);
    // The first target pixel of box row r: the box starts at (m_left, m_top) in a target of
    // targetWidth pixels per row.
    TColor32* const dst = targetBits + (size_t(m_top) + row) * targetWidth + size_t(m_left);
    const int count = int(m_columns.size());
    const int* const columns = m_columns.data();
    if (mode == dmOpaque) {
        // The earlier row lies row - earlier target rows above this one; srcRow is not read in
        // this case.
        if (m_repeatOf[row] >= 0) {
            const size_t earlier = size_t(m_repeatOf[row]);
            std::memcpy(dst, dst - (row - earlier) * targetWidth, size_t(count) * sizeof(TColor32));
        } else if (m_contiguous) {
            std::memcpy(dst, srcRow + columns[0], size_t(count) * sizeof(TColor32));
        } else {
            for (int i = 0; i < count; ++i) dst[i] = srcRow[columns[i]];
        }
    } else if (m_contiguous) {
        // In blend mode, masterAlpha goes to the line blenders, either over a straight run of
        // source pixels or through the column indexes.
        BlendLine(dst, srcRow + columns[0], count, masterAlpha);
    } else {
        BlendLineMapped(dst, srcRow, columns, count, masterAlpha);
    }
}

void TPixelMap::Transfer(const TColor32* sourceBits, size_t sourceWidth, TColor32* targetBits, size_t targetWidth,
                         TDrawMode mode, uint8_t masterAlpha) const
{
    TransferTargetRows(sourceBits, sourceWidth, targetBits, targetWidth, mode, masterAlpha, m_top,
                       m_top + BoxRows());
}

void TPixelMap::TransferTargetRows(const TColor32* sourceBits, size_t sourceWidth, TColor32* targetBits,
                                   size_t targetWidth, TDrawMode mode, uint8_t masterAlpha, int firstRow,
                                   int endRow) const
{
    // Target rows are turned into box rows and clipped to the box. Example: m_top 10, five box
    // rows and target rows [12, 40) give box rows 2 to 4.
    const int first = std::max(firstRow - m_top, 0);
    const int end = std::min(endRow - m_top, BoxRows());
    if (first >= end) return;
    // Band offsets count from the first box row laid, not from box row 0.
    const auto rows = [&](size_t begin, size_t stop) {
        for (size_t r = size_t(first) + begin; r < size_t(first) + stop; ++r)
            TransferRow(int(r), sourceBits + size_t(m_rows[r]) * sourceWidth, targetBits, targetWidth, mode,
                        masterAlpha);
    };
    const size_t count = size_t(end - first);
    // Blending rows depend on nothing but their own pixels; opaque ones may be
    // copied from earlier target rows, so they go in order.
    if (mode == dmBlend) ForEachBand(count, RowsPerBand(m_columns.size()), rows);
    else rows(0, count);
}
