/*
 * Holds the month calendar's look and placement: font, colours, week-number and today flags,
 * position, margins and the nested calendar effect. The constructor sets every field from the
 * defaults listed in DescribeFields. Copy construction and assignment both go through Assign,
 * which copies each field and hands the effect to its own Assign.
 */
#include "model/CalendarOptions.h"

// The whole font (face, size, styles and colour) is kept as one text value.
const char CCalendarOptions::kDefaultTextFont[] = "\"MS Sans Serif\", 8, [], [clBlack]";

CCalendarOptions::CCalendarOptions() : AXMLFieldSerializable("CalendarOptions", EVersionRule::Required)
{
    SetDefaults();
}

// Delegating to the default constructor gives every field a default before Assign overwrites it.
CCalendarOptions::CCalendarOptions(const CCalendarOptions& other) : CCalendarOptions()
{
    Assign(other);
}

CCalendarOptions& CCalendarOptions::operator=(const CCalendarOptions& other)
{
    // Self-assignment is caught by the check at the top of Assign.
    Assign(other);
    return *this;
}

void CCalendarOptions::SetDefaults() { SetFieldDefaults(); }

void CCalendarOptions::Assign(const CCalendarOptions& other)
{
    if (&other == this) return;
    TextFont = other.TextFont;
    MonthBkgColor = other.MonthBkgColor;
    TextColor = other.TextColor;
    TitleBkgColor = other.TitleBkgColor;
    TitleTextColor = other.TitleTextColor;
    TrailingTextColor = other.TrailingTextColor;
    ShowWeekNumber = other.ShowWeekNumber;
    ShowToday = other.ShowToday;
    ShowTodayCircle = other.ShowTodayCircle;
    Position = other.Position;
    Margin = other.Margin;
    ReservedBottomMargin = other.ReservedBottomMargin;
    CalendarEffect.Assign(other.CalendarEffect);
}

void CCalendarOptions::DescribeFields(CXMLFields& fields)
{
    // Each entry pairs a field with its default: a yellow month background, a title background of
    // RGB(0, 0, 128), grey trailing days, the right-bottom position, and margins of 6 and 34.
    fields.Font("TextFont", TextFont, kDefaultTextFont)
        .Color("MonthBkgColor", MonthBkgColor, RGBToColor(255, 255, 0))
        .Color("TextColor", TextColor, clBlack)
        .Color("TitleBkgColor", TitleBkgColor, RGBToColor(0, 0, 128))
        .Color("TitleTextColor", TitleTextColor, clWhite)
        .Color("TrailingTextColor", TrailingTextColor, RGBToColor(192, 192, 192))
        .Bool("ShowWeekNumber", ShowWeekNumber, false)
        .Bool("ShowToday", ShowToday, true)
        .Bool("ShowTodayCircle", ShowTodayCircle, true)
        .Enum("Position", Position, CSquarePosition::RIGHTBOTTOM)
        .Int("Margin", Margin, 6)
        .Int("ReservedBottomMargin", ReservedBottomMargin, 34)
        .Nested("CalendarEffect", CalendarEffect, [this] { CalendarEffect.SetDefaults(); });
}
