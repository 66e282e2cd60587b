#include "engine/SquarePlacement.h"

#include "model/SquarePosition.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// The order matches the remainders 0, 1 and 2 that each axis's band is cast from.
enum class EBand { Start, Middle, End };

// The offset of a block along one axis of the canvas.
int64_t OffsetInBand(EBand band, int64_t canvas, int64_t block, int64_t startMargin, int64_t endMargin)
{
    switch (band) {
    case EBand::Start:
        return startMargin;
    case EBand::Middle:
        return (canvas - block) / 2;
    case EBand::End:
        break;
    }
    return canvas - block - endMargin;
}

int ClampToInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace

TRect32 PlaceAtSquarePosition(int blockWidth, int blockHeight, int canvasWidth, int canvasHeight,
                              int position, int margin, int reservedBottomMargin)
{
    if (position < CSquarePosition::LEFTTOP || position > CSquarePosition::RIGHTBOTTOM) {
        position = CSquarePosition::LEFTTOP;
    }
    // The positions run row by row, three to a row.
    const EBand column = EBand(position % 3);
    const EBand row = EBand(position / 3);
    const int64_t x = OffsetInBand(column, canvasWidth, blockWidth, margin, margin);
    // The sum is taken in 64 bits so it cannot overflow. Example: canvas 1080, block 200, margin
    // 10 and reserved 40 give 1080 - 200 - 50 = 830.
    const int64_t y = OffsetInBand(row, canvasHeight, blockHeight, margin,
                                   int64_t(margin) + reservedBottomMargin);
    // The right and bottom edges are also summed in 64 bits before they are clamped.
    return Rect32(ClampToInt(x), ClampToInt(y), ClampToInt(x + blockWidth), ClampToInt(y + blockHeight));
}
