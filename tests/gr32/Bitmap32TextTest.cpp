/*
 * Draws text into white bitmaps and checks the result pixel by pixel. The tests cover which
 * colours appear with and without anti-aliasing, where the ink lies against the measured text box,
 * how points and scale become pixels, and what bold and underline change. They also check that the
 * ink's alpha survives, and that far-off positions and extreme font sizes still behave. Each test
 * gets its bitmap from Paper. It reads the bitmap back through Colours, which counts each colour,
 * or through InkBox, which bounds every pixel that is not paper.
 */
#include "modules/gr32/Bitmap32.h"

#include "../support/QtApplication.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Opaque white, and InkBox counts any pixel of another value as ink, so both helpers rely on the
// paper being exactly this colour.
const TColor32 kPaper = Color32(255, 255, 255);
// Green and blue are zero, so any blend of this ink with the white paper keeps red at least as
// high as green; AntiAliasingAddsEdgeShades relies on that.
const TColor32 kInk = Color32(200, 0, 0);

// Fonts need a QGuiApplication.
class Bitmap32TextTest : public test_support::TQtApplicationTest<QGuiApplication> {
protected:
    // A failed SetSize is only a non-fatal expectation, so the test goes on. The font is fixed to
    // one face at 20 points so that sizes measured in different tests compare.
    TBitmap32 Paper(int width, int height)
    {
        TBitmap32 bitmap;
        EXPECT_TRUE(bitmap.SetSize(width, height));
        bitmap.Clear(kPaper);
        bitmap.Font.Name = "Arial";
        bitmap.Font.Size = 20;
        return bitmap;
    }

    // How often each colour occurs.
    static std::map<TColor32, int> Colours(const TBitmap32& bitmap)
    {
        std::map<TColor32, int> counts;
        // Walks Bits() as Width times Height pixels in a row, so the map's size is the number of
        // distinct colours in the bitmap.
        for (int i = 0; i < bitmap.Width() * bitmap.Height(); ++i) ++counts[bitmap.Bits()[i]];
        return counts;
    }

    // The smallest box holding every pixel that is not paper.
    static TRect32 InkBox(const TBitmap32& bitmap)
    {
        // Starts inverted so that the first ink pixel sets all four sides; with no ink the box
        // stays inverted. Right and Bottom are exclusive: a single ink pixel at (3, 4) gives {3,
        // 4, 4, 5}.
        TRect32 box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (int x = 0; x < bitmap.Width(); ++x) {
                if (bitmap.Pixel(x, y) == kPaper) continue;
                box = Rect32(std::min(box.Left, x), std::min(box.Top, y),
                             std::max(box.Right, x + 1), std::max(box.Bottom, y + 1));
            }
        }
        return box;
    }
};

TEST_F(Bitmap32TextTest, WithoutAntiAliasingOnlyTheInkAndThePaperAppear)
{
    TBitmap32 bitmap = Paper(240, 60);
    bitmap.RenderText(10, 12, "Hello, World", 0, kInk);
    const std::map<TColor32, int> colours = Colours(bitmap);
    // Level 0 must leave exactly two colours, paper and ink; more than 100 ink pixels rules out a
    // drawing that is almost empty.
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_GT(colours.at(kInk), 100);
}

TEST_F(Bitmap32TextTest, AntiAliasingAddsEdgeShades)
{
    TBitmap32 bitmap = Paper(240, 60);
    bitmap.RenderText(10, 12, "Hello, World", 2, kInk);
    const std::map<TColor32, int> colours = Colours(bitmap);
    // Paper, ink and at least two blends between them make more than three colours.
    EXPECT_GT(colours.size(), 3u);
    EXPECT_GT(colours.count(kInk), 0u);
    for (const auto& [colour, count] : colours) {
        EXPECT_EQ(AlphaComponent(colour), 255);
        // A blend of the ink with a share t of white has red 200 + 55t and green 255t, so red
        // stays at or above green for every t up to 1; at t = 0.5 that is 227 against 127.
        EXPECT_GE(RedComponent(colour), GreenComponent(colour)); // shades of the ink
    }
}

TEST_F(Bitmap32TextTest, TextStaysInsideItsMeasuredBox)
{
    // The same bounds must hold both without anti-aliasing (0) and with it (2).
    for (int aaLevel : {0, 2}) {
        TBitmap32 bitmap = Paper(300, 80);
        const std::string text = "Wg Hello";
        const int x = 17;
        const int y = 9;
        bitmap.RenderText(x, y, text, aaLevel, kInk);
        const TRect32 ink = InkBox(bitmap);
        const QSize extent = bitmap.TextExtent(text);
        SCOPED_TRACE(aaLevel);
        EXPECT_EQ(extent.width(), bitmap.TextWidth(text));
        EXPECT_EQ(extent.height(), bitmap.TextHeight(text));
        EXPECT_GE(ink.Left, x);
        EXPECT_GE(ink.Top, y);
        // Only the right side gets one pixel of slack past the measured width.
        EXPECT_LE(ink.Right, x + extent.width() + 1);
        EXPECT_LE(ink.Bottom, y + extent.height());
        // The ink fills most of the box: the text is where it was asked to be.
        EXPECT_LT(ink.Left, x + 3);
        EXPECT_GT(ink.Right, x + extent.width() - 4);
        EXPECT_GT(ink.Bottom - ink.Top, extent.height() / 2);
    }
}

