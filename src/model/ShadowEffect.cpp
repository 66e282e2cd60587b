/*
 * Stores a shadow's distance and colour as XML attributes, defaulting to 2 and clBlack.
 */
#include "model/ShadowEffect.h"

CShadowEffect::CShadowEffect() : AXMLFieldSerializable("ShadowEffect", EVersionRule::Absent)
{
    SetDefaults();
}

void CShadowEffect::SetDefaults()
{
    SetFieldDefaults();
}

void CShadowEffect::Assign(const CShadowEffect& other)
{
    // Copies only the two fields; the base part stays as the constructor set it.
    if (&other == this) return;
    ShadowDistance = other.ShadowDistance;
    ShadowColor = other.ShadowColor;
}

void CShadowEffect::DescribeFields(CXMLFields& fields)
{
    fields.AttrInt("ShadowDistance", ShadowDistance, 2).AttrColor("ShadowColor", ShadowColor, clBlack);
}
