// Makes every write past a size fail (EFBIG) in this process and in the
// programs it starts meanwhile: the way to make a save fail for the superuser,
// whom no permission stops.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace test_support {

class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedSignal);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit m_saved {};
    void (*m_savedSignal)(int) = SIG_DFL;
};

} // namespace test_support
