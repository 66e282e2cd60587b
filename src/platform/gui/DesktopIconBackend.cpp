/*
 * Finds the desktop program that draws the icons from the command lines of the listed processes
 * and builds the matching backend. Each candidate is ranked first by the order of the names in
 * $XDG_CURRENT_DESKTOP, then by a fixed order. A finder kept in a function-local static replaces
 * the whole detection when set. ColorToHashRGB formats colours for the backends.
 */
#include "platform/gui/DesktopIconBackend.h"

#include "platform/Conversions.h"
#include "platform/gui/PcmanfmDesktop.h"
#include "platform/gui/XfceDesktop.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

DesktopIconBackendFinder& Finder()
{
    // A function-local static is built on first use, whatever order other statics start in.
    static DesktopIconBackendFinder finder;
    return finder;
}

bool IsUsableProfile(const std::string& name)
{
    // Empty, ".", ".." and any name with "/" are refused and fall back to "default".
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// "--profile=NAME", "--profile NAME" or "-p NAME"; "default" when none is given.
std::string ProfileOf(const ProcessArguments& arguments)
{
    static const std::string option = "--profile=";
    std::string profile = "default";
    // Index 1 skips the program name, and a later profile option overrides an earlier one. For
    // example, "pcmanfm --desktop -p a --profile=b" gives "b". A trailing "-p" without a value is
    // ignored.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.compare(0, option.size(), option) == 0) {
            profile = argument.substr(option.size());
        } else if ((argument == "--profile" || argument == "-p") && i + 1 < arguments.size()) {
            profile = arguments[++i];
        }
    }
    return IsUsableProfile(profile) ? profile : "default";
}

bool HasDesktopSwitch(const ProcessArguments& arguments)
{
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--desktop") return true;
    }
    return false;
}

DesktopFound Classify(const ProcessArguments& arguments)
{
    // An empty argument list is no desktop.
    if (arguments.empty()) return {};
    const std::string program = ProgramBaseName(arguments[0]);
    // xfdesktop counts without any switch; the pcmanfm programs count only with "--desktop".
    if (program == "xfdesktop") return {EDesktopKind::Xfdesktop, std::string()};
    if (!HasDesktopSwitch(arguments)) return {};
    if (program == "pcmanfm-qt") return {EDesktopKind::PcmanfmQt, ProfileOf(arguments)};
    if (program == "pcmanfm") return {EDesktopKind::Pcmanfm, ProfileOf(arguments)};
    return {};
}

EDesktopKind KindNamedBy(const std::string& desktopName)
{
    if (SameText(desktopName, "LXQt")) return EDesktopKind::PcmanfmQt;
    if (SameText(desktopName, "LXDE")) return EDesktopKind::Pcmanfm;
    if (SameText(desktopName, "XFCE")) return EDesktopKind::Xfdesktop;
    return EDesktopKind::None;
}

std::vector<EDesktopKind> PreferredKinds(const std::string& currentDesktop)
{
    std::vector<EDesktopKind> kinds;
    size_t begin = 0;
    // Entries are split at ":" and trimmed; unknown names are dropped. For example, "ubuntu:XFCE"
    // gives Xfdesktop first.
    while (begin <= currentDesktop.size()) {
        size_t end = currentDesktop.find(':', begin);
        if (end == std::string::npos) end = currentDesktop.size();
        const EDesktopKind kind = KindNamedBy(Trim(currentDesktop.substr(begin, end - begin)));
        if (kind != EDesktopKind::None) kinds.push_back(kind);
        begin = end + 1;
    }
    // The fixed order is appended so that any running desktop is still found. Repeats are harmless
    // because the first match wins.
    for (EDesktopKind kind : {EDesktopKind::PcmanfmQt, EDesktopKind::Pcmanfm, EDesktopKind::Xfdesktop})
        kinds.push_back(kind);
    return kinds;
}

std::unique_ptr<IDesktopIconBackend> MakeBackend(const DesktopFound& found)
{
    switch (found.kind) {
    case EDesktopKind::PcmanfmQt: return CPcmanfmDesktop::OfProfile(PcmanfmFlavour::Qt(), found.profile);
    case EDesktopKind::Pcmanfm: return CPcmanfmDesktop::OfProfile(PcmanfmFlavour::Gtk(), found.profile);
    case EDesktopKind::Xfdesktop: return std::make_unique<CXfceDesktop>();
    case EDesktopKind::None: break;
    }
    return nullptr;
}

} // namespace

DesktopFound DetectDesktop(const std::string& currentDesktop, const std::vector<ProcessArguments>& processes)
{
    std::vector<DesktopFound> running;
    for (const ProcessArguments& arguments : processes) {
        const DesktopFound found = Classify(arguments);
        if (found.kind != EDesktopKind::None) running.push_back(found);
    }
    // Preference comes before process order. With pcmanfm and xfdesktop both running under "XFCE",
    // xfdesktop is returned.
    for (EDesktopKind kind : PreferredKinds(currentDesktop)) {
        for (const DesktopFound& found : running) {
            if (found.kind == kind) return found;
        }
    }
    return {};
}

std::unique_ptr<IDesktopIconBackend> FindDesktopIconBackend()
{
    // A set finder skips the environment and the process listing entirely.
    if (Finder()) return Finder()();
    const char* currentDesktop = std::getenv("XDG_CURRENT_DESKTOP");
    // A desktop on another X display is not the one this program shows on;
    // without any display (a cron job, a console) none is.
    const char* display = std::getenv("DISPLAY");
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    // Neither $DISPLAY nor $WAYLAND_DISPLAY is set or non-empty, so no desktop is shown.
    if ((!display || !*display) && (!waylandDisplay || !*waylandDisplay)) return nullptr;
    // When $DISPLAY is empty, which can only be a Wayland-only session here, null is passed, so
    // processes are not narrowed to one X display.
    return MakeBackend(DetectDesktop(currentDesktop ? currentDesktop : "",
                                     ListOwnProcesses(display && *display ? display : nullptr)));
}

// An empty finder tests false in FindDesktopIconBackend, which restores detection.
void SetDesktopIconBackendFinder(DesktopIconBackendFinder finder) { Finder() = std::move(finder); }

std::string ColorToHashRGB(TColor color)
{
    char text[8];
    // "#" plus six hex digits plus the terminator fill the 8 bytes.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

} // namespace platform
