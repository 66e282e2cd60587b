/*
 * Converts colours to text and back through a single name table. ColorToString gives the first
 * table name with the colour's value, or "$" followed by eight upper-case hexadecimal digits. The
 * readers accept a table name in any ASCII letter case, or else an integer through TryStrToInt or
 * StrToInt. Those take the "$" form, so any text written here reads back to the same colour.
 */
#include "platform/Color.h"

#include "platform/Conversions.h"

#include <cstdio>

namespace platform {

namespace {

struct ColorName {
    TColor color;
    const char* name;
};

// The one table of names, read in both directions.
constexpr ColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

} // namespace

std::string ColorToString(TColor color)
{
    // The table is searched in order, so if two names share a value, the earlier one is written.
    for (const ColorName& entry : kColorNames)
        if (entry.color == color) return entry.name;
    char text[10];
    // Ten bytes hold "$", eight digits and the terminator; the value 0x123456, matching no name,
    // gives "$00123456".
    std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(color));
    return text;
}

namespace {

const ColorName* FindColorName(const std::string& text)
{
    // SameText compares ASCII letters without regard to case, so "CLRED" finds clRed.
    for (const ColorName& entry : kColorNames)
        if (SameText(text, entry.name)) return &entry;
    return nullptr;
}

} // namespace

bool TryStringToColor(const std::string& text, TColor& color)
{
    if (const ColorName* entry = FindColorName(text)) {
        color = entry->color;
        return true;
    }
    int32_t value = 0;
    // A failed read returns false and leaves color unchanged.
    if (!TryStrToInt(text, value)) return false;
    color = static_cast<TColor>(value);
    return true;
}

TColor StringToColor(const std::string& text)
{
    if (const ColorName* entry = FindColorName(text)) return entry->color;
    // Unreadable text makes StrToInt throw ConvertError.
    return static_cast<TColor>(StrToInt(text));
}

} // namespace platform
