// The command lines of the processes the current user runs, read from /proc.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

using ProcessArguments = std::vector<std::string>;

struct OwnProcess {
    pid_t pid;
    ProcessArguments arguments;
};

// The argument vector (argv[0] first) of every process of the current user whose
// command line can be read; processes without one (kernel threads) are left out.
// Given a display name, only the processes whose environment names that
// $DISPLAY: those of the same X session.
std::vector<ProcessArguments> ListOwnProcesses(const char* display = nullptr);
// The same, each with its process id.
std::vector<OwnProcess> ListOwnProcessesWithIds(const char* display = nullptr);

// A file of /proc/<pid>/ whose entries end in zeros ("cmdline", "environ"),
// split into its entries; false when it cannot be read, is empty, or is too
// large to be read whole.
bool ReadProcessEntries(pid_t pid, const char* name, std::vector<std::string>& entries);

// The last part of a path: "/usr/bin/pcmanfm-qt" gives "pcmanfm-qt".
std::string ProgramBaseName(const std::string& path);

} // namespace platform
