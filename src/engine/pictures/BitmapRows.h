// A whole picture in memory, built from the rows a reader delivers.
#pragma once

#include "engine/pictures/PictureRows.h"
#include "modules/gr32/Bitmap32.h"

#include <utility>

class CBitmapRows : public IPictureRows {
public:
    // neededSize: as NeededSize; empty for the whole picture.
    explicit CBitmapRows(TNeededSize neededSize = {}) : m_neededSize(std::move(neededSize)) {}

    TPictureSize NeededSize(int width, int height) const override
    {
        return m_neededSize ? m_neededSize(width, height) : TPictureSize{width, height};
    }
    bool Begin(int width, int height) override;
    bool Wants(int) const override { return true; }
    TColor32* RowTarget(int y) override { return m_picture.ScanLine(y); }
    void Row(int, const TColor32*) override {}
    bool Whole(const TBitmap32& picture) override;

    // Hands the pixels to target, which keeps its drawing settings; false,
    // leaving target unchanged, when it cannot take them.
    bool MoveTo(TBitmap32& target);

private:
    TNeededSize m_neededSize;
    TBitmap32 m_picture;
};
