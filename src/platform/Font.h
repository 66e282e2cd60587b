// A font as the settings describe it: name, size in points, styles and colour.
#pragma once

#include "platform/Color.h"

#include <cstdint>
#include <string>

enum class TFontStyle : uint8_t {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeout = 8,
};

// A set of font styles.
class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(TFontStyle style) : m_bits(static_cast<uint8_t>(style)) {}

    constexpr bool Contains(TFontStyle style) const
    {
        return (m_bits & static_cast<uint8_t>(style)) != 0;
    }
    constexpr bool Empty() const { return m_bits == 0; }
    void Include(TFontStyle style) { m_bits |= static_cast<uint8_t>(style); }
    void Exclude(TFontStyle style) { m_bits &= static_cast<uint8_t>(~static_cast<uint8_t>(style)); }

    constexpr TFontStyles operator|(TFontStyles other) const
    {
        return FromBits(static_cast<uint8_t>(m_bits | other.m_bits));
    }
    constexpr bool operator==(TFontStyles other) const { return m_bits == other.m_bits; }
    constexpr bool operator!=(TFontStyles other) const { return m_bits != other.m_bits; }

private:
    static constexpr TFontStyles FromBits(uint8_t bits)
    {
        TFontStyles styles;
        styles.m_bits = bits;
        return styles;
    }

    uint8_t m_bits = 0;
};

constexpr TFontStyles operator|(TFontStyle a, TFontStyle b)
{
    return TFontStyles(a) | TFontStyles(b);
}

// A plain value: copying copies every property. A default-built font is
// "MS Sans Serif", 8 points, no style, clWindowText; every settings class sets
// its own defaults over these.
struct TFont {
    std::string Name = "MS Sans Serif";
    int Size = 8;
    TFontStyles Style;
    TColor Color = clWindowText;

    bool operator==(const TFont& other) const;
    bool operator!=(const TFont& other) const { return !(*this == other); }
};
