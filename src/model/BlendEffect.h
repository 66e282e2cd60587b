// A blend of the calendar over the wallpaper. Its owner, the calendar effect,
// sets and copies its two fields; the defaults are named here for it.
#pragma once

#include "model/XMLFieldSerializable.h"

#include <cstdint>

class CBlendEffect : public AXMLFieldSerializable {
public:
    static constexpr int32_t kDefaultAlpha = 180;
    static constexpr bool kDefaultTransparent = false;

    CBlendEffect();
    ~CBlendEffect() override = default;

    // Master alpha, 0 to 255 (not limited here).
    int32_t Alpha;
    // Also take a per-pixel alpha from the drawing's intensity.
    bool Transparent;

protected:
    void DescribeFields(CXMLFields& fields) override;
};
