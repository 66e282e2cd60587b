#include "platform/gui/XfceDesktop.h"

#include "platform/Conversions.h"
#include "platform/gui/ProcessRunner.h"

namespace platform {

namespace {

constexpr int kQueryTimeoutMs = 5000;
const char* const kStyleNone = "0";
const char* const kStyleFiles = "2";

std::vector<std::string> StyleArguments() { return {"-c", "xfce4-desktop", "-p", "/desktop-icons/style"}; }

bool IconsHiddenNow()
{
    std::string output;
    return ProcessRunner().Run("xfconf-query", StyleArguments(), output, kQueryTimeoutMs) &&
           Trim(output) == kStyleNone;
}

void SetStyle(const char* style)
{
    std::vector<std::string> arguments = StyleArguments();
    arguments.insert(arguments.end(), {"-n", "-t", "int", "-s", style});
    std::string output;
    ProcessRunner().Run("xfconf-query", arguments, output, kQueryTimeoutMs);
}

} // namespace

void CXfceDesktop::ShowIcons(bool show)
{
    if (!show) SetStyle(kStyleNone);
    else if (IconsHiddenNow()) SetStyle(kStyleFiles);
}

} // namespace platform
