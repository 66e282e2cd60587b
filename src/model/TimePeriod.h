// An amount of a time unit: the wait of a periodical schedule, or the screen
// saver's wait between two pictures.
#pragma once

#include "model/TimeUnit.h"
#include "model/XMLFieldSerializable.h"

#include <cstdint>

class CTimePeriod : public AXMLFieldSerializable {
public:
    CTimePeriod();
    ~CTimePeriod() override = default;

    void SetDefaults();
    void Assign(const CTimePeriod& other);

    int32_t Amount;
    CTimeUnit Unit;

protected:
    void DescribeFields(CXMLFields& fields) override;
};
