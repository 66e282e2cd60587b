/*
 * Measures a month-calendar picture once, when the painter is built, and then paints one month per
 * Paint call onto an opaque ARGB32 image. The constructor sets up the two fonts, and Measure turns
 * the font's line height into every rectangle of m_geometry. Paint fills the background and then
 * draws the title, the weekday names, the weeks and the optional today line in that order, each
 * part reading only m_geometry and m_look. AddDropShadow works on a picture that has already been
 * painted: it grows the picture and turns one key colour into transparency.
 */
#include "engine/MonthPainter.h"

#include "engine/FontConvert.h"

#include "modules/gr32/Font32.h"

#include <QColor>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

// Indexed by month() - 1, so month 1 is "January".
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
// Indexed by weekday column, with column 0 being Sunday; FirstDayShown and Cell use the same
// order.
const char* const kWeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr int kWeeks = 6;
constexpr int kDaysPerWeek = 7;

// The texts the title and the today line are measured by: the widest a month
// name or a date can make them.
const char kWidestYear[] = " 0000";
const char kWidestTodayText[] = "Today: 00/00/0000";



QColor ToQColor(TColor color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// Takes 64-bit sizes so that Measure's sums and the product here cannot overflow before the limits
// are tested. For example, 8192 x 8192 passes both side tests, but its 67,108,864 pixels exceed
// kMaxPixels (16,777,216), so it throws.
void CheckPictureSize(int64_t width, int64_t height)
{
    if (width <= CMonthPainter::kMaxSide && height <= CMonthPainter::kMaxSide
        && width * height <= CMonthPainter::kMaxPixels) {
        return;
    }
    throw std::runtime_error("The month picture would be too large: " + std::to_string(width) + " x "
                             + std::to_string(height) + " pixels.");
}

QImage NewPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    // QImage gives a null image when it cannot allocate its pixels, so a failed allocation
    // surfaces here as an exception rather than as an empty picture.
    if (picture.isNull()) throw std::runtime_error("Out of memory for the month picture.");
    return picture;
}

QString TitleText(const QDate& day)
{
    // Needs a valid date: an invalid QDate reports month 0, which would index before the table.
    return QString::fromLatin1(kMonthNames[day.month() - 1]) + QLatin1Char(' ') + QString::number(day.year());
}

QString TodayText(const QDate& today)
{
    return QStringLiteral("Today: %1/%2/%3").arg(today.month()).arg(today.day()).arg(today.year());
}

// Returns the largest advance among texts[0..count), each followed by suffix, or 0 when count is
// 0.
int64_t WidestAdvance(const QFontMetrics& metrics, const char* const* texts, int count, const char* suffix)
{
    int64_t widest = 0;
    for (int i = 0; i < count; ++i) {
        widest = std::max<int64_t>(widest, metrics.horizontalAdvance(QString::fromLatin1(texts[i])
                                                                     + QString::fromLatin1(suffix)));
    }
    return widest;
}

} // namespace

// TextScale is not copied from the options, so it stays at its default of 1.
TMonthLook MonthLookOf(const CCalendarOptions& options)
{
    TMonthLook look;
    look.Font = options.TextFont;
    look.MonthBkgColor = options.MonthBkgColor;
    look.TextColor = options.TextColor;
    look.TitleBkgColor = options.TitleBkgColor;
    look.TitleTextColor = options.TitleTextColor;
    look.TrailingTextColor = options.TrailingTextColor;
    look.ShowWeekNumber = options.ShowWeekNumber;
    look.ShowToday = options.ShowToday;
    look.ShowTodayCircle = options.ShowTodayCircle;
    return look;
}

QRect TMonthGeometry::Cell(int week, int weekday) const
{
    // For example, with CellWidth 30 and CellHeight 20, week 2 and weekday 3 start 90 pixels right
    // of and 40 pixels below the grid's top left.
    return QRect(Days.left() + weekday * CellWidth, Days.top() + week * CellHeight, CellWidth, CellHeight);
}

CMonthPainter::CMonthPainter(const TMonthLook& look) : m_look(look)
{
    if (!HaveGuiApplication()) {
        throw std::runtime_error("The month calendar needs a QGuiApplication for its fonts.");
    }
    // The fonts must be ready before Measure runs, because every measure comes from their metrics.
    // NoAntialias is set before the copy, so the bold font inherits it.
    m_font = ToQFont(m_look.Font, m_look.TextScale);
    m_font.setStyleStrategy(QFont::NoAntialias);
    m_boldFont = m_font;
    m_boldFont.setBold(true);
    Measure();
}

