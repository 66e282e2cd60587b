// Registry store text and desktop-entry Exec values: any bytes parse without a
// fault, and a store written out reads back to the same text.
#include "platform/DefaultApps.h"
#include "platform/RegistryFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string formatted = platform::CRegistryFile::Parse(text).Format("HKEY_CURRENT_USER");
    const platform::CRegistryFile again = platform::CRegistryFile::Parse(formatted);
    if (again.SkippedLines() != 0 || again.Format("HKEY_CURRENT_USER") != formatted) __builtin_trap();
    platform::ExecToCommandLine(text);
    return 0;
}
