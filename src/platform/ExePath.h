// Where the running program's file lies.
#pragma once

#include <string>

namespace platform {

// The full path of the running executable, read from /proc/self/exe; empty when
// the system does not tell it.
std::string GetExeFileName();

// The file a link of /proc names (/proc/<pid>/exe, /proc/<pid>/cwd): one
// replaced or removed since (a rebuild, a package update) is named by its path,
// without the kernel's " (deleted)" mark. Empty when the link cannot be read.
std::string ReadProcessFileLink(const std::string& link);

// The folder of GetExeFileName, ending in "/"; empty when the path is unknown.
std::string GetExeFolder();

} // namespace platform
