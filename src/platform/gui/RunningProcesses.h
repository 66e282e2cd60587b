// The command lines of the processes the current user runs, read from /proc.
#pragma once

#include <string>
#include <vector>

namespace platform {

using ProcessArguments = std::vector<std::string>;

// The argument vector (argv[0] first) of every process of the current user whose
// command line can be read; processes without one (kernel threads) are left out.
// Given a display name, only the processes whose environment names that
// $DISPLAY: those of the same X session.
std::vector<ProcessArguments> ListOwnProcesses(const char* display = nullptr);

// The last part of a path: "/usr/bin/pcmanfm-qt" gives "pcmanfm-qt".
std::string ProgramBaseName(const std::string& path);

} // namespace platform
