/*
 * Time units as a word enumeration: each enum constant is the index of its word in kTimeUnitWords,
 * so both lists must keep one order.
 */
#pragma once

#include "model/WordEnum.h"

inline constexpr const char* kTimeUnitWords[] = {"MILLISECOND", "SECOND", "MINUTE", "HOUR", "DAY", "WEEK", "MONTH", "YEAR", "DECADE", "CENTRY", "MILLENNIUM"};

class CTimeUnit : public TWordEnum<kTimeUnitWords, 11> {
public:
    enum : int32_t { MILLISECOND, SECOND, MINUTE, HOUR, DAY, WEEK, MONTH, YEAR, DECADE, CENTRY, MILLENNIUM };
    using TWordEnum::TWordEnum;
};
