#include "model/ImageSchemeRead.h"

#include <system_error>
#include <utility>

CImageSchemeRead::CImageSchemeRead(std::string file, TAfterRead afterRead) : m_file(std::move(file))
{
    const auto read = [this, afterRead = std::move(afterRead)] {
        m_loaded = m_set.LoadFromXMLFile(m_file);
        if (m_loaded && afterRead) afterRead(m_set);
    };
    try {
        m_thread = std::thread(read);
    } catch (const std::system_error&) {
        // No thread to spare: the file is read at once.
        read();
    }
}

CImageSchemeRead::~CImageSchemeRead() { Wait(); }

void CImageSchemeRead::Wait()
{
    if (m_thread.joinable()) m_thread.join();
}

bool CImageSchemeRead::Take(CImageSet& set, std::string& error)
{
    Wait();
    if (!m_loaded) {
        error = m_set.GetErrMsg();
        return false;
    }
    set.TakeRecords(m_set);
    return true;
}
