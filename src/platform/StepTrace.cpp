/*
 * Writes trace lines to standard error while DALTO_TRACE is set, each prefixed with milliseconds
 * since the process started. When the variable holds a seconds count such as "12.5", the start is
 * that moment on the real-time clock. Otherwise the start is the kernel's start time for the
 * process, measured against the boot-time clock.
 */
#include "platform/StepTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace platform {

namespace {

const char kTraceVariable[] = "DALTO_TRACE";

double ClockSeconds(clockid_t clock)
{
    timespec now {};
    ::clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Seconds since boot at which the kernel started this process; 0 when unknown.
double KernelStartSinceBoot()
{
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    // The command name in parentheses may hold spaces: fields count from its end.
    const size_t end = line.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream fields(line.substr(end + 1));
    std::string field;
    // Field 22 (starttime) is the 20th after the name.
    for (int i = 0; i < 20 && fields >> field; ++i) {
    }
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    char* rest = nullptr;
    const unsigned long long ticks = std::strtoull(field.c_str(), &rest, 10);
    // field stays empty when the line has too few fields, and strtoull must consume the whole
    // field; for example, 12345 ticks at 100 per second give 123.45 s.
    if (field.empty() || *rest != '\0' || ticksPerSecond <= 0) return 0;
    return double(ticks) / double(ticksPerSecond);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::optional<double> ParseEpochRealTime(const std::string& text)
{
    const size_t point = text.find_first_of(".,");
    // Needs digits on both sides of the point, and at most 15 before it.
    if (point == 0 || point == std::string::npos || point + 1 == text.size() || point > 15) return std::nullopt;
    double seconds = 0;
    for (size_t i = 0; i < point; ++i) {
        if (!IsDigit(text[i])) return std::nullopt;
        seconds = seconds * 10 + (text[i] - '0');
    }
    double scale = 0.1;
    for (size_t i = point + 1; i < text.size(); ++i, scale /= 10) {
        // At most nine fractional digits; "12.5" gives 12 + 5 × 0.1 = 12.5.
        if (!IsDigit(text[i]) || i - point > 9) return std::nullopt;
        seconds += (text[i] - '0') * scale;
    }
    return seconds;
}

bool StepTraceEnabled() { return std::getenv(kTraceVariable) != nullptr; }

double MillisecondsSinceProcessStart()
{
    const char* given = std::getenv(kTraceVariable);
    // An unset variable or one without a readable time falls back to the kernel's start time.
    if (const std::optional<double> launched = ParseEpochRealTime(given ? given : ""))
        return (ClockSeconds(CLOCK_REALTIME) - *launched) * 1000;
    return (ClockSeconds(CLOCK_BOOTTIME) - KernelStartSinceBoot()) * 1000;
}

void TraceStep(const std::string& text)
{
    if (!StepTraceEnabled()) return;
    // One decimal of milliseconds, then the text; the flush makes each line appear at once.
    std::fprintf(stderr, "%.1f %s\n", MillisecondsSinceProcessStart(), text.c_str());
    std::fflush(stderr);
}

} // namespace platform
