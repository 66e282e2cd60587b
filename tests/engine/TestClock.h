// A clock for the mail tests that moves only when told: by the waits of the
// code under test (the mail check's pauses, the POP3 client's waiting slices
// where a test steps them) and by fake servers as they answer. What it shows
// does not depend on how busy the machine is.
#pragma once

#include "engine/EmailChecker.h"
#include "engine/Pop3Client.h"

#include <atomic>
#include <chrono>

class CTestClock {
public:
    using Clock = std::chrono::steady_clock;

    Clock::time_point Now() const { return Clock::time_point(Clock::duration(m_ticks.load())); }
    void Advance(Clock::duration step) { m_ticks += step.count(); }
    // One waiting slice of the POP3 client.
    void Step() { Advance(CPop3Client::kWaitSlice); }
    Clock::duration Elapsed() const { return Now() - Clock::time_point(); }

    // The client's deadlines go by this clock.
    void Drive(CPop3Client& client) const
    {
        client.Now = [this] { return Now(); };
    }
    // The mail check's waits go by this clock; its pauses move it on.
    TWaitClock Wait()
    {
        return {[this] { return Now(); }, [this](Clock::duration pause) { Advance(pause); }};
    }

private:
    std::atomic<Clock::rep> m_ticks{0};
};
