#include "platform/gui/XfceDesktop.h"

#include "platform/Conversions.h"
#include "platform/gui/ProcessRunner.h"
#include "platform/gui/RunningProcesses.h"
#include "platform/gui/SessionProcess.h"
#include "platform/gui/WaitUntil.h"
#include "platform/gui/X11Windows.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>

namespace platform {

namespace {

constexpr int kQueryTimeoutMs = 5000;
// How long xfdesktop is given to end, and to come up again.
constexpr std::chrono::milliseconds kEndWait(3000);
constexpr std::chrono::milliseconds kStartWait(5000);
const char* const kStyleNone = "0";
const char* const kStyleFiles = "2";
const char* const kProgram = "xfdesktop";
const char* const kBusName = "org.xfce.xfdesktop";

std::vector<std::string> StyleArguments() { return {"-c", "xfce4-desktop", "-p", "/desktop-icons/style"}; }

bool IconsHiddenNow()
{
    std::string output;
    return ProcessRunner().Run("xfconf-query", StyleArguments(), output, kQueryTimeoutMs) &&
           Trim(output) == kStyleNone;
}

void SetStyle(const char* style)
{
    RestartXfdesktopOffTheBus();
    std::vector<std::string> arguments = StyleArguments();
    arguments.insert(arguments.end(), {"-n", "-t", "int", "-s", style});
    std::string output;
    ProcessRunner().Run("xfconf-query", arguments, output, kQueryTimeoutMs);
}

enum class EOnBus { Yes, No, Unknown };

EOnBus XfdesktopOnBus()
{
    std::string output;
    if (!ProcessRunner().Run("dbus-send",
                             {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus.NameHasOwner", std::string("string:") + kBusName},
                             output, kQueryTimeoutMs))
        return EOnBus::Unknown;
    if (output.find("boolean true") != std::string::npos) return EOnBus::Yes;
    if (output.find("boolean false") != std::string::npos) return EOnBus::No;
    return EOnBus::Unknown;
}

pid_t FirstXfdesktop(const std::vector<OwnProcess>& processes)
{
    for (const OwnProcess& process : processes) {
        if (DetectDesktop("XFCE", {process.arguments}).kind == EDesktopKind::Xfdesktop) return process.pid;
    }
    return 0;
}

// The xfdesktop process on the display; 0 when none runs there (an ended one
// that its parent has not collected yet has no command line and is left out).
// Command lines alone first: the environments are read only where xfdesktop
// runs at all.
pid_t XfdesktopOn(const char* display)
{
    if (FirstXfdesktop(ListOwnProcessesWithIds()) == 0) return 0;
    return FirstXfdesktop(ListOwnProcessesWithIds(display));
}

std::string EnvironmentValue(const std::vector<std::string>& environment, const std::string& name)
{
    for (const std::string& entry : environment)
        if (entry.compare(0, name.size() + 1, name + "=") == 0) return entry.substr(name.size() + 1);
    return std::string();
}

// Whether the process uses the session bus that this process asks.
bool UsesOurBus(const CSessionProcess& process)
{
    const char* ours = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return ours && *ours && EnvironmentValue(process.Environment(), "DBUS_SESSION_BUS_ADDRESS") == ours;
}

// It no longer answers "--quit", which goes over the bus.
bool EndXfdesktop(pid_t pid, const char* display)
{
    const auto ended = [&] { return XfdesktopOn(display) != pid; };
    ::kill(pid, SIGTERM);
    if (WaitUntil(ended, kEndWait)) return true;
    ::kill(pid, SIGKILL);
    return WaitUntil(ended, kEndWait);
}

} // namespace

void CXfceDesktop::ShowIcons(bool show)
{
    if (!show) SetStyle(kStyleNone);
    else if (IconsHiddenNow()) SetStyle(kStyleFiles);
}

void RestartXfdesktopOffTheBus()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    const pid_t pid = XfdesktopOn(display);
    // One that has not yet shown its window may not have joined the bus yet.
    if (pid == 0 || XfdesktopOnBus() != EOnBus::No || !ProgramShowsWindow(kProgram)) return;
    const std::optional<CSessionProcess> desktop = CSessionProcess::Of(pid);
    if (!desktop || !UsesOurBus(*desktop) || !EndXfdesktop(pid, display)) return;
    if (!ProcessRunner().StartAgain(*desktop)) return;
    WaitUntil([] { return XfdesktopOnBus() == EOnBus::Yes && ProgramShowsWindow(kProgram); }, kStartWait);
}

} // namespace platform
