/*
 * Decides whether a change frequency calls for a change, and which index of a list comes next, in
 * turn or at random. Both dates are reduced to their day part before they are compared, so the
 * time of day of either change never counts.
 */
#include "engine/ChangeSchedule.h"

#include "model/ChangeFrequency.h"
#include "model/ChangeOrder.h"
#include "model/TimeUnit.h"

#include <cstdint>

namespace {

bool PeriodPassed(const CTimePeriod& period, int64_t daysSince)
{
    int64_t days = period.Amount;
    // Weeks count as 7 days and months as 30, and any other unit counts Amount as days: 2 weeks
    // are due once 14 days have passed.
    if (period.Unit.value == CTimeUnit::WEEK) days *= 7;
    else if (period.Unit.value == CTimeUnit::MONTH) days *= 30;
    return daysSince >= days;
}

// At least one whole day after the last change, and today is the named day.
bool OnSpecifiedDay(const CSpecifiedDay& day, int64_t daysSince, TDateTime now)
{
    // A unit other than WEEK or MONTH names no day, so the change is due every time.
    if (day.Unit.value != CTimeUnit::WEEK && day.Unit.value != CTimeUnit::MONTH) return true;
    // The same day as the last change is never due, so a matching day changes only once.
    if (daysSince < 1) return false;
    if (day.Unit.value == CTimeUnit::WEEK) return platform::DayOfWeek(now) == day.DayCount;
    int year, month, dayOfMonth;
    platform::DecodeDate(now, year, month, dayOfMonth);
    return dayOfMonth == day.DayCount;
}

} // namespace

bool IsChangeDue(const CChangeFrequency& frequency, TDateTime lastChange, TDateTime now, bool sameAsImage)
{
    if (!platform::IsValidDateTime(lastChange) || !platform::IsValidDateTime(now)) return true;
    // Whole days between the two dates: a change at 23:50 and a check at 00:10 the next day give
    // 1.
    const int64_t daysSince = platform::DateOf(now) - platform::DateOf(lastChange);
    switch (frequency.Type) {
    case CChangeFrequency::PERIODICAL:
        return PeriodPassed(frequency.TimePeriod, daysSince);
    case CChangeFrequency::SPECIFIEDDAY:
        return OnSpecifiedDay(frequency.SpecifiedDay, daysSince, now);
    case CChangeFrequency::SAMEASIMAGE:
        return sameAsImage;
    default:
        return true;
    }
}

int NextIndex(int current, int count, int order, const std::function<int()>& random)
{
    if (count <= 1) return 0;
    int64_t next = int64_t(current) + 1;
    // The offset runs from 1 to count-2, so it skips both the current item and the one before it.
    // With count 5 and current 2, next is 3, 4 or 5, and 5 wraps to 0.
    if (count > 2 && order == CChangeOrder::RANDOM) next += random() % (count - 2);
    if (next >= count) next %= count;
    // A negative current that is still negative after the step starts again at 0.
    if (next < 0) next = 0;
    return static_cast<int>(next);
}
