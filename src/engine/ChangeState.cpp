/*
 * Reads, writes and starts afresh the four schedule values kept in one key under the current
 * user's registry root, each stored under its field's name.
 */
#include "engine/ChangeState.h"

#include "platform/Registry.h"

#include <exception>

namespace {

const char kStateKey[] = "Software\\Morvale\\Dalto\\CommandLauncher";

} // namespace

TChangeState FreshChangeState(TDateTime now) { return {now, now, 1, 1}; }

bool OpenChangeStateKey(platform::CRegistry& registry, bool create)
{
    // The settings need the key made if it is missing; a read-only open fails instead.
    return create ? registry.OpenKey(platform::RootKey::HKEY_CURRENT_USER, kStateKey, true)
                  : registry.OpenKeyReadOnly(platform::RootKey::HKEY_CURRENT_USER, kStateKey);
}

bool ReadChangeState(const platform::CRegistry& registry, TChangeState& state)
{
    try {
        state.LastImgChgDateTime = registry.ReadDateTime("LastImgChgDateTime");
        state.LastPvbChgDateTime = registry.ReadDateTime("LastPvbChgDateTime");
        state.LastChgImgIndex = registry.ReadInteger("LastChgImgIndex");
        state.LastChgPvbIndex = registry.ReadInteger("LastChgPvbIndex");
    } catch (const std::exception&) {
        return false;
    }
    // Only the two date-times are checked; any integer is taken as an index.
    return platform::IsValidDateTime(state.LastImgChgDateTime) && platform::IsValidDateTime(state.LastPvbChgDateTime);
}

void WriteChangeState(platform::CRegistry& registry, const TChangeState& state)
{
    // The four writes are grouped between BeginWrites and CommitWrites.
    registry.BeginWrites();
    registry.WriteDateTime("LastImgChgDateTime", state.LastImgChgDateTime);
    registry.WriteDateTime("LastPvbChgDateTime", state.LastPvbChgDateTime);
    registry.WriteInteger("LastChgImgIndex", state.LastChgImgIndex);
    registry.WriteInteger("LastChgPvbIndex", state.LastChgPvbIndex);
    registry.CommitWrites();
}
