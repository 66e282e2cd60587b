/*
 * Checks the colour helpers on 32-bit ARGB values and on bitmaps. It covers building colours from
 * channels and from platform colours, the weighted Intensity, and SetAlpha. It also runs
 * ColorToGrayscale into another bitmap and in place, on a few chosen pixels, on many pseudo-random
 * ones and on an empty source.
 */
#include "modules/gr32/Bitmap32.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Color32Test, BuildsArgbFromChannelsAndFromPlatformColours)
{
    struct Case {
        TColor32 built;
        TColor32 expected;
    };
    // Alpha is the top byte, and the three-channel form makes it 0xFF. A TColor keeps red in its
    // low byte: 0x563412 gives red 0x12, green 0x34 and blue 0x56, so 0xFF123456.
    const std::vector<Case> cases = {
        {Color32(0x12, 0x34, 0x56), 0xFF123456u},
        {Color32(0x12, 0x34, 0x56, 0x78), 0x78123456u},
        {Color32(TColor(0x0000FF)), 0xFFFF0000u}, // red is the low byte
        {Color32(TColor(0xFF0000)), 0xFF0000FFu},
        {Color32(TColor(0x563412)), 0xFF123456u},
        {Color32(TColor(0x7F563412)), 0xFF123456u}, // the top byte is ignored
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected) << std::hex << c.expected;
}

TEST(Color32Test, IntensityWeightsTheChannels)
{
    struct Case {
        TColor32 color;
        int intensity;
    };
    // The weights 61, 174 and 21 add up to 256, so white stays 255. For (10, 20, 30): 610 + 3480 +
    // 630 = 4720, and 4720 / 256 is 18 after integer division.
    const std::vector<Case> cases = {
        {Color32(0, 0, 0), 0},
        {Color32(255, 255, 255), 255},
        {Color32(255, 0, 0), 60},  // 255 * 61 / 256
        {Color32(0, 255, 0), 173}, // 255 * 174 / 256
        {Color32(0, 0, 255), 20},  // 255 * 21 / 256
        {Color32(100, 100, 100, 0), 100}, // alpha plays no part
        {Color32(10, 20, 30), (10 * 61 + 20 * 174 + 30 * 21) / 256},
    };
    for (const Case& c : cases) EXPECT_EQ(Intensity(c.color), c.intensity) << std::hex << c.color;
}

TEST(Color32Test, SetAlphaKeepsTheColour)
{
    EXPECT_EQ(SetAlpha(0xFF123456u, 0x00), 0x00123456u);
    EXPECT_EQ(SetAlpha(0x00123456u, 0x80), 0x80123456u);
}

TEST(Color32Test, GrayscaleWritesIntensityWithOpaqueAlpha)
{
    TBitmap32 source;
    ASSERT_TRUE(source.SetSize(3, 1));
    // The input alphas 0x40 and 0 must still give opaque grey.
    source.SetPixel(0, 0, Color32(255, 0, 0, 0x40));
    source.SetPixel(1, 0, Color32(0, 255, 0));
    source.SetPixel(2, 0, Color32(0, 0, 255, 0));
    // The same three values as the single-channel cases of the Intensity table.
    const std::vector<TColor32> expected = {Gray32(60), Gray32(173), Gray32(20)};

    TBitmap32 target;
    // The target takes the source's size, 3 by 1.
    ASSERT_TRUE(ColorToGrayscale(target, source));
    ASSERT_EQ(target.Width(), 3);
    ASSERT_EQ(target.Height(), 1);
    TBitmap32 inPlace = source;
    ASSERT_TRUE(ColorToGrayscale(inPlace, inPlace));
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(target.Pixel(x, 0), expected[size_t(x)]) << x;
        EXPECT_EQ(inPlace.Pixel(x, 0), expected[size_t(x)]) << x;
    }
    // The copy shared source's pixels; converting it left source alone.
    EXPECT_EQ(source.Pixel(0, 0), Color32(255, 0, 0, 0x40));
}

// Long enough for the loops that take four pixels at once, and a tail.
TEST(Color32Test, GrayscaleMatchesIntensityForManyColours)
{
    TBitmap32 bitmap;
    // 4099 is 4 * 1024 + 3, so every row ends with three pixels after the groups of four.
    ASSERT_TRUE(bitmap.SetSize(4099, 17));
    uint32_t seed = 12345;
    for (int i = 0; i < bitmap.Width() * bitmap.Height(); ++i) {
        // A fixed seed with a linear congruential step gives the same pixels on every run, with
        // all four bytes varied, alpha included.
        seed = seed * 1103515245u + 12345u;
        bitmap.Bits()[i] = seed;
    }
    // As the test above shows, converting one copy leaves the other untouched, so original keeps
    // the unconverted pixels.
    const TBitmap32 original = bitmap;
    ASSERT_TRUE(ColorToGrayscale(bitmap, bitmap));
    for (int i = 0; i < bitmap.Width() * bitmap.Height(); ++i) {
        // ASSERT stops at the first mismatch instead of reporting up to 4099 * 17 = 69683
        // failures.
        ASSERT_EQ(bitmap.Bits()[i], Gray32(Intensity(original.Bits()[i]))) << i;
    }
}

TEST(Color32Test, GrayscaleOfAnEmptyBitmapEmptiesTheTarget)
{
    TBitmap32 source;
    TBitmap32 target;
    ASSERT_TRUE(target.SetSize(4, 4));
    // An empty source still succeeds, and it empties a target that was 4 by 4.
    EXPECT_TRUE(ColorToGrayscale(target, source));
    EXPECT_TRUE(target.Empty());
}

} // namespace
