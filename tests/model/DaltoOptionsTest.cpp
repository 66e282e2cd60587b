// The program options: defaults, stored form, the screen saver's wait element and
// the load of each field.
#include "model/DaltoOptions.h"
#include "modules/xUtils/XUtils.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Wraps child elements in a root with Version "1", a root the load accepts; other version texts
// are refused in RefusedRootChangesNothing.
std::string Options(const std::string& children)
{
    return "<DaltoOptions Version=\"1\">" + children + "</DaltoOptions>";
}

// The exact text a fresh CDaltoOptions saves: elements follow one another with no whitespace, so
// the comparison is byte for byte, and colours are written as six hex digits without a hash.
const char kDefaultOptions[] =
    "<DaltoOptions Version=\"1\"><EnableWallpaperChanger>True</EnableWallpaperChanger>"
    "<EnableProverbRender>True</EnableProverbRender><EnableCalendarRender>True</EnableCalendarRender>"
    "<EnableEmailChecker>True</EnableEmailChecker><EnableDesktopOptions>True</EnableDesktopOptions>"
    "<HideDesktopIcons>False</HideDesktopIcons><EnableDesktop>True</EnableDesktop>"
    "<IconTextForColor>FFFFFF</IconTextForColor><IconTextBkgColor>0080C0</IconTextBkgColor>"
    "<TransparentIconText>True</TransparentIconText><HideChangerOnRun>True</HideChangerOnRun>"
    "<HideWhenCheckEmail>True</HideWhenCheckEmail><MinimizeAllWhenPreview>True</MinimizeAllWhenPreview>"
    "<ShowFlyHint>True</ShowFlyHint><ScrWaitTime><TimePeriod Amount=\"8\" Unit=\"SECOND\" /></ScrWaitTime>"
    "<ScrTransitionEffectSwitches>111111111111111</ScrTransitionEffectSwitches></DaltoOptions>";

// Moves each stored field off its default, so after a load a field tells whether it was read,
// reset to a default or kept; for example the wait time becomes 3 MINUTE where the default is 8
// SECOND, and HideDesktopIcons becomes true where the default is false.
void Change(CDaltoOptions& options)
{
    options.EnableWallpaperChanger = false;
    options.EnableProverbRender = false;
    options.EnableCalendarRender = false;
    options.EnableEmailChecker = false;
    options.EnableDesktopOptions = false;
    options.HideDesktopIcons = true;
    options.EnableDesktop = false;
    options.IconTextForColor = 0x112233;
    options.IconTextBkgColor = 0x445566;
    options.TransparentIconText = false;
    options.HideChangerOnRun = false;
    options.HideWhenCheckEmail = false;
    options.MinimizeAllWhenPreview = false;
    options.ShowFlyHint = false;
    options.ScrWaitTime.Amount = 3;
    options.ScrWaitTime.Unit.value = CTimeUnit::MINUTE;
    options.ScrTransitionEffectSwitches = "000000000000101";
}

// Renders the wait period as amount and unit word, such as "3 MINUTE", so the cases can compare it
// as text.
std::string WaitTime(const CDaltoOptions& o)
{
    return std::to_string(o.ScrWaitTime.Amount) + " " + o.ScrWaitTime.Unit.ToString();
}

} // namespace

TEST(DaltoOptions, DefaultsAsStored)
{
    const CDaltoOptions options;
    EXPECT_EQ(options.SaveToXMLString(), kDefaultOptions);
    // The colour text lists the value's lowest byte first: 0xC08000 holds 00, 80 and C0 from low
    // byte to high, which the save writes as "0080C0".
    EXPECT_EQ(options.IconTextBkgColor, 0xC08000u);
}

TEST(DaltoOptions, SavedDefaultsRestoreAChangedObject)
{
    CDaltoOptions changed;
    Change(changed);
    CDaltoOptions loaded;
    // Comparing the two saved texts checks every field in one step.
    ASSERT_TRUE(loaded.LoadFromXMLString(changed.SaveToXMLString()));
    EXPECT_EQ(loaded.SaveToXMLString(), changed.SaveToXMLString());

    // Loading the default text over a changed object restores every field because that text names
    // each one; fields a file leaves out would keep their values.
    ASSERT_TRUE(changed.LoadFromXMLString(kDefaultOptions));
    EXPECT_EQ(changed.SaveToXMLString(), kDefaultOptions);
}

TEST(DaltoOptions, CopiesHaveTheirOwnWaitTime)
{
    CDaltoOptions changed;
    Change(changed);
    CDaltoOptions assigned;
    // Assign carries every field across, including the nested wait period.
    assigned.Assign(changed);
    EXPECT_EQ(assigned.SaveToXMLString(), changed.SaveToXMLString());

    CDaltoOptions copy(changed);
    EXPECT_EQ(copy.SaveToXMLString(), changed.SaveToXMLString());
    // This period gives no Unit, so only the amount is checked; the source must keep its amount of
    // 3, so the copy holds its own period instead of sharing it.
    ASSERT_TRUE(copy.LoadFromXMLString(Options("<ScrWaitTime><TimePeriod Amount=\"20\"/></ScrWaitTime>")));
    EXPECT_EQ(copy.ScrWaitTime.Amount, 20);
    EXPECT_EQ(changed.ScrWaitTime.Amount, 3);
    copy.ScrWaitTime.Amount = 40;
    // The save reads the member as it stands at save time, so a direct change to the amount
    // appears in the text.
    EXPECT_NE(copy.SaveToXMLString().find("Amount=\"40\""), std::string::npos);
}

