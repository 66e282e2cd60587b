/*
 * Fonts are equal only when name, size, style set and colour all match.
 */
#include "platform/Font.h"

bool TFont::operator==(const TFont& other) const
{
    return Name == other.Name && Size == other.Size && Style == other.Style &&
           Color == other.Color;
}
