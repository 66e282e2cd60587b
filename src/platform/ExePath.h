// Where the running program's file lies.
#pragma once

#include <string>

namespace platform {

// The full path of the running executable, read from /proc/self/exe; empty when
// the system does not tell it.
std::string GetExeFileName();

// The folder of GetExeFileName, ending in "/"; empty when the path is unknown.
std::string GetExeFolder();

} // namespace platform