TEST(DaltoOptions, RefusedRootChangesNothing)
{
    // Three refused roots: the root name is matched with case, a missing Version is reported with
    // an empty version text, and Version "01" is refused although "1" loads, so the version is
    // compared as text, not as a number.
    const struct {
        std::string text, error;
    } cases[] = {
        {"<daltooptions Version=\"1\"><ShowFlyHint>False</ShowFlyHint></daltooptions>", "Wrong type of feed in XML."},
        {"<DaltoOptions><ShowFlyHint>False</ShowFlyHint></DaltoOptions>", "Can't load XML of version: "},
        {"<DaltoOptions Version=\"01\"><ShowFlyHint>False</ShowFlyHint></DaltoOptions>",
         "Can't load XML of version: 01"},
    };
    for (const auto& c : cases) {
        CDaltoOptions options;
        EXPECT_FALSE(options.LoadFromXMLString(c.text)) << c.text;
        EXPECT_EQ(options.GetErrMsg(), c.error) << c.text;
        // A refused root changes no field, though each text carries a well-formed ShowFlyHint.
        EXPECT_EQ(options.SaveToXMLString(), kDefaultOptions) << c.text;
    }
}

// Each case loads one stored file into an object moved off its defaults by Change and renders a
// single field as text, so a field that was read, reset or kept gives a different result. Child
// elements are found without regard to case.
TEST(DaltoOptions, FieldsOfAStoredFile)
{
    using Field = std::function<std::string(const CDaltoOptions&)>;
    // Booleans render as T or F. "oops" and "maybe" reset the field to its default, True and
    // False, instead of keeping the changed value; "1", "2" and "TRUE" read as true, and a comment
    // before the text gives the default False.
    const Field changer = [](const CDaltoOptions& o) { return std::string(o.EnableWallpaperChanger ? "T" : "F"); };
    const Field hideIcons = [](const CDaltoOptions& o) { return std::string(o.HideDesktopIcons ? "T" : "F"); };
    // A colour reads with or without a leading hash; an unreadable word such as "red" gives
    // FFFFFF, while an empty element gives the default 0080C0.
    const Field background = [](const CDaltoOptions& o) { return ColorToHexStr(o.IconTextBkgColor); };
    // An empty switches element gives the default; any other text is kept as it stands, shorter or
    // holding other characters, as "1x01" is.
    const Field switches = [](const CDaltoOptions& o) { return o.ScrTransitionEffectSwitches; };
    // The unit word reads in any case. An unreadable Amount turns the whole period into 1 MINUTE,
    // neither the option default 8 SECOND nor the held 3 MINUTE.
    const Field waitTime = WaitTime;
    const struct {
        std::string children;
        Field field;
        std::string expected;
    } cases[] = {
        {"<enablewallpaperchanger>False</enablewallpaperchanger>", changer, "F"},
        {"<EnableWallpaperChanger>oops</EnableWallpaperChanger>", changer, "T"},
        // A field that does not convert takes its default; the later ones still load.
        {"<HideDesktopIcons>maybe</HideDesktopIcons><EnableWallpaperChanger>1</EnableWallpaperChanger>",
         hideIcons, "F"},
        {"<HideDesktopIcons>maybe</HideDesktopIcons><EnableWallpaperChanger>1</EnableWallpaperChanger>",
         changer, "T"},
        {"<HideDesktopIcons>2</HideDesktopIcons>", hideIcons, "T"},
        {"<HideDesktopIcons>TRUE</HideDesktopIcons>", hideIcons, "T"},
        {"<HideDesktopIcons><!-- c -->True</HideDesktopIcons>", hideIcons, "F"},
        {"<IconTextBkgColor>#FF0000</IconTextBkgColor>", background, "FF0000"},
        {"<IconTextBkgColor>red</IconTextBkgColor>", background, "FFFFFF"},
        {"<IconTextBkgColor></IconTextBkgColor>", background, "0080C0"},
        {"<ScrTransitionEffectSwitches></ScrTransitionEffectSwitches>", switches, "111111111111111"},
        {"<ScrTransitionEffectSwitches>101</ScrTransitionEffectSwitches>", switches, "101"},
        {"<scrtransitioneffectswitches>1x01</scrtransitioneffectswitches>", switches, "1x01"},
        {"<ScrWaitTime><TimePeriod Amount=\"30\" Unit=\"second\"/></ScrWaitTime>", waitTime, "30 SECOND"},
        {"<scrwaittime><TimePeriod Amount=\"abc\"/></scrwaittime>", waitTime, "1 MINUTE"},
        // No inner element, one of another name or one with a version: the period stays.
        {"<ScrWaitTime></ScrWaitTime>", waitTime, "3 MINUTE"},
        {"<ScrWaitTime>30</ScrWaitTime>", waitTime, "3 MINUTE"},
        {"<ScrWaitTime><Period Amount=\"30\"/></ScrWaitTime>", waitTime, "3 MINUTE"},
        {"<ScrWaitTime><timeperiod Amount=\"30\"/></ScrWaitTime>", waitTime, "3 MINUTE"},
        {"<ScrWaitTime><TimePeriod Version=\"1\" Amount=\"30\"/></ScrWaitTime>", waitTime, "3 MINUTE"},
        // Only the fields the file lists change.
        {"<ShowFlyHint>True</ShowFlyHint>", changer, "F"},
        {"<ShowFlyHint>True</ShowFlyHint>", waitTime, "3 MINUTE"},
        {"<ShowFlyHint>True</ShowFlyHint>", switches, "000000000000101"},
    };
    for (const auto& c : cases) {
        CDaltoOptions options;
        Change(options);
        // The load returns true in every case, so a field that does not convert does not fail the
        // whole file.
        ASSERT_TRUE(options.LoadFromXMLString(Options(c.children))) << c.children;
        EXPECT_EQ(c.field(options), c.expected) << c.children;
    }
}
