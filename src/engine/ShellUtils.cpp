/*
 * Maps the Windows shell's folder ids onto XDG and Qt standard folders, each returned with one
 * trailing slash, and passes the minimise request to the X11 layer. The single instance is made on
 * the first GetInstance call and deleted by a file-scope object's destructor when the program
 * ends.
 */
#include "engine/ShellUtils.h"

#include "platform/XdgDirs.h"
#include "platform/gui/X11Windows.h"

#include <QStandardPaths>

namespace {

// Set by GetInstance and cleared by ReleaseInstance, so a GetInstance call after a release builds
// a fresh instance.
CShellUtils* g_instance = nullptr;

// Deletes the instance when the program ends.
struct Finaliser {
    ~Finaliser() { CShellUtils::ReleaseInstance(); }
} g_finaliser;

std::string WithTrailingSlash(const std::string& folder)
{
    // An empty folder stays empty rather than becoming "/", the root folder.
    if (folder.empty()) return std::string();
    return folder.back() == '/' ? folder : folder + "/";
}

std::string StandardFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location).toStdString();
}

} // namespace

CShellUtils* CShellUtils::GetInstance()
{
    if (!g_instance) g_instance = new CShellUtils;
    return g_instance;
}

void CShellUtils::ReleaseInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

std::string CShellUtils::GetStartupFolder() { return GetSpecialFolder(CSIDL_STARTUP); }

std::string CShellUtils::GetCommonStartupFolder() { return GetSpecialFolder(CSIDL_COMMON_STARTUP); }

std::string CShellUtils::GetSpecialFolder(int32_t folderId)
{
    switch (folderId) {
    case CSIDL_STARTUP: return WithTrailingSlash(platform::XdgConfigHome() + "/autostart");
    case CSIDL_COMMON_STARTUP: return WithTrailingSlash(platform::XdgConfigDirs().front() + "/autostart");
    case CSIDL_APPDATA: return WithTrailingSlash(platform::XdgConfigHome());
    case CSIDL_LOCAL_APPDATA: return WithTrailingSlash(platform::XdgDataHome());
    case CSIDL_PROFILE: return WithTrailingSlash(platform::HomeFolder());
    // An empty location from Qt also comes back empty, the same answer as for an unknown id.
    case CSIDL_DESKTOPDIRECTORY: return WithTrailingSlash(StandardFolder(QStandardPaths::DesktopLocation));
    case CSIDL_PERSONAL: return WithTrailingSlash(StandardFolder(QStandardPaths::DocumentsLocation));
    case CSIDL_MYPICTURES: return WithTrailingSlash(StandardFolder(QStandardPaths::PicturesLocation));
    default: return std::string();
    }
}

bool CShellUtils::MinimizeAllWindows() { return platform::IconifyAllClientWindows(); }
