// Waiting, a bounded time, for another program to reach a state.
#pragma once

#include <chrono>
#include <thread>

namespace platform {

// Polls until done() holds or the limit has passed; the last answer.
template <typename TDone> bool WaitUntil(TDone done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace platform
