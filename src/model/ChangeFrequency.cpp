/*
 * Maps the frequency kind to and from its XML word and writes the kind as a Type attribute, with
 * the period and the day as nested elements. SetDefaults applies the field list's own resets,
 * while SetOptionsDefaults sets the kind, period and day directly.
 */
#include "model/ChangeFrequency.h"

#include "model/TimeUnit.h"
#include "model/WordEnum.h"

namespace {

// The word at index k names kind k, so this list keeps the order of the enum in the header.
inline constexpr const char* kTypeWords[] = {"STARTUP", "PERIODICAL", "SPECIFIEDDAY", "SAMEASIMAGE"};
using TTypeWord = TWordEnum<kTypeWords, 4>;

} // namespace

CChangeFrequency::CChangeFrequency() : AXMLFieldSerializable("ChangeFrequency", EVersionRule::Absent)
{
    SetDefaults();
}

void CChangeFrequency::SetDefaults()
{
    SetFieldDefaults();
}

void CChangeFrequency::SetOptionsDefaults(int32_t type)
{
    Type = type;
    TimePeriod.Amount = 1;
    TimePeriod.Unit.value = CTimeUnit::DAY;
    SpecifiedDay.Assign(CSpecifiedDay(CTimeUnit::WEEK, 1));
}

void CChangeFrequency::Assign(const CChangeFrequency& other)
{
    if (&other == this) return;
    Type = other.Type;
    TimePeriod.Assign(other.TimePeriod);
    SpecifiedDay.Assign(other.SpecifiedDay);
}

std::string CChangeFrequency::TypeToString(int32_t type)
{
    const std::string word = TTypeWord(type).ToString();
    // TTypeWord(7), for instance, has no word and gives the empty text, so the SAMEASIMAGE word is
    // returned instead.
    return word.empty() ? TTypeWord(SAMEASIMAGE).ToString() : word;
}

int32_t CChangeFrequency::StringToType(const std::string& text)
{
    return TTypeWord::ValueOf(text, STARTUP);
}

void CChangeFrequency::DescribeFields(CXMLFields& fields)
{
    // On reset, Type becomes STARTUP and each nested part takes its own class's defaults, not
    // those of SetOptionsDefaults.
    fields.CustomAttr("Type", [this](const std::string& text) { Type = StringToType(text); },
                      [this] { return TypeToString(Type); }, [this] { Type = STARTUP; })
        .Nested("TimePeriod", TimePeriod, [this] { TimePeriod.SetDefaults(); })
        .Nested("SpecifiedDay", SpecifiedDay, [this] { SpecifiedDay.SetDefaults(); });
}
