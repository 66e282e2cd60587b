// 32-bit ARGB colours of our bitmap and their conversions.
#pragma once

#include "platform/Color.h"

#include <cstdint>

// 0xAARRGGBB, the layout of QImage::Format_ARGB32 in memory on every platform.
// An alpha of 255 is opaque.
using TColor32 = uint32_t;

constexpr uint8_t AlphaComponent(TColor32 color) { return uint8_t(color >> 24); }
constexpr uint8_t RedComponent(TColor32 color) { return uint8_t(color >> 16); }
constexpr uint8_t GreenComponent(TColor32 color) { return uint8_t(color >> 8); }
constexpr uint8_t BlueComponent(TColor32 color) { return uint8_t(color); }

constexpr TColor32 Color32(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255)
{
    return TColor32(alpha) << 24 | TColor32(red) << 16 | TColor32(green) << 8 | blue;
}

// The opaque ARGB form of a plain RGB platform colour (red in the lowest byte); the
// top byte, which marks system colours, is ignored.
constexpr TColor32 Color32(TColor color)
{
    return Color32(uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16));
}

constexpr TColor32 Gray32(uint8_t intensity, uint8_t alpha = 255)
{
    return Color32(intensity, intensity, intensity, alpha);
}

// Weighted brightness, 0 to 255: (R*61 + G*174 + B*21) / 256.
constexpr uint8_t Intensity(TColor32 color)
{
    return uint8_t((RedComponent(color) * 61u + GreenComponent(color) * 174u
                    + BlueComponent(color) * 21u) >> 8);
}

constexpr TColor32 SetAlpha(TColor32 color, uint8_t alpha)
{
    return (color & 0x00FFFFFFu) | TColor32(alpha) << 24;
}
