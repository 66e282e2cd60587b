#include "saver/ScrWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Jobs that count what they saw: how many ran, how many at once, how many were
// asked to stop. A job runs until it is released or asked to stop.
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
                // Finishing a step takes a moment: a successor must not start meanwhile.
                std::this_thread::sleep_for(20ms);
            }
            --m_running;
        };
    }

    void Release() { m_released = true; }
    int Started() const { return m_started; }
    int Stopped() const { return m_stopped; }
    int MostAtOnce() const { return m_mostAtOnce; }

private:
    std::atomic<int> m_running{0};
    std::atomic<int> m_mostAtOnce{0};
    std::atomic<int> m_started{0};
    std::atomic<int> m_stopped{0};
    std::atomic<bool> m_released{false};
};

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
    worker.OnTimerTick();
    ASSERT_TRUE(WaitFor([&] { return jobs.Started() == 1; }));
    for (int tick = 1; tick <= CScrWorker::kMaxBusyTicks; ++tick) {
        worker.OnTimerTick();
        EXPECT_EQ(worker.ThreadTickCount(), tick);
        EXPECT_EQ(worker.StartedCount(), 1);
    }
    EXPECT_EQ(jobs.Stopped(), 0);

    const auto before = std::chrono::steady_clock::now();
    worker.OnTimerTick();
    // The tick does not wait for the old worker to finish its step.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 15ms);
    EXPECT_EQ(worker.StartedCount(), 2);
    EXPECT_EQ(worker.ThreadTickCount(), 0);
    EXPECT_TRUE(worker.ThreadRunning());
    EXPECT_FALSE(worker.ThreadDone());

    EXPECT_TRUE(WaitFor([&] { return jobs.Started() == 2; }));
    EXPECT_EQ(jobs.Stopped(), 1);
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
    EXPECT_EQ(jobs.Stopped(), 1);
    EXPECT_FALSE(worker.ThreadRunning());
    EXPECT_TRUE(worker.ThreadDone());
}

TEST(ScrWorkerTest, StopWaitsForAReplacedWorkerToo)
{
    CJobs jobs;
    {
        CScrWorker worker(jobs.Job());
        for (int tick = 0; tick <= CScrWorker::kMaxBusyTicks + 1; ++tick) worker.OnTimerTick();
        EXPECT_EQ(worker.StartedCount(), 2);
        // The destructor stops both.
    }
    EXPECT_LE(jobs.Started(), 2);
    EXPECT_EQ(jobs.Stopped(), jobs.Started());
    EXPECT_LE(jobs.MostAtOnce(), 1);
}

TEST(ScrWorkerTest, AJobThatThrowsStillEndsTheWorker)
{
    CScrWorker worker([](const std::atomic<bool>&) { throw std::runtime_error("broken picture"); });
    worker.OnTimerTick();
    EXPECT_TRUE(WaitFor([&] { return worker.ThreadDone(); }));
    worker.OnTimerTick();
    EXPECT_EQ(worker.StartedCount(), 2);
}
