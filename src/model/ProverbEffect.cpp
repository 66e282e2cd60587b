/*
 * Maps the effect type to and from its words through a word list, and describes the type attribute
 * and the nested shadow to the XML field list.
 */
#include "model/ProverbEffect.h"

#include "model/WordEnum.h"

namespace {

// The order must match the enum in the header, because index 0 is read as NONE and index 1 as
// SHADOW.
inline constexpr const char* kTypeWords[] = {"NONE", "SHADOW"};
using TTypeWord = TWordEnum<kTypeWords, 2>;

} // namespace

CProverbEffect::CProverbEffect() : AXMLFieldSerializable("ProverbEffect", EVersionRule::Absent)
{
    SetDefaults();
}

void CProverbEffect::SetDefaults()
{
    SetFieldDefaults();
}

void CProverbEffect::Assign(const CProverbEffect& other)
{
    // Copies only the two fields; the base part set up by the constructor is left as it is.
    if (&other == this) return;
    Type = other.Type;
    ShadowEffect.Assign(other.ShadowEffect);
}

std::string CProverbEffect::TypeToString(int32_t type)
{
    return TTypeWord(type).ToString();
}

int32_t CProverbEffect::StringToType(const std::string& text)
{
    return TTypeWord::ValueOf(text, NONE);
}

// An absent or unknown Type word reads as NONE, not as the default SHADOW.
void CProverbEffect::DescribeFields(CXMLFields& fields)
{
    // The third lambda is the reset that SetFieldDefaults runs, so a new effect starts as SHADOW;
    // the shadow is reset through its own SetDefaults.
    fields.CustomAttr("Type", [this](const std::string& text) { Type = StringToType(text); },
                      [this] { return TypeToString(Type); }, [this] { Type = SHADOW; })
        .Nested("ShadowEffect", ShadowEffect, [this] { ShadowEffect.SetDefaults(); });
}
