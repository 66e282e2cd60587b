// When the next picture or proverb is due: at every run, after a period, on a
// specified day, or together with the picture. The period and the day are kept
// whatever the kind, so switching the kind loses neither.
#pragma once

#include "model/SpecifiedDay.h"
#include "model/TimePeriod.h"
#include "model/XMLFieldSerializable.h"

#include <cstdint>
#include <string>

class CChangeFrequency : public AXMLFieldSerializable {
public:
    enum : int32_t { STARTUP, PERIODICAL, SPECIFIEDDAY, SAMEASIMAGE };

    CChangeFrequency();
    ~CChangeFrequency() override = default;

    void SetDefaults();
    void Assign(const CChangeFrequency& other);
    // The defaults the options classes give their frequency: the kind, a period
    // of one day and the first day of the week, so that switching the kind in the
    // settings window offers sensible values (a fresh frequency has other ones).
    void SetOptionsDefaults(int32_t type);

    // A value without a word is written as "SAMEASIMAGE".
    static std::string TypeToString(int32_t type);
    // Any case; a word that names no kind, and the empty text, give STARTUP.
    static int32_t StringToType(const std::string& text);

    int32_t Type;
    CTimePeriod TimePeriod;
    CSpecifiedDay SpecifiedDay;

protected:
    void DescribeFields(CXMLFields& fields) override;
};
