/*
 * Tests CGr32Utils' blends and greyscale on TBitmap32 pictures built from Picture values, checking
 * result pixels against Mix, a rounded weighted average. BlendBitmaps lays the overlay, stretched
 * to the base's size, over the base at a master alpha. BlendBitmapsByIntensity also weights each
 * overlay pixel by 255 minus its intensity. The cases cover the ends of the master alpha and
 * values past them, stretching both ways, a target that is the base or the overlay, translucent
 * bases, and widths that exercise each loop path.
 */
#include "engine/pictures/Gr32Utils.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace picturefixtures;

// Every pixel gets the same value, alpha included, so translucent fills can be made too.
TBitmap32 Filled(int width, int height, TColor32 colour)
{
    return BitmapOf(Picture{width, height, std::vector<TColor32>(size_t(width * height), colour)});
}

// round((f * w + b * (255 - w)) / 255) per channel, opaque.
TColor32 Mix(TColor32 front, TColor32 back, unsigned weight)
{
    // Starts opaque and fills red, green and blue from bits 16, 8 and 0. Adding 127 before
    // dividing by 255 rounds to nearest. For red of kOverlay over kBase at weight 128: (192 * 128
    // + 32 * 127 + 127) / 255 = 112.
    TColor32 out = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const unsigned f = (front >> shift) & 0xFF, b = (back >> shift) & 0xFF;
        out |= ((f * weight + b * (255 - weight) + 127) / 255) << shift;
    }
    return out;
}

// The base is opaque, so a target pixel equal to kBase means the overlay contributed nothing.
constexpr TColor32 kBase = 0xFF204060u;
constexpr TColor32 kOverlay = 0x00C08040u;  // alpha 0: the blend makes it opaque

TEST(Gr32Utils, BlendAppliesTheMasterAlphaToAnOpaqueOverlay)
{
    struct Case {
        unsigned masterAlpha;
        TColor32 expected;
    };
    // Master 0 leaves the base, and 255 shows the overlay made opaque. 1000 must give the same as
    // 255, so values past 255 act as 255.
    const std::vector<Case> cases = {
        {0, kBase},
        {128, Mix(kOverlay, kBase, 128)},
        {255, kOverlay | 0xFF000000u},
        {1000, kOverlay | 0xFF000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.masterAlpha);
        TBitmap32 base = Filled(4, 3, kBase);
        TBitmap32 overlay = Filled(2, 2, kOverlay);
        TBitmap32 target;
        CGr32Utils::GetInstance()->BlendBitmaps(base, overlay, target, c.masterAlpha);
        const Picture result = PictureOf(target);
        EXPECT_EQ(result.width, 4);
        EXPECT_EQ(result.height, 3);
        EXPECT_EQ(result.pixels, std::vector<TColor32>(12, c.expected));
        // The blend writes alpha 255 into the overlay it was given, while the base stays as it
        // was.
        EXPECT_EQ(overlay.ScanLine(0)[0], kOverlay | 0xFF000000u);
        EXPECT_EQ(PictureOf(base).pixels, std::vector<TColor32>(12, kBase));
    }
}

