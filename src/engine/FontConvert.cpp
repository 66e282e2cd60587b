#include "engine/FontConvert.h"

#include <QString>

#include <algorithm>
#include <cstdint>

namespace {

// Larger glyphs only cost time and memory; the bitmap draws none larger either.
constexpr int64_t kMaxFontPixels = 4096;

int PixelSizeOf(int points)
{
    const int64_t magnitude = points < 0 ? -int64_t(points) : int64_t(points);
    const int64_t pixels = (magnitude * 96 * 2 + 72) / (72 * 2);
    return int(std::clamp<int64_t>(pixels, 1, kMaxFontPixels));
}

} // namespace

QFont ToQFont(const TFont& font)
{
    QFont result(QString::fromStdString(font.Name));
    result.setPixelSize(PixelSizeOf(font.Size));
    result.setBold(font.Style.Contains(TFontStyle::fsBold));
    result.setItalic(font.Style.Contains(TFontStyle::fsItalic));
    result.setUnderline(font.Style.Contains(TFontStyle::fsUnderline));
    result.setStrikeOut(font.Style.Contains(TFontStyle::fsStrikeout));
    // As the bitmap measures its text.
    result.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return result;
}

TFont32 ToFont32(const TFont& font)
{
    TFont32 result;
    result.Name = font.Name;
    result.Size = font.Size;
    result.Bold = font.Style.Contains(TFontStyle::fsBold);
    result.Italic = font.Style.Contains(TFontStyle::fsItalic);
    result.Underline = font.Style.Contains(TFontStyle::fsUnderline);
    result.StrikeOut = font.Style.Contains(TFontStyle::fsStrikeout);
    return result;
}

TColor32 FontColor32(const TFont& font)
{
    return Color32(font.Color);
}
