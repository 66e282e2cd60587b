// Text forms of colours and fonts as the option files store them.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"

#include <cstdint>
#include <string>

// Six upper-case hexadecimal digits, red, green and blue ("0080C0"); the highest
// byte of the colour is not written.
std::string ColorToHexStr(TColor color);

// Reads six hexadecimal digits after one optional "#". Never fails: a text of any
// other length gives white, a character that is no hexadecimal digit counts as 0.
TColor HexStrToColor(const std::string& text);

// The value of a hexadecimal text in any case; characters that are no
// hexadecimal digits count as 0, long texts wrap around 32 bits.
int32_t HexToInt(const std::string& text);

// "\"Name\", Size, [Bold|Italic|Underline|Strikeout]" and, with the colour,
// ", [clAqua]" (the colour name, or "$" and eight hexadecimal digits).
std::string FontToString(const TFont& font, bool withColour);

// Applies a text written by FontToString to the font, reading by fixed positions.
// Never raises: at the first part that does not read, it stops and leaves the
// parts applied before it.
void StringToFont(const std::string& text, TFont& font, bool withColour);
