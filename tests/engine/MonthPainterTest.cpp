/*
 * Tests of CMonthPainter, which lays out a one-month calendar as a TMonthGeometry of rectangles
 * and paints it into a QImage. The layout covers a title, weekday names, a six-row day grid, an
 * optional week-number column and an optional today line; the tests also cover the painter's
 * static date helpers and AddDropShadow. Look gives each part a distinct colour, so most checks
 * compare the set of pixel values inside one geometry rectangle with the colours that part may
 * use. kToday fixes the month shown and where today sits in the grid.
 */
#include "engine/MonthPainter.h"

#include "../support/QtApplication.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>

namespace {

// A Saturday; December 2026 starts on a Tuesday, so the grid starts on Sunday
// 29 November and today sits in week 1, column 6.
const QDate kToday(2026, 12, 12);
// Rows and columns count from 0: row 0 runs from 29 November to 5 December, so 12 December is row
// 1, column 6.
constexpr int kTodayWeek = 1;
constexpr int kTodayWeekday = 6;

// Fonts need a QGuiApplication.
class MonthPainterTest : public test_support::TQtApplicationTest<QGuiApplication> {
protected:
    // Collects each distinct pixel value in area, clipped to the picture first so an area reaching
    // past the edge reads nothing outside it; an empty area gives an empty set. QRect's right and
    // bottom are inclusive, hence the <= bounds.
    static std::set<QRgb> Colours(const QImage& picture, const QRect& area)
    {
        std::set<QRgb> colours;
        const QRect inside = area.intersected(picture.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) colours.insert(picture.pixel(x, y));
        }
        return colours;
    }
    static std::set<QRgb> Colours(const QImage& picture) { return Colours(picture, picture.rect()); }

    // Turns a TColor into an opaque QRgb, so it equals a painted ARGB32 pixel only when that pixel
    // is fully opaque.
    static QRgb Rgb(TColor color) { return qRgb(GetRValue(color), GetGValue(color), GetBValue(color)); }

    static std::set<QRgb> Rgbs(std::initializer_list<TColor> colors)
    {
        std::set<QRgb> result;
        for (TColor color : colors) result.insert(Rgb(color));
        return result;
    }

    // Distinct colours, so each part of the picture shows which colour it uses.
    static TMonthLook Look()
    {
        // Starts from the default calendar options, so font and flags keep their defaults; the
        // today circle uses kTodayCircleColor, which is not a look field.
        TMonthLook look = MonthLookOf(CCalendarOptions());
        look.MonthBkgColor = RGBToColor(255, 255, 0);
        look.TextColor = RGBToColor(0, 0, 0);
        look.TitleBkgColor = RGBToColor(0, 0, 128);
        look.TitleTextColor = RGBToColor(255, 255, 255);
        look.TrailingTextColor = RGBToColor(0, 160, 0);
        return look;
    }
};

TEST_F(MonthPainterTest, EachPartShowsOnlyItsOwnColours)
{
    const TMonthLook look = Look();
    const CMonthPainter painter(look);
    const QImage picture = painter.Paint(kToday);
    const TMonthGeometry& g = painter.Geometry();
    ASSERT_EQ(picture.size(), painter.Size());
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32);

    // The whole picture holds exactly these six colours, so painting may leave no blended shades
    // anywhere.
    EXPECT_EQ(Colours(picture), Rgbs({look.MonthBkgColor, look.TextColor, look.TitleBkgColor, look.TitleTextColor,
                                      look.TrailingTextColor, kTodayCircleColor}));
    // Cell takes row then column in the grid from 29 November. 31 December is row 4, column 4, and
    // 1 January is the next column. 9 January, 41 days after the first cell, closes the grid at
    // row 5, column 6.
    struct Case {
        const char* part;
        QRect area;
        std::set<QRgb> colours;
    } cases[] = {
        {"title", g.Title, Rgbs({look.TitleBkgColor, look.TitleTextColor})},
        {"weekday names", g.WeekdayNames, Rgbs({look.MonthBkgColor, look.TitleBkgColor})},
        {"29 November", g.Cell(0, 0), Rgbs({look.MonthBkgColor, look.TrailingTextColor})},
        {"30 November", g.Cell(0, 1), Rgbs({look.MonthBkgColor, look.TrailingTextColor})},
        {"1 December", g.Cell(0, 2), Rgbs({look.MonthBkgColor, look.TextColor})},
        {"11 December", g.Cell(kTodayWeek, kTodayWeekday - 1), Rgbs({look.MonthBkgColor, look.TextColor})},
        {"today", g.Cell(kTodayWeek, kTodayWeekday), Rgbs({look.MonthBkgColor, look.TextColor, kTodayCircleColor})},
        {"31 December", g.Cell(4, 4), Rgbs({look.MonthBkgColor, look.TextColor})},
        {"1 January", g.Cell(4, 5), Rgbs({look.MonthBkgColor, look.TrailingTextColor})},
        {"9 January", g.Cell(5, 6), Rgbs({look.MonthBkgColor, look.TrailingTextColor})},
        {"today line", g.TodayLine, Rgbs({look.MonthBkgColor, look.TextColor, kTodayCircleColor})},
    };
    for (const Case& c : cases) EXPECT_EQ(Colours(picture, c.area), c.colours) << c.part;
}

