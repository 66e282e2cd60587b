// The effect drawn with the proverb: none or a shadow.
#pragma once

#include "model/ShadowEffect.h"
#include "model/XMLFieldSerializable.h"

#include <cstdint>
#include <string>

class CProverbEffect : public AXMLFieldSerializable {
public:
    enum : int32_t { NONE, SHADOW };

    CProverbEffect();
    ~CProverbEffect() override = default;

    void SetDefaults();
    void Assign(const CProverbEffect& other);

    // The empty text for a value without a word.
    static std::string TypeToString(int32_t type);
    // Any case; any other text gives NONE.
    static int32_t StringToType(const std::string& text);

    int32_t Type;
    CShadowEffect ShadowEffect;

protected:
    void DescribeFields(CXMLFields& fields) override;
};
