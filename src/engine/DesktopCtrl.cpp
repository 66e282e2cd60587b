/*
 * Keeps one CDesktopCtrl for the program, made on first request and kept only when a desktop icon
 * backend is found. Every setter passes its value to that backend and does nothing without one.
 * ApplyIconOptions wraps its calls between the backend's BeginChanges and EndChanges, so the five
 * settings reach it as one batch.
 */
#include "engine/DesktopCtrl.h"

namespace {

// The lone instance: null until a backend is found, and again after ReleaseInstance.
CDesktopCtrl* g_instance = nullptr;

// Deletes the instance when the program ends.
struct Finaliser {
    ~Finaliser() { CDesktopCtrl::ReleaseInstance(); }
} g_finaliser;

} // namespace

CDesktopCtrl* CDesktopCtrl::GetInstance()
{
    if (g_instance) return g_instance;
    std::unique_ptr<CDesktopCtrl> instance(new CDesktopCtrl);
    // On failure the unique_ptr deletes the attempt and g_instance stays null, so the next call
    // searches again.
    if (!instance->FindDesktopWindows()) return nullptr;
    g_instance = instance.release();
    return g_instance;
}

void CDesktopCtrl::ReleaseInstance()
{
    delete g_instance;
    // Cleared so that a later GetInstance builds and searches anew instead of returning a deleted
    // object.
    g_instance = nullptr;
}

CDesktopCtrl::~CDesktopCtrl() = default;

bool CDesktopCtrl::FindDesktopWindows()
{
    backend_ = platform::FindDesktopIconBackend();
    return backend_ != nullptr;
}

void CDesktopCtrl::ShowIcons(bool show)
{
    if (backend_) backend_->ShowIcons(show);
}

void CDesktopCtrl::ShowDesktop(bool show)
{
    if (backend_) backend_->ShowDesktop(show);
}

void CDesktopCtrl::SetIconTextColor(TColor color)
{
    if (backend_) backend_->SetIconTextColor(color);
}

void CDesktopCtrl::SetIconTextBkColor(TColor color)
{
    if (backend_) backend_->SetIconTextBkColor(color);
}

void CDesktopCtrl::SetIconTextTransparent(bool transparent)
{
    if (backend_) backend_->SetIconTextTransparent(transparent);
}

void CDesktopCtrl::ApplyIconOptions(bool showIcons, bool showDesktop, TColor textColor, TColor textBkColor,
                                    bool transparentText)
{
    if (backend_) backend_->BeginChanges();
    ShowIcons(showIcons);
    ShowDesktop(showDesktop);
    SetIconTextColor(textColor);
    SetIconTextBkColor(textBkColor);
    // Only a true value is sent, and after the background colour, so false never undoes anything.
    if (transparentText) SetIconTextTransparent(true);
    if (backend_) backend_->EndChanges();
}
