#include "modules/xUtils/XUtils.h"

#include "platform/Conversions.h"

#include <cstddef>
#include <cstdio>

namespace {

struct StyleWord {
    TFontStyle style;
    const char* word; // with the separator in front, as StringToFont searches it
};

constexpr StyleWord kStyleWords[] = {
    {TFontStyle::fsBold, "|Bold"},
    {TFontStyle::fsItalic, "|Italic"},
    {TFontStyle::fsUnderline, "|Underline"},
    {TFontStyle::fsStrikeout, "|Strikeout"},
};

std::string StylesToString(TFontStyles styles)
{
    std::string text;
    for (const StyleWord& entry : kStyleWords)
        if (styles.Contains(entry.style)) text += entry.word;
    if (!text.empty()) text.erase(0, 1);
    return text;
}

TFontStyles StylesFromString(const std::string& text)
{
    TFontStyles styles;
    for (const StyleWord& entry : kStyleWords)
        if (text.find(entry.word) != std::string::npos) styles.Include(entry.style);
    return styles;
}

// The font text is read by character positions counted from 1. Positions outside
// the text are skipped, so a malformed text gives shorter or empty pieces.
std::string CopyRange(const std::string& text, ptrdiff_t first, ptrdiff_t last)
{
    const ptrdiff_t length = static_cast<ptrdiff_t>(text.size());
    if (first < 1) first = 1;
    if (last > length) last = length;
    if (last < first) return {};
    return text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

// Position of the first comma counted from 1; 0 when there is none.
ptrdiff_t CommaPosition(const std::string& text)
{
    const size_t pos = text.find(',');
    return pos == std::string::npos ? 0 : static_cast<ptrdiff_t>(pos) + 1;
}

void RemoveFront(std::string& text, ptrdiff_t count)
{
    text.erase(0, static_cast<size_t>(count));
}

} // namespace

std::string ColorToHexStr(TColor color)
{
    char text[7];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    return text;
}

TColor HexStrToColor(const std::string& text)
{
    std::string digits = text;
    if (!digits.empty() && digits[0] == '#') digits.erase(0, 1);
    if (digits.size() != 6) return clWhite;
    const auto byteAt = [&digits](size_t pos) {
        return static_cast<uint8_t>(HexToInt(digits.substr(pos, 2)));
    };
    return RGBToColor(byteAt(0), byteAt(2), byteAt(4));
}

int32_t HexToInt(const std::string& text)
{
    static const std::string kDigits = "123456789ABCDEF";
    const std::string upper = platform::UpperCase(text);
    uint32_t result = 0;
    uint32_t weight = 1;
    for (auto it = upper.rbegin(); it != upper.rend(); ++it) {
        const size_t pos = kDigits.find(*it);
        const uint32_t digit = pos == std::string::npos ? 0 : static_cast<uint32_t>(pos) + 1;
        result += digit * weight;
        weight *= 16;
    }
    return static_cast<int32_t>(result);
}

std::string FontToString(const TFont& font, bool withColour)
{
    std::string text = "\"" + font.Name + "\", " + std::to_string(font.Size) + ", [" +
                       StylesToString(font.Style) + "]";
    if (withColour) text += ", [" + platform::ColorToString(font.Color) + "]";
    return text;
}

void StringToFont(const std::string& text, TFont& font, bool withColour)
{
    std::string rest = text;

    // "\"Name\", " : the name lies between the opening quote and the quote before
    // the first comma. Without a comma the name is empty and the size cannot
    // read, so nothing else changes.
    ptrdiff_t comma = CommaPosition(rest);
    font.Name = CopyRange(rest, 2, comma - 2);
    RemoveFront(rest, comma);

    // " 16, "
    comma = CommaPosition(rest);
    int32_t size = 0;
    if (!platform::TryStrToInt(CopyRange(rest, 2, comma - 1), size)) return;
    font.Size = size;
    RemoveFront(rest, comma);

    // " [Bold|Italic], " ; without a comma the brackets left hold the colour
    // when it is read (the styles are then cleared), or else the styles.
    comma = CommaPosition(rest);
    std::string styles = "|";
    if (comma != 0) {
        styles += CopyRange(rest, 3, comma - 2);
        RemoveFront(rest, comma);
    } else if (!withColour) {
        styles += CopyRange(rest, 3, static_cast<ptrdiff_t>(rest.size()) - 1);
    }

    // " [clAqua]"
    if (withColour) {
        TColor color = 0;
        if (!platform::TryStringToColor(CopyRange(rest, 3, static_cast<ptrdiff_t>(rest.size()) - 1),
                                        color))
            return;
        font.Color = color;
    }

    font.Style = StylesFromString(styles);
}
