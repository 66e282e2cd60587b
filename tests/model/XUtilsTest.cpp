/*
 * Tests the colour and font text conversions of the xUtils module: six-digit hex colour text in
 * both directions, HexToInt, and the font text that FontToString writes and StringToFont reads.
 * The font tests share one table, kFontTexts. It is written out, then read back onto a start font
 * whose every field differs, so any part left unread shows. The malformed-text cases pin down
 * which leading parts StringToFont still applies when a later part fails.
 */
#include "modules/xUtils/XUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

// Lets gtest print a TFont in failure messages as FontToString's text with its colour part, so a
// mismatch shows name, size, styles and colour.
void PrintTo(const TFont& font, std::ostream* out)
{
    *out << FontToString(font, true);
}

namespace {

TEST(ColorHexText, Write)
{
    // The text puts the red byte first. 0xC08000 has red 00, green 80 and blue C0, so it gives
    // "0080C0". Only the low three bytes reach the text.
    const struct {
        TColor color;
        const char* text;
    } cases[] = {
        {0xC08000, "0080C0"},
        {0xFFFFFF, "FFFFFF"},
        {0x000000, "000000"},
        {0x0A0B0C, "0C0B0A"},
        {clWindowText, "080000"}, // the high byte is dropped
        {0x12ABCDEF, "EFCDAB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorToHexStr(c.color), c.text);
    }
}

TEST(ColorHexText, Read)
{
    // Reading takes one optional '#' and then exactly six characters; any other length gives
    // white, 0xFFFFFF. "0x80C0" reads as 00, 80, C0 because 'x' counts as 0, giving 0xC08000.
    const struct {
        const char* text;
        TColor color;
    } cases[] = {
        {"0080C0", 0xC08000},
        {"#0080C0", 0xC08000},
        {"0080c0", 0xC08000},
        {"0C0B0A", 0x0A0B0C},
        {"000000", 0x000000},
        {"ZZ80C0", 0xC08000}, // non-hexadecimal characters count as 0
        {"0x80C0", 0xC08000},
        {"#G0H0I0", 0x000000},
        {"", 0xFFFFFF},
        {"#", 0xFFFFFF},
        {"0080", 0xFFFFFF},
        {"0080C0F", 0xFFFFFF},
        {"##0080C0", 0xFFFFFF},
        {" 0080C0", 0xFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexStrToColor(c.text), c.color);
    }
}

TEST(ColorHexText, SystemColourReadsBackAsPlainRgb)
{
    // A system colour written as text keeps only its low three bytes, so reading it back gives a
    // plain RGB value, here 0x00000F, not clBtnFace.
    EXPECT_EQ(HexStrToColor(ColorToHexStr(clBtnFace)), 0x00000Fu);
}

TEST(HexToInt, Values)
{
    // Each character adds one hex digit and non-hex characters count as 0, so "1g" is 1*16+0 = 16
    // and "-1" is 0*16+1 = 1. Digits beyond eight shift out of 32 bits, so "100000001" gives 1.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0},         {"0", 0},          {"F", 15},
        {"ff", 255},     {"1g", 16},        {"-1", 1},
        {"C0", 192},     {"7FFFFFFF", INT_MAX},
        {"FFFFFFFF", -1}, {"100000001", 1}, // wraps around 32 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexToInt(c.text), c.value);
    }
}

TFont MakeFont(const std::string& name, int size, TFontStyles style, TColor color)
{
    TFont font;
    font.Name = name;
    font.Size = size;
    font.Style = style;
    font.Color = color;
    return font;
}

struct FontTextCase {
    TFont font;
    bool withColour;
    std::string text;
};

// Styles are written in the fixed order Bold, Italic, Underline, Strikeout, whatever order they
// were combined in. Named colours such as clYellow keep their name, while 0xC08000 and 0x80000019
// become '$' and eight hex digits. A negative size stays negative, and the last case is written
// without its colour part.
const std::vector<FontTextCase> kFontTexts = {
    {MakeFont("Comic Sans MS", 16, TFontStyle::fsBold, clYellow), true,
     "\"Comic Sans MS\", 16, [Bold], [clYellow]"},
    {MakeFont("MS Sans Serif", 8, {}, clBlack), true, "\"MS Sans Serif\", 8, [], [clBlack]"},
    {MakeFont("Arial", 11, TFontStyle::fsBold | TFontStyle::fsItalic, clAqua), true,
     "\"Arial\", 11, [Bold|Italic], [clAqua]"},
    {MakeFont("Arial", 9, TFontStyle::fsItalic | TFontStyle::fsStrikeout, clWindowText), true,
     "\"Arial\", 9, [Italic|Strikeout], [clWindowText]"},
    {MakeFont("X", 72,
              TFontStyle::fsStrikeout | TFontStyle::fsUnderline | TFontStyle::fsItalic |
                  TFontStyle::fsBold,
              0xC08000),
     true, "\"X\", 72, [Bold|Italic|Underline|Strikeout], [$00C08000]"},
    {MakeFont("Courier New", -12, TFontStyle::fsUnderline, 0x80000019), true,
     "\"Courier New\", -12, [Underline], [$80000019]"},
    {MakeFont("", 0, {}, clNone), true, "\"\", 0, [], [clNone]"},
    {MakeFont("Times New Roman", 10, TFontStyle::fsBold, clRed), false,
     "\"Times New Roman\", 10, [Bold]"},
};

TEST(FontText, Write)
{
    for (const FontTextCase& c : kFontTexts) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FontToString(c.font, c.withColour), c.text);
    }
}

