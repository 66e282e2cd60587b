#include "saver/ScrWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Long enough for any machine to get there; a test that passes never waits it out.
constexpr auto kPatience = 10s;

bool WaitFor(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Jobs that count what they saw: how many started and ended, how many ran at
// once, how many were asked to stop. A job runs until it is released or asked
// to stop. A stopped job takes a moment to finish its step; one that is held
// finishes only once the test lets it go.
class CJobs {
public:
    CScrWorker::TJob Job()
    {
        return [this](const std::atomic<bool>& stop) {
            const int running = ++m_running;
            int most = m_mostAtOnce;
            while (running > most && !m_mostAtOnce.compare_exchange_weak(most, running)) {
            }
            ++m_started;
            while (!stop && !m_released) std::this_thread::sleep_for(1ms);
            if (stop) {
                ++m_stopped;
                std::this_thread::sleep_for(20ms);
                if (m_held && !WaitFor([this] { return m_letGo.load(); })) m_heldTooLong = true;
            }
            --m_running;
            ++m_ended;
        };
    }

    void Release() { m_released = true; }
    // Stopped jobs from now on finish only after LetGo.
    void Hold() { m_held = true; }
    void LetGo() { m_letGo = true; }

    int Started() const { return m_started; }
    int Ended() const { return m_ended; }
    int Running() const { return m_running; }
    int Stopped() const { return m_stopped; }
    int MostAtOnce() const { return m_mostAtOnce; }
    // A held job waited for LetGo in vain: whoever should have let it go was
    // waiting for the job itself.
    bool HeldTooLong() const { return m_heldTooLong; }

private:
    std::atomic<int> m_running{0};
    std::atomic<int> m_mostAtOnce{0};
    std::atomic<int> m_started{0};
    std::atomic<int> m_ended{0};
    std::atomic<int> m_stopped{0};
    std::atomic<bool> m_released{false};
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_letGo{false};
    std::atomic<bool> m_heldTooLong{false};
};

// Starts a worker and ticks until the eleventh busy tick is one away.
void TickToTheLastBusyTick(CScrWorker& worker, const CJobs& jobs)
{
    worker.OnTimerTick();
    ASSERT_TRUE(WaitFor([&] { return jobs.Started() == 1; }));
    for (int tick = 1; tick <= CScrWorker::kMaxBusyTicks; ++tick) {
        worker.OnTimerTick();
        ASSERT_EQ(worker.ThreadTickCount(), tick);
        ASSERT_EQ(worker.StartedCount(), 1);
    }
}

} // namespace

TEST(ScrWorkerTest, TheFirstTickStartsAWorker)
{
    CJobs jobs;
    CScrWorker worker(jobs.Job());
    EXPECT_FALSE(worker.ThreadRunning());
    EXPECT_TRUE(worker.ThreadDone());

    worker.OnTimerTick();
    EXPECT_TRUE(worker.ThreadRunning());
    EXPECT_FALSE(worker.ThreadDone());
    EXPECT_EQ(worker.StartedCount(), 1);
    EXPECT_TRUE(WaitFor([&] { return jobs.Started() == 1; }));
    jobs.Release();
}

TEST(ScrWorkerTest, AFinishedWorkerIsReapedAndTheNextStartsInTheSameTick)
{
    std::atomic<int> runs{0};
    CScrWorker worker([&](const std::atomic<bool>&) { ++runs; });
    worker.OnTimerTick();
    ASSERT_TRUE(WaitFor([&] { return worker.ThreadDone(); }));

    worker.OnTimerTick();
    EXPECT_EQ(worker.StartedCount(), 2);
    EXPECT_EQ(worker.ThreadTickCount(), 0);
    ASSERT_TRUE(WaitFor([&] { return worker.ThreadDone(); }));
    EXPECT_EQ(runs, 2);
}

TEST(ScrWorkerTest, AWorkerStillRunningOnTheEleventhTickIsStoppedAndReplaced)
{
    CJobs jobs;
    CScrWorker worker(jobs.Job());
    TickToTheLastBusyTick(worker, jobs);
    EXPECT_EQ(jobs.Stopped(), 0);

    // The old worker cannot finish until the tick has returned: a tick that
    // waited for it would leave it held too long.
    jobs.Hold();
    worker.OnTimerTick();
    jobs.LetGo();
    EXPECT_EQ(worker.StartedCount(), 2);
    EXPECT_EQ(worker.ThreadTickCount(), 0);
    EXPECT_TRUE(worker.ThreadRunning());
    EXPECT_FALSE(worker.ThreadDone());

    EXPECT_TRUE(WaitFor([&] { return jobs.Started() == 2; }));
    EXPECT_FALSE(jobs.HeldTooLong());
    EXPECT_EQ(jobs.Stopped(), 1);
    EXPECT_EQ(jobs.Ended(), 1);
    // The replacement began only after the old worker had ended.
    EXPECT_EQ(jobs.MostAtOnce(), 1);
    jobs.Release();
}

