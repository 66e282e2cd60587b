// A drop shadow: its offset to the right and downwards, and its colour.
#pragma once

#include "model/XMLFieldSerializable.h"
#include "platform/Color.h"

#include <cstdint>

class CShadowEffect : public AXMLFieldSerializable {
public:
    CShadowEffect();
    ~CShadowEffect() override = default;

    void SetDefaults();
    void Assign(const CShadowEffect& other);

    int32_t ShadowDistance;
    TColor ShadowColor;

protected:
    void DescribeFields(CXMLFields& fields) override;
};
