/*
 * Stores an amount and a unit as two XML attributes, defaulting to one second.
 */
#include "model/TimePeriod.h"

CTimePeriod::CTimePeriod() : AXMLFieldSerializable("TimePeriod", EVersionRule::Absent)
{
    SetDefaults();
}

void CTimePeriod::SetDefaults()
{
    SetFieldDefaults();
}

void CTimePeriod::Assign(const CTimePeriod& other)
{
    // Copies both fields; self-assignment does nothing.
    if (&other == this) return;
    Amount = other.Amount;
    Unit = other.Unit;
}

void CTimePeriod::DescribeFields(CXMLFields& fields)
{
    fields.AttrInt("Amount", Amount, 1).AttrEnum("Unit", Unit, CTimeUnit::SECOND);
}
