// The running desktop's icon view, for the desktop icon options: which desktop
// draws the icons, and the settings of it that the options can change.
#pragma once

#include "platform/Color.h"
#include "platform/gui/RunningProcesses.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// What one desktop can do with the icon options; an operation that the desktop
// does not offer does nothing. Colours are plain RGB colours (the high byte is
// ignored).
class IDesktopIconBackend {
public:
    virtual ~IDesktopIconBackend() = default;
    virtual void ShowIcons(bool show) = 0;
    virtual void ShowDesktop(bool show) = 0;
    virtual void SetIconTextColor(TColor color) = 0;
    virtual void SetIconTextBkColor(TColor color) = 0;
    virtual void SetIconTextTransparent(bool transparent) = 0;
    // The changes between these two calls may be held back and taken up
    // together at the end, so that a desktop that must restart to take them
    // restarts once.
    virtual void BeginChanges() {}
    virtual void EndChanges() {}
};

enum class EDesktopKind { None, PcmanfmQt, Pcmanfm, Xfdesktop };

struct DesktopFound {
    EDesktopKind kind = EDesktopKind::None;
    // The settings profile the desktop process runs with (pcmanfm and pcmanfm-qt).
    std::string profile;
};

// The desktop among the running processes that draws the icons: "pcmanfm-qt" or
// "pcmanfm" started with "--desktop", or "xfdesktop". When several run, the one
// that $XDG_CURRENT_DESKTOP names (currentDesktop: "LXQt", "LXDE", "XFCE", ":"
// separated, any case) wins, else the first in the order pcmanfm-qt, pcmanfm,
// xfdesktop. A profile name holding "/" or being "." or ".." counts as "default".
DesktopFound DetectDesktop(const std::string& currentDesktop, const std::vector<ProcessArguments>& processes);

// The backend of the desktop that runs now on $DISPLAY (on any display when it
// is unset), or null when no supported one runs.
std::unique_ptr<IDesktopIconBackend> FindDesktopIconBackend();

using DesktopIconBackendFinder = std::function<std::unique_ptr<IDesktopIconBackend>()>;
// Replaces what FindDesktopIconBackend does (tests); an empty finder restores it.
void SetDesktopIconBackendFinder(DesktopIconBackendFinder finder);

// "#rrggbb" in lower case from the low 24 bits of a colour.
std::string ColorToHashRGB(TColor color);

} // namespace platform
