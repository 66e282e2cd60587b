// An ordered, owning list of on/off switches stored as a string of digits, the
// rightmost character being switch 0.
#pragma once

#include "model/OnOffSwitch.h"

#include <memory>
#include <string>
#include <vector>

class COnOffSwitchSet {
public:
    COnOffSwitchSet() = default;
    COnOffSwitchSet(const COnOffSwitchSet&) = delete;
    COnOffSwitchSet& operator=(const COnOffSwitchSet&) = delete;
    virtual ~COnOffSwitchSet() = default;

    void Clear();
    // Appends a copy; the caller keeps its switch.
    bool Add(const COnOffSwitch& sw);
    // Takes ownership of the switch; false for null.
    bool AddOwned(COnOffSwitch* sw);
    // Lent; null when the index is out of range.
    COnOffSwitch* GetAt(int index) const;
    int GetCount() const;

    // Clears, then reads the characters from the last to the first. A character
    // other than "1" or "0" stops the reading there and returns false; the
    // switches to its right stay in the set.
    bool FromString(const std::string& text);
    std::string ToString() const;

private:
    std::vector<std::unique_ptr<COnOffSwitch>> m_switches;
};
