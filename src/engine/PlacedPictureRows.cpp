#include "engine/PlacedPictureRows.h"

CPlacedPictureRows::CPlacedPictureRows(TBitmap32& canvas, int canvasWidth, int canvasHeight, int style,
                                       TColor32 background)
    : m_canvas(canvas), m_canvasWidth(canvasWidth), m_canvasHeight(canvasHeight), m_style(style),
      m_background(background)
{
}

bool CPlacedPictureRows::Begin(int width, int height)
{
    // A picture without pixels cannot be placed (tiling it would never advance).
    if (width <= 0 || height <= 0 || m_canvasWidth <= 0 || m_canvasHeight <= 0) return false;
    if (!m_canvas.SetSize(m_canvasWidth, m_canvasHeight)) return false;
    const TPlacement placement = PlacePicture(width, height, m_canvasWidth, m_canvasHeight, m_style);
    m_map = PlacementMap(placement, width, height, m_canvasWidth, m_canvasHeight);
    m_bits = m_canvas.Bits();
    ClearAround(m_map.Box());

    m_firstBoxRow.assign(size_t(height), -1);
    m_nextBoxRow.assign(size_t(m_map.BoxRows()), -1);
    // Walked backwards, so that each list runs in increasing box rows: a box
    // row that repeats an earlier one is then copied after it.
    for (int r = m_map.BoxRows() - 1; r >= 0; --r) {
        int& first = m_firstBoxRow[size_t(m_map.SourceRow(r))];
        m_nextBoxRow[size_t(r)] = first;
        first = r;
    }
    return true;
}

void CPlacedPictureRows::ClearAround(const TRect32& covered)
{
    if (covered.Empty()) {
        m_canvas.Clear(m_background);
        return;
    }
    m_canvas.FillRect(Rect32(0, 0, m_canvasWidth, covered.Top), m_background);
    m_canvas.FillRect(Rect32(0, covered.Top, covered.Left, covered.Bottom), m_background);
    m_canvas.FillRect(Rect32(covered.Right, covered.Top, m_canvasWidth, covered.Bottom), m_background);
    m_canvas.FillRect(Rect32(0, covered.Bottom, m_canvasWidth, m_canvasHeight), m_background);
}

bool CPlacedPictureRows::Wants(int y) const
{
    return y >= 0 && size_t(y) < m_firstBoxRow.size() && m_firstBoxRow[size_t(y)] >= 0;
}

void CPlacedPictureRows::Row(int y, const TColor32* pixels)
{
    if (!Wants(y)) return;
    for (int r = m_firstBoxRow[size_t(y)]; r >= 0; r = m_nextBoxRow[size_t(r)])
        m_map.TransferRow(r, pixels, m_bits, size_t(m_canvasWidth), dmOpaque, 255);
}
