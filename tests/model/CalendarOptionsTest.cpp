// The calendar options: defaults, stored form and the load of each field.
#include "model/CalendarOptions.h"
#include "modules/xUtils/XUtils.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Wraps child elements in the only root the loader accepts, an exact CalendarOptions tag with
// Version "1", so each case in FieldsOfAStoredFile names just the fields it tests.
std::string Options(const std::string& children)
{
    return "<CalendarOptions Version=\"1\">" + children + "</CalendarOptions>";
}

// The exact text a default-constructed object saves: fields in this fixed order, colors as six hex
// digits, booleans as True and False, and the effect as attributes of nested elements.
// Whole-string comparisons make any change to order, spelling or a default fail DefaultsAsStored
// and RoundTripAndAssign.
const char kDefaultOptions[] =
    "<CalendarOptions Version=\"1\"><TextFont>&quot;MS Sans Serif&quot;, 8, [], [clBlack]</TextFont>"
    "<MonthBkgColor>FFFF00</MonthBkgColor><TextColor>000000</TextColor><TitleBkgColor>000080</TitleBkgColor>"
    "<TitleTextColor>FFFFFF</TitleTextColor><TrailingTextColor>C0C0C0</TrailingTextColor>"
    "<ShowWeekNumber>False</ShowWeekNumber><ShowToday>True</ShowToday><ShowTodayCircle>True</ShowTodayCircle>"
    "<Position>RIGHTBOTTOM</Position><Margin>6</Margin><ReservedBottomMargin>34</ReservedBottomMargin>"
    "<CalendarEffect Type=\"BLEND\"><ShadowEffect ShadowDistance=\"2\" ShadowColor=\"000000\" />"
    "<BlendEffect Alpha=\"180\" Transparent=\"False\" /></CalendarEffect></CalendarOptions>";

// Every field away from its default, as the Calendar page could leave it.
void Change(CCalendarOptions& options)
{
    // The font differs from the default in name, size, style and color, so losing any one part of
    // it shows in the round trip.
    options.TextFont = TFont{"Arial", 10, TFontStyle::fsBold | TFontStyle::fsStrikeout, clNavy};
    options.MonthBkgColor = 0x010203;
    options.TextColor = 0x040506;
    options.TitleBkgColor = 0x070809;
    options.TitleTextColor = 0x0A0B0C;
    options.TrailingTextColor = 0x0D0E0F;
    options.ShowWeekNumber = true;
    options.ShowToday = false;
    options.ShowTodayCircle = false;
    options.Position.value = CSquarePosition::CENTER;
    options.Margin = 12;
    options.ReservedBottomMargin = 40;
    // The effect type and Alpha 99 differ from the saved defaults BLEND and 180;
    // FieldsOfAStoredFile uses them as markers, so an effect that refuses its XML leaves "SHADOW
    // 99".
    options.CalendarEffect.Type = CCalendarEffect::SHADOW;
    options.CalendarEffect.ShadowEffect.ShadowDistance = 5;
    options.CalendarEffect.BlendEffect.Alpha = 99;
    options.CalendarEffect.BlendEffect.Transparent = true;
}

// Renders a color in the same six-digit hex form the stored file uses, so expectations can be
// written as stored text.
std::string Hex(TColor color) { return ColorToHexStr(color); }

} // namespace

TEST(CalendarOptions, DefaultsAsStored)
{
    const CCalendarOptions options;
    EXPECT_EQ(options.SaveToXMLString(), kDefaultOptions);
    // The font is also compared as a value, since the saved string shows it only in text form.
    EXPECT_EQ(options.TextFont, (TFont{"MS Sans Serif", 8, TFontStyles(), clBlack}));
}

TEST(CalendarOptions, RoundTripAndAssign)
{
    CCalendarOptions changed;
    Change(changed);
    CCalendarOptions loaded;
    // Loading into a default object proves every changed field is written and read back; equal
    // saved strings cover all fields at once.
    ASSERT_TRUE(loaded.LoadFromXMLString(changed.SaveToXMLString()));
    EXPECT_EQ(loaded.SaveToXMLString(), changed.SaveToXMLString());
    EXPECT_EQ(loaded.TextFont, changed.TextFont);

    CCalendarOptions assigned;
    assigned.Assign(changed);
    EXPECT_EQ(assigned.SaveToXMLString(), changed.SaveToXMLString());
    // Assigning a default object must reset every field, not just copy fields that differ.
    assigned.Assign(CCalendarOptions());
    EXPECT_EQ(assigned.SaveToXMLString(), kDefaultOptions);

    // kDefaultOptions names every field, so loading it over a changed object must overwrite them
    // all.
    ASSERT_TRUE(changed.LoadFromXMLString(kDefaultOptions));
    EXPECT_EQ(changed.SaveToXMLString(), kDefaultOptions);
}

