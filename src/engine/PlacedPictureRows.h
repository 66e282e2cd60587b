// A canvas that takes a picture's rows as a reader decodes them and samples
// each into its place by the placement rule of a wallpaper style, over a
// background colour. The result is the one of clearing the canvas to the
// colour and drawing the whole picture there with DrawPlacedPicture, but the
// decoded picture is never held whole, rows the placement drops are not even
// converted, and only the part of the canvas the picture leaves free is
// cleared.
//
// The reader may run on a thread of its own while others wait for the rows
// they need (WaitForRows) and read them.
#pragma once

#include "engine/Placement.h"
#include "engine/pictures/PictureRows.h"
#include "modules/gr32/Bitmap32.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

class CPlacedPictureRows : public IPictureRows {
public:
    // canvas is sized to canvasWidth x canvasHeight once the picture's size is
    // known; style is a CWallpaperStyleEx value. Once stop (when given) turns
    // true, the rows are Cancelled.
    CPlacedPictureRows(TBitmap32& canvas, int canvasWidth, int canvasHeight, int style, TColor32 background,
                       const std::atomic<bool>* stop = nullptr);

    bool Begin(int width, int height) override;
    bool Wants(int y) const override;
    TColor32* RowTarget(int) override { return nullptr; }
    void Row(int y, const TColor32* pixels) override;
    bool Cancelled() const override { return m_stop && *m_stop; }

    // The reader ended; ok when the whole picture arrived.
    void End(bool ok);
    // Blocks until the picture's size was taken (true), or the reader ended
    // without one (false).
    bool WaitForBegin();
    // Blocks until canvas rows [0, rows) are final (true), or the reader ended
    // without them (false). The whole canvas is final only once the reader
    // ended with the whole picture.
    bool WaitForRows(int rows);
    // Has the kernel map in the canvas's memory, from the bottom up, ahead of
    // the reader, which would otherwise stop at each fresh page it first
    // writes. Changes no pixel; for another thread than the reader's, once
    // WaitForBegin returned true.
    void MapCanvasAhead() const;

private:
    void ClearAround(const TRect32& covered);
    // The rows final while picture rows [0, arrived) have arrived.
    bool RowsFinal(int rows, int arrived) const;

    TBitmap32& m_canvas;
    int m_canvasWidth;
    int m_canvasHeight;
    int m_style;
    TColor32 m_background;
    const std::atomic<bool>* m_stop;
    TPixelMap m_map;
    TColor32* m_bits = nullptr;
    // For each picture row the first box row of the map that shows it, or -1;
    // for each box row the next one that shows the same picture row, or -1.
    std::vector<int> m_firstBoxRow;
    std::vector<int> m_nextBoxRow;
    // For each canvas row the last picture row it or any row above it shows,
    // or -1 when they show none.
    std::vector<int> m_lastPictureRowUpTo;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_begun = false;
    bool m_ended = false;
    bool m_whole = false;
    int m_arrived = 0; // picture rows [0, m_arrived) have arrived
    int m_wakeAt = 0;  // the waiters are woken once m_arrived reaches it
};
