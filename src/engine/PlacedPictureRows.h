// A canvas that takes a picture's rows as a reader decodes them and samples
// each into its place by the placement rule of a wallpaper style, over a
// background colour. The result is the one of clearing the canvas to the
// colour and drawing the whole picture there with DrawPlacedPicture, but the
// decoded picture is never held whole, rows the placement drops are not even
// converted, and only the part of the canvas the picture leaves free is
// cleared.
#pragma once

#include "engine/Placement.h"
#include "engine/pictures/PictureRows.h"
#include "modules/gr32/Bitmap32.h"

#include <vector>

class CPlacedPictureRows : public IPictureRows {
public:
    // canvas is sized to canvasWidth x canvasHeight once the picture's size is
    // known; style is a CWallpaperStyleEx value.
    CPlacedPictureRows(TBitmap32& canvas, int canvasWidth, int canvasHeight, int style, TColor32 background);

    bool Begin(int width, int height) override;
    bool Wants(int y) const override;
    TColor32* RowTarget(int) override { return nullptr; }
    void Row(int y, const TColor32* pixels) override;

private:
    void ClearAround(const TRect32& covered);

    TBitmap32& m_canvas;
    int m_canvasWidth;
    int m_canvasHeight;
    int m_style;
    TColor32 m_background;
    TPixelMap m_map;
    TColor32* m_bits = nullptr;
    // For each picture row the first box row of the map that shows it, or -1;
    // for each box row the next one that shows the same picture row, or -1.
    std::vector<int> m_firstBoxRow;
    std::vector<int> m_nextBoxRow;
};