TEST_F(MonthPainterTest, TrailingDaysFollowTheMonthOfToday)
{
    // February 2026 starts on a Sunday: no days of January, two weeks of March.
    const TMonthLook look = Look();
    const CMonthPainter painter(look);
    const QImage picture = painter.Paint(QDate(2026, 2, 3));
    const TMonthGeometry& g = painter.Geometry();
    // February 2026 fills rows 0 to 3 exactly, so 28 February ends row 3 and rows 4 and 5 hold 1
    // to 14 March in the trailing colour.
    struct Case {
        int week, weekday;
        TColor colour;
    } cases[] = {
        {0, 0, look.TextColor},         // 1 February
        {3, 6, look.TextColor},         // 28 February
        {4, 0, look.TrailingTextColor}, // 1 March
        {5, 6, look.TrailingTextColor}, // 14 March
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Colours(picture, g.Cell(c.week, c.weekday)), Rgbs({look.MonthBkgColor, c.colour}))
            << "week " << c.week << " day " << c.weekday;
    }
}

TEST_F(MonthPainterTest, TodayMarkingFollowsTheFlags)
{
    // The circle in the grid follows ShowTodayCircle alone; the today line exists only with
    // ShowToday and carries the circle only when both flags are on.
    struct Case {
        bool showToday, showCircle;
        bool circleInGrid, todayLine, circleInLine;
    } cases[] = {
        {true, true, true, true, true},
        {true, false, false, true, false},
        {false, true, true, false, false},
        {false, false, false, false, false},
    };
    const QRgb red = Rgb(kTodayCircleColor);
    for (const Case& c : cases) {
        TMonthLook look = Look();
        look.ShowToday = c.showToday;
        look.ShowTodayCircle = c.showCircle;
        const CMonthPainter painter(look);
        const QImage picture = painter.Paint(kToday);
        const TMonthGeometry& g = painter.Geometry();
        const QRect todayCell = g.Cell(kTodayWeek, kTodayWeekday);
        const std::string label = std::string("today ") + (c.showToday ? "on" : "off") + ", circle "
                                  + (c.showCircle ? "on" : "off");

        // count on a set is 0 or 1, so these check whether red is present, not how many red pixels
        // there are.
        EXPECT_EQ(Colours(picture, todayCell).count(red), c.circleInGrid ? 1u : 0u) << label;
        EXPECT_EQ(!g.TodayLine.isEmpty(), c.todayLine) << label;
        EXPECT_EQ(Colours(picture, g.TodayLine).count(red), c.circleInLine ? 1u : 0u) << label;
        if (c.todayLine) {
            EXPECT_EQ(Colours(picture, g.TodayLine).count(Rgb(look.TextColor)), 1u) << label;
        }
        // Red appears nowhere else.
        QImage rest = picture;
        // Painting both areas with the background on a copy leaves only red drawn elsewhere. An
        // empty TodayLine has right below left and bottom below top, so its loops do nothing.
        for (const QRect& area : {todayCell, g.TodayLine}) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) rest.setPixel(x, y, Rgb(look.MonthBkgColor));
            }
        }
        EXPECT_EQ(Colours(rest).count(red), 0u) << label;
    }
    // Without the today line the picture is lower.
    TMonthLook withLine = Look();
    TMonthLook withoutLine = Look();
    withoutLine.ShowToday = false;
    EXPECT_LT(CMonthPainter(withoutLine).Size().height(), CMonthPainter(withLine).Size().height());
}

