/*
 * Checks the step-trace helpers. ParseEpochRealTime reads a seconds-since-epoch stamp, and
 * DALTO_TRACE decides both whether tracing is on and where MillisecondsSinceProcessStart counts
 * from. Each environment change goes through ScopedEnv, so DALTO_TRACE is restored when its block
 * ends.
 */
#include "platform/StepTrace.h"

#include "../support/TestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

using test_support::ScopedEnv;

TEST(StepTraceTest, ReadsTheShellsEpochRealTime)
{
    // Each case pairs a text with the seconds it must parse to, or with nullopt where the text
    // must be refused.
    struct TCase {
        const char* text;
        std::optional<double> seconds;
    };
    // The refused texts cover a missing integer or fraction part, a stray letter, a sign and a
    // second separator.
    const std::vector<TCase> cases = {
        {"1734012345.123456", 1734012345.123456},
        // bash writes the locale's decimal point.
        {"1734012345,5", 1734012345.5},
        {"0.000001", 0.000001},
        {"", std::nullopt},
        {"1", std::nullopt},
        {"1734012345.", std::nullopt},
        {".5", std::nullopt},
        {"17340a2345.1", std::nullopt},
        {"1734012345.1x", std::nullopt},
        {"-1734012345.1", std::nullopt},
        {"1734012345.12.3", std::nullopt},
        // No more digits than a double keeps.
        {"1234567890123456.1", std::nullopt},
        {"1.1234567890", std::nullopt},
    };
    for (const TCase& c : cases) {
        const std::optional<double> seconds = platform::ParseEpochRealTime(c.text);
        // ASSERT leaves the test at the first mismatch in presence, so the dereference below never
        // meets an empty optional.
        ASSERT_EQ(seconds.has_value(), c.seconds.has_value()) << c.text;
        if (seconds) {
            // A microsecond tolerance fits six fraction digits. At about 1.7e9 seconds a double
            // steps by 2^-22, about 2.4e-7, so the parsed value can differ slightly from the
            // literal.
            EXPECT_NEAR(*seconds, *c.seconds, 1e-6) << c.text;
        }
    }
}

// Current wall-clock time as fractional seconds since the epoch, the form ParseEpochRealTime
// reads.
double EpochNow()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Nanoseconds divided by 1e9 give the fraction, e.g. 500000000 ns adds 0.5.
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

TEST(StepTraceTest, TheStartIsTheGivenStampOrTheKernelsRecord)
{
    {
        char stamp[64];
        // A stamp 2.5 s in the past with six fraction digits; the check allows 250 ms either way
        // for the test's own delay.
        std::snprintf(stamp, sizeof stamp, "%.6f", EpochNow() - 2.5);
        const ScopedEnv trace("DALTO_TRACE", stamp);
        EXPECT_TRUE(platform::StepTraceEnabled());
        EXPECT_NEAR(platform::MillisecondsSinceProcessStart(), 2500, 250);
    }
    {
        // A value that is not a stamp still turns tracing on, but the start then comes from the
        // process itself, so only a loose range is checked.
        const ScopedEnv trace("DALTO_TRACE", "1");
        const double sinceStart = platform::MillisecondsSinceProcessStart();
        // This test program started a moment ago.
        EXPECT_GE(sinceStart, 0);
        // The upper bound is ten minutes: 10 * 60 * 1000 = 600000 ms.
        EXPECT_LT(sinceStart, 10 * 60 * 1000);
    }
    // A null value unsets the variable, which must turn tracing off.
    const ScopedEnv noTrace("DALTO_TRACE", nullptr);
    EXPECT_FALSE(platform::StepTraceEnabled());
}

} // namespace
