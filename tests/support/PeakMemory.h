// How much the process's peak resident memory grows over a call: what a reader
// really made and painted, whatever the machine's load.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace test_support {

// The process's peak resident memory in kB (VmHWM), -1 when unknown.
inline int64_t PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    return -1;
}

// The growth in bytes of the peak over call, the peak being set back to the
// present use first; -1 when the peak cannot be set back or read.
template <typename Call> int64_t PeakMemoryGrowth(Call call)
{
    if (!(std::ofstream("/proc/self/clear_refs") << "5")) return -1;
    const int64_t before = PeakResidentKb();
    call();
    const int64_t after = PeakResidentKb();
    return before < 0 || after < 0 ? -1 : (after - before) * 1024;
}

} // namespace test_support
