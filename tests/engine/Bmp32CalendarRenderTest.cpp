/*
 * Checks the renderer that draws a month calendar onto a 32-bit wallpaper canvas. Each test fills
 * a canvas with one wallpaper colour, renders with options that differ from the defaults in one or
 * two fields, and compares the result with the picture CMonthPainter paints for the same options.
 * The comparison is either the smallest box of changed pixels or a pixel-by-pixel match.
 * Placement, the shadow and blend effects, and the failure paths are covered: a render that cannot
 * fit must throw std::runtime_error and leave the canvas untouched.
 */
#include "engine/Bmp32CalendarRender.h"

#include "engine/MonthPainter.h"
#include "model/CalendarEffect.h"
#include "model/SquarePosition.h"

#include "../support/QtApplication.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The one day given both to every renderer and to every reference painter, so that the canvas and
// the reference picture always show the same month.
const QDate kToday(2026, 12, 12);
// Any pixel of another colour counts as drawn by the renderer, both in ChangedBox and in
// AllWallpaper.
const TColor32 kWallpaper = Color32(90, 120, 150);

// Fonts need a QGuiApplication.
class Bmp32CalendarRenderTest : public test_support::TQtApplicationTest<QGuiApplication> {
protected:
    // If SetSize fails, the test records a failure but still returns the canvas, so the test goes
    // on and fails at its own checks.
    static TBitmap32 Wallpaper(int width, int height)
    {
        TBitmap32 canvas;
        EXPECT_TRUE(canvas.SetSize(width, height));
        canvas.Clear(kWallpaper);
        return canvas;
    }

    // Default options with only the effect type set; the value is one of the CCalendarEffect
    // constants.
    static CCalendarOptions Options(int effect)
    {
        CCalendarOptions options;
        options.CalendarEffect.Type = effect;
        return options;
    }

    // The month picture the renderer shows for these options.
    static QImage Month(const CCalendarOptions& options)
    {
        // MonthLookOf turns the options into the painter's look. Together with kToday this gives
        // the reference picture whose size and pixels the tests expect to find on the canvas.
        return CMonthPainter(MonthLookOf(options)).Paint(kToday);
    }

    static void Render(TBitmap32& canvas, const CCalendarOptions& options)
    {
        // A fresh renderer for each call; Render draws over the canvas in place.
        CBmp32CalendarRender(kToday).Render(canvas, options);
    }

