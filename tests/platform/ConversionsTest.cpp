/*
 * Tests the text conversions of the platform library: integer and boolean parsing with their Try
 * forms and errors, case conversion and comparison, trimming, and file extensions.
 */
#include "platform/Conversions.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace platform;

// Leading spaces are skipped but a tab or any trailing character fails; $, 0x and X all mark hex,
// and hex reaches 32 bits and wraps, so $FFFFFFFF is -1, while decimal past the 32-bit range
// fails.
TEST(Conversions, StrToIntFollowsTheClassLibraryRules)
{
    struct Case {
        const char* text;
        bool valid;
        int32_t value;
    } cases[] = {
        {"0", true, 0},           {"  42", true, 42},        {"+7", true, 7},
        {"-2147483648", true, INT32_MIN}, {"2147483647", true, INT32_MAX},
        {"2147483648", false, 0}, {"-2147483649", false, 0}, {"$1F", true, 31},
        {"0x10", true, 16},       {"X10", true, 16},         {"-$10", true, -16},
        {"$FFFFFFFF", true, -1},  {"$100000000", false, 0},  {"", false, 0},
        {"-", false, 0},          {"$", false, 0},           {"12 ", false, 0},
        {"1.5", false, 0},        {"abc", false, 0},         {"\t5", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // value starts at 123 and is checked only for valid text, so what a failed call leaves in
        // it goes untested.
        int32_t value = 123;
        EXPECT_EQ(TryStrToInt(c.text, value), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    try {
        StrToInt("abc");
        FAIL();
    } catch (const ConvertError& error) {
        EXPECT_STREQ(error.what(), "'abc' is not a valid integer value");
    }
}

TEST(Conversions, StrToBoolTakesWordsOrNumbersWhateverTheLocale)
{
    // The call may fail where the locale is not installed; the cases hold either way, "0.5" read
    // and "0,5" refused, so numbers are parsed with a point whatever the locale.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // a decimal comma, where installed
    struct Case {
        const char* text;
        bool valid;
        bool value;
    } cases[] = {
        {"True", true, true}, {"FALSE", true, false}, {"tRuE", true, true}, {"1", true, true},
        {"0", true, false},   {"-3", true, true},     {"0.0", true, false}, {"0.5", true, true},
        {"1e3", true, true},  {"yes", false, false},  {"", false, false},   {"0,5", false, false},
        {"True ", false, false},
    };
    for (const Case& c : cases) {
        bool value = !c.value;
        EXPECT_EQ(TryStrToBool(c.text, value), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // Restores the C locale so the tests after this one see the usual number format.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_THROW(StrToBool("maybe"), ConvertError);
}

TEST(Conversions, TextHelpers)
{
    // Only ASCII letters change case; the byte 0xE9 passes through, and SameText below treats 0xE9
    // and 0xC9 as different.
    EXPECT_EQ(UpperCase("abz\xE9Q1"), "ABZ\xE9Q1");
    EXPECT_TRUE(SameText("SchemeName", "SCHEMENAME"));
    EXPECT_FALSE(SameText("\xE9", "\xC9"));
    EXPECT_EQ(Trim("\t  a b \r\n"), "a b");
    // Trim removes control characters such as 0x01 as well as blanks, while TrimBlanks keeps 0x01
    // and 0x0B and removes only spaces, tabs and line ends.
    EXPECT_EQ(Trim(" \x01 "), "");
    EXPECT_EQ(TrimBlanks("\t \x01" "a b\x0b \r"), "\x01" "a b\x0b");
    EXPECT_EQ(TrimBlanks(" \r\t"), "");
    // The extension is taken from the last dot of the file name itself; the dot in the folder name
    // x.y is not used, and its letter case is kept.
    EXPECT_EQ(ExtractFileExt("/p/x.y/Photo.JpEg"), ".JpEg");
    EXPECT_EQ(ExtractFileExt("/p/x.y/Photo"), "");
}
