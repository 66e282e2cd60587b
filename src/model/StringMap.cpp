/*
 * Keeps the entries in a vector searched in order with a case-insensitive comparison. SetValue
 * removes a key before appending it, so at most one entry matches any key.
 */
#include "model/StringMap.h"

#include "platform/Conversions.h"

#include <algorithm>

std::vector<CStringMap::TEntry>::const_iterator CStringMap::Find(const std::string& key) const
{
    // Stops at the first match, which is the only one because SetValue keeps keys unique.
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&key](const TEntry& entry) { return platform::SameText(entry.first, key); });
}

bool CStringMap::InRange(int index) const
{
    return index >= 0 && index < GetCount();
}

void CStringMap::Clear()
{
    m_entries.clear();
}

void CStringMap::Assign(const CStringMap& other)
{
    if (&other == this) return;
    // Copies the whole vector, so the two maps share nothing afterwards.
    m_entries = other.m_entries;
}

void CStringMap::Remove(const std::string& key)
{
    const auto found = Find(key);
    if (found != m_entries.end()) m_entries.erase(found);
}

int CStringMap::SetValue(const std::string& key, const std::string& value)
{
    Remove(key);
    // For example, SetValue("a","1"), then SetValue("b","2"), then SetValue("A","3") leaves b=2
    // and A=3, and the last call returns 1.
    m_entries.emplace_back(key, value);
    return GetCount() - 1;
}

bool CStringMap::GetValue(const std::string& key, std::string& value) const
{
    const auto found = Find(key);
    if (found == m_entries.end()) return false;
    value = found->second;
    return true;
}

std::string CStringMap::KeyAt(int index) const
{
    // A negative or too-large index gives the empty text and never throws.
    return InRange(index) ? m_entries[index].first : std::string();
}

std::string CStringMap::ValueAt(int index) const
{
    return InRange(index) ? m_entries[index].second : std::string();
}

int CStringMap::GetCount() const
{
    return static_cast<int>(m_entries.size());
}
