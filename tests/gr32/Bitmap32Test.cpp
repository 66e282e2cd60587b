/*
 * Tests the 32-bit bitmap: sizing limits, clipped pixel access and fills, the rounding rule for
 * blending, unscaled and stretched drawing clipped to both bitmaps, drawing onto itself, tiling,
 * and conversion to and from QImage. Uniform and Numbered build the bitmaps, and Marker writes
 * each pixel's own coordinates into it, so a wrong source pixel shows up as a wrong value.
 * DrawnByHand builds the expected result of an unscaled draw one pixel at a time, and
 * ExpectSamePixels and Near compare against it.
 */
#include "modules/gr32/Bitmap32.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

const TColor32 kBackground = Color32(10, 20, 30);

// EXPECT_TRUE records a failed SetSize but still returns the bitmap, so the test goes on and its
// other checks show what went wrong.
TBitmap32 Uniform(int width, int height, TColor32 color)
{
    TBitmap32 bitmap;
    EXPECT_TRUE(bitmap.SetSize(width, height));
    bitmap.Clear(color);
    return bitmap;
}

// Every pixel tells where it came from.
TColor32 Marker(int x, int y) { return Color32(uint8_t(x), uint8_t(y), 0xAB); }

// Marker truncates coordinates to a byte, so every pixel is distinct only while both sides stay
// under 256.
TBitmap32 Numbered(int width, int height)
{
    TBitmap32 bitmap;
    EXPECT_TRUE(bitmap.SetSize(width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, Marker(x, y));
    }
    return bitmap;
}

::testing::AssertionResult Near(TColor32 actual, TColor32 expected, int tolerance = 1)
{
    // Compares the four bytes of the packed value one at a time, so a difference of one in each
    // channel passes at the default tolerance, while a whole-value comparison would fail.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int(actual >> shift & 0xFF);
        const int e = int(expected >> shift & 0xFF);
        if (std::abs(a - e) > tolerance) {
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not 0x"
                                                 << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

// The target after drawing source unscaled at (x, y), one pixel at a time.
TBitmap32 DrawnByHand(const TBitmap32& source, const TRect32& srcRect, int x, int y,
                      TBitmap32 target)
{
    for (int ty = 0; ty < target.Height(); ++ty) {
        for (int tx = 0; tx < target.Width(); ++tx) {
            // The 64-bit sum keeps cases such as x = INT_MIN from overflowing. For example, x = -1
            // with srcRect.Left = 0 maps target column 0 to source column 1.
            const int64_t sx = int64_t(srcRect.Left) + tx - x;
            const int64_t sy = int64_t(srcRect.Top) + ty - y;
            // A pixel is copied only where it lies inside both the source rectangle and the source
            // bitmap; every other target pixel keeps the value it had.
            if (sx >= srcRect.Left && sx < srcRect.Right && sy >= srcRect.Top
                && sy < srcRect.Bottom && sx >= 0 && sx < source.Width() && sy >= 0
                && sy < source.Height()) {
                target.SetPixel(tx, ty, source.Pixel(int(sx), int(sy)));
            }
        }
    }
    // The target is taken by value, so the caller's unchanged bitmap can serve both as the
    // starting point and as the comparison.
    return target;
}

void ExpectSamePixels(const TBitmap32& actual, const TBitmap32& expected)
{
    ASSERT_EQ(actual.Width(), expected.Width());
    ASSERT_EQ(actual.Height(), expected.Height());
    for (int y = 0; y < actual.Height(); ++y) {
        for (int x = 0; x < actual.Width(); ++x) {
            // ASSERT_EQ returns from this helper at the first mismatch, so one bad draw reports a
            // single pixel instead of every pixel of the bitmap.
            ASSERT_EQ(actual.Pixel(x, y), expected.Pixel(x, y)) << "at " << x << "," << y;
        }
    }
}

// 1 << 15 squared is 2^30 pixels, which at four bytes each is 4 GiB, and this size is refused. A
// zero width is accepted, and a refused size must leave the bitmap empty.
TEST(Bitmap32Test, SetSizeRefusesNegativeAndHugeSizes)
{
    struct Case {
        int width, height;
        bool ok;
    };
    const std::vector<Case> cases = {
        {3, 2, true}, {0, 5, true}, {-1, 5, false}, {5, -1, false},
        {1 << 15, 1 << 15, false}, {INT_MAX, INT_MAX, false},
    };
    for (const Case& c : cases) {
        TBitmap32 bitmap;
        EXPECT_EQ(bitmap.SetSize(c.width, c.height), c.ok) << c.width << "x" << c.height;
        if (!c.ok) {
            EXPECT_TRUE(bitmap.Empty());
        }
    }
}

TEST(Bitmap32Test, PixelAccessOutsideTheBitmapIsHarmless)
{
    TBitmap32 bitmap = Uniform(2, 2, kBackground);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {2, 0}, {0, 2},
                                                        {INT_MIN, INT_MAX}}) {
        // Writes outside the bitmap are dropped and reads outside it give 0. The later check on
        // the raw bits shows that no stray write reached the four real pixels.
        bitmap.SetPixel(x, y, 0xFFFFFFFFu);
        EXPECT_EQ(bitmap.Pixel(x, y), 0u);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bitmap.Bits()[i], kBackground);
}

