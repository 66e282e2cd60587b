// A canvas that takes a picture's rows as a reader decodes them and samples
// each into its place by the placement rule of a wallpaper style, over a
// background colour. The result is the one of clearing the canvas to the
// colour and drawing the whole picture there with DrawPlacedPicture, but the
// decoded picture is never held whole, rows the placement drops are not even
// converted, and only the part of the canvas the picture leaves free is
// cleared.
//
// The reader may run on a thread of its own while others wait for the rows
// they need (WaitForRows) and read them. Two readers of the same picture may
// also share the work, each on a thread of its own, one delivering the upper
// band of the picture's rows and the other the lower band (UpperBand,
// LowerBand): a JPEG reader passes through the rows above its band at the cost
// of their entropy decoding only, so the two together finish sooner than one.
#pragma once

#include "engine/Placement.h"
#include "engine/pictures/PictureRows.h"
#include "modules/gr32/Bitmap32.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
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
    bool Cancelled() const override { return m_cancelled || (m_stop && *m_stop); }
    void Refused(const std::string& reason) override;

    // The receivers of two readers sharing the work: the upper band takes
    // picture rows [0, s), the lower band rows [s, height), where s is
    // upperShare of the height rounded down to a whole number of kBandRowUnit
    // rows (upperShare is clamped to [0, 1]). The canvas is set up at the first
    // Begin of either; the other must give the same size. Use either this
    // object's own receiver or the two bands, not both.
    void SetUpperShare(double upperShare);
    IPictureRows& UpperBand() { return m_upperBand; }
    IPictureRows& LowerBand() { return m_lowerBand; }
    // The tallest row of blocks of a JPEG file: a band that starts at a
    // multiple of it is skipped to by whole rows of blocks.
    static constexpr int kBandRowUnit = 16;

    // The reader (or both readers) ended; ok when the whole picture arrived.
    void End(bool ok);
    // Refuses every further row and has the reader stop; the picture then
    // counts as not placed.
    void Cancel() { m_cancelled = true; }
    // Why a reader refused the picture (the first reason told), or empty.
    std::string Refusal() const;
    // Once WaitForBegin returned true: target takes over the canvas's pixels,
    // where the rows go on arriving, and the canvas is left empty.
    void HandCanvasTo(TBitmap32& target);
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
    // The receiver of one of the two readers: the rows of its band that the
    // canvas wants.
    class CBand : public IPictureRows {
    public:
        CBand(CPlacedPictureRows& rows, bool upper) : m_rows(rows), m_upper(upper) {}
        bool Begin(int width, int height) override { return m_rows.BeginBand(width, height); }
        bool Wants(int y) const override { return m_rows.Wants(y) && (y < m_rows.m_split) == m_upper; }
        TColor32* RowTarget(int) override { return nullptr; }
        void Row(int y, const TColor32* pixels) override { m_rows.Row(y, pixels); }
        // The upper reader reads through its band only; the lower one, after
        // passing through the upper band's data, on to the end of the file.
        int RowsToRead(int height) const override { return m_upper ? m_rows.m_split : height; }
        void Refused(const std::string& reason) override { m_rows.Refused(reason); }
        bool Cancelled() const override { return m_rows.Cancelled(); }

    private:
        CPlacedPictureRows& m_rows;
        bool m_upper;
    };

    // Sizes and clears the canvas for a width x height picture whose lower
    // band starts at picture row split.
    bool SetUp(int width, int height, int split);
    bool BeginBand(int width, int height);
    void ClearAround(const TRect32& covered);
    // Picture rows [0, the result) have all arrived that the canvas wants.
    int Arrived() const;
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

    double m_upperShare = 1.0;
    CBand m_upperBand{*this, true};
    CBand m_lowerBand{*this, false};
    // Set up before any row; the picture's size and the first row of the lower band.
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    int m_split = 0;
    // The last picture row of the upper band that the canvas wants, or -1.
    int m_lastUpperRow = -1;

    std::atomic<bool> m_cancelled{false};
    // Serialises the two bands' Begin.
    std::mutex m_beginMutex;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_begun = false;
    bool m_ended = false;
    bool m_whole = false;
    // Picture rows [0, m_arrivedUpper) of the upper band and [m_split,
    // m_arrivedLower) of the lower band have arrived, those the canvas wants.
    int m_arrivedUpper = 0;
    int m_arrivedLower = 0;
    int m_wakeAt = 0; // the waiters are woken once Arrived() reaches it
    std::string m_refusal;
};
