/*
 * Checks the two scheduling rules. IsChangeDue decides whether a change is due from the frequency,
 * the last change time, the current time and whether the image changed. NextIndex picks the next
 * item index in sequential or random order, drawing random values from a function it is handed.
 * Times are TDateTime values, whose whole part counts days and whose fraction is the time of day.
 * The random source is a constant or a counter, so every pick the tests expect is reproducible.
 */
#include "engine/ChangeSchedule.h"

#include "model/ChangeFrequency.h"
#include "model/ChangeOrder.h"
#include "model/TimeUnit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

using platform::EncodeDate;
using platform::EncodeTime;

namespace {

// Sets both the period fields and the specified-day fields from the same two numbers, so one
// helper serves every type; which of them IsChangeDue reads depends on Type.
CChangeFrequency Frequency(int type, int amountOrDay, int unit)
{
    CChangeFrequency f;
    f.Type = type;
    f.TimePeriod.Amount = amountOrDay;
    f.TimePeriod.Unit.value = unit;
    f.SpecifiedDay.DayCount = amountOrDay;
    f.SpecifiedDay.Unit.value = unit;
    return f;
}

} // namespace

TEST(ChangeSchedule, DueTest)
{
    using F = CChangeFrequency;
    using U = CTimeUnit;
    // The cases are offsets from this day: + 6 + 0.99 is the sixth following day shortly before
    // midnight.
    const TDateTime monday = EncodeDate(2026, 12, 7); // a Monday
    // The cases show that periods count calendar days, not elapsed time: 6.99 days within the
    // seventh date is not due, while 6.01 days spanning seven dates is. A period of hours rounds
    // up to a day, a month counts as 30 days, and a day count of 2 on a week means Monday. A NaN
    // last change, or one past year 9999, counts as due.
    struct Case {
        const char* what;
        CChangeFrequency frequency;
        TDateTime last, now;
        bool sameAsImage, due;
    } cases[] = {
        {"startup", Frequency(F::STARTUP, 0, 0), monday, monday, false, true},
        {"1 week, 6 days", Frequency(F::PERIODICAL, 1, U::WEEK), monday, monday + 6 + 0.99, false, false},
        {"1 week, 7 days", Frequency(F::PERIODICAL, 1, U::WEEK), monday + 0.99, monday + 7, false, true},
        {"2 days across midnight", Frequency(F::PERIODICAL, 2, U::DAY), monday + EncodeTime(23, 59, 0, 0),
         monday + 1 + EncodeTime(0, 1, 0, 0), false, false},
        {"2 days later", Frequency(F::PERIODICAL, 2, U::DAY), monday + 0.99, monday + 2, false, true},
        {"1 hour counts as a day", Frequency(F::PERIODICAL, 1, U::HOUR), monday, monday + 0.9, false, false},
        {"1 month = 30 days", Frequency(F::PERIODICAL, 1, U::MONTH), monday, monday + 29, false, false},
        {"future last change", Frequency(F::PERIODICAL, 1, U::DAY), monday + 5, monday + 5, false, false},
        {"on Monday", Frequency(F::SPECIFIEDDAY, 2, U::WEEK), monday - 1, monday, false, true},
        {"twice the same Monday", Frequency(F::SPECIFIEDDAY, 2, U::WEEK), monday + 0.1, monday + 0.5, false, false},
        {"on Tuesday", Frequency(F::SPECIFIEDDAY, 2, U::WEEK), monday - 1, monday + 1, false, false},
        {"31st in a 30-day month", Frequency(F::SPECIFIEDDAY, 31, U::MONTH), EncodeDate(2026, 10, 1),
         EncodeDate(2026, 11, 30), false, false},
        {"on the 30th", Frequency(F::SPECIFIEDDAY, 30, U::MONTH), EncodeDate(2026, 10, 1),
         EncodeDate(2026, 11, 30), false, true},
        {"specified day, other unit", Frequency(F::SPECIFIEDDAY, 3, U::DAY), monday, monday, false, true},
        {"same as image, unchanged", Frequency(F::SAMEASIMAGE, 0, 0), monday, monday, false, false},
        {"same as image, changed", Frequency(F::SAMEASIMAGE, 0, 0), monday, monday, true, true},
        {"unknown type", Frequency(9, 0, 0), monday, monday, false, true},
        {"huge amount", Frequency(F::PERIODICAL, INT_MAX, U::WEEK), monday, monday + 100000, false, false},
        {"invalid last change", Frequency(F::PERIODICAL, 5, U::DAY), NAN, monday, false, true},
        {"last change beyond year 9999", Frequency(F::PERIODICAL, 5, U::DAY), 1e300, monday, false, true},
    };
    // The label names the failing case, because all cases share one expectation.
    for (const Case& c : cases)
        EXPECT_EQ(IsChangeDue(c.frequency, c.last, c.now, c.sameAsImage), c.due) << c.what;
}