TEST_F(MonthPainterTest, WeekNumberColumnOnlyWhenWanted)
{
    // The same look with only ShowWeekNumber flipped, so any size difference comes from the
    // column.
    TMonthLook look = Look();
    const CMonthPainter without(look);
    look.ShowWeekNumber = true;
    const CMonthPainter with(look);

    EXPECT_TRUE(without.Geometry().WeekNumbers.isEmpty());
    ASSERT_FALSE(with.Geometry().WeekNumbers.isEmpty());
    EXPECT_GT(with.Size().width(), without.Size().width());
    EXPECT_EQ(with.Size().height(), without.Size().height());

    const QImage picture = with.Paint(kToday);
    const TMonthGeometry& g = with.Geometry();
    // The column must end at or before the grid's left edge.
    EXPECT_LE(g.WeekNumbers.right(), g.Days.left());
    EXPECT_EQ(Colours(picture, g.WeekNumbers), Rgbs({look.MonthBkgColor, look.TitleBkgColor}));
    // The column's separating line runs between the numbers and the grid.
    const QRect line(g.WeekNumbers.right() + 1, g.Days.top(), g.LineWidth, g.Days.height());
    EXPECT_EQ(Colours(picture, line), Rgbs({look.TitleBkgColor}));

    // Without the column nothing but the background lies left of the grid.
    const QImage plain = without.Paint(kToday);
    // The strip from x = 0 to the grid's left edge, across the grid's rows.
    const QRect leftOfGrid(0, without.Geometry().Days.top(), without.Geometry().Days.left(),
                           without.Geometry().Days.height());
    EXPECT_EQ(Colours(plain, leftOfGrid), Rgbs({look.MonthBkgColor}));
}

