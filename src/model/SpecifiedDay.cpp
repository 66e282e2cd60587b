/*
 * Stores a unit and a day number as XML attributes, defaulting to the first day of the week.
 */
#include "model/SpecifiedDay.h"

CSpecifiedDay::CSpecifiedDay() : AXMLFieldSerializable("SpecifiedDay", EVersionRule::Absent)
{
    SetDefaults();
}

// Unlike the default constructor this skips SetDefaults and takes both values as given, without
// checking dayCount against the unit.
CSpecifiedDay::CSpecifiedDay(const CTimeUnit& unit, int32_t dayCount)
    : AXMLFieldSerializable("SpecifiedDay", EVersionRule::Absent), Unit(unit), DayCount(dayCount)
{
}

void CSpecifiedDay::SetDefaults()
{
    SetFieldDefaults();
}

void CSpecifiedDay::Assign(const CSpecifiedDay& other)
{
    if (&other == this) return;
    Unit = other.Unit;
    DayCount = other.DayCount;
}

void CSpecifiedDay::DescribeFields(CXMLFields& fields)
{
    fields.AttrEnum("Unit", Unit, CTimeUnit::WEEK).AttrInt("DayCount", DayCount, 1);
}
