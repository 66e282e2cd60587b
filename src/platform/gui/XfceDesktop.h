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

} // namespace platform
