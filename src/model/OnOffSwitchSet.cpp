/*
 * Holds the switches as owned pointers indexed from 0. FromString and ToString both walk in
 * reverse, so the last character of the text is switch 0 and the first is the highest index.
 */
#include "model/OnOffSwitchSet.h"

void COnOffSwitchSet::Clear() { m_switches.clear(); }

bool COnOffSwitchSet::Add(const COnOffSwitch& sw)
{
    m_switches.push_back(std::make_unique<COnOffSwitch>(sw));
    return true;
}

bool COnOffSwitchSet::AddOwned(COnOffSwitch* sw)
{
    if (!sw) return false;
    std::unique_ptr<COnOffSwitch> owned(sw);
    m_switches.push_back(std::move(owned));
    return true;
}

COnOffSwitch* COnOffSwitchSet::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_switches[static_cast<size_t>(index)].get();
}

int COnOffSwitchSet::GetCount() const { return static_cast<int>(m_switches.size()); }

bool COnOffSwitchSet::FromString(const std::string& text)
{
    // Clearing first means a failed read leaves only the switches parsed before the bad character,
    // never the old set.
    Clear();
    COnOffSwitch parsed;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        if (!parsed.FromString(std::string(1, *it))) return false;
        // Add stores a copy, so one local switch serves every character; for example "110" gives
        // switch 0 off and switches 1 and 2 on.
        Add(parsed);
    }
    return true;
}

std::string COnOffSwitchSet::ToString() const
{
    std::string text;
    for (auto it = m_switches.rbegin(); it != m_switches.rend(); ++it)
        text += (*it)->ToString(true);
    return text;
}
