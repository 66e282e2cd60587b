/*
 * Checks the word enumerations through their shared AWordEnum base: FromString accepts a word in
 * any case but otherwise only as written, returns whether it matched and on a miss leaves the
 * value as it was. ToString gives the word of the value, or empty text for a value without one,
 * and the same word can stand for different values in different enumerations.
 */
#include "model/ChangeOrder.h"
#include "model/EmailChkMethod.h"
#include "model/RowAlignment.h"
#include "model/SquarePosition.h"
#include "model/TimeUnit.h"
#include "model/WallpaperStyleEx.h"

#include <gtest/gtest.h>

TEST(Enumerations, WordsReadInAnyCaseButOtherwiseExactly)
{
    struct Case {
        AWordEnum* enumeration;
        const char* text;
        bool accepted;
        int32_t value;
    };
    // The unit starts at HOUR and each case runs on the object the previous case left, so after
    // "day" the refused words leave DAY; "CENTURY" is refused while "centry" gives 9.
    CTimeUnit unit(CTimeUnit::HOUR);
    CWallpaperStyleEx style;
    CSquarePosition position;
    CRowAlignment alignment;
    CChangeOrder order;
    CEmailChkMethod method;
    const Case cases[] = {
        {&unit, "day", true, CTimeUnit::DAY},
        {&unit, "DaY", true, CTimeUnit::DAY},
        {&unit, " DAY", false, CTimeUnit::DAY},
        {&unit, "DAYS", false, CTimeUnit::DAY},
        {&unit, "CENTURY", false, CTimeUnit::DAY},
        {&unit, "centry", true, 9},
        {&unit, "", false, 9},
        {&style, "Bestfit", true, 4},
        {&style, "Auto", true, 3},
        {&style, "CENTER", true, 0},
        {&position, "CENTER", true, 4},
        {&alignment, "CENTER", true, 1},
        {&order, "random", true, 1},
        {&method, "CheckAct", true, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.enumeration->FromString(c.text), c.accepted) << c.text;
        EXPECT_EQ(c.enumeration->value, c.value) << c.text;
    }
    EXPECT_EQ(unit.ToString(), "CENTRY");
}

TEST(Enumerations, ValuesWithoutWordGiveEmptyText)
{
    // Values outside the word list, negative ones included, give empty text rather than failing.
    EXPECT_EQ(CSquarePosition(9).ToString(), "");
    EXPECT_EQ(CSquarePosition(-1).ToString(), "");
    EXPECT_EQ(CSquarePosition(8).ToString(), "RIGHTBOTTOM");
    EXPECT_EQ(CTimeUnit(10).ToString(), "MILLENNIUM");
}