TEST_F(MonthPainterTest, WeeksStartOnSundayAndWeekOneHoldsNewYear)
{
    // FirstDayShown gives the Sunday on or before the 1st of the given day's month. 12 December
    // 2026 maps to 29 November, while 30 November maps to 1 November itself.
    struct FirstDayCase {
        QDate day, firstShown;
    } firstDays[] = {
        {QDate(2026, 12, 12), QDate(2026, 11, 29)},
        {QDate(2026, 11, 30), QDate(2026, 11, 1)}, // 1 November 2026 is a Sunday
        {QDate(2026, 2, 28), QDate(2026, 2, 1)},
        {QDate(2022, 1, 15), QDate(2021, 12, 26)},
    };
    for (const FirstDayCase& c : firstDays) {
        EXPECT_EQ(CMonthPainter::FirstDayShown(c.day), c.firstShown) << c.day.toString(Qt::ISODate).toStdString();
    }

    // Weeks run Sunday to Saturday, and week 1 is the one holding 1 January. So Saturday 2 January
    // 2027 is already week 1 of 2027, while 31 December 2016 closes week 53.
    struct WeekCase {
        QDate saturday;
        int week;
    } weeks[] = {
        {QDate(2026, 1, 3), 1},   // 2026 starts on a Thursday
        {QDate(2026, 1, 10), 2},
        {QDate(2026, 12, 5), 49},
        {QDate(2026, 12, 26), 52},
        {QDate(2027, 1, 2), 1},   // the week spanning the new year
        {QDate(2022, 1, 1), 1},   // 1 January itself a Saturday
        {QDate(2016, 12, 31), 53}, // a leap year starting on a Friday
        {QDate(2023, 1, 7), 1},   // 2023 starts on a Sunday
        {QDate(2023, 12, 30), 52},
    };
    for (const WeekCase& c : weeks) {
        EXPECT_EQ(CMonthPainter::WeekNumber(c.saturday), c.week) << c.saturday.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(MonthPainterTest, SizeFollowsTheFontWithinLimits)
{
    TMonthLook look = Look();
    // Only the font size differs between the two sizes compared.
    const QSize small = CMonthPainter(look).Size();
    look.Font.Size = 16;
    const QSize large = CMonthPainter(look).Size();
    EXPECT_GT(large.width(), small.width());
    EXPECT_GT(large.height(), small.height());
    // A negative size counts by its magnitude.
    look.Font.Size = -16;
    EXPECT_EQ(CMonthPainter(look).Size(), large);

    // Oversized fonts of either sign make the constructor itself throw, with no Paint call needed.
    for (int points : {2000, 1000000, -2000000000}) {
        look.Font.Size = points;
        EXPECT_THROW(CMonthPainter{look}, std::runtime_error) << points;
    }
}

TEST_F(MonthPainterTest, AnInvalidDateIsRefused)
{
    // Paint refuses a null QDate with invalid_argument.
    EXPECT_THROW(CMonthPainter(Look()).Paint(QDate()), std::invalid_argument);
}

// One pixel at (5, 4) differs from a uniform background, so a moved or recoloured month pixel
// shows at a known place.
class DropShadowTest : public MonthPainterTest {
protected:
    // A 10 x 8 month: background everywhere but a dark mark in its middle.
    static QImage Month()
    {
        QImage month(10, 8, QImage::Format_ARGB32);
        month.fill(kBackground);
        month.setPixel(5, 4, kMark);
        return month;
    }
    static constexpr QRgb kBackground = 0xFFFFFF00u;
    static constexpr QRgb kMark = 0xFF000080u;
    static constexpr TColor kShadow = RGBToColor(40, 40, 40);
};

TEST_F(DropShadowTest, ShadowRightAndBelowCornersTransparent)
{
    // With distance 2 the 10 x 8 month grows to 12 x 10 and stays at the top left. The shadow
    // fills 2-pixel strips to its right and below, shifted down and right by the distance.
    const QImage shadowed = AddDropShadow(Month(), 2, kShadow);
    ASSERT_EQ(shadowed.size(), QSize(12, 10));
    // Shadow pixels come out fully opaque in the shadow colour.
    const QRgb shadow = Rgb(kShadow) | 0xFF000000u;
    // Each strip's first 2 x 2 block, at the top of the right strip and the left of the bottom
    // one, holds the key colour with zero alpha, hence the masked expected values.
    struct Case {
        int x, y;
        QRgb expected;
    } cases[] = {
        {0, 0, kBackground},
        {5, 4, kMark},
        {9, 7, kBackground},
        {10, 2, shadow}, {11, 9, shadow}, {2, 8, shadow}, {9, 9, shadow},
        // The key-coloured strips: transparent.
        {10, 0, Rgb(kShadowKeyColor) & RGB_MASK}, {11, 1, Rgb(kShadowKeyColor) & RGB_MASK},
        {0, 8, Rgb(kShadowKeyColor) & RGB_MASK}, {1, 9, Rgb(kShadowKeyColor) & RGB_MASK},
    };
    for (const Case& c : cases) EXPECT_EQ(shadowed.pixel(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(DropShadowTest, WithoutDistanceTheBackgroundBecomesTransparent)
{
    // A zero or negative distance adds no strips and keeps the size, but the background still
    // turns transparent while the mark stays opaque.
    for (int distance : {0, -3}) {
        const QImage shadowed = AddDropShadow(Month(), distance, kShadow);
        ASSERT_EQ(shadowed.size(), QSize(10, 8)) << distance;
        EXPECT_EQ(qAlpha(shadowed.pixel(0, 0)), 0) << distance;
        EXPECT_EQ(shadowed.pixel(5, 4), kMark) << distance;
    }
}

TEST_F(DropShadowTest, AHugeDistanceIsRefused)
{
    // A distance of kMaxSide, or of the largest int, throws runtime_error instead of giving a
    // picture.
    EXPECT_THROW(AddDropShadow(Month(), CMonthPainter::kMaxSide, kShadow), std::runtime_error);
    EXPECT_THROW(AddDropShadow(Month(), 2147483647, kShadow), std::runtime_error);
}

} // namespace