TEST(Bitmap32Test, FillRectClipsAndResetAlphaKeepsColours)
{
    TBitmap32 bitmap = Uniform(4, 3, Color32(1, 2, 3, 0x40));
    // Left -5 is clipped to 0 and bottom 100 to the height, and the right edge is exclusive, so
    // only columns 0 and 1 of rows 1 and 2 change. ResetAlpha then gives every pixel the default
    // alpha of Color32 without touching its colour.
    bitmap.FillRect(Rect32(-5, 1, 2, 100), Color32(9, 9, 9, 0));
    bitmap.ResetAlpha();
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const TColor32 expected = x < 2 && y >= 1 ? Color32(9, 9, 9) : Color32(1, 2, 3);
            EXPECT_EQ(bitmap.Pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Bitmap32Test, BlendFollowsTheMasterAndSourceAlpha)
{
    struct Case {
        const char* what;
        uint8_t master;
        TColor32 foreground;
        TColor32 background;
        TColor32 expected;
    };
    // Worked cases: with a white source at alpha 128 and master 128, the weight is round(128 * 128
    // / 255) = 64, giving 64. With "mixed channels", master 180 gives red (250 * 180 + 20 * 75) /
    // 255 = 182.4, which rounds to 182.
    const std::vector<Case> cases = {
        {"master 0 leaves the target", 0, Color32(255, 255, 255), Color32(0, 0, 0),
         Color32(0, 0, 0)},
        {"master 255 with opaque source replaces", 255, Color32(200, 100, 50),
         Color32(0, 0, 0), Color32(200, 100, 50)},
        {"master 128 is the middle", 128, Color32(255, 255, 255), Color32(0, 0, 0),
         Color32(128, 128, 128)},
        {"master 128 from white to black", 128, Color32(0, 0, 0), Color32(255, 255, 255),
         Color32(127, 127, 127)},
        {"transparent source leaves the target", 255, Color32(255, 255, 255, 0),
         Color32(40, 50, 60), Color32(40, 50, 60)},
        {"source alpha and master multiply", 128, Color32(255, 255, 255, 128),
         Color32(0, 0, 0), Color32(64, 64, 64)},
        {"the target keeps its alpha", 255, Color32(200, 100, 50), Color32(0, 0, 0, 0x40),
         Color32(200, 100, 50, 0x40)},
        {"mixed channels", 180, Color32(250, 10, 128), Color32(20, 240, 60),
         Color32(182, 78, 108)},
    };
    for (const Case& c : cases) {
        TBitmap32 foreground = Uniform(3, 2, c.foreground);
        foreground.DrawMode = dmBlend;
        foreground.MasterAlpha = c.master;
        TBitmap32 target = Uniform(3, 2, c.background);
        foreground.DrawTo(target, 0, 0);
        // Near allows one step per channel, so these hand-picked cases hold to either way of
        // rounding. The next test checks the exact rounding.
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(Near(target.Bits()[i], c.expected)) << c.what;
    }
}

// Every source value and alpha against the rule computed in floating point.
TEST(Bitmap32Test, BlendRoundsExactlyForEveryValueAndAlpha)
{
    TBitmap32 foreground;
    // The column is the source value and the row is the source alpha, so one draw covers all 65536
    // pairs. Green runs opposite to red and blue.
    ASSERT_TRUE(foreground.SetSize(256, 256));
    for (int alpha = 0; alpha < 256; ++alpha) {
        for (int value = 0; value < 256; ++value) {
            foreground.SetPixel(value, alpha,
                                Color32(uint8_t(value), uint8_t(255 - value), uint8_t(value),
                                        uint8_t(alpha)));
        }
    }
    foreground.DrawMode = dmBlend;
    for (int master : {1, 77, 128, 254, 255}) {
        for (int back : {0, 1, 128, 200, 201, 255}) {
            foreground.MasterAlpha = uint8_t(master);
            TBitmap32 target = Uniform(256, 256, Color32(uint8_t(back), uint8_t(back),
                                                        uint8_t(255 - back), 0x33));
            // Whole rows, and strips too narrow for the loops that take four at once.
            if (back % 2) {
                foreground.DrawTo(target, 0, 0);
            } else {
                for (int x = 0; x < 256; x += 3) foreground.DrawTo(target, x, 0, Rect32(x, 0, x + 3, 256));
            }
            for (int alpha = 0; alpha < 256; ++alpha) {
                // The effective weight is rounded before mixing. For example, master 77 and alpha
                // 200 give 77 * 200 / 255 = 60.4, so w = 60. The target alpha 0x33 must come
                // through unchanged.
                const double w = std::round(master * alpha / 255.0);
                const auto mix = [w](int f, int b) {
                    return int(std::round((f * w + b * (255 - w)) / 255.0));
                };
                for (int value = 0; value < 256; ++value) {
                    const TColor32 expected =
                        Color32(uint8_t(mix(value, back)), uint8_t(mix(255 - value, back)),
                                uint8_t(mix(value, 255 - back)), 0x33);
                    ASSERT_EQ(target.Pixel(value, alpha), expected)
                        << "value " << value << " alpha " << alpha << " master " << master
                        << " back " << back;
                }
            }
        }
    }
}

// In opaque mode the source pixel is copied whole, alpha 0x10 included, even though MasterAlpha 0
// would leave the target unchanged in blend mode.
TEST(Bitmap32Test, OpaqueDrawCopiesPixelsAndIgnoresTheMasterAlpha)
{
    TBitmap32 source = Uniform(2, 2, Color32(1, 2, 3, 0x10));
    source.MasterAlpha = 0;
    TBitmap32 target = Uniform(2, 2, kBackground);
    source.DrawTo(target, 0, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(target.Bits()[i], Color32(1, 2, 3, 0x10));
}

TEST(Bitmap32Test, UnscaledDrawClipsToBothBitmaps)
{
    struct Case {
        int x, y;
        TRect32 srcRect;
    };
    const TRect32 whole = Rect32(0, 0, 3, 3);
    // The cases cover positions fully off the target, the extremes of int, a source rectangle
    // larger than the source, and an inverted and therefore empty source rectangle. Each must
    // match the pixel-by-pixel reference.
    const std::vector<Case> cases = {
        {0, 0, whole},          {-1, -2, whole},      {3, 2, whole},
        {4, 4, whole},          {-3, 0, whole},       {0, -3, whole},
        {1, 1, Rect32(1, 1, 3, 2)},                   {0, 0, Rect32(-2, -1, 5, 9)},
        {INT_MIN, INT_MIN, whole}, {INT_MAX, 0, whole}, {2, 2, Rect32(INT_MIN, INT_MIN, INT_MAX, INT_MAX)},
        {1, 1, Rect32(2, 2, 1, 1)}, // empty source rectangle
    };
    const TBitmap32 source = Numbered(3, 3);
    for (const Case& c : cases) {
        const TBitmap32 before = Uniform(4, 4, kBackground);
        TBitmap32 target = before;
        source.DrawTo(target, c.x, c.y, c.srcRect);
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ExpectSamePixels(target, DrawnByHand(source, c.srcRect, c.x, c.y, before));
    }
}

TEST(Bitmap32Test, DrawOfASourceRectangleUsesTheSourceDrawMode)
{
    TBitmap32 canvas = Numbered(6, 6);
    TBitmap32 area = Uniform(2, 2, 0);
    // Draw pulls the given rectangle of the argument into this bitmap at (0, 0), so area gets
    // canvas pixels (3,4) to (4,5).
    area.Draw(0, 0, Rect32(3, 4, 5, 6), canvas);
    EXPECT_EQ(area.Pixel(0, 0), Marker(3, 4));
    EXPECT_EQ(area.Pixel(1, 1), Marker(4, 5));

    // Once the canvas blends with master alpha 0, drawing it leaves area as it was, which shows
    // that the mode comes from the bitmap being read and not from area.
    canvas.DrawMode = dmBlend;
    canvas.MasterAlpha = 0;
    area.Draw(0, 0, Rect32(0, 0, 2, 2), canvas);
    EXPECT_EQ(area.Pixel(0, 0), Marker(3, 4));
}

TEST(Bitmap32Test, StretchPicksNearestSourcePixels)
{
    struct Case {
        const char* what;
        int sourceWidth, sourceHeight;
        TRect32 dstRect;
        int targetWidth, targetHeight;
        std::vector<int> columns; // source column per target column, -1 untouched
        std::vector<int> rows;
    };
    // Each entry of columns and rows names the source column or row that must appear. For example,
    // 2 source columns stretched over 5 give 0,0,0,1,1. A dstRect starting at -2 puts the first
    // source column entirely outside the target.
    const std::vector<Case> cases = {
        {"2x2 to 5x3", 2, 2, Rect32(0, 0, 5, 3), 5, 3, {0, 0, 0, 1, 1}, {0, 0, 1}},
        {"4x1 halved", 4, 1, Rect32(0, 0, 2, 1), 2, 1, {0, 2}, {0}},
        {"left part outside", 2, 1, Rect32(-2, 0, 2, 1), 4, 1, {1, 1, -1, -1}, {0}},
        {"right part outside", 2, 1, Rect32(1, 0, 7, 1), 4, 1, {-1, 0, 0, 0}, {0}},
        {"inside a larger target", 1, 2, Rect32(1, 1, 3, 5), 4, 6, {-1, 0, 0, -1},
         {-1, 0, 0, 1, 1, -1}},
        {"empty destination", 2, 2, Rect32(3, 0, 3, 2), 4, 2, {-1, -1, -1, -1}, {-1, -1}},
    };
    for (const Case& c : cases) {
        const TBitmap32 source = Numbered(c.sourceWidth, c.sourceHeight);
        TBitmap32 target = Uniform(c.targetWidth, c.targetHeight, kBackground);
        source.DrawTo(target, c.dstRect);
        for (int y = 0; y < c.targetHeight; ++y) {
            for (int x = 0; x < c.targetWidth; ++x) {
                const int sx = c.columns[size_t(x)];
                const int sy = c.rows[size_t(y)];
                const TColor32 expected = sx < 0 || sy < 0 ? kBackground : Marker(sx, sy);
                EXPECT_EQ(target.Pixel(x, y), expected) << c.what << " at " << x << "," << y;
            }
        }
    }
}

TEST(Bitmap32Test, StretchOfASourceRectangleOutsideTheSourceDrawsOnlyWhatExists)
{
    // Source rectangle columns -1..2 of a 2-wide source, stretched 1:2.
    const TBitmap32 source = Numbered(2, 1);
    TBitmap32 target = Uniform(8, 1, kBackground);
    // The source rectangle spans columns -1 to 2, four columns over eight, so each source column
    // covers two target columns. Columns -1 and 2 do not exist, so target columns 0, 1, 6 and 7
    // keep the background.
    source.DrawTo(target, Rect32(0, 0, 8, 1), Rect32(-1, 0, 3, 1));
    const std::vector<int> columns = {-1, -1, 0, 0, 1, 1, -1, -1};
    for (int x = 0; x < 8; ++x) {
        const TColor32 expected = columns[size_t(x)] < 0 ? kBackground : Marker(columns[size_t(x)], 0);
        EXPECT_EQ(target.Pixel(x, 0), expected) << x;
    }
}

TEST(Bitmap32Test, StretchedBlendUsesTheSameRule)
{
    TBitmap32 source = Uniform(2, 2, Color32(255, 255, 255));
    source.DrawMode = dmBlend;
    source.MasterAlpha = 128;
    TBitmap32 target = Uniform(5, 3, Color32(0, 0, 0));
    source.DrawTo(target, Rect32(1, 0, 4, 3));
    for (int x = 0; x < 5; ++x) {
        // Only columns 1 to 3 are covered by the stretched source; in them, white at master 128
        // over black gives 128, as in the unscaled blend.
        const TColor32 expected = x >= 1 && x < 4 ? Color32(128, 128, 128) : Color32(0, 0, 0);
        EXPECT_TRUE(Near(target.Pixel(x, 1), expected)) << x;
    }
}

TEST(Bitmap32Test, DrawingOntoItselfReadsTheOriginalPixels)
{
    struct Case {
        const char* what;
        TDrawMode mode;
        void (*draw)(TBitmap32&);
        void (*reference)(const TBitmap32&, TBitmap32&);
    };
    const std::vector<Case> cases = {
        {"shifted right", dmOpaque, [](TBitmap32& b) { b.DrawTo(b, 1, 0); },
         [](const TBitmap32& s, TBitmap32& t) { s.DrawTo(t, 1, 0); }},
        {"shifted up", dmOpaque, [](TBitmap32& b) { b.Draw(0, 0, Rect32(0, 1, 4, 4), b); },
         [](const TBitmap32& s, TBitmap32& t) { s.DrawTo(t, 0, 0, Rect32(0, 1, 4, 4)); }},
        {"stretched", dmOpaque, [](TBitmap32& b) { b.DrawTo(b, Rect32(0, 0, 4, 4), Rect32(1, 1, 3, 3)); },
         [](const TBitmap32& s, TBitmap32& t) { s.DrawTo(t, Rect32(0, 0, 4, 4), Rect32(1, 1, 3, 3)); }},
        {"blended in place", dmBlend, [](TBitmap32& b) { b.DrawTo(b, b.BoundsRect()); },
         [](const TBitmap32&, TBitmap32&) {}},
        {"blended shifted", dmBlend, [](TBitmap32& b) { b.DrawTo(b, 1, 1); },
         [](const TBitmap32& s, TBitmap32& t) { s.DrawTo(t, 1, 1); }},
    };
    for (const Case& c : cases) {
        TBitmap32 original = Numbered(4, 4);
        // A semi-transparent corner makes the blend cases depend on source alpha as well as on
        // master alpha.
        original.SetPixel(0, 0, SetAlpha(original.Pixel(0, 0), 0x60));
        original.DrawMode = c.mode;
        original.MasterAlpha = 200;
        TBitmap32 expected = original;
        TBitmap32 copy = original;
        // Writing the value already there leaves the pixels as they were but gives copy pixels of
        // its own, since a write detaches shared pixels.
        copy.SetPixel(3, 3, Marker(3, 3)); // a copy of its own pixels
        // The "blended in place" reference draws nothing, because blending each pixel with itself
        // gives the same colour and the target keeps its alpha.
        c.reference(copy, expected);

        TBitmap32 bitmap = original;
        c.draw(bitmap);
        SCOPED_TRACE(c.what);
        ExpectSamePixels(bitmap, expected);
        // bitmap began by sharing the pixels of original, so drawing onto bitmap must detach them
        // first and leave original as it was.
        ExpectSamePixels(original, copy); // the shared original is untouched
    }
}

TEST(Bitmap32Test, TileCoversTheTargetLikeRepeatedDraws)
{
    for (TDrawMode mode : {dmOpaque, dmBlend}) {
        TBitmap32 tile = Numbered(3, 2);
        tile.SetPixel(1, 1, SetAlpha(tile.Pixel(1, 1), 0x80));
        tile.DrawMode = mode;
        tile.MasterAlpha = 100;
        TBitmap32 tiled = Uniform(7, 5, kBackground);
        TBitmap32 drawn = tiled;
        tile.TileTo(tiled);
        // The reference draws the 3x2 tile at steps of its own size. The tiles at the right and
        // bottom edges are clipped by the draw, just as TileTo must clip them.
        for (int y = 0; y < 5; y += 2) {
            for (int x = 0; x < 7; x += 3) tile.DrawTo(drawn, x, y);
        }
        SCOPED_TRACE(mode == dmOpaque ? "opaque" : "blend");
        ExpectSamePixels(tiled, drawn);
    }
}

TEST(Bitmap32Test, TileOfOnePixelFillsEverything)
{
    const TBitmap32 tile = Uniform(1, 1, Color32(7, 8, 9));
    TBitmap32 target = Uniform(33, 17, kBackground);
    tile.TileTo(target);
    for (int i = 0; i < 33 * 17; ++i) ASSERT_EQ(target.Bits()[i], Color32(7, 8, 9)) << i;
}

TEST(Bitmap32Test, DrawingWithEmptyBitmapsDoesNothing)
{
    TBitmap32 empty;
    TBitmap32 target = Uniform(2, 2, kBackground);
    empty.DrawTo(target, 0, 0);
    empty.DrawTo(target, Rect32(0, 0, 2, 2));
    empty.TileTo(target);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(target.Bits()[i], kBackground);
    const TBitmap32 source = Uniform(2, 2, 0);
    source.DrawTo(empty, 0, 0);
    source.DrawTo(empty, Rect32(0, 0, 2, 2));
    source.TileTo(empty);
    empty.Clear(0);
    empty.ResetAlpha();
    EXPECT_TRUE(empty.Empty());
}

TEST(Bitmap32Test, QImageConversionSharesMemory)
{
    TBitmap32 bitmap = Numbered(3, 2);
    const QImage image = bitmap.ToQImage();
    // ToQImage wraps the bitmap's own pixels, and Assign of that image shares them again, so all
    // three point to the same memory until one is written.
    EXPECT_EQ(image.constBits(), reinterpret_cast<const uchar*>(std::as_const(bitmap).Bits()));
    EXPECT_EQ(image.pixel(2, 1), Marker(2, 1));

    TBitmap32 back;
    ASSERT_TRUE(back.Assign(image));
    EXPECT_EQ(std::as_const(back).Bits(), std::as_const(bitmap).Bits());

    // Writing detaches: the image keeps what it had.
    bitmap.SetPixel(0, 0, 0);
    // The write detaches bitmap, so the image still shows the old marker.
    EXPECT_EQ(image.pixel(0, 0), Marker(0, 0));
}

TEST(Bitmap32Test, AssignConvertsOtherFormatsAndPaddedRows)
{
    QImage rgb(2, 2, QImage::Format_RGB888);
    rgb.fill(QColor(10, 20, 30));
    TBitmap32 bitmap;
    ASSERT_TRUE(bitmap.Assign(rgb));
    EXPECT_EQ(bitmap.Pixel(1, 1), Color32(10, 20, 30));

    // Rows with padding between them become contiguous.
    std::vector<uint32_t> buffer = {1, 2, 0xDEAD, 3, 4, 0xBEEF};
    // At 12 bytes per line, each row holds three 32-bit words, and the third word of each row is
    // padding. Assign must drop the padding and leave the four pixels contiguous.
    const QImage padded(reinterpret_cast<const uchar*>(buffer.data()), 2, 2, 12,
                        QImage::Format_ARGB32);
    ASSERT_TRUE(bitmap.Assign(padded));
    EXPECT_EQ(std::vector<TColor32>(bitmap.Bits(), bitmap.Bits() + 4),
              (std::vector<TColor32>{1, 2, 3, 4}));

    // A null image is accepted and leaves the bitmap empty, rather than being refused.
    ASSERT_TRUE(bitmap.Assign(QImage()));
    EXPECT_TRUE(bitmap.Empty());
}

TEST(Bitmap32Test, MoveHandsOverThePixels)
{
    TBitmap32 local = Numbered(3, 3);
    local.DrawMode = dmBlend;
    const TColor32* pixels = std::as_const(local).Bits();
    TBitmap32 target = Uniform(5, 5, kBackground);
    // Move assignment replaces the 5x5 target outright: the moved-in bitmap brings its pixel
    // pointer, its size and its draw mode.
    target = std::move(local);
    EXPECT_EQ(std::as_const(target).Bits(), pixels);
    EXPECT_EQ(target.Width(), 3);
    EXPECT_EQ(target.DrawMode, dmBlend);
    EXPECT_EQ(target.Pixel(2, 2), Marker(2, 2));
}

} // namespace