// Every measure derives from the font's line height; the sums run in 64 bits,
// since the font may be as large as the font conversion allows.
void CMonthPainter::Measure()
{
    // Measures against the same device whose resolution Paint gives the picture, so the text drawn
    // later matches these sizes.
    const QFontMetrics metrics(m_font, &MeasuringDevice());
    const QFontMetrics boldMetrics(m_boldFont, &MeasuringDevice());

    const int64_t lineHeight = metrics.height();
    // For example, a line height of 18 gives spacing 3, line width 1 and side 6; a line height of
    // 30 gives spacing 5 and line width 2.
    const int64_t spacing = std::max<int64_t>(2, lineHeight / 6);
    const int64_t lineWidth = std::max<int64_t>(1, lineHeight / 13);
    const int64_t side = 2 * spacing;

    const char* const twoDigits[] = {"00"};
    const int64_t digitsWidth = WidestAdvance(metrics, twoDigits, 1, "");
    // A cell is wide enough for the widest weekday name or two digits, whichever is wider, plus a
    // gap on each side.
    const int64_t cellWidth =
        std::max(WidestAdvance(metrics, kWeekdayNames, kDaysPerWeek, ""), digitsWidth) + 2 * spacing;
    const int64_t cellHeight = lineHeight + spacing;

    // The week numbers, a gap, a vertical line and a gap before the grid.
    const int64_t weekNumbersWidth = m_look.ShowWeekNumber ? digitsWidth + 2 * spacing : 0;
    const int64_t beforeGrid = m_look.ShowWeekNumber ? weekNumbersWidth + lineWidth + spacing : 0;
    const int64_t gridWidth = kDaysPerWeek * cellWidth;
    const int64_t gridBlockWidth = beforeGrid + gridWidth;

    // The title keeps a cell's width free at both ends, where the control has its
    // navigation arrows.
    const int64_t titleWidth = WidestAdvance(boldMetrics, kMonthNames, 12, kWidestYear) + 2 * cellWidth;
    const char* const todayText[] = {kWidestTodayText};
    const int64_t todayMarkWidth = m_look.ShowTodayCircle ? cellWidth + spacing : 0;
    // The mark before the today text is one cell wide plus a gap, matching where PaintTodayLine
    // starts the text.
    const int64_t todayWidth = m_look.ShowToday ? todayMarkWidth + WidestAdvance(boldMetrics, todayText, 1, "") : 0;
    // Whichever of the grid block, the title or the today line is widest sets the content width;
    // the narrower parts are placed inside it.
    const int64_t contentWidth = std::max({gridBlockWidth, titleWidth, todayWidth});
    const int64_t width = side + contentWidth + side;

    const int64_t titleHeight = 2 * int64_t(boldMetrics.height());
    const int64_t namesTop = titleHeight + spacing;
    // The weeks start below the names row, the separating line and a gap. With line height 18,
    // bold height 18 and spacing 3, this gives title 36, names 39, weeks 64 to 190, and a height
    // of 217 with the today line or 193 without it.
    const int64_t weeksTop = namesTop + cellHeight + lineWidth + spacing;
    const int64_t weeksBottom = weeksTop + kWeeks * cellHeight;
    const int64_t todayTop = weeksBottom + spacing;
    const int64_t height = (m_look.ShowToday ? todayTop + cellHeight : weeksBottom) + spacing;

    // Checked before any 64-bit value is narrowed to int below.
    CheckPictureSize(width, height);

    // Within the limits every measure fits an int.
    const int blockLeft = int(side + (contentWidth - gridBlockWidth) / 2);
    const int gridLeft = int(blockLeft + beforeGrid);
    TMonthGeometry& g = m_geometry;
    g.Size = QSize(int(width), int(height));
    g.CellWidth = int(cellWidth);
    g.CellHeight = int(cellHeight);
    g.LineWidth = int(lineWidth);
    g.Spacing = int(spacing);
    g.Title = QRect(0, 0, int(width), int(titleHeight));
    g.WeekdayNames = QRect(gridLeft, int(namesTop), int(gridWidth), int(cellHeight));
    g.Days = QRect(gridLeft, int(weeksTop), int(gridWidth), int(kWeeks * cellHeight));
    g.WeekNumbers = m_look.ShowWeekNumber
                        ? QRect(blockLeft, int(weeksTop), int(weekNumbersWidth), int(kWeeks * cellHeight))
                        : QRect();
    if (m_look.ShowToday) {
        // Left-aligned under the grid, moved left where the text would not fit.
        const int64_t left = std::min<int64_t>(blockLeft, side + contentWidth - todayWidth);
        g.TodayLine = QRect(int(left), int(todayTop), int(todayWidth), int(cellHeight));
    } else {
        g.TodayLine = QRect();
    }
}

