// Date-times as the stored schedule keeps them: days since 30 December 1899,
// the fraction the time of day.
#pragma once

#include <cstdint>

using TDateTime = double;

namespace platform {

// Whether the value is finite and lies between the years 1 and 9999.
bool IsValidDateTime(TDateTime value);

TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
// The calendar date of a valid date-time.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
// 1 Sunday ... 7 Saturday.
int DayOfWeek(TDateTime value);
// The date alone (time of day dropped).
int64_t DateOf(TDateTime value);

// The local date and time of now.
TDateTime Now();

} // namespace platform