// Sequential order takes the current index modulo the count, plus one, wrapping to 0: 7 of 5 gives
// 2 + 1 = 3. A negative current starts again at 0, a count of 0 gives 0, and INT_MAX must wrap
// without overflowing, (2147483647 + 1) % 5 = 3. With a random source that always returns 0,
// random order of two items picks the other one.
TEST(ChangeSchedule, NextIndexRule)
{
    // A random source fixed at its lowest value, so the random cases show the first candidate the
    // rule offers.
    const auto zero = [] { return 0; };
    struct Case {
        int current, count, order, expected;
    } cases[] = {
        {0, 1, CChangeOrder::SEQUENTIAL, 0},  {5, 0, CChangeOrder::RANDOM, 0},
        {1, 2, CChangeOrder::SEQUENTIAL, 0},  {0, 2, CChangeOrder::RANDOM, 1},
        {1, 2, CChangeOrder::RANDOM, 0},      {7, 5, CChangeOrder::SEQUENTIAL, 3},
        {-4, 5, CChangeOrder::SEQUENTIAL, 0}, {4, 5, CChangeOrder::SEQUENTIAL, 0},
        {INT_MAX, 5, CChangeOrder::SEQUENTIAL, static_cast<int>((int64_t(INT_MAX) + 1) % 5)},
        {INT_MIN, 5, CChangeOrder::SEQUENTIAL, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(NextIndex(c.current, c.count, c.order, zero), c.expected) << c.current;
}

TEST(ChangeSchedule, RandomNeverPicksCurrentOrPrevious)
{
    int r = 0;
    // A counter as the random source: successive calls return 0, 1, 2 and so on, walking through
    // every candidate in turn.
    const auto counter = [&r] { return r++; };
    std::set<int> seen;
    // Current 2 of 5 excludes 2 and the previous index 1, leaving exactly {3, 4, 0}.
    for (int i = 0; i < 50; ++i) seen.insert(NextIndex(2, 5, CChangeOrder::RANDOM, counter));
    EXPECT_EQ(seen, (std::set<int>{3, 4, 0}));
    // Of 3 items with current 0, both 0 and the previous index 2 are excluded, so 1 is the only
    // pick left.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(NextIndex(0, 3, CChangeOrder::RANDOM, counter), 1);
    // Every random value, from any current index (near the end of int too): each
    // index but the current and the previous one comes up, and nothing else.
    struct Case {
        int current, count;
    } cases[] = {{0, 3}, {2, 3}, {0, 4}, {3, 7}, {6, 7}, {INT_MAX - 1, 7}, {INT_MAX, 5}};
    for (const Case& c : cases) {
        // The current index reduced into range in 64 bits; its previous one is (current + count -
        // 1) % count, so 0 of 3 has 2 as its previous.
        const int current = int((int64_t(c.current)) % c.count);
        std::set<int> expected;
        for (int i = 0; i < c.count; ++i)
            if (i != current && i != (current + c.count - 1) % c.count) expected.insert(i);
        // One counter starts at 0, the other just below INT_MAX. After 3 x count draws the
        // counter's last value is INT_MAX - 1, so it never overflows. Three full rounds of the
        // count give every candidate a chance to come up.
        for (int first : {0, INT_MAX - 3 * c.count}) {
            std::set<int> picked;
            r = first;
            for (int i = 0; i < 3 * c.count; ++i) picked.insert(NextIndex(c.current, c.count, CChangeOrder::RANDOM, counter));
            EXPECT_EQ(picked, expected) << c.current << " of " << c.count << " from " << first;
        }
    }
}
