// Where a change keeps its schedule state between runs: when the picture and
// the proverb last changed, and to which, as four values of one registry key.
#pragma once

#include "platform/DateTime.h"

#include <cstdint>

namespace platform {
class CRegistry;
}

struct TChangeState {
    TDateTime LastImgChgDateTime = 0;
    TDateTime LastPvbChgDateTime = 0;
    int32_t LastChgImgIndex = 1;
    int32_t LastChgPvbIndex = 1;
};

// The state a schedule starts afresh from at now: both changes now, both
// indexes 1.
TChangeState FreshChangeState(TDateTime now);
// Opens the state's key in registry, creating it when create; false when it
// cannot be opened.
bool OpenChangeStateKey(platform::CRegistry& registry, bool create);
// Reads the four values of the open key in their order; false, state then
// partly read, when any is missing, of another type, or not a valid date-time.
bool ReadChangeState(const platform::CRegistry& registry, TChangeState& state);
// Writes the four values into the open key at once.
void WriteChangeState(platform::CRegistry& registry, const TChangeState& state);