// Points count at 96 dots per inch: a 72-point capital H is about 0.7 of
// 96 pixels high, not of 72.
TEST_F(Bitmap32TextTest, PointSizesCountAt96DotsPerInch)
{
    TBitmap32 bitmap = Paper(200, 160);
    bitmap.Font.Size = 72;
    // 72 points at 96 dots per inch make 96 pixels, so the line height must reach that; the
    // capital's ink, 62 to 72 pixels, is about 0.65 to 0.75 of it.
    EXPECT_GE(bitmap.TextHeight("H"), 96);
    bitmap.RenderText(10, 10, "H", 0, kInk);
    const TRect32 ink = InkBox(bitmap);
    EXPECT_GE(ink.Height(), 62);
    EXPECT_LE(ink.Height(), 72);
}

// A scaled font has the pixel size of its points at 96 dots per inch times
// the scale, rounded; scale 1 keeps the unscaled size.
TEST_F(Bitmap32TextTest, AScaledFontHasItsPointsTimesTheScaleInPixels)
{
    struct TCase {
        int points;
        double scale;
        int pixels;
    };
    // 10 points at scale 1.25 are 10 * 96 / 72 * 1.25 = 16.67, giving 17; 8 at 1 is 10.67, giving
    // 11. The table expects the sign of the size to be ignored (-10 as 10), 3000 at 2 to stop at
    // 4096 instead of 8000, and 1 at 0.25 (0.33) to give no less than 1.
    for (const TCase& c : std::vector<TCase>{{8, 1, 11},
                                             {10, 1, 13},
                                             {10, 1.25, 17},
                                             {-10, 1.25, 17},
                                             {8, 1.5, 16},
                                             {9, 1.5, 18},
                                             {12, 2, 32},
                                             {3000, 2, 4096},
                                             {1, 0.25, 1}}) {
        TFont32 font;
        font.Size = c.points;
        font.Scale = c.scale;
        EXPECT_EQ(ToQFont(font, true).pixelSize(), c.pixels) << c.points << " pt at " << c.scale;
    }
    // Drawn text grows with it.
    TBitmap32 bitmap = Paper(200, 160);
    bitmap.Font.Size = 36;
    const int unscaled = bitmap.TextHeight("H");
    bitmap.Font.Scale = 2;
    // Doubling the scale must double the measured height, within 2 pixels either way for rounding.
    EXPECT_GE(bitmap.TextHeight("H"), 2 * unscaled - 2);
    EXPECT_LE(bitmap.TextHeight("H"), 2 * unscaled + 2);
}

TEST_F(Bitmap32TextTest, StylesChangeTheDrawing)
{
    TBitmap32 bitmap = Paper(10, 10);
    const std::string text = "Hello World";
    const int plain = bitmap.TextWidth(text);
    bitmap.Font.Bold = true;
    // Bold must widen the same text.
    EXPECT_GT(bitmap.TextWidth(text), plain);

    TBitmap32 regular = Paper(240, 60);
    TBitmap32 underlined = Paper(240, 60);
    underlined.Font.Underline = true;
    // The same text is drawn at the same place in both bitmaps, so only the underline can push the
    // lowest ink further down.
    regular.RenderText(5, 5, "ace", 0, kInk);
    underlined.RenderText(5, 5, "ace", 0, kInk);
    EXPECT_GT(InkBox(underlined).Bottom, InkBox(regular).Bottom);
}

TEST_F(Bitmap32TextTest, TextPixelsKeepTheColourAlpha)
{
    TBitmap32 bitmap = Paper(200, 50);
    const TColor32 ink = Color32(0, 0, 160, 0x80);
    bitmap.RenderText(5, 5, "Hello", 0, ink);
    int inked = 0;
    for (const auto& [colour, count] : Colours(bitmap)) {
        if (colour == kPaper) continue;
        EXPECT_EQ(AlphaComponent(colour), 0x80);
        // Blue may be off by one for rounding; the alpha must be exactly the ink's.
        EXPECT_LE(std::abs(BlueComponent(colour) - 160), 1);
        inked += count;
    }
    EXPECT_GT(inked, 50);
}

TEST_F(Bitmap32TextTest, TextIsClippedToTheBitmap)
{
    struct Case {
        int x, y;
        bool inks;
    };
    // Partly off the bitmap at the top left and bottom right still inks. Positions far outside,
    // including those at the limits of int, must leave the paper untouched.
    const std::vector<Case> cases = {
        {-15, -8, true}, {55, 20, true}, {-100000, 10, false}, {10, 100000, false},
        {INT_MIN, INT_MIN, false}, {INT_MAX, INT_MAX, false}, {INT_MAX - 5, 0, false},
    };
    for (const Case& c : cases) {
        TBitmap32 bitmap = Paper(64, 32);
        bitmap.RenderText(c.x, c.y, "Hello", 0, kInk);
        EXPECT_EQ(Colours(bitmap).count(kInk) > 0, c.inks) << c.x << "," << c.y;
    }
}

TEST_F(Bitmap32TextTest, UnusualFontSizesStillDraw)
{
    // Zero, negative and extreme sizes must still measure at least one pixel high, and drawing
    // with them must not stop the test.
    for (int size : {0, -12, 1, INT_MIN, INT_MAX}) {
        TBitmap32 bitmap = Paper(64, 32);
        bitmap.Font.Size = size;
        bitmap.RenderText(0, 0, "H", 0, kInk);
        EXPECT_GE(bitmap.TextHeight("H"), 1) << size;
    }
}

} // namespace
