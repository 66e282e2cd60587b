/*
 * Checks that PlacePicture picks the expected placement kind and rectangle for each style and
 * picture-to-canvas size, including the cut-off points where AUTO changes its choice.
 */
#include "engine/Placement.h"

#include "model/WallpaperStyleEx.h"

#include <gtest/gtest.h>

TEST(Placement, StylesAndAutoThresholds)
{
    using S = CWallpaperStyleEx;
    // Each case gives w by h as the picture's size and W by H as the canvas's size; a style
    // outside the named ones, such as 42, is expected to tile.
    struct Case {
        int w, h, W, H, style;
        TPlacement::EKind kind;
        // Left, Top, Right, Bottom. In the 1000x750 on 1366x768 fit, 768/750 scales the width to
        // 1024, and (1366-1024)/2 = 171 gives left 171 and right 1195.
        TRect32 rect;
    } cases[] = {
        // 3/5 exactly lies above 0.6 in single precision.
        {1024, 768, 1280, 1024, S::AUTO, TPlacement::Stretch, {0, 0, 1280, 1024}},
        {1024, 768, 1280, 1024, S::BESTFIT, TPlacement::Fit, {0, 32, 1279, 991}},
        {1920, 1080, 1366, 768, S::BESTFIT, TPlacement::Fit, {0, 0, 1365, 768}},
        {1000, 750, 1366, 768, S::BESTFIT, TPlacement::Fit, {171, 0, 1195, 768}},
        {800, 600, 1366, 768, S::AUTO, TPlacement::Fit, {171, 0, 1195, 768}},
        {640, 480, 1280, 1024, S::AUTO, TPlacement::Tile, {0, 0, 640, 480}},
        {1367, 768, 1366, 768, S::CENTER, TPlacement::Center, {0, 0, 1367, 768}},
        {1371, 768, 1366, 768, S::CENTER, TPlacement::Center, {-2, 0, 1369, 768}},
        {10, 10, 100, 100, S::STRETCH, TPlacement::Stretch, {0, 0, 100, 100}},
        {10, 10, 100, 100, S::TILE, TPlacement::Tile, {0, 0, 10, 10}},
        {10, 10, 100, 100, 42, TPlacement::Tile, {0, 0, 10, 10}},
        // 7/20 lies below 0.35: centred; exactly 1/4: tiled.
        {7, 20, 20, 20, S::AUTO, TPlacement::Center, {6, 0, 13, 20}},
        {10, 10, 20, 20, S::AUTO, TPlacement::Tile, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        const TPlacement p = PlacePicture(c.w, c.h, c.W, c.H, c.style);
        EXPECT_EQ(p.Kind, c.kind) << c.w << "x" << c.h << " style " << c.style;
        // The rectangle's four numbers are printed, so a failure shows them in the same order as
        // the expected rect.
        EXPECT_EQ(p.Rect, c.rect) << c.w << "x" << c.h << " style " << c.style << ": " << p.Rect.Left << ","
                                  << p.Rect.Top << "," << p.Rect.Right << "," << p.Rect.Bottom;
    }
}