TEST(Gr32Utils, OverlayOfAnotherSizeIsStretchedOverTheBase)
{
    const Picture quadrants = BlockPicture(2, 2, 1, {kRed, kGreen, kBlue, kWhite});
    struct Case {
        const char* name;
        Picture overlay;
    };
    // Nearest neighbour: target (x, y) shows overlay (x * ow / 4, y * oh / 4).
    const std::vector<Case> cases = {
        {"smaller", quadrants},
        {"larger", BlockPicture(2, 2, 4, {kRed, kGreen, kBlue, kWhite})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap32 base = Filled(4, 4, kBase);
        TBitmap32 overlay = BitmapOf(c.overlay);
        // The target starts at 9 x 1 to show that it is resized to the base's 4 x 4, whatever it
        // held before.
        TBitmap32 target = Filled(9, 1, kBlack);
        CGr32Utils::GetInstance()->BlendBitmaps(base, overlay, target, 255);
        // Target x = 2 maps to 2 * 2 / 4 = 1 in the 2 x 2 overlay and to 2 * 8 / 4 = 4 in the 8 x
        // 8 one. Both are in the second column of blocks, so both give the same quadrants, two
        // pixels each.
        EXPECT_EQ(PictureOf(target).pixels,
                  BlockPicture(2, 2, 2, {kRed, kGreen, kBlue, kWhite}).pixels);
    }
}

TEST(Gr32Utils, BlendIntoTheBaseItselfAndIntoTheOverlayItself)
{
    TBitmap32 base = Filled(2, 2, kBase);
    TBitmap32 overlay = Filled(1, 1, kOverlay);
    // The target is the base itself, yet every pixel must still equal a blend of the original base
    // colour.
    CGr32Utils::GetInstance()->BlendBitmaps(base, overlay, base, 128);
    EXPECT_EQ(PictureOf(base).pixels, std::vector<TColor32>(4, Mix(kOverlay, kBase, 128)));

    TBitmap32 base2 = Filled(2, 2, kBase);
    TBitmap32 overlayAndTarget = Filled(1, 1, kOverlay);
    // Here the 1 x 1 overlay is also the target and comes out at the base's 2 x 2, each pixel the
    // same half blend.
    CGr32Utils::GetInstance()->BlendBitmaps(base2, overlayAndTarget, overlayAndTarget, 128);
    EXPECT_EQ(PictureOf(overlayAndTarget).pixels,
              std::vector<TColor32>(4, Mix(kOverlay, kBase, 128)));
}

// A fresh target's memory is undefined; a translucent base is laid over black.
TEST(Gr32Utils, TranslucentBaseIsLaidOverBlack)
{
    TBitmap32 base = Filled(2, 1, 0x80FF0000u);
    TBitmap32 overlay = Filled(1, 1, kWhite);
    TBitmap32 target = Filled(2, 1, kWhite);
    // Master 0 shows only the base. Its red 255 at alpha 128 over black gives 255 * 128 / 255 =
    // 128, opaque, and the white the target held does not show.
    CGr32Utils::GetInstance()->BlendBitmaps(base, overlay, target, 0);
    EXPECT_EQ(PictureOf(target).pixels, std::vector<TColor32>(2, 0xFF800000u));
}

TEST(Gr32Utils, IntensityBlendLetsBlackCoverAndWhiteShowTheBase)
{
    const TColor32 mid = 0xFF6496C8u;  // (100, 150, 200): intensity 142
    TBitmap32 base = Filled(3, 1, kBase);
    TBitmap32 overlay = BitmapOf(BlockPicture(3, 1, 1, {kBlack, kWhite, mid}));
    TBitmap32 target;
    CGr32Utils::GetInstance()->BlendBitmapsByIntensity(base, overlay, target, 255);
    EXPECT_EQ(PictureOf(target).pixels,
              (std::vector<TColor32>{kBlack, kBase, Mix(mid, kBase, 255 - 142)}));
    // The overlay keeps its colours but gets alpha 255 minus intensity: 255 for black, 0 for white
    // and 113 for the mid tone. That alpha is the weight used at master 255.
    EXPECT_EQ(PictureOf(overlay).pixels,
              (std::vector<TColor32>{kBlack, 0x00FFFFFFu, (mid & 0xFFFFFFu) | (113u << 24)}));

    // Between the ends each pixel's weight is round(master alpha x its alpha / 255):
    // black 100, the mid tone round(100 x 113 / 255) = 44, white 0.
    TBitmap32 overlay2 = BitmapOf(BlockPicture(3, 1, 1, {kBlack, kWhite, mid}));
    CGr32Utils::GetInstance()->BlendBitmapsByIntensity(base, overlay2, target, 100);
    EXPECT_EQ(PictureOf(target).pixels,
              (std::vector<TColor32>{Mix(kBlack, kBase, 100), kBase, Mix(mid, kBase, 44)}));

    TBitmap32 overlay3 = BitmapOf(BlockPicture(3, 1, 1, {kBlack, kWhite, mid}));
    // Master 0 makes every weight 0, whatever alpha each overlay pixel has.
    CGr32Utils::GetInstance()->BlendBitmapsByIntensity(base, overlay3, target, 0);
    EXPECT_EQ(PictureOf(target).pixels, std::vector<TColor32>(3, kBase));
}

// Widths that take the four-pixel loop, its tail, or only the tail; pixels of
// every kind of value, each checked against the rule.
TEST(Gr32Utils, EveryPixelFollowsTheRuleAtAnyWidth)
{
    struct Case {
        const char* name;
        bool byIntensity;
        unsigned masterAlpha;
    };
    const std::vector<Case> cases = {
        {"opaque overlay", false, 77},   {"opaque overlay", false, 201}, {"opaque overlay", false, 255},
        {"by intensity", true, 77},      {"by intensity", true, 201},    {"by intensity", true, 255},
    };
    // A fixed-seed linear congruential generator gives the same pixels on every run. The three
    // channels are taken from the upper three bytes of each state.
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return TColor32(seed >> 8 & 0xFFu) << 16 | TColor32(seed >> 16 & 0xFFu) << 8 | TColor32(seed >> 24);
    };
    for (const int width : {1, 7, 16, 33}) {
        // Three rows per width, so that more than one scan line is checked.
        Picture base{width, 3, {}}, overlay{width, 3, {}};
        for (int i = 0; i < width * 3; ++i) {
            base.pixels.push_back(0xFF000000u | next());
            overlay.pixels.push_back(0xFF000000u | next());
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(width) + " master " +
                         std::to_string(c.masterAlpha));
            TBitmap32 baseBitmap = BitmapOf(base), overlayBitmap = BitmapOf(overlay), target;
            if (c.byIntensity)
                CGr32Utils::GetInstance()->BlendBitmapsByIntensity(baseBitmap, overlayBitmap, target, c.masterAlpha);
            else
                CGr32Utils::GetInstance()->BlendBitmaps(baseBitmap, overlayBitmap, target, c.masterAlpha);
            std::vector<TColor32> expected;
            for (size_t i = 0; i < base.pixels.size(); ++i) {
                const TColor32 front = overlay.pixels[i];
                // By intensity, the overlay's own weight is 255 minus its intensity; otherwise the
                // overlay counts as fully opaque. The combined weight is (master * alpha + 127) /
                // 255, so master 77 with alpha 255 gives 77.
                const unsigned alpha = c.byIntensity ? 255u - Intensity(front) : 255u;
                expected.push_back(Mix(front, base.pixels[i], (c.masterAlpha * alpha + 127) / 255));
            }
            EXPECT_EQ(PictureOf(target).pixels, expected);
        }
    }
}

TEST(Gr32Utils, GrayscaleInPlaceAndIntoAnotherBitmap)
{
    // The first pixel has alpha 0x32 and (100, 150, 200), intensity 142, so greyscale gives 0x8E
    // in each channel with alpha 255.
    const Picture source = BlockPicture(2, 1, 1, {0x326496C8u, kWhite});
    const std::vector<TColor32> grey = {0xFF8E8E8Eu, kWhite};

    TBitmap32 inPlace = BitmapOf(source);
    CGr32Utils::GetInstance()->ToGrayscale(inPlace, inPlace);
    EXPECT_EQ(PictureOf(inPlace).pixels, grey);

    TBitmap32 original = BitmapOf(source);
    TBitmap32 target;
    CGr32Utils::GetInstance()->ToGrayscale(original, target);
    EXPECT_EQ(PictureOf(target).pixels, grey);
    // Greyscale into another bitmap leaves the source as it was.
    EXPECT_EQ(PictureOf(original).pixels, source.pixels);
}

} // namespace