QDate CMonthPainter::FirstDayShown(const QDate& dayInMonth)
{
    const QDate first(dayInMonth.year(), dayInMonth.month(), 1);
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so % 7 gives how many days to step back. A 1st
    // on a Wednesday (3) steps back 3 days; a 1st on a Sunday does not move. Six weeks of 42 days
    // always cover the month, since at most 6 leading days plus 31 days come to 37.
    return first.addDays(-(first.dayOfWeek() % kDaysPerWeek)); // Qt counts Sunday as 7
}

int CMonthPainter::WeekNumber(const QDate& saturday)
{
    const QDate newYear(saturday.year(), 1, 1);
    // Counts the days since the Sunday on or before 1 January. If 1 January falls on a Thursday
    // (offset 4), the first Saturday, day 3, gives (2 + 4) / 7 + 1 = 1, and the next Saturday, day
    // 10, gives (9 + 4) / 7 + 1 = 2.
    return (saturday.dayOfYear() - 1 + newYear.dayOfWeek() % kDaysPerWeek) / kDaysPerWeek + 1;
}

QImage CMonthPainter::Paint(const QDate& today) const
{
    if (!today.isValid()) throw std::invalid_argument("The month picture needs a valid date.");
    QImage picture = NewPicture(m_geometry.Size.width(), m_geometry.Size.height());
    // QPainter sizes fonts on a QImage from its dots per meter, so these must equal the measuring
    // device's resolution or the text would not fit the measured cells.
    picture.setDotsPerMeterX(MeasuringDevice().dotsPerMeterX());
    picture.setDotsPerMeterY(MeasuringDevice().dotsPerMeterY());
    picture.fill(ToQColor(m_look.MonthBkgColor));

    QPainter painter(&picture);
    // Together with the fonts' NoAntialias strategy, this keeps every edge free of blended pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    PaintTitle(painter, today);
    PaintWeekdayNames(painter);
    PaintWeeks(painter, today);
    if (m_look.ShowToday) PaintTodayLine(painter, today);
    painter.end();
    return picture;
}

void CMonthPainter::PaintTitle(QPainter& painter, const QDate& today) const
{
    painter.fillRect(m_geometry.Title, ToQColor(m_look.TitleBkgColor));
    painter.setFont(m_boldFont);
    painter.setPen(ToQColor(m_look.TitleTextColor));
    painter.drawText(m_geometry.Title, Qt::AlignCenter, TitleText(today));
}

void CMonthPainter::PaintWeekdayNames(QPainter& painter) const
{
    const TMonthGeometry& g = m_geometry;
    painter.setFont(m_font);
    // The weekday names, their separating line, the week numbers and their line all take the
    // title's background colour.
    painter.setPen(ToQColor(m_look.TitleBkgColor));
    for (int weekday = 0; weekday < kDaysPerWeek; ++weekday) {
        const QRect cell(g.WeekdayNames.left() + weekday * g.CellWidth, g.WeekdayNames.top(), g.CellWidth,
                         g.CellHeight);
        painter.drawText(cell, Qt::AlignCenter, QString::fromLatin1(kWeekdayNames[weekday]));
    }
    // The line sits directly below the names row and spans only the grid; Measure reserved its
    // width plus a gap above the weeks.
    const int lineTop = g.WeekdayNames.top() + g.WeekdayNames.height();
    painter.fillRect(QRect(g.Days.left(), lineTop, g.Days.width(), g.LineWidth), ToQColor(m_look.TitleBkgColor));
}

