// Command-line splitting, desktop-entry Exec values and INI edits on any bytes:
// no crash, and what is joined or written splits or reads back unchanged.
#include "platform/CommandLine.h"
#include "platform/DesktopEntry.h"
#include "platform/IniText.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

// Splits at every zero byte and keeps empty parts, so the joined and rebuilt command lines are
// also checked with empty arguments. Because the loop runs while begin equals the size, a trailing
// zero and an empty input each end with one empty string: "a\0" gives {"a", ""} and "" gives {""},
// so the list is never empty.
std::vector<std::string> SplitAtZeros(const std::string& bytes)
{
    std::vector<std::string> parts;
    size_t begin = 0;
    while (begin <= bytes.size()) {
        size_t end = bytes.find('\0', begin);
        if (end == std::string::npos) end = bytes.size();
        parts.push_back(bytes.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // These two splits only have to return without crashing; their results are not checked.
    platform::SplitCommandLine(text);
    platform::SplitDesktopExec(text);
    Check(platform::UnescapeDesktopString(platform::EscapeDesktopString(text)) == text);

    const std::vector<std::string> arguments = SplitAtZeros(text);
    Check(platform::SplitCommandLineArguments(platform::JoinCommandLineArguments(arguments)) == arguments);
    Check(platform::SplitDesktopExec(platform::BuildDesktopExec(arguments)) == arguments);

    std::string value;
    // Whatever sections and keys the text already holds, setting the colour and then looking it up
    // must find exactly the value that was set.
    const std::string changed = platform::SetIniValue(text, "Desktop", "FgColor", "#123456");
    Check(platform::FindIniValue(changed, "Desktop", "FgColor", value) && value == "#123456");
    return 0;
}
