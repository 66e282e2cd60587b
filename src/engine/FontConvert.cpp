/*
 * Converts a stored TFont into the drawing font. Each of the four styles becomes its own flag, and
 * the scale is carried along. The QFont is built from that same TFont32, so measuring and drawing
 * agree.
 */
#include "engine/FontConvert.h"

#include <QString>

#include <algorithm>
#include <cstdint>

QFont ToQFont(const TFont& font, double textScale)
{
    return ToQFont(ToFont32(font, textScale), true);
}

TFont32 ToFont32(const TFont& font, double textScale)
{
    TFont32 result;
    result.Name = font.Name;
    result.Size = font.Size;
    result.Bold = font.Style.Contains(TFontStyle::fsBold);
    result.Italic = font.Style.Contains(TFontStyle::fsItalic);
    result.Underline = font.Style.Contains(TFontStyle::fsUnderline);
    result.StrikeOut = font.Style.Contains(TFontStyle::fsStrikeout);
    result.Scale = textScale;
    return result;
}

TColor32 FontColor32(const TFont& font)
{
    return Color32(font.Color);
}