void CMonthPainter::PaintWeeks(QPainter& painter, const QDate& today) const
{
    const TMonthGeometry& g = m_geometry;
    const QDate firstShown = FirstDayShown(today);
    painter.setFont(m_font);
    for (int week = 0; week < kWeeks; ++week) {
        for (int weekday = 0; weekday < kDaysPerWeek; ++weekday) {
            const QDate day = firstShown.addDays(week * kDaysPerWeek + weekday);
            // Comparing only the month is enough, because the 42 days shown hold at most the end
            // of the previous month and the start of the next, neither with this month's number.
            const bool inMonth = day.month() == today.month();
            painter.setPen(ToQColor(inMonth ? m_look.TextColor : m_look.TrailingTextColor));
            painter.drawText(g.Cell(week, weekday), Qt::AlignCenter, QString::number(day.day()));
            // Drawn after the number so the circle lies over it.
            if (day == today && m_look.ShowTodayCircle) PaintCircle(painter, g.Cell(week, weekday));
        }
    }
    // WeekNumbers is an empty rect in this case, so nothing below may run.
    if (!m_look.ShowWeekNumber) return;

    painter.setPen(ToQColor(m_look.TitleBkgColor));
    for (int week = 0; week < kWeeks; ++week) {
        const QRect cell(g.WeekNumbers.left(), g.Days.top() + week * g.CellHeight, g.WeekNumbers.width(),
                         g.CellHeight);
        // Each row is numbered by its Saturday, the seventh cell of the row.
        const QDate saturday = firstShown.addDays(week * kDaysPerWeek + kDaysPerWeek - 1);
        painter.drawText(cell, Qt::AlignCenter, QString::number(WeekNumber(saturday)));
    }
    // A vertical line just right of the week-number column, in the lineWidth that Measure reserved
    // before its gap.
    const int lineLeft = g.WeekNumbers.left() + g.WeekNumbers.width();
    painter.fillRect(QRect(lineLeft, g.Days.top(), g.LineWidth, g.Days.height()), ToQColor(m_look.TitleBkgColor));
}

void CMonthPainter::PaintTodayLine(QPainter& painter, const QDate& today) const
{
    const TMonthGeometry& g = m_geometry;
    QRect text = g.TodayLine;
    if (m_look.ShowTodayCircle) {
        const QRect mark(text.left(), text.top(), g.CellWidth, g.CellHeight);
        PaintCircle(painter, mark);
        // The text starts one cell and one gap past the mark, matching todayMarkWidth in Measure.
        text.setLeft(mark.left() + g.CellWidth + g.Spacing);
    }
    painter.setFont(m_boldFont);
    painter.setPen(ToQColor(m_look.TextColor));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, TodayText(today));
}

// An ellipse inside the box, its stroke wholly within it.
void CMonthPainter::PaintCircle(QPainter& painter, const QRect& box) const
{
    const int lineWidth = m_geometry.LineWidth;
    // A pen centred on the outline would reach half its width outside the box, so the ellipse is
    // inset by that half. For example, line width 3 insets it by 1 at the top and left and by 2 at
    // the right and bottom.
    const int inset = lineWidth / 2;
    // Saving and restoring the painter leaves the caller's pen and brush as they were for the text
    // drawn afterwards.
    painter.save();
    painter.setPen(QPen(ToQColor(kTodayCircleColor), lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(inset, inset, -inset - 1, -inset - 1));
    painter.restore();
}

QImage AddDropShadow(const QImage& month, int distance, TColor shadowColor)
{
    // A negative distance counts as 0. The size check runs before the null test, and a null month
    // (0 x 0) passes it and returns a null image.
    const int64_t shift = std::max(0, distance);
    const int64_t width = month.width() + shift;
    const int64_t height = month.height() + shift;
    CheckPictureSize(width, height);
    if (month.isNull()) return QImage();

    QImage result = NewPicture(int(width), int(height));
    result.fill(ToQColor(kShadowKeyColor));
    QPainter painter(&result);
    // Source mode writes the pixels as given instead of blending them over the key colour.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The shadow is the month's rectangle moved by shift. The month drawn over it at the origin
    // leaves the shadow visible only in the strips to the right and below.
    painter.fillRect(QRect(int(shift), int(shift), month.width(), month.height()), ToQColor(shadowColor));
    painter.drawImage(0, 0, month.convertToFormat(QImage::Format_ARGB32));
    painter.end();

    const QRgb transparent = result.pixel(0, result.height() - 1) & RGB_MASK;
    for (int y = 0; y < result.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb rgb = line[x] & RGB_MASK;
            // Every pixel with the bottom-left pixel's RGB becomes fully transparent, including
            // any pixel of the month itself with that colour; all other pixels become opaque.
            line[x] = rgb == transparent ? rgb : rgb | ~RGB_MASK;
        }
    }
    return result;
}