    // The smallest box holding every pixel that differs from the wallpaper.
    static TRect32 ChangedBox(const TBitmap32& canvas)
    {
        // Starts inverted, with left and top at INT_MAX and right and bottom at INT_MIN, so the
        // first changed pixel sets all four sides. With no changed pixel it stays inverted, and
        // AllWallpaper takes that as empty.
        TRect32 box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int y = 0; y < canvas.Height(); ++y) {
            for (int x = 0; x < canvas.Width(); ++x) {
                if (canvas.Pixel(x, y) == kWallpaper) continue;
                // Right and bottom are exclusive, hence x + 1 and y + 1: a single changed pixel at
                // (5, 7) gives the box (5, 7, 6, 8).
                box = Rect32(std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                             std::max(box.Bottom, y + 1));
            }
        }
        return box;
    }

    // Whether the canvas shows the picture unchanged with its corner at (x, y).
    static ::testing::AssertionResult ShowsAt(const TBitmap32& canvas, const QImage& picture, int x, int y)
    {
        // Compares the whole 32-bit value, alpha included, and stops at the first mismatch, naming
        // it in the picture's own coordinates.
        for (int py = 0; py < picture.height(); ++py) {
            for (int px = 0; px < picture.width(); ++px) {
                if (canvas.Pixel(x + px, y + py) != picture.pixel(px, py)) {
                    return ::testing::AssertionFailure() << "differs at " << px << "," << py;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    static bool AllWallpaper(const TBitmap32& canvas)
    {
        return ChangedBox(canvas).Empty();
    }
};

// For each of the nine positions, with and without week numbers (which change the month's size),
// the changed box must be exactly the month. It sits m from the chosen edges, is centred by
// integer halving, and on the bottom row also lies r above the margin. For example, a bottom
// position gives y = 480 - h - 6 - 34.
TEST_F(Bmp32CalendarRenderTest, NinePositionsWithMargins)
{
    const int W = 640, H = 480, m = 6, r = 34;
    CCalendarOptions options = Options(CCalendarEffect::NONE);
    options.Margin = m;
    options.ReservedBottomMargin = r;
    for (bool weekNumbers : {false, true}) {
        options.ShowWeekNumber = weekNumbers;
        // The size is taken again for each setting of week numbers, because the expected boxes
        // depend on it.
        const QSize size = CMonthPainter(MonthLookOf(options)).Size();
        const int w = size.width(), h = size.height();
        struct Case {
            int position, x, y;
        } cases[] = {
            {CSquarePosition::LEFTTOP, m, m},
            {CSquarePosition::TOPCENTER, (W - w) / 2, m},
            {CSquarePosition::RIGHTTOP, W - w - m, m},
            {CSquarePosition::LEFTCENTER, m, (H - h) / 2},
            {CSquarePosition::CENTER, (W - w) / 2, (H - h) / 2},
            {CSquarePosition::RIGHTCENTER, W - w - m, (H - h) / 2},
            {CSquarePosition::LEFTBOTTOM, m, H - h - m - r},
            {CSquarePosition::BOTTOMCENTER, (W - w) / 2, H - h - m - r},
            {CSquarePosition::RIGHTBOTTOM, W - w - m, H - h - m - r},
        };
        // Each position gets a fresh wallpaper, so nothing drawn for an earlier position can widen
        // the box.
        for (const Case& c : cases) {
            options.Position.value = c.position;
            TBitmap32 canvas = Wallpaper(W, H);
            Render(canvas, options);
            EXPECT_EQ(ChangedBox(canvas), Rect32(c.x, c.y, c.x + w, c.y + h))
                << "position " << c.position << (weekNumbers ? " with week numbers" : "");
        }
    }
}

// With default options the month's right edge lies at 1018 and its bottom at 728: 6 pixels from
// the right and 40 from the bottom of a 1024 x 768 canvas. The month is blended at 180/255.
TEST_F(Bmp32CalendarRenderTest, DefaultsBlendAtTheRightBottom)
{
    const CCalendarOptions options;
    const QImage month = Month(options);
    const int w = month.width(), h = month.height();
    TBitmap32 canvas = Wallpaper(1024, 768);
    Render(canvas, options);
    const int x = 1018 - w, y = 728 - h;
    EXPECT_EQ(ChangedBox(canvas), Rect32(x, y, x + w, y + h));
    // 180/255 of the picture over the wallpaper.
    const QRgb top = month.pixel(0, 0);
    const TColor32 mixed = canvas.Pixel(x, y);
    EXPECT_NEAR(RedComponent(mixed), (qRed(top) * 180 + RedComponent(kWallpaper) * 75) / 255.0, 1.0);
    EXPECT_NEAR(BlueComponent(mixed), (qBlue(top) * 180 + BlueComponent(kWallpaper) * 75) / 255.0, 1.0);
}

TEST_F(Bmp32CalendarRenderTest, NoEffectDrawsThePictureOpaque)
{
    const CCalendarOptions options = Options(CCalendarEffect::NONE);
    TBitmap32 canvas = Wallpaper(400, 300);
    Render(canvas, options);
    const QImage month = Month(options);
    // The same right-bottom placement as the defaults, 6 and 40 pixels in; without an effect the
    // picture must appear unchanged and fully opaque.
    const int x = 400 - month.width() - 6, y = 300 - month.height() - 40;
    EXPECT_TRUE(ShowsAt(canvas, month, x, y));
    EXPECT_EQ(AlphaComponent(canvas.Pixel(x, y)), 255);
}

TEST_F(Bmp32CalendarRenderTest, ShadowLiesRightAndBelow)
{
    // The shadow is the month's rectangle moved d right and d down in the shadow colour, so the
    // changed box grows by d on the right and at the bottom. The d x d notches at its top right
    // and bottom left stay wallpaper. With d = 3, (10 + w, 13) is shadow while (10 + w, 10) is
    // wallpaper.
    const int d = 3;
    const TColor shadowColor = RGBToColor(200, 0, 200);
    CCalendarOptions options = Options(CCalendarEffect::SHADOW);
    options.CalendarEffect.ShadowEffect.ShadowDistance = d;
    options.CalendarEffect.ShadowEffect.ShadowColor = shadowColor;
    options.Position.value = CSquarePosition::LEFTTOP;
    options.Margin = 10;
    TBitmap32 canvas = Wallpaper(400, 300);
    Render(canvas, options);

    const QImage month = Month(options);
    const int w = month.width(), h = month.height();
    EXPECT_EQ(ChangedBox(canvas), Rect32(10, 10, 10 + w + d, 10 + h + d));
    EXPECT_TRUE(ShowsAt(canvas, month, 10, 10));
    struct Case {
        int x, y;
        TColor32 expected;
    } cases[] = {
        {10 + w, 10 + d, Color32(shadowColor)},
        {10 + w + d - 1, 10 + h + d - 1, Color32(shadowColor)},
        {10 + d, 10 + h, Color32(shadowColor)},
        // The corners the shadow leaves free show the wallpaper.
        {10 + w, 10, kWallpaper},
        {10 + w + d - 1, 10 + d - 1, kWallpaper},
        {10, 10 + h, kWallpaper},
        {10 + d - 1, 10 + h + d - 1, kWallpaper},
    };
    // The colour compared is the shadow TColor converted to TColor32, so its alpha is part of the
    // comparison too.
    for (const Case& c : cases) EXPECT_EQ(canvas.Pixel(c.x, c.y), c.expected) << c.x << "," << c.y;
}

// With a distance of 0 no shadow lies outside the month, and the month's background pixels let the
// wallpaper through, while the painted title bar at (0, 0) stays as painted.
TEST_F(Bmp32CalendarRenderTest, ShadowWithoutDistanceLetsTheBackgroundThrough)
{
    CCalendarOptions options = Options(CCalendarEffect::SHADOW);
    options.CalendarEffect.ShadowEffect.ShadowDistance = 0;
    options.Position.value = CSquarePosition::LEFTTOP;
    options.Margin = 0;
    TBitmap32 canvas = Wallpaper(400, 300);
    Render(canvas, options);
    const QImage month = Month(options);
    // The bottom-left pixel is month background: all of it shows the wallpaper.
    EXPECT_EQ(canvas.Pixel(0, month.height() - 1), kWallpaper);
    EXPECT_EQ(canvas.Pixel(0, 0), month.pixel(0, 0)); // the title bar stays
}

// A month pixel blended over the wallpaper: its alpha is 255 (plain blend) or
// 255 - its intensity (transparent blend), the weight round(masterAlpha x
// alpha / 255), each channel round((front x weight + back x (255 - weight)) / 255).
TColor32 BlendedOver(QRgb front, TColor32 back, int masterAlpha, bool transparent)
{
    const TColor32 colour = Color32(qRed(front), qGreen(front), qBlue(front));
    // The transparent blend lets bright pixels through: the higher a pixel's intensity, the lower
    // its own alpha, down to 0 at intensity 255.
    const unsigned alpha = transparent ? 255u - Intensity(colour) : 255u;
    // The clamp makes -5 act as 0 and 300 act as 255, and adding 127 rounds to the nearest
    // integer. For example, with masterAlpha 128 and alpha 255: (32640 + 127) / 255 = 128.
    const unsigned weight = (unsigned(std::clamp(masterAlpha, 0, 255)) * alpha + 127) / 255;
    // Only the colour channels are computed; the alpha is set to opaque, and the test compares the
    // low 24 bits anyway.
    TColor32 out = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const unsigned f = (colour >> shift) & 0xFF, b = (back >> shift) & 0xFF;
        // With f = 255, b = 90 and weight 128: (32640 + 11430 + 127) / 255 = 173.
        out |= ((f * weight + b * (255 - weight) + 127) / 255) << shift;
    }
    return out;
}

// Every pixel of the month's area follows the blend formula, and nothing
// outside it changes. The font sizes give months of several widths, so that
// the blend's four-pixel loop and its tail both run.
TEST_F(Bmp32CalendarRenderTest, BlendFollowsTheFormulaAtEveryAlpha)
{
    // -5 and 300 lie outside 0..255, and the expected pixels treat them as the clamped 0 and 255.
    struct Case {
        int alpha;
        bool transparent;
    } cases[] = {{0, false},   {-5, false},  {1, false},  {128, false}, {200, false}, {255, false}, {300, false},
                 {0, true},    {77, true},   {128, true}, {255, true}};
    bool tailRan = false;
    for (const int fontSize : {8, 9, 10, 11}) {
        for (const Case& c : cases) {
            const std::string label = "alpha " + std::to_string(c.alpha) + (c.transparent ? " transparent" : "") +
                                      " font " + std::to_string(fontSize);
            CCalendarOptions options = Options(CCalendarEffect::BLEND);
            options.TextFont.Size = fontSize;
            options.CalendarEffect.BlendEffect.Alpha = c.alpha;
            options.CalendarEffect.BlendEffect.Transparent = c.transparent;
            options.Position.value = CSquarePosition::CENTER;
            TBitmap32 canvas = Wallpaper(400, 300);
            Render(canvas, options);
            const QImage month = Month(options);
            // At least one font size must give a width that is not a multiple of four, or the
            // check at the end fails.
            tailRan = tailRan || month.width() % 4 != 0;
            const int left = (400 - month.width()) / 2, top = (300 - month.height()) / 2;
            int wrong = 0;
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 400; ++x) {
                    const bool inMonth =
                        x >= left && x < left + month.width() && y >= top && y < top + month.height();
                    const TColor32 expected =
                        inMonth ? BlendedOver(month.pixel(x - left, y - top), kWallpaper, c.alpha, c.transparent)
                                : kWallpaper;
                    // Only the colour channels are compared. Every mismatch is counted, but only
                    // the first three are reported, so a broken case does not flood the log.
                    if ((canvas.Pixel(x, y) & 0xFFFFFFu) != (expected & 0xFFFFFFu) && wrong++ < 3)
                        ADD_FAILURE() << label << " at " << x << ", " << y;
                }
            EXPECT_EQ(wrong, 0) << label;
        }
    }
    EXPECT_TRUE(tailRan) << "no month width left a tail";
}

// In each case the calendar or its shadow cannot fit the 640 x 480 wallpaper. With a distance of
// INT_MAX, the size plus the distance exceeds int's range. The renderer must throw, and
// AllWallpaper then shows that no pixel was drawn before the throw.
TEST_F(Bmp32CalendarRenderTest, TooLargeACalendarRaisesAndLeavesTheCanvas)
{
    struct Case {
        const char* label;
        int fontSize, effect, shadowDistance;
    } cases[] = {
        {"wider than the wallpaper", 60, CCalendarEffect::NONE, 2},
        {"beyond any sane size", 100000, CCalendarEffect::BLEND, 2},
        {"shadow beyond the wallpaper", 8, CCalendarEffect::SHADOW, 1000},
        {"shadow beyond int", 8, CCalendarEffect::SHADOW, INT_MAX},
    };
    for (const Case& c : cases) {
        CCalendarOptions options = Options(c.effect);
        options.TextFont.Size = c.fontSize;
        options.CalendarEffect.ShadowEffect.ShadowDistance = c.shadowDistance;
        TBitmap32 canvas = Wallpaper(640, 480);
        EXPECT_THROW(Render(canvas, options), std::runtime_error) << c.label;
        EXPECT_TRUE(AllWallpaper(canvas)) << c.label;
    }
}

// A default TBitmap32 has no pixels; rendering into it must neither throw nor give it a size.
TEST_F(Bmp32CalendarRenderTest, AnEmptyCanvasIsLeftAlone)
{
    TBitmap32 canvas;
    EXPECT_NO_THROW(Render(canvas, CCalendarOptions()));
    EXPECT_TRUE(canvas.Empty());
}

} // namespace
