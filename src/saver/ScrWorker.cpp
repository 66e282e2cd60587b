#include "saver/ScrWorker.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

struct CScrWorker::TRun {
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    // Signals done to a bounded wait.
    std::mutex mutex;
    std::condition_variable ended;
    // Joined by the thread of this run before it starts its own work.
    std::shared_ptr<TRun> predecessor;
    std::thread thread;

    void MarkDone()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        ended.notify_all();
    }
    bool WaitUntilDone(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return ended.wait_for(lock, limit, [this] { return done.load(); });
    }
};

namespace {

void RunJob(CScrWorker::TJob& job, const std::atomic<bool>& stop)
{
    try {
        job(stop);
    } catch (...) {
        // The saver shows no messages: a picture that fails leaves the screen as it is.
    }
}

} // namespace

CScrWorker::CScrWorker(TJob job) : m_job(std::move(job)) {}

CScrWorker::~CScrWorker()
{
    Stop();
}

bool CScrWorker::ThreadDone() const
{
    return !m_run || m_run->done;
}

void CScrWorker::OnTimerTick()
{
    std::shared_ptr<TRun> predecessor;
    if (m_run) {
        if (m_run->done) {
            Reap();
        } else {
            ++m_threadTickCount;
            if (m_threadTickCount <= kMaxBusyTicks) return;
            m_run->stop = true;
            predecessor = std::move(m_run);
        }
    }
    m_threadTickCount = 0;
    Start(std::move(predecessor));
}

void CScrWorker::RequestStop()
{
    if (m_run) m_run->stop = true;
}

bool CScrWorker::StopWithin(std::chrono::milliseconds limit)
{
    if (!m_run) return true;
    m_run->stop = true;
    if (!m_run->WaitUntilDone(limit)) return false;
    Reap();
    return true;
}

void CScrWorker::Stop()
{
    if (!m_run) return;
    m_run->stop = true;
    Reap();
}

void CScrWorker::Reap()
{
    if (m_run->thread.joinable()) m_run->thread.join();
    m_run.reset();
}

void CScrWorker::Start(std::shared_ptr<TRun> predecessor)
{
    auto run = std::make_shared<TRun>();
    run->predecessor = std::move(predecessor);
    TRun* self = run.get();
    try {
        run->thread = std::thread([self, job = m_job]() mutable {
            if (self->predecessor) {
                self->predecessor->thread.join();
                self->predecessor.reset();
            }
            if (!self->stop) RunJob(job, self->stop);
            self->MarkDone();
        });
    } catch (const std::system_error&) {
        // No thread: the next tick tries again. A predecessor still running
        // has been asked to stop; it is waited for here rather than lost.
        if (run->predecessor && run->predecessor->thread.joinable()) run->predecessor->thread.join();
        return;
    }
    m_run = std::move(run);
    ++m_startedCount;
}
