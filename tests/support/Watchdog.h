// A call that must end by itself, run on a thread of its own and waited for at
// most a generous limit: past it the test fails and release, which makes the
// call end (stops the server it waits on, lets its other party go), runs. A
// wait that never ends then fails the test instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <utility>

namespace test_support {

// Far beyond what any such call takes, however busy the machine.
constexpr std::chrono::seconds kHangLimit{20};

template <typename Call>
auto EndsWithin(std::chrono::seconds limit, Call call, const std::function<void()>& release) -> decltype(call())
{
    auto running = std::async(std::launch::async, std::move(call));
    if (running.wait_for(limit) == std::future_status::timeout) {
        ADD_FAILURE() << "still waiting after " << limit.count() << " s: a wait that has to end never did";
        if (release) release();
    }
    return running.get();
}

} // namespace test_support
