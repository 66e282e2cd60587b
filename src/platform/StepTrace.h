// An optional trace of a program's steps, for timing a whole run: while
// $DALTO_TRACE is set, TraceStep prints "<ms since process start> <text>" to
// stderr.
//
// The start is the moment the launching shell gave as $DALTO_TRACE in the form
// of bash's $EPOCHREALTIME ("seconds.microseconds", "," accepted for "."), which
// also counts the loading of the shared libraries; with any other value it is
// the kernel's record of the process start, which moves in steps of 10 ms.
#pragma once

#include <optional>
#include <string>

namespace platform {

// True while $DALTO_TRACE is set.
bool StepTraceEnabled();
// Prints the step when the trace is enabled.
void TraceStep(const std::string& text);
// Milliseconds from the process start, as the trace measures them.
double MillisecondsSinceProcessStart();
// The wall-clock time in seconds since the epoch that a "seconds.microseconds"
// text gives; nothing for any other text.
std::optional<double> ParseEpochRealTime(const std::string& text);

} // namespace platform
