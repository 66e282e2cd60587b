// The running desktop's icon view: show or hide the icons and the desktop, and
// the colours of the icon texts. What a desktop supports, and how, is the
// business of its backend (platform::IDesktopIconBackend); on a desktop without
// one the view counts as not found.
#pragma once

#include "platform/Color.h"
#include "platform/gui/DesktopIconBackend.h"

#include <memory>

class CDesktopCtrl {
public:
    // The instance, or null when no supported desktop runs; after null the next
    // call searches again, once found the same instance stays until program end.
    static CDesktopCtrl* GetInstance();
    // Deletes the instance; runs once, at program end.
    static void ReleaseInstance();

    virtual ~CDesktopCtrl();

    // Finds the running desktop's backend; false when there is none.
    bool FindDesktopWindows();

    void ShowIcons(bool show);
    void ShowDesktop(bool show);
    void SetIconTextColor(TColor color);
    void SetIconTextBkColor(TColor color);
    void SetIconTextTransparent(bool transparent);

    // The icon options in the order every caller applies them: icons, desktop,
    // text colour, text background, and the transparent background only when
    // asked, so that it replaces the background colour just set. The backend
    // takes them as one change (a desktop that restarts to take them restarts
    // once at most).
    void ApplyIconOptions(bool showIcons, bool showDesktop, TColor textColor, TColor textBkColor,
                          bool transparentText);

private:
    CDesktopCtrl() = default;

    std::unique_ptr<platform::IDesktopIconBackend> backend_;
};
