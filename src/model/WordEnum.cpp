/*
 * Maps a word enumeration's value to and from its stored word by index into the subclass's table.
 */
#include "model/WordEnum.h"

#include "platform/Conversions.h"

std::string AWordEnum::ToString() const
{
    // A value outside 0 to m_count - 1 gives the empty text instead of reading past the table.
    return value >= 0 && value < m_count ? m_words[value] : std::string();
}

bool AWordEnum::FromString(const std::string& text)
{
    const std::string upper = platform::UpperCase(text);
    for (int i = 0; i < m_count; ++i) {
        if (upper == m_words[i]) {
            value = i;
            return true;
        }
    }
    return false;
}
