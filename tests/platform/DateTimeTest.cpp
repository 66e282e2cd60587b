/*
 * Checks the serial-day date helpers against fixed dates. Each case encodes a calendar day to its
 * serial number and decodes that serial back with a time-of-day fraction added. It also compares
 * the weekday, and a second test sets the bounds of the valid serial range.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

TEST(DateTime, KnownDatesAndWeekdays)
{
    struct Case {
        int y, m, d;
        double serial;
        int weekday;
    } cases[] = {
        {1899, 12, 30, 0, 7}, {1900, 1, 1, 2, 2}, {2026, 12, 12, 46368, 7},
        {2000, 2, 29, 36585, 3}, {1, 1, 1, -693593, 2}, {9999, 12, 31, 2958465, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y;
        int y, m, d;
        // The time of day lies in the fraction; before 1899 it counts away from zero.
        DecodeDate(c.serial + (c.serial < 0 ? -0.75 : 0.75), y, m, d);
        // Packing the parts as y*10000+m*100+d compares all three at once; for example, 2000-02-29
        // becomes 20000229.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
        EXPECT_EQ(DayOfWeek(c.serial), c.weekday) << c.y;
    }
    EXPECT_NEAR(EncodeTime(23, 59, 59, 999), 1.0 - 1.0 / 86400000, 1e-12);
}

TEST(DateTime, ValidRange)
{
    EXPECT_TRUE(IsValidDateTime(0));
    EXPECT_TRUE(IsValidDateTime(2958465.99));
    EXPECT_FALSE(IsValidDateTime(2958466));
    EXPECT_FALSE(IsValidDateTime(-693594));
    EXPECT_FALSE(IsValidDateTime(std::nan("")));
    EXPECT_FALSE(IsValidDateTime(std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(IsValidDateTime(Now()));
}