TEST(ScrWorkerTest, StopAsksTheRunningWorkerToStopAndWaitsForIt)
{
    CJobs jobs;
    CScrWorker worker(jobs.Job());
    worker.OnTimerTick();
    ASSERT_TRUE(WaitFor([&] { return jobs.Started() == 1; }));

    worker.Stop();
    // The job saw the stop and had finished its step when Stop returned.
    EXPECT_EQ(jobs.Stopped(), 1);
    EXPECT_EQ(jobs.Ended(), 1);
    EXPECT_EQ(jobs.Running(), 0);
    EXPECT_FALSE(worker.ThreadRunning());
    EXPECT_TRUE(worker.ThreadDone());
}

TEST(ScrWorkerTest, StopWaitsForAReplacedWorkerToo)
{
    struct TCase {
        const char* what;
        // Whether the replacement had started its job when the worker stops.
        bool replacementStarted;
    };
    for (const TCase& c : {TCase{"the replacement runs", true}, TCase{"the replacement still waits", false}}) {
        SCOPED_TRACE(c.what);
        CJobs jobs;
        {
            CScrWorker worker(jobs.Job());
            TickToTheLastBusyTick(worker, jobs);
            if (!c.replacementStarted) jobs.Hold();
            worker.OnTimerTick();
            EXPECT_EQ(worker.StartedCount(), 2);
            if (c.replacementStarted) {
                ASSERT_TRUE(WaitFor([&] { return jobs.Started() == 2; }));
            } else {
                ASSERT_TRUE(WaitFor([&] { return jobs.Stopped() == 1; }));
                // The replaced worker is held, so the one holding it cannot end.
                EXPECT_FALSE(worker.StopWithin(0ms));
                EXPECT_TRUE(worker.ThreadRunning());
                jobs.LetGo();
            }
            worker.Stop();
            EXPECT_FALSE(worker.ThreadRunning());
            // Nothing runs once Stop returned.
            EXPECT_EQ(jobs.Running(), 0);
            EXPECT_EQ(jobs.Ended(), jobs.Started());
        }
        // A replacement asked to stop before it began never starts its job.
        EXPECT_EQ(jobs.Started(), c.replacementStarted ? 2 : 1);
        EXPECT_EQ(jobs.Stopped(), jobs.Started());
        EXPECT_EQ(jobs.MostAtOnce(), 1);
        EXPECT_FALSE(jobs.HeldTooLong());
    }
}

// The window asks its worker to stop and returns at once; the program then
// waits a bounded time for it.
TEST(ScrWorkerTest, StopWithinGivesUpOnAWorkerThatHasNotEndedAndLaterReapsIt)
{
    CJobs jobs;
    CScrWorker worker(jobs.Job());
    worker.OnTimerTick();
    ASSERT_TRUE(WaitFor([&] { return jobs.Started() == 1; }));
    jobs.Hold();

    worker.RequestStop();
    ASSERT_TRUE(WaitFor([&] { return jobs.Stopped() == 1; }));
    EXPECT_FALSE(worker.StopWithin(0ms));
    EXPECT_TRUE(worker.ThreadRunning());
    EXPECT_EQ(jobs.Running(), 1);

    jobs.LetGo();
    EXPECT_TRUE(worker.StopWithin(std::chrono::duration_cast<std::chrono::milliseconds>(kPatience)));
    EXPECT_FALSE(worker.ThreadRunning());
    EXPECT_EQ(jobs.Ended(), 1);
    EXPECT_FALSE(jobs.HeldTooLong());
    // Without a worker there is nothing to wait for.
    EXPECT_TRUE(worker.StopWithin(0ms));
}

TEST(ScrWorkerTest, AJobThatThrowsStillEndsTheWorker)
{
    CScrWorker worker([](const std::atomic<bool>&) { throw std::runtime_error("broken picture"); });
    worker.OnTimerTick();
    EXPECT_TRUE(WaitFor([&] { return worker.ThreadDone(); }));
    worker.OnTimerTick();
    EXPECT_EQ(worker.StartedCount(), 2);
}
