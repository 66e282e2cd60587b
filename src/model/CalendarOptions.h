// How the month calendar looks on the wallpaper: font, colours, what it shows,
// where it goes and the effect it is laid on with.
#pragma once

#include "model/CalendarEffect.h"
#include "model/SquarePosition.h"
#include "model/XMLFieldSerializable.h"
#include "platform/Color.h"
#include "platform/Font.h"

#include <cstdint>

class CCalendarOptions : public AXMLFieldSerializable {
public:
    CCalendarOptions();
    CCalendarOptions(const CCalendarOptions& other);
    CCalendarOptions& operator=(const CCalendarOptions& other);
    ~CCalendarOptions() override = default;

    void SetDefaults();
    void Assign(const CCalendarOptions& other);

    static const char kDefaultTextFont[];

    TFont TextFont;
    TColor MonthBkgColor;
    TColor TextColor;
    TColor TitleBkgColor;
    TColor TitleTextColor;
    TColor TrailingTextColor;
    bool ShowWeekNumber;
    bool ShowToday;
    bool ShowTodayCircle;
    CSquarePosition Position;
    int32_t Margin;
    int32_t ReservedBottomMargin;
    CCalendarEffect CalendarEffect;

protected:
    void DescribeFields(CXMLFields& fields) override;
};
