/*
 * Holds the calendar effect's type and its nested shadow and blend settings, and describes them to
 * the XML field serializer. The type travels as a word from a three-word table. Copying uses the
 * shadow's own Assign but copies the two blend fields directly.
 */
#include "model/CalendarEffect.h"

#include "model/WordEnum.h"

namespace {

// The words are listed in the order of the values NONE, SHADOW and BLEND, so each value indexes
// its own word.
inline constexpr const char* kTypeWords[] = {"NONE", "SHADOW", "BLEND"};
using TTypeWord = TWordEnum<kTypeWords, 3>;

} // namespace

CCalendarEffect::CCalendarEffect() : AXMLFieldSerializable("CalendarEffect", EVersionRule::Absent)
{
    SetDefaults();
}

void CCalendarEffect::SetDefaults()
{
    SetFieldDefaults();
}

void CCalendarEffect::Assign(const CCalendarEffect& other)
{
    if (&other == this) return;
    Type = other.Type;
    ShadowEffect.Assign(other.ShadowEffect);
    // The blend is copied field by field rather than through an Assign of its own.
    BlendEffect.Alpha = other.BlendEffect.Alpha;
    BlendEffect.Transparent = other.BlendEffect.Transparent;
}

std::string CCalendarEffect::TypeToString(int32_t type)
{
    return TTypeWord(type).ToString();
}

int32_t CCalendarEffect::StringToType(const std::string& text)
{
    return TTypeWord::ValueOf(text, NONE);
}

void CCalendarEffect::SetBlendDefaults()
{
    BlendEffect.Alpha = CBlendEffect::kDefaultAlpha;
    BlendEffect.Transparent = CBlendEffect::kDefaultTransparent;
}

// An absent or unknown Type word reads as NONE, not as the default BLEND.
void CCalendarEffect::DescribeFields(CXMLFields& fields)
{
    // The last function given for each field sets its default: BLEND for Type, the shadow's own
    // defaults, and the blend's named defaults.
    fields.CustomAttr("Type", [this](const std::string& text) { Type = StringToType(text); },
                      [this] { return TypeToString(Type); }, [this] { Type = BLEND; })
        .Nested("ShadowEffect", ShadowEffect, [this] { ShadowEffect.SetDefaults(); })
        .Nested("BlendEffect", BlendEffect, [this] { SetBlendDefaults(); });
}
