#include "engine/ActiveDesktopUtils.h"

#include <cstdlib>

namespace {

CActiveDesktopUtils* g_instance = nullptr;

// Deletes the instance when the program ends.
struct Finaliser {
    ~Finaliser() { CActiveDesktopUtils::ReleaseInstance(); }
} g_finaliser;

bool DisplayNamed()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

} // namespace

CActiveDesktopUtils* CActiveDesktopUtils::GetInstance()
{
    if (!g_instance && DisplayNamed()) g_instance = new CActiveDesktopUtils();
    return g_instance;
}

void CActiveDesktopUtils::ReleaseInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

CActiveDesktopUtils::~CActiveDesktopUtils() { ReleaseActiveDesktop(); }

bool CActiveDesktopUtils::CreateActiveDesktop()
{
    if (!m_activeDesktop) m_activeDesktop = platform::CX11RootWallpaper::Connect();
    return m_activeDesktop != nullptr;
}

void CActiveDesktopUtils::ReleaseActiveDesktop() { m_activeDesktop.reset(); }

bool CActiveDesktopUtils::SetWallpaper(const std::string& bmpFile, platform::EWallpaperPlacement placement)
{
    return m_activeDesktop && m_activeDesktop->SetPictureFile(bmpFile, placement);
}
