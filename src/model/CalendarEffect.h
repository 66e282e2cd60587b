// The effect drawn with the month calendar: none, a shadow or a blend.
#pragma once

#include "model/BlendEffect.h"
#include "model/ShadowEffect.h"
#include "model/XMLFieldSerializable.h"

#include <cstdint>
#include <string>

class CCalendarEffect : public AXMLFieldSerializable {
public:
    enum : int32_t { NONE, SHADOW, BLEND };

    CCalendarEffect();
    ~CCalendarEffect() override = default;

    void SetDefaults();
    void Assign(const CCalendarEffect& other);

    // The empty text for a value without a word.
    static std::string TypeToString(int32_t type);
    // Any case; any other text gives NONE.
    static int32_t StringToType(const std::string& text);

    int32_t Type;
    CShadowEffect ShadowEffect;
    CBlendEffect BlendEffect;

protected:
    void DescribeFields(CXMLFields& fields) override;

private:
    void SetBlendDefaults();
};