TEST(CalendarOptions, RefusedRootChangesNothing)
{
    const struct {
        std::string text, error;
    } cases[] = {
        {"<CalendarOptions Version=\"2\"><Margin>1</Margin></CalendarOptions>", "Can't load XML of version: 2"},
        {"<CalendarOptions><Margin>1</Margin></CalendarOptions>", "Can't load XML of version: "},
        {"<calendaroptions Version=\"1\"><Margin>1</Margin></calendaroptions>", "Wrong type of feed in XML."},
    };
    // Each refused root must return false, set its message and leave the changed fields as they
    // were; with no Version attribute the message ends after "version: " with nothing following.
    for (const auto& c : cases) {
        CCalendarOptions options;
        Change(options);
        const std::string before = options.SaveToXMLString();
        EXPECT_FALSE(options.LoadFromXMLString(c.text)) << c.text;
        EXPECT_EQ(options.GetErrMsg(), c.error) << c.text;
        EXPECT_EQ(options.SaveToXMLString(), before) << c.text;
    }
}

TEST(CalendarOptions, FieldsOfAStoredFile)
{
    using Field = std::function<std::string(const CCalendarOptions&)>;
    // Each Field renders one member as text, so members of different types share one case table.
    const Field margin = [](const CCalendarOptions& o) { return std::to_string(o.Margin); };
    const Field reserved = [](const CCalendarOptions& o) { return std::to_string(o.ReservedBottomMargin); };
    const Field position = [](const CCalendarOptions& o) { return o.Position.ToString(); };
    const Field font = [](const CCalendarOptions& o) { return FontToString(o.TextFont, true); };
    const Field month = [](const CCalendarOptions& o) { return Hex(o.MonthBkgColor); };
    const Field trailing = [](const CCalendarOptions& o) { return Hex(o.TrailingTextColor); };
    const Field weekNumber = [](const CCalendarOptions& o) { return std::string(o.ShowWeekNumber ? "T" : "F"); };
    const Field effect = [](const CCalendarOptions& o) {
        return CCalendarEffect::TypeToString(o.CalendarEffect.Type) + " " +
               std::to_string(o.CalendarEffect.BlendEffect.Alpha);
    };
    // Every case loads into an object set by Change, so the expected text shows which rule
    // applies. Bad or empty Margin text gives the default 6 rather than 12, an unknown Position
    // keeps CENTER while an empty one gives RIGHTBOTTOM, and an unreadable ShowWeekNumber gives
    // false. Element names match in any case except CalendarEffect. An effect with no Type gives
    // NONE but keeps Alpha 99.
    const struct {
        std::string children;
        Field field;
        std::string expected;
    } cases[] = {
        {"<Margin>abc</Margin>", margin, "6"},
        {"<Margin></Margin>", margin, "6"},
        {"<margin>-3</margin>", margin, "-3"},
        {"<RESERVEDBOTTOMMARGIN>0</RESERVEDBOTTOMMARGIN>", reserved, "0"},
        {"<Position>NOWHERE</Position>", position, "CENTER"},
        {"<Position/>", position, "RIGHTBOTTOM"},
        {"<POSITION>lefttop</POSITION>", position, "LEFTTOP"},
        {"<TextFont/>", font, "\"MS Sans Serif\", 8, [], [clBlack]"},
        {"<textfont>\"Tahoma\", 9, [Italic], [clMaroon]</textfont>", font, "\"Tahoma\", 9, [Italic], [clMaroon]"},
        {"<MonthBkgColor></MonthBkgColor>", month, "FFFF00"},
        {"<MonthBkgColor>ABCDE</MonthBkgColor>", month, "FFFFFF"},
        {"<monthbkgcolor>#123456</monthbkgcolor>", month, "123456"},
        {"<TrailingTextColor/>", trailing, "C0C0C0"},
        {"<ShowWeekNumber>perhaps</ShowWeekNumber>", weekNumber, "F"},
        {"<ShowWeekNumber>TRUE</ShowWeekNumber>", weekNumber, "T"},
        // The effect refuses a version but the options still load.
        {"<CalendarEffect Version=\"1\" Type=\"NONE\"/><Margin>2</Margin>", effect, "SHADOW 99"},
        {"<CalendarEffect Version=\"1\" Type=\"NONE\"/><Margin>2</Margin>", margin, "2"},
        // Found in another case, but refused by the effect itself.
        {"<calendareffect Type=\"BLEND\"><BlendEffect Alpha=\"50\"/></calendareffect>", effect, "SHADOW 99"},
        {"<CalendarEffect Type=\"blend\"><BlendEffect Alpha=\"50\"/></CalendarEffect>", effect, "BLEND 50"},
        {"<CalendarEffect/>", effect, "NONE 99"},
        // Absent fields keep what the object held.
        {"<Other/>", margin, "12"},
    };
    // A fresh object for each case, so one case's load cannot feed the next.
    for (const auto& c : cases) {
        CCalendarOptions options;
        Change(options);
        // Loading succeeds in every case: bad text affects only its own field, never the result.
        ASSERT_TRUE(options.LoadFromXMLString(Options(c.children))) << c.children;
        EXPECT_EQ(c.field(options), c.expected) << c.children;
    }
}

TEST(CalendarOptions, SecondLoadKeepsWhatItsFileLacks)
{
    CCalendarOptions options;
    // The second load names only ShowToday, so Margin 20 from the first must survive: a load
    // changes the fields present and leaves absent ones alone.
    ASSERT_TRUE(options.LoadFromXMLString(Options("<Margin>20</Margin><ShowToday>False</ShowToday>")));
    ASSERT_TRUE(options.LoadFromXMLString(Options("<ShowToday>True</ShowToday>")));
    EXPECT_EQ(options.Margin, 20);
    EXPECT_TRUE(options.ShowToday);
}
