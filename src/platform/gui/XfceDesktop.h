// Xfce's desktop (xfdesktop): its icons can be hidden and shown through its
// xfconf property "/desktop-icons/style" (0 none, 1 minimised windows, 2 files
// and launchers). The icon text colours come from the GTK theme and the desktop
// window cannot be hidden on its own, so those operations do nothing here.
#pragma once

#include "platform/gui/DesktopIconBackend.h"

namespace platform {

class CXfceDesktop : public IDesktopIconBackend {
public:
    // Hiding sets the style 0; showing sets 2 only when the icons are hidden now,
    // so a user's choice of minimised-window icons stays.
    void ShowIcons(bool show) override;
    void ShowDesktop(bool) override {}
    void SetIconTextColor(TColor) override {}
    void SetIconTextBkColor(TColor) override {}
    void SetIconTextTransparent(bool) override {}
};

// xfdesktop 4.18 leaves the session bus once its file icons have been hidden
// about five times ("g_object_unref: assertion failed" on the way): from then
// on it takes none of its settings, neither the picture nor the icon style,
// and no "--quit", while its window stays up with what it drew last.
// Before a change to its settings, such an xfdesktop of $DISPLAY (its window
// up, its name gone from the bus that this process uses) is ended and started
// again as its session had started it, and waited for (a few seconds at most)
// until it is back on the bus with its window up; it then reads every setting
// anew. One that runs on the bus, is still starting, or uses another bus is
// left alone. Without an xfdesktop on $DISPLAY the check reads the process
// list only; with one it asks the bus once, and waits only to restart.
void RestartXfdesktopOffTheBus();

} // namespace platform
