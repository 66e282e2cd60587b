// Starting other programs from an argument vector, never through a shell, behind
// one small interface that tests replace with a recording double.
#pragma once

#include "platform/gui/SessionProcess.h"

#include <string>
#include <vector>

namespace platform {

class IProcessRunner {
public:
    virtual ~IProcessRunner() = default;
    // Starts the program (a path, or a name looked up in $PATH) with the caller's
    // environment and current folder, its standard streams on /dev/null, and does
    // not wait for it. False when it cannot be started.
    virtual bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Starts a program of the session again as the session had started it
    // (CSessionProcess::StartAgain); false when it cannot be started.
    virtual bool StartAgain(const CSessionProcess& process) = 0;
    // Runs the program and waits up to timeoutMs for it to end (it is killed after
    // that). True when it ran and exited with 0; output gets the first
    // kMaxRunOutput bytes of its standard output.
    virtual bool Run(const std::string& program, const std::vector<std::string>& arguments, std::string& output,
                     int timeoutMs) = 0;
};

constexpr size_t kMaxRunOutput = 64 * 1024;

// The runner in use: QProcess unless a test set another.
IProcessRunner& ProcessRunner();
// Replaces the runner (tests); null restores the default.
void SetProcessRunner(IProcessRunner* runner);

} // namespace platform
