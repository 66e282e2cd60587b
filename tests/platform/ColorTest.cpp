/*
 * Tests the conversion of colours to and from text and the small colour and font helpers. Each
 * named colour must convert both ways and be read back in any letter case; other values are
 * written as $ and eight hex digits; any other text is read as an integer, and text that is
 * neither raises ConvertError, while the Try form returns false and leaves its target alone. The
 * last tests check the byte order of colour parts, font style sets and the default font.
 */
#include "platform/Color.h"
#include "platform/Conversions.h"
#include "platform/Font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NamedColor {
    const char* name;
    TColor value;
};

// Values written out, not taken from the constants, so a wrong constant shows.
const std::vector<NamedColor> kNamedColors = {
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000},
    {"clOlive", 0x008080}, {"clNavy", 0x800000}, {"clPurple", 0x800080},
    {"clTeal", 0x808000}, {"clGray", 0x808080}, {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clScrollBar", 0x80000000}, {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002}, {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004}, {"clWindow", 0x80000005}, {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007}, {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009}, {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B}, {"clAppWorkSpace", 0x8000000C},
    {"clHighlight", 0x8000000D}, {"clHighlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F}, {"clBtnShadow", 0x80000010}, {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012}, {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014}, {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016}, {"clInfoText", 0x80000017}, {"clInfoBk", 0x80000018},
    {"clHotLight", 0x8000001A}, {"clGradientActiveCaption", 0x8000001B},
    {"clGradientInactiveCaption", 0x8000001C}, {"clMenuHighlight", 0x8000001D},
    {"clMenuBar", 0x8000001E}, {"clNone", 0x1FFFFFFF}, {"clDefault", 0x20000000},
};

// Lowers ASCII letters only, so the case tests do not depend on a locale.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

TEST(ColorNames, EveryNameBothWaysInAnyCase)
{
    // The count guards the table itself: a dropped or doubled entry fails here rather than going
    // untested.
    ASSERT_EQ(kNamedColors.size(), 52u);
    for (const NamedColor& entry : kNamedColors) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(platform::ColorToString(entry.value), entry.name);
        EXPECT_EQ(platform::StringToColor(entry.name), entry.value);
        EXPECT_EQ(platform::StringToColor(Lower(entry.name)), entry.value);
        // The upper-case form is made by the library's UpperCase, so this also depends on that
        // helper.
        EXPECT_EQ(platform::StringToColor(platform::UpperCase(entry.name)), entry.value);
    }
}

TEST(ColorNames, UnnamedValuesAsEightHexDigits)
{
    const struct {
        TColor value;
        const char* text;
    } cases[] = {
        {0x00C08000, "$00C08000"},
        {0x00000001, "$00000001"},
        {0x80000019, "$80000019"}, // the one system colour index without a name
        {0xFFFFFFFF, "$FFFFFFFF"},
        {0x12ABCDEF, "$12ABCDEF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::ColorToString(c.value), c.text);
        // The same text must read back to the value, so the hex form round-trips.
        EXPECT_EQ(platform::StringToColor(c.text), c.value);
    }
}

TEST(ColorNames, OtherTextReadAsInteger)
{
    const struct {
        const char* text;
        TColor value;
    } cases[] = {
        {"255", 0x0000FF},
        {"-1", 0xFFFFFFFF},
        {"$00c08000", 0x00C08000},
        {"0", 0},
        {"  16", 16},
    };
    // "-1" reads as all 32 bits set, hex digits may be lower case, and leading spaces are skipped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::StringToColor(c.text), c.value);
    }
}

TEST(ColorNames, TextThatIsNeitherRaisesConvertError)
{
    // "12ab" fails because hex needs the $ prefix, and "clBlack " fails because names are matched
    // whole, with no trimming.
    for (const std::string text : {"", "clNothing", "cl Black", "$", "12ab", "clBlack "}) {
        SCOPED_TRACE(text);
        try {
            platform::StringToColor(text);
            // Reached only when StringToColor returned without throwing.
            ADD_FAILURE() << "no error raised";
        } catch (const platform::ConvertError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
        }
        TColor untouched = 0x123456;
        // untouched holds a value unlike any case, so a write by the failed call would show.
        EXPECT_FALSE(platform::TryStringToColor(text, untouched));
        EXPECT_EQ(untouched, 0x123456u);
    }
}

TEST(ColorParts, BytesInRedGreenBlueOrder)
{
    // Red goes in the low byte: red 0x00, green 0x80, blue 0xC0 give 0xC08000, and the parts of
    // 0x80C0FF10 are read from its low three bytes, its top byte ignored.
    EXPECT_EQ(RGBToColor(0x00, 0x80, 0xC0), 0xC08000u);
    EXPECT_EQ(GetRValue(0x80C0FF10), 0x10);
    EXPECT_EQ(GetGValue(0x80C0FF10), 0xFF);
    EXPECT_EQ(GetBValue(0x80C0FF10), 0xC0);
}

TEST(FontStyles, IncludeExcludeKeepOtherStyles)
{
    // Include and Exclude change only the one style named; Exclude of a style that is set removes
    // just that one.
    TFontStyles styles = TFontStyle::fsBold | TFontStyle::fsStrikeout;
    styles.Include(TFontStyle::fsItalic);
    styles.Exclude(TFontStyle::fsBold);
    EXPECT_FALSE(styles.Contains(TFontStyle::fsBold));
    EXPECT_TRUE(styles.Contains(TFontStyle::fsItalic));
    EXPECT_FALSE(styles.Contains(TFontStyle::fsUnderline));
    EXPECT_TRUE(styles.Contains(TFontStyle::fsStrikeout));
    EXPECT_EQ(styles, TFontStyle::fsItalic | TFontStyle::fsStrikeout);
    styles.Exclude(TFontStyle::fsItalic);
    styles.Exclude(TFontStyle::fsStrikeout);
    EXPECT_TRUE(styles.Empty());
}

TEST(Font, DefaultValue)
{
    // A default-made font must hold these values without any set-up.
    const TFont font;
    EXPECT_EQ(font.Name, "MS Sans Serif");
    EXPECT_EQ(font.Size, 8);
    EXPECT_TRUE(font.Style.Empty());
    EXPECT_EQ(font.Color, clWindowText);
}

} // namespace
