/*
 * Gives both blend fields their named defaults and describes them as the Alpha and Transparent
 * attributes of the BlendEffect element.
 */
#include "model/BlendEffect.h"

CBlendEffect::CBlendEffect()
    : AXMLFieldSerializable("BlendEffect", EVersionRule::Absent), Alpha(kDefaultAlpha),
      Transparent(kDefaultTransparent)
{
}

void CBlendEffect::DescribeFields(CXMLFields& fields)
{
    fields.AttrInt("Alpha", Alpha, kDefaultAlpha).AttrBool("Transparent", Transparent, kDefaultTransparent);
}
