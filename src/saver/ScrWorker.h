// The one worker thread of the full-screen saver and the timer rule that starts,
// reaps and replaces it.
//
// A worker is never killed: ending a thread from outside could leave a lock or
// the memory manager held and block the window's thread. Instead each worker has
// a stop flag that the picture work polls between steps, inside its waits and
// while it decodes a JPEG file. A worker that is to be replaced is asked to stop
// and handed to its successor, which waits for it to end before it starts
// drawing; so the window's thread never waits at a timer tick, and no two
// workers ever draw at once.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class CScrWorker {
public:
    // The work of one worker; it should return soon after stop turns true.
    using TJob = std::function<void(const std::atomic<bool>& stop)>;

    // Ticks that may find a worker still running before it is replaced.
    static constexpr int kMaxBusyTicks = 10;

    explicit CScrWorker(TJob job);
    // Stops the worker as Stop does.
    ~CScrWorker();
    CScrWorker(const CScrWorker&) = delete;
    CScrWorker& operator=(const CScrWorker&) = delete;

    // One timer tick: a worker that has ended is reaped; one still running is
    // counted, and on the eleventh such tick asked to stop and replaced at once;
    // without a worker a new one starts.
    void OnTimerTick();
    // Asks a running worker to stop and returns at once.
    void RequestStop();
    // Asks a running worker to stop and waits at most limit until it (and any
    // worker it replaced) has ended; then it is reaped. False when it still runs.
    bool StopWithin(std::chrono::milliseconds limit);
    // As StopWithin, waiting as long as it takes.
    void Stop();

    // A worker is held (started and not yet reaped).
    bool ThreadRunning() const { return m_run != nullptr; }
    // The held worker has ended, or none is held.
    bool ThreadDone() const;
    // Ticks that found the held worker still running.
    int ThreadTickCount() const { return m_threadTickCount; }
    // Workers started so far.
    int StartedCount() const { return m_startedCount; }

private:
    struct TRun;

    void Start(std::shared_ptr<TRun> predecessor);
    void Reap();

    TJob m_job;
    std::shared_ptr<TRun> m_run;
    int m_threadTickCount = 0;
    int m_startedCount = 0;
};
