/*
 * Turns a switch into text and back: words for people, digits for compact storage.
 */
#include "model/OnOffSwitch.h"

#include "platform/Conversions.h"

std::string COnOffSwitch::ToString(bool digits) const
{
    if (digits) return value ? "1" : "0";
    return value ? "ON" : "OFF";
}

bool COnOffSwitch::FromString(const std::string& text)
{
    // Words are matched without regard to case, but digits must match exactly, so " 1" or "01" is
    // refused.
    if (platform::SameText(text, "ON") || text == "1") {
        value = true;
        return true;
    }
    if (platform::SameText(text, "OFF") || text == "0") {
        value = false;
        return true;
    }
    return false;
}
