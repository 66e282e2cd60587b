/*
 * Keeps a key's values in a vector in first-written order, with index_ mapping each upper-cased
 * name to its position. SetValue and DeleteValue keep the vector and the index in step.
 */
#include "platform/RegistryKey.h"

#include "platform/Conversions.h"

namespace platform {

CRegistryKey::CRegistryKey(std::string path) : path_(std::move(path)) {}

const RegistryValue* CRegistryKey::FindValue(const std::string& name) const
{
    const auto found = index_.find(UpperCase(name));
    return found == index_.end() ? nullptr : &values_[found->second];
}

void CRegistryKey::SetValue(const RegistryValue& value)
{
    // emplace does not overwrite, so an existing name keeps its position and first spelling, and
    // only its type and data change.
    const auto inserted = index_.emplace(UpperCase(value.name), values_.size());
    if (inserted.second) {
        values_.push_back(value);
        return;
    }
    RegistryValue& existing = values_[inserted.first->second];
    existing.type = value.type;
    existing.data = value.data;
}

bool CRegistryKey::DeleteValue(const std::string& name)
{
    const auto found = index_.find(UpperCase(name));
    if (found == index_.end()) return false;
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(found->second));
    // Erasing shifts every later value down by one, so all their stored positions would be stale
    // without the rebuild.
    RebuildIndex();
    return true;
}

void CRegistryKey::RebuildIndex()
{
    index_.clear();
    for (size_t i = 0; i < values_.size(); ++i) index_.emplace(UpperCase(values_[i].name), i);
}

} // namespace platform
