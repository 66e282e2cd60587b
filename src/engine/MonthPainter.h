// The month calendar picture of the wallpaper and of the settings window's
// preview: one month in the chosen font and colours, as a month-calendar
// control shows it.
//
// The picture holds, from the top: a title bar with the month and the year, the
// weekday names over a separating line, six weeks of day numbers (the days of
// the neighbouring months in the trailing colour), optionally a week-number
// column at the left, and optionally a "Today: M/D/YYYY" line at the bottom.
// Today's date can be circled in the grid (and then the today line gets a small
// circle too); the circle is red, as the control draws it, since the options
// have no colour for it. There are no navigation arrows.
//
// As the control did with its default locale: English month and weekday names,
// Sunday the first day of the week, and week numbers counted so that the week
// holding 1 January is week 1 (a week spanning the new year is numbered 1).
//
// Text and shapes are drawn without anti-aliasing, so the picture holds exactly
// the chosen colours and red: an effect that picks one colour as transparent
// (the drop shadow) or weighs pixels by their intensity sees clean areas.
#pragma once

#include "model/CalendarOptions.h"
#include "platform/Color.h"
#include "platform/Font.h"

#include <QDate>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;

// What the month picture looks like. The settings window's preview fills it from
// its controls, the wallpaper from the calendar options (MonthLookOf); the
// options' defaults are MonthLookOf(CCalendarOptions()).
struct TMonthLook {
    TFont Font; // its colour is not used: the colours below are
    double TextScale = 1; // the font drawn this many times larger than at 96 dots per inch
    TColor MonthBkgColor = clBlack;
    TColor TextColor = clBlack;
    TColor TitleBkgColor = clBlack;
    TColor TitleTextColor = clBlack;
    TColor TrailingTextColor = clBlack;
    bool ShowWeekNumber = false;
    bool ShowToday = false;
    bool ShowTodayCircle = false;
};

TMonthLook MonthLookOf(const CCalendarOptions& options);

// The colour of the circle around today's date and before the today line.
constexpr TColor kTodayCircleColor = clRed;

// Where the parts of the picture lie; every size follows from the font.
struct TMonthGeometry {
    QSize Size;
    QRect Title;          // the title bar across the whole width
    QRect WeekdayNames;   // the row of weekday names above the grid
    QRect WeekNumbers;    // the week-number column beside the grid; empty when not shown
    QRect Days;           // the grid: 6 weeks of 7 cells, Sunday first
    QRect TodayLine;      // the "Today:" line; empty when not shown
    int CellWidth = 0;
    int CellHeight = 0;
    int LineWidth = 1;    // of the separating lines and the circles
    int Spacing = 2;      // the gap between the parts

    // The cell of a week (0 to 5) and a weekday (0 Sunday to 6 Saturday).
    QRect Cell(int week, int weekday) const;
};

class CMonthPainter {
public:
    // The largest picture painted, per side and in all; a font that would need
    // more raises std::runtime_error, before anything is allocated.
    static constexpr int kMaxSide = 8192;
    static constexpr int kMaxPixels = 4096 * 4096;

    // Measures the picture for the look. Raises std::runtime_error when it would
    // be larger than the limits above, or when there is no QGuiApplication (the
    // fonts need one).
    explicit CMonthPainter(const TMonthLook& look);

    const TMonthGeometry& Geometry() const { return m_geometry; }
    QSize Size() const { return m_geometry.Size; }

    // The month of today, with today marked as the look says: an opaque picture
    // (Format_ARGB32) of Size(). Raises std::invalid_argument for an invalid
    // date, std::runtime_error when the picture cannot be allocated.
    QImage Paint(const QDate& today) const;

    // The first day of the grid for a month: the Sunday on or before the 1st.
    static QDate FirstDayShown(const QDate& dayInMonth);
    // The number of the week that ends on the Saturday given: week 1 holds
    // 1 January of that Saturday's year.
    static int WeekNumber(const QDate& saturday);

private:
    void Measure();
    void PaintTitle(QPainter& painter, const QDate& today) const;
    void PaintWeekdayNames(QPainter& painter) const;
    void PaintWeeks(QPainter& painter, const QDate& today) const;
    void PaintTodayLine(QPainter& painter, const QDate& today) const;
    void PaintCircle(QPainter& painter, const QRect& box) const;

    TMonthLook m_look;
    QFont m_font;       // day numbers, weekday names, week numbers
    QFont m_boldFont;   // the title and the today line
    TMonthGeometry m_geometry;
};

// The month picture with a drop shadow, as the calendar's SHADOW effect lays it
// onto a wallpaper: the picture grows by distance to the right and downwards,
// the shadow fills the new area below and right of it, and the distance-wide
// strips at the top right and bottom left keep the key colour RGB(0, 0, 15).
// The colour of the bottom-left pixel then marks what is transparent: every
// pixel of that colour gets alpha 0, all others alpha 255. With distance 0 that
// pixel is the month's own background, which then lets the wallpaper through.
// A negative distance counts as 0. Raises std::runtime_error when the grown
// picture would exceed CMonthPainter's limits.
QImage AddDropShadow(const QImage& month, int distance, TColor shadowColor);

// The key colour of the strips beside the shadow.
constexpr TColor kShadowKeyColor = RGBToColor(0, 0, 15);
