/*
 * Receives decoded picture rows and places each one straight onto the canvas through a pixel map
 * built from the wallpaper style, while other threads wait for finished canvas rows. A reader
 * calls Begin, or a band's Begin through BeginBand, which runs SetUp: it sizes the canvas, builds
 * the map, clears the area outside the picture's box and builds the lookup lists. Each Row then
 * copies the picture row to every box row that shows it and advances the arrival counters under
 * m_mutex. Row wakes waiters only once Arrived() reaches m_wakeAt, and End records whether the
 * whole picture arrived. Waiters call WaitForBegin first and then WaitForRows.
 */
#include "engine/PlacedPictureRows.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

CPlacedPictureRows::CPlacedPictureRows(TBitmap32& canvas, int canvasWidth, int canvasHeight, int style,
                                       TColor32 background, const std::atomic<bool>* stop)
    : m_canvas(canvas), m_canvasWidth(canvasWidth), m_canvasHeight(canvasHeight), m_style(style),
      m_background(background), m_stop(stop)
{
}

// With split equal to the height, every row belongs to the upper band, and the lower count starts
// at height.
bool CPlacedPictureRows::Begin(int width, int height) { return SetUp(width, height, height); }

void CPlacedPictureRows::SetUpperShare(double upperShare) { m_upperShare = std::clamp(upperShare, 0.0, 1.0); }

bool CPlacedPictureRows::BeginBand(int width, int height)
{
    const std::lock_guard<std::mutex> lock(m_beginMutex);
    // Only the first band to begin sets up the canvas; the second band only reports whether its
    // size agrees.
    if (m_pictureHeight > 0) return width == m_pictureWidth && height == m_pictureHeight;
    // For example, a height of 1000 with share 0.5 gives 500 / 16 * 16 = 496. A share of 1 keeps
    // the whole height (1000) instead of rounding it down to 992.
    const int split = int(m_upperShare * height) / kBandRowUnit * kBandRowUnit;
    return SetUp(width, height, m_upperShare >= 1.0 ? height : split);
}

bool CPlacedPictureRows::SetUp(int width, int height, int split)
{
    // A picture without pixels cannot be placed (tiling it would never advance).
    if (m_cancelled || width <= 0 || height <= 0 || m_canvasWidth <= 0 || m_canvasHeight <= 0) return false;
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
        // Builds a linked list for each picture row. For example, box rows 0, 1 and 2 showing
        // picture rows 0, 0 and 1 give first[0] = 0, next[0] = 1, next[1] = -1 and first[1] = 2.
        int& first = m_firstBoxRow[size_t(m_map.SourceRow(r))];
        m_nextBoxRow[size_t(r)] = first;
        first = r;
    }
    const TRect32 box = m_map.Box();
    m_lastPictureRowUpTo.assign(size_t(m_canvasHeight), -1);
    // A running maximum, so canvas rows outside the box carry over the value of the rows above
    // them; RowsFinal relies on this.
    for (int y = 0, last = -1; y < m_canvasHeight; ++y) {
        if (y >= box.Top && y < box.Bottom) last = std::max(last, m_map.SourceRow(y - box.Top));
        m_lastPictureRowUpTo[size_t(y)] = last;
    }
    m_lastUpperRow = -1;
    // When the upper band delivers this row, Arrived() switches to the lower band's count.
    for (int y = split - 1; y >= 0 && m_lastUpperRow < 0; --y)
        if (Wants(y)) m_lastUpperRow = y;
    // The fields that waiters read are published under the lock. The lower count starts at split
    // because the lower band's rows begin there.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_pictureWidth = width;
    m_pictureHeight = height;
    m_split = split;
    m_arrivedLower = split;
    m_begun = true;
    m_changed.notify_all();
    return true;
}

void CPlacedPictureRows::ClearAround(const TRect32& covered)
{
    if (covered.Empty()) {
        m_canvas.Clear(m_background);
        return;
    }
    // Four strips around the box: the full width above it, the two sides beside it and the full
    // width below it.
    m_canvas.FillRect(Rect32(0, 0, m_canvasWidth, covered.Top), m_background);
    m_canvas.FillRect(Rect32(0, covered.Top, covered.Left, covered.Bottom), m_background);
    m_canvas.FillRect(Rect32(covered.Right, covered.Top, m_canvasWidth, covered.Bottom), m_background);
    m_canvas.FillRect(Rect32(0, covered.Bottom, m_canvasWidth, m_canvasHeight), m_background);
}

