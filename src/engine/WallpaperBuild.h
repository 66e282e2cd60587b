// A picture file decoded onto the wallpaper canvas on a thread of its own, so
// that the canvas's rows can be written and sent while later ones are still
// being decoded. Nothing but the rows handed out by WaitForRows may be read
// before Finish, and nothing may touch the canvas otherwise.
#pragma once

#include "engine/PlacedPictureRows.h"

#include <string>
#include <thread>

class CWallpaperBuild {
public:
    // The upper reader's share of the rows when two readers share a JPEG
    // file: the lower one first passes through the upper rows' data (their
    // entropy decoding, about two thirds of a photograph's decoding time), so
    // both end together when the upper one takes about three quarters.
    static constexpr double kUpperReaderShare = 0.75;

    // Starts loading the picture at path (best quality) onto canvas, a JPEG
    // file coded in one scan by two readers sharing its rows, sized
    // canvasWidth x canvasHeight and placed by style (a CWallpaperStyleEx value)
    // over background.
    CWallpaperBuild(const std::string& path, TBitmap32& canvas, int canvasWidth, int canvasHeight, int style,
                    TColor32 background);
    // Waits for the thread.
    ~CWallpaperBuild();
    CWallpaperBuild(const CWallpaperBuild&) = delete;
    CWallpaperBuild& operator=(const CWallpaperBuild&) = delete;

    // True once the picture's size was read and the canvas sized and cleared
    // around it; false when the picture does not load that far.
    bool WaitForBegin() { return m_rows.WaitForBegin(); }
    // After WaitForBegin: has the canvas's memory mapped in ahead of the rows
    // (CPlacedPictureRows::MapCanvasAhead), on the caller's thread.
    void MapCanvasAhead() const { m_rows.MapCanvasAhead(); }
    // Ends the decoding early: no further row is placed, and the build counts
    // as failed.
    void Cancel() { m_rows.Cancel(); }
    // Once WaitForBegin returned true: target takes over the canvas's pixels,
    // where the rows go on arriving (CPlacedPictureRows::HandCanvasTo).
    void HandCanvasTo(TBitmap32& target) { m_rows.HandCanvasTo(target); }
    // True once canvas rows [0, rows) are final; false when they will not be.
    bool WaitForRows(int rows) { return m_rows.WaitForRows(rows); }
    // Waits for the end; true when the whole picture was placed.
    bool Finish();
    // The picture's whole path (as given when the current folder is unknown).
    const std::string& Path() const { return m_path; }
    // After Finish: why the picture did not load, in its reader's words, or
    // empty when no reader told.
    std::string Refusal() const { return m_rows.Refusal(); }

private:
    void Load();

    std::string m_path;
    CPlacedPictureRows m_rows;
    std::thread m_thread;
    bool m_loaded = false;
};
