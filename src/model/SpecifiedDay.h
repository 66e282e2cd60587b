// A day of the week (1 = Sunday to 7 = Saturday) or of the month (from 1).
#pragma once

#include "model/TimeUnit.h"
#include "model/XMLFieldSerializable.h"

#include <cstdint>

class CSpecifiedDay : public AXMLFieldSerializable {
public:
    CSpecifiedDay();
    CSpecifiedDay(const CTimeUnit& unit, int32_t dayCount);
    ~CSpecifiedDay() override = default;

    void SetDefaults();
    void Assign(const CSpecifiedDay& other);

    // WEEK: DayCount is a day of the week; MONTH: a day of the month.
    CTimeUnit Unit;
    int32_t DayCount;

protected:
    void DescribeFields(CXMLFields& fields) override;
};
