#include "engine/SquarePlacement.h"

#include "model/SquarePosition.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using P = CSquarePosition;

struct TPlacementCase {
    int w, h, W, H, position, margin, reserved;
    int left, top;
};

void ExpectPlacements(const std::vector<TPlacementCase>& cases)
{
    for (const TPlacementCase& c : cases) {
        const TRect32 r = PlaceAtSquarePosition(c.w, c.h, c.W, c.H, c.position, c.margin, c.reserved);
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " on " << c.W << "x" << c.H << " at "
                                          << c.position << ", margins " << c.margin << "/" << c.reserved);
        EXPECT_EQ(r.Left, c.left);
        EXPECT_EQ(r.Top, c.top);
        EXPECT_EQ(r.Width(), c.w);
        EXPECT_EQ(r.Height(), c.h);
    }
}

// A 300 x 60 block on a 1024 x 768 canvas, margin 6, reserved bottom margin 34:
// the margin only against the edge the block is placed at, the reserved margin
// only at the bottom.
TEST(SquarePlacement, NinePositions)
{
    ExpectPlacements({
        {300, 60, 1024, 768, P::LEFTTOP, 6, 34, 6, 6},
        {300, 60, 1024, 768, P::TOPCENTER, 6, 34, 362, 6},
        {300, 60, 1024, 768, P::RIGHTTOP, 6, 34, 718, 6},
        {300, 60, 1024, 768, P::LEFTCENTER, 6, 34, 6, 354},
        {300, 60, 1024, 768, P::CENTER, 6, 34, 362, 354},
        {300, 60, 1024, 768, P::RIGHTCENTER, 6, 34, 718, 354},
        {300, 60, 1024, 768, P::LEFTBOTTOM, 6, 34, 6, 668},
        {300, 60, 1024, 768, P::BOTTOMCENTER, 6, 34, 362, 668},
        {300, 60, 1024, 768, P::RIGHTBOTTOM, 6, 34, 718, 668},
    });
}

TEST(SquarePlacement, HalvesRoundTowardZeroAndBlocksMayLeaveTheCanvas)
{
    ExpectPlacements({
        // Odd leftovers: 101 / 2 = 50.
        {10, 10, 111, 111, P::CENTER, 6, 34, 50, 50},
        // Wider than the canvas: -3 / 2 = -1, not -2.
        {103, 20, 100, 100, P::TOPCENTER, 6, 34, -1, 6},
        {103, 20, 100, 100, P::BOTTOMCENTER, 6, 34, -1, 40},
        {300, 60, 200, 50, P::RIGHTBOTTOM, 6, 34, -106, -50},
        // Negative margins move the block outward.
        {10, 10, 100, 100, P::LEFTTOP, -5, 0, -5, -5},
        {10, 10, 100, 100, P::RIGHTBOTTOM, -5, -5, 95, 100},
        // A block that is empty or on an empty canvas.
        {0, 0, 0, 0, P::CENTER, 6, 34, 0, 0},
        {1, 0, 0, 0, P::RIGHTBOTTOM, 6, 34, -7, -40},
    });
}

TEST(SquarePlacement, UnknownPositionsCountAsLeftTop)
{
    ExpectPlacements({
        {30, 20, 200, 100, -1, 4, 10, 4, 4},
        {30, 20, 200, 100, 9, 4, 10, 4, 4},
        {30, 20, 200, 100, INT_MIN, 4, 10, 4, 4},
        {30, 20, 200, 100, INT_MAX, 4, 10, 4, 4},
    });
}

// Sums past the range of int stay at its ends instead of wrapping around.
TEST(SquarePlacement, ExtremeValuesSaturate)
{
    struct Case {
        int w, h, W, H, position, margin, reserved;
        TRect32 rect;
    } cases[] = {
        {10, 10, 100, 100, P::RIGHTBOTTOM, INT_MAX, INT_MAX, Rect32(INT_MIN + 91, INT_MIN, INT_MIN + 101, INT_MIN)},
        {10, 10, 100, 100, P::LEFTTOP, INT_MAX, 0, Rect32(INT_MAX, INT_MAX, INT_MAX, INT_MAX)},
        {INT_MAX, INT_MAX, 100, 100, P::RIGHTBOTTOM, INT_MIN, INT_MIN, Rect32(101, INT_MAX, INT_MAX, INT_MAX)},
        {INT_MAX, 10, INT_MIN, 100, P::CENTER, 0, 0, Rect32(INT_MIN + 1, 45, 0, 55)},
    };
    for (const Case& c : cases) {
        const TRect32 r = PlaceAtSquarePosition(c.w, c.h, c.W, c.H, c.position, c.margin, c.reserved);
        EXPECT_EQ(r, c.rect) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
}

} // namespace
