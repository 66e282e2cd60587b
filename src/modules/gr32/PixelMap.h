// Which source pixel lands on each target pixel of a box of the target: the
// nearest-neighbour sampling behind every drawing of one bitmap onto another,
// scaled, unscaled or tiled. The rows of a picture can be laid through it one
// by one, in any order, so a picture streamed from its file lands exactly as
// the whole picture drawn at once.
#pragma once

#include "modules/gr32/Color32.h"
#include "modules/gr32/Rect32.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum TDrawMode {
    dmOpaque, // the source pixels replace the target's; MasterAlpha is ignored
    dmBlend,  // the source is blended over the target by its alpha and MasterAlpha
};

class TPixelMap {
public:
    // Source box (left, top, width, height) stretched into the target box
    // (left, top, right, bottom): target column dx shows source column
    // srcLeft + (dx - dstLeft) * srcWidth / dstWidth, rounded down; rows alike.
    // Both boxes may reach far past the bitmaps; only target pixels inside the
    // target whose source pixel lies inside the source are mapped.
    static TPixelMap Stretch(const TRect32& dstRect, const TRect32& srcRect, int sourceWidth, int sourceHeight,
                             int targetWidth, int targetHeight);
    // srcRect unscaled with its top-left corner at (x, y).
    static TPixelMap Unscaled(int x, int y, const TRect32& srcRect, int sourceWidth, int sourceHeight,
                              int targetWidth, int targetHeight);
    // Copies of the whole source from (0, 0) over the whole target.
    static TPixelMap Tile(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

    bool Empty() const { return m_columns.empty() || m_rows.empty(); }
    // The target pixels the map covers, all of them: nothing else is drawn.
    TRect32 Box() const;
    // Each source pixel lands where it is: nothing moves.
    bool Identity() const;

    int BoxRows() const { return int(m_rows.size()); }
    // The source row that box row r shows.
    int SourceRow(int r) const { return m_rows[size_t(r)]; }

    // Lays srcRow, the source row of box row r, onto box row r of the target
    // (its pixels, row by row without padding). In opaque mode a box row that
    // repeats an earlier one's source row is copied from that target row, so
    // the earlier one must be laid first.
    void TransferRow(int r, const TColor32* srcRow, TColor32* targetBits, size_t targetWidth, TDrawMode mode,
                     uint8_t masterAlpha) const;
    // Every box row from a whole source. Source and target must not share memory.
    void Transfer(const TColor32* sourceBits, size_t sourceWidth, TColor32* targetBits, size_t targetWidth,
                  TDrawMode mode, uint8_t masterAlpha) const;
    // As Transfer, but only the box rows on target rows [firstRow, endRow). In
    // opaque mode the rows above them must have been laid already.
    void TransferTargetRows(const TColor32* sourceBits, size_t sourceWidth, TColor32* targetBits, size_t targetWidth,
                            TDrawMode mode, uint8_t masterAlpha, int firstRow, int endRow) const;

private:
    // The target box (left, top, right, bottom) in 64 bits, as it may reach
    // far past any bitmap.
    static TPixelMap Mapped(int64_t dstLeft, int64_t dstTop, int64_t dstRight, int64_t dstBottom,
                            const TRect32& srcRect, int sourceWidth, int sourceHeight, int targetWidth,
                            int targetHeight);
    void Finish();

    int m_left = 0;              // target column of m_columns[0]
    int m_top = 0;               // target row of m_rows[0]
    std::vector<int> m_columns;  // source column for each target column of the box
    std::vector<int> m_rows;     // source row for each target row of the box
    std::vector<int> m_repeatOf; // per box row: an earlier box row with the same
                                 // source row, or -1 (lets opaque drawing copy it)
    bool m_contiguous = false;   // m_columns[i] == m_columns[0] + i
};
