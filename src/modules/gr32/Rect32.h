// A pixel rectangle (left, top, right, bottom); right and bottom are exclusive.
#pragma once

struct TRect32 {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    // Zero or negative width or height means empty; Width and Height return such values unclamped.
    constexpr bool Empty() const { return Right <= Left || Bottom <= Top; }
    // All four edges must match, so two empty rectangles at different places compare unequal.
    constexpr bool operator==(const TRect32& other) const
    {
        return Left == other.Left && Top == other.Top && Right == other.Right
            && Bottom == other.Bottom;
    }
    constexpr bool operator!=(const TRect32& other) const { return !(*this == other); }
};

// Takes corners, not sizes: Rect32(2, 3, 5, 7) is 3 wide and 4 high.
constexpr TRect32 Rect32(int left, int top, int right, int bottom)
{
    return TRect32{left, top, right, bottom};
}
