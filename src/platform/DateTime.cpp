/*
 * Converts between calendar dates and TDateTime day counts by way of a day count from 1970-01-01,
 * shifted by kUnixEpochDate. Both helpers count years from March in 400-year eras of 146097 days,
 * so the leap day falls at the end of a year and negative years need no special case. DecodeDate,
 * DayOfWeek and Now build on DateOf and EncodeDate.
 */
#include "platform/DateTime.h"

#include <cmath>
#include <ctime>
#include <sys/time.h>

namespace platform {

namespace {

constexpr double kMinDateTime = -693593.0;        // 0001-01-01
constexpr double kMaxDateTime = 2958466.0;        // 10000-01-01, exclusive

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Counts January and February with the previous year so that 29 February ends it; for
    // 1970-01-01, y becomes 1969, doy 306 and doe 135080, and the result is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// 1899-12-30 is 25569 days before 1970-01-01.
constexpr int64_t kUnixEpochDate = 25569;

} // namespace

bool IsValidDateTime(TDateTime value)
{
    // The isfinite test comes first, so NaN and infinities are rejected.
    return std::isfinite(value) && value >= kMinDateTime && value < kMaxDateTime;
}

TDateTime EncodeDate(int year, int month, int day)
{
    return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                               kUnixEpochDate);
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
}

// Truncates toward zero, so -1.25 gives -1, not -2.
int64_t DateOf(TDateTime value) { return static_cast<int64_t>(std::trunc(value)); }

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    CivilFromDays(DateOf(value) - kUnixEpochDate, year, month, day);
}

int DayOfWeek(TDateTime value)
{
    // 1899-12-30 was a Saturday.
    const int64_t days = DateOf(value);
    // The +7 keeps a negative remainder non-negative; day 0 gives 6 + 1 = 7 (Saturday) and day -1
    // gives 5 + 1 = 6 (Friday).
    return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
}

TDateTime Now()
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm local{};
    const time_t seconds = tv.tv_sec;
    // localtime_r fills a local copy of the broken-down time, and the milliseconds are taken from
    // tv_usec.
    localtime_r(&seconds, &local);
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(tv.tv_usec / 1000));
}

} // namespace platform
