// The desktop session's folders and window-wide requests: the Startup folders
// (XDG autostart folders here), a few other special folders, and minimising all
// windows.
#pragma once

#include <cstdint>
#include <string>

// Folder ids of GetSpecialFolder (the Windows shell's numbers).
constexpr int32_t CSIDL_PERSONAL = 0x05;
constexpr int32_t CSIDL_STARTUP = 0x07;
constexpr int32_t CSIDL_DESKTOPDIRECTORY = 0x10;
constexpr int32_t CSIDL_COMMON_STARTUP = 0x18;
constexpr int32_t CSIDL_APPDATA = 0x1A;
constexpr int32_t CSIDL_LOCAL_APPDATA = 0x1C;
constexpr int32_t CSIDL_MYPICTURES = 0x27;
constexpr int32_t CSIDL_PROFILE = 0x28;

class CShellUtils {
public:
    // The one instance, created on the first call; never null.
    static CShellUtils* GetInstance();
    // Deletes the instance; runs once, at program end.
    static void ReleaseInstance();

    virtual ~CShellUtils() = default;

    // The user's Startup folder: $XDG_CONFIG_HOME/autostart/ (with the trailing "/").
    std::string GetStartupFolder();
    // The all-users Startup folder: the first folder of $XDG_CONFIG_DIRS (default
    // /etc/xdg) followed by "/autostart/".
    std::string GetCommonStartupFolder();
    // The folder with a trailing "/", or an empty text for an id not in the list
    // above: Startup folders as above; CSIDL_APPDATA $XDG_CONFIG_HOME;
    // CSIDL_LOCAL_APPDATA $XDG_DATA_HOME; CSIDL_PROFILE the home folder; the
    // desktop, documents and pictures folders from the XDG user folders.
    std::string GetSpecialFolder(int32_t folderId);
    // Asks the X11 window manager to iconify every window it manages; false only
    // when there is no X display to ask.
    bool MinimizeAllWindows();

private:
    CShellUtils() = default;
};