bool CPlacedPictureRows::Wants(int y) const
{
    return !m_cancelled && y >= 0 && size_t(y) < m_firstBoxRow.size() && m_firstBoxRow[size_t(y)] >= 0;
}

void CPlacedPictureRows::Row(int y, const TColor32* pixels)
{
    if (!Wants(y)) return;
    // One picture row may fill several canvas rows when the placement stretches it.
    for (int r = m_firstBoxRow[size_t(y)]; r >= 0; r = m_nextBoxRow[size_t(r)])
        m_map.TransferRow(r, pixels, m_bits, size_t(m_canvasWidth), dmOpaque, 255);
    const std::lock_guard<std::mutex> lock(m_mutex);
    (y < m_split ? m_arrivedUpper : m_arrivedLower) = y + 1;
    // Waiters are woken only when the row some waiter asked for has arrived. Resetting m_wakeAt to
    // INT_MAX lets the next waiter lower it again.
    if (Arrived() < m_wakeAt) return;
    m_wakeAt = INT_MAX;
    m_changed.notify_all();
}

int CPlacedPictureRows::Arrived() const
{
    // For example, with split 496 and last wanted upper row 495, once the upper count reaches 496
    // the lower count, which starts at 496, is what counts.
    return m_arrivedUpper > m_lastUpperRow ? m_arrivedLower : m_arrivedUpper;
}

void CPlacedPictureRows::Refused(const std::string& reason)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_refusal.empty()) m_refusal = reason;
}

std::string CPlacedPictureRows::Refusal() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_refusal;
}

void CPlacedPictureRows::End(bool ok)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_ended = true;
    m_whole = ok && m_begun && !m_cancelled;
    m_changed.notify_all();
}

void CPlacedPictureRows::HandCanvasTo(TBitmap32& target)
{
    if (&target == &m_canvas) return;
    // The rows are placed through m_bits, which the pixels keep.
    target.Assign(m_canvas.ToQImage());
    // Leaves the canvas empty, as Row writes through m_bits rather than through m_canvas.
    m_canvas = TBitmap32();
}

bool CPlacedPictureRows::WaitForBegin()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_begun || m_ended; });
    return m_begun;
}

void CPlacedPictureRows::MapCanvasAhead() const
{
#ifdef MADV_POPULATE_WRITE
    constexpr size_t kChunk = size_t(1) << 20;
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    // Works from the top of the pixel memory down to its first page, in chunks of 1 MiB whose
    // starts are rounded down to a page boundary.
    const uintptr_t first = reinterpret_cast<uintptr_t>(m_bits) / page * page;
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_bits + size_t(m_canvasWidth) * size_t(m_canvasHeight));
    for (uintptr_t top = end; top > first;) {
        const uintptr_t bottom = top - first > kChunk ? top - kChunk : first;
        // Kernels without it refuse; the reader then faults the pages in itself.
        if (::madvise(reinterpret_cast<void*>(bottom / page * page), top - bottom / page * page,
                      MADV_POPULATE_WRITE) != 0)
            return;
        top = bottom / page * page;
    }
#endif
}

bool CPlacedPictureRows::RowsFinal(int rows, int arrived) const
{
    // Zero rows are always final, which also keeps the index below from being -1.
    if (rows <= 0) return true;
    return m_lastPictureRowUpTo[size_t(rows - 1)] < arrived;
}

bool CPlacedPictureRows::WaitForRows(int rows)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The last rows count only with the reader's verdict on the whole picture.
    if (rows >= m_canvasHeight) {
        m_changed.wait(lock, [this] { return m_ended; });
        return m_whole;
    }
    // Woken only once the rows some waiter needs have arrived, not at each row.
    m_changed.wait(lock, [&] {
        if (m_ended || (m_begun && RowsFinal(rows, Arrived()))) return true;
        // Asks to be woken at the row after the last picture row the requested canvas rows show;
        // for example, if they show up to row 300, the waiter is woken at 301.
        if (m_begun) m_wakeAt = std::min(m_wakeAt, m_lastPictureRowUpTo[size_t(rows - 1)] + 1);
        return false;
    });
    // The call can return true because the reader ended with the whole picture, or because the
    // rows were already final when it ended.
    return m_whole || (m_begun && RowsFinal(rows, Arrived()));
}