TEST(FontText, ReadBack)
{
    // The start font differs from every case in each field, so any field StringToFont leaves alone
    // shows up as a mismatch.
    const TFont start = MakeFont("Start", 3, TFontStyle::fsUnderline, 0x123456);
    for (const FontTextCase& c : kFontTexts) {
        SCOPED_TRACE(c.text);
        TFont font = start;
        StringToFont(c.text, font, c.withColour);
        TFont expected = c.font;
        // Read without colour, the font keeps the colour it had, so the expectation takes the
        // start's colour.
        if (!c.withColour) expected.Color = start.Color;
        EXPECT_EQ(font, expected);
    }
}

// Each text is applied to the same starting font; the steps before the first
// part that does not read stay applied, the rest keeps the start's values.
TEST(FontText, MalformedTextAppliesWhatReadsBeforeTheFault)
{
    // Underline and red occur in none of the well-formed parts below, so a case that keeps them
    // proves its style or colour part was not applied.
    const TFont start = MakeFont("Start", 3, TFontStyle::fsUnderline, clRed);
    const TFontStyles bold = TFontStyle::fsBold;
    const struct {
        std::string text;
        bool withColour;
        TFont expected;
    } cases[] = {
        // Without a comma the name is empty and nothing else reads.
        {"", true, MakeFont("", 3, TFontStyle::fsUnderline, clRed)},
        {"Arial", true, MakeFont("", 3, TFontStyle::fsUnderline, clRed)},
        {"\"Arial\" 12 [Bold] [clBlue]", true, MakeFont("", 3, TFontStyle::fsUnderline, clRed)},
        {",", true, MakeFont("", 3, TFontStyle::fsUnderline, clRed)},
        {"\"Arial\", 12pt, [Bold], [clBlue]", true,
         MakeFont("Arial", 3, TFontStyle::fsUnderline, clRed)},
        // Positions are fixed: without the blank the size loses its first digit.
        {"\"Arial\",12, [Bold], [clBlue]", true, MakeFont("Arial", 2, bold, clBlue)},
        {"\"Arial\", 12, [Bold]", true, MakeFont("Arial", 12, TFontStyle::fsUnderline, clRed)},
        // Three parts whose brackets hold a colour: the colour reads, the styles clear.
        {"\"N\", 9, [clBlue]", true, MakeFont("N", 9, {}, clBlue)},
        {"\"N\", 9, [Bold|clBlue]", true, MakeFont("N", 9, TFontStyle::fsUnderline, clRed)},
        {"\"Arial\", 12, [Bold], [clNothing]", true,
         MakeFont("Arial", 12, TFontStyle::fsUnderline, clRed)},
        {"\"Arial\", 12, [Bold], [", true, MakeFont("Arial", 12, TFontStyle::fsUnderline, clRed)},
        {"\"Arial\", 12, [Bold], ", true, MakeFont("Arial", 12, TFontStyle::fsUnderline, clRed)},
        // A comma inside the name cuts the name and the size no longer reads.
        {"\"Ari,al\", 12, [Bold], [clBlue]", true,
         MakeFont("Ar", 3, TFontStyle::fsUnderline, clRed)},
        // Style words are case-sensitive, colour names are not; numbers are colours too.
        {"\"Arial\", 12, [bold], [clblue]", true, MakeFont("Arial", 12, {}, clBlue)},
        {"\"Arial\", 12, [Bold], [255]", true, MakeFont("Arial", 12, bold, 0x0000FF)},
        {"\"Arial\", 12, [Bold], [$00C08000]", true, MakeFont("Arial", 12, bold, 0xC08000)},
        {"\"Arial\", $10, [Bold], [clBlue]", true, MakeFont("Arial", 16, bold, clBlue)},
        // Read without colour, a colour part is skipped.
        {"\"Arial\", 12, [Bold], [clBlue]", false, MakeFont("Arial", 12, bold, clRed)},
    };
    for (const auto& c : cases) {
        // The mode goes into the trace because the same text can read differently with and without
        // colour.
        SCOPED_TRACE(c.text + (c.withColour ? " (with colour)" : " (without colour)"));
        TFont font = start;
        StringToFont(c.text, font, c.withColour);
        EXPECT_EQ(font, c.expected);
    }
}

TEST(FontText, EveryTruncationReadsSafely)
{
    const std::string full = "\"Comic Sans MS\", 16, [Bold|Italic], [clYellow]";
    for (const bool withColour : {true, false}) {
        // Every prefix from the empty string up to the whole text is read in both modes; only the
        // absence of an exception is checked, not the font.
        for (size_t length = 0; length <= full.size(); ++length) {
            SCOPED_TRACE(full.substr(0, length));
            TFont font;
            EXPECT_NO_THROW(StringToFont(full.substr(0, length), font, withColour));
        }
    }
}

} // namespace
