// One on/off switch with its text forms.
#pragma once

#include <string>

class COnOffSwitch {
public:
    explicit COnOffSwitch(bool on = false) : value(on) {}

    // "1" / "0" with digits, otherwise "ON" / "OFF".
    virtual std::string ToString(bool digits) const;
    // "ON" or "OFF" in any case, or exactly "1" or "0"; any other text returns
    // false and keeps the value.
    virtual bool FromString(const std::string& text);
    virtual ~COnOffSwitch() = default;

    bool value;
};
