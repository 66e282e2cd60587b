/*
 * Reads a scheme file into a private set, on a thread when one can be started and at once
 * otherwise. Take later joins the thread and moves the records out. A mutex-guarded end flag lets
 * Then decide whether the reader or the caller runs the follow-up.
 */
#include "model/ImageSchemeRead.h"

#include <system_error>
#include <utility>

CImageSchemeRead::CImageSchemeRead(std::string file, TAfterRead afterRead)
    : m_file(std::move(file)), m_afterRead(std::move(afterRead))
{
    platform::TFileStamp stamp;
    // The stamp is read before the thread starts, so a write during the read makes FileUnchanged
    // false.
    if (platform::ReadFileStamp(m_file, stamp)) m_stamp = stamp;
    try {
        m_thread = std::thread([this] { Read(); });
    } catch (const std::system_error&) {
        // No thread to spare: the file is read at once.
        Read();
    }
}

void CImageSchemeRead::Read()
{
    // m_loaded is written before the lock, and Then reads it only after seeing m_ended under the
    // same lock, which orders the two.
    m_loaded = m_set.LoadFromXMLFile(m_file);
    TAfterRead afterRead;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
        // The callback is moved out under the lock and called after it is released, so a callback
        // that calls Then does not block on the mutex.
        afterRead = std::move(m_afterRead);
    }
    if (m_loaded && afterRead) afterRead(m_set);
}

void CImageSchemeRead::Then(TAfterRead afterRead)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_ended) {
            m_afterRead = std::move(afterRead);
            return;
        }
    }
    if (m_loaded && afterRead) afterRead(m_set);
}

bool CImageSchemeRead::FileUnchanged() const
{
    platform::TFileStamp now;
    return m_stamp && platform::ReadFileStamp(m_file, now) && now == *m_stamp;
}

CImageSchemeRead::~CImageSchemeRead() { Wait(); }

void CImageSchemeRead::Wait()
{
    if (m_thread.joinable()) m_thread.join();
}

bool CImageSchemeRead::Take(CImageSet& set, std::string& error)
{
    // Joining first means the reader has finished with m_set and m_loaded before they are read
    // here.
    Wait();
    if (!m_loaded) {
        error = m_set.GetErrMsg();
        return false;
    }
    set.TakeRecords(m_set);
    return true;
}
