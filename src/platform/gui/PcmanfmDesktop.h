// The desktop of pcmanfm-qt (LXQt) and of pcmanfm (LXDE): both keep the icon
// options and the wallpaper in settings files of their profile and read them
// when their desktop starts, so a change is written to the files and the
// desktop is switched off and on again to take it up.
#pragma once

#include "platform/gui/DesktopIconBackend.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// "--wallpaper-mode" for no picture, in both programs.
inline constexpr const char* kPcmanfmNoWallpaperMode = "color";

// What tells the two programs apart: their names, their files, their keys.
struct PcmanfmFlavour {
    std::string program;             // also the folder under the configuration folders
    // Below <config>/<program>/<profile>/: one file for the whole desktop, or
    // (perMonitor) one for each monitor, its number between the two parts.
    std::string settingsFile, settingsFileEnd;
    bool perMonitor;
    std::string group;
    std::string textColorKey;
    std::string shadowColorKey;      // the only colour drawn behind the icon texts
    std::string backgroundColorKey;  // the desktop's own colour
    std::vector<std::string> iconKeys;
    std::string iconsShownValue, iconsHiddenValue;
    std::string wallpaperModeKey;
    // What the file holds for kPcmanfmNoWallpaperMode.
    std::string colorModeValue;
    // The picture's key; empty where the program's own "--set-wallpaper"
    // records the picture in every file it reads.
    std::string wallpaperKey;

    static const PcmanfmFlavour& Qt();
    static const PcmanfmFlavour& Gtk();
};

// The icon options on such a desktop:
// - ShowIcons: the flavour's icon keys (pcmanfm-qt hides all items; pcmanfm can
//   only hide its special items: documents, trash, mounted volumes).
// - ShowDesktop: "--desktop" or "--desktop-off" sent to the running program.
// - SetIconTextColor: the text colour key.
// - SetIconTextBkColor: the shadow colour, as the desktops draw a shadow, not a box.
// - SetIconTextTransparent (either way): the shadow takes the desktop's own colour,
//   as the desktops' own preference dialogs do, so no colour of ours shows behind
//   the texts.
// pcmanfm keeps a file per monitor: the colours go into each, the special
// items, which it shows on the first monitor only, into the first.
// Only a file that changes is written (atomically), with the desktop off, and
// only then is the desktop restarted, and not while ShowDesktop(false) holds it
// off.
class CPcmanfmDesktop : public IDesktopIconBackend {
public:
    // configHome: where the user's settings are written; configDirs: where the
    // system's defaults are read from when the user has no settings file yet;
    // monitors: how many the desktop shows.
    CPcmanfmDesktop(const PcmanfmFlavour& flavour, std::string profile, std::string configHome,
                    std::vector<std::string> configDirs, int monitors = 1);

    // The flavour's desktop with the user's settings of that profile, on the
    // monitors of $DISPLAY.
    static std::unique_ptr<CPcmanfmDesktop> OfProfile(const PcmanfmFlavour& flavour, const std::string& profile);
    // The flavour's desktop that runs on $DISPLAY; null without one.
    static std::unique_ptr<CPcmanfmDesktop> Running(const PcmanfmFlavour& flavour);

    void ShowIcons(bool show) override;
    void ShowDesktop(bool show) override;
    void SetIconTextColor(TColor color) override;
    void SetIconTextBkColor(TColor color) override;
    void SetIconTextTransparent(bool transparent) override;

    // Completes the program's own "--set-wallpaper FILE --wallpaper-mode MODE"
    // (file empty: "--wallpaper-mode" alone), which pcmanfm applies to the
    // first monitor only and pcmanfm-qt shows without keeping the mode: every
    // settings file gets the mode and the picture, so that every monitor shows
    // it, and a restarted desktop too.
    void KeepWallpaper(const std::string& mode, const std::string& file);

    // The user's settings file of the profile for the monitor.
    std::string SettingsPath(int monitor = 0) const;

private:
    // The settings file of the monitor below a configuration folder.
    std::string SettingsPathIn(const std::string& folder, int monitor) const;
    using KeyValues = std::vector<std::pair<std::string, std::string>>;
    std::string LoadSettings(int monitor) const;
    // The settings file's text with the values set.
    std::string ChangedSettings(int monitor, const KeyValues& values) const;
    // Sets each monitor's values in its file, from the first monitor on.
    void ChangeSettings(const std::vector<KeyValues>& valuesByMonitor);
    void ChangeEverySettingsFile(const KeyValues& values)
    {
        ChangeSettings(std::vector<KeyValues>(size_t(monitors_), values));
    }
    void TurnDesktopOff();
    // Whether this flavour's program draws the desktop on the display.
    bool DesktopProgramRuns(const char* display) const;
    void StartDesktop();

    const PcmanfmFlavour& flavour_;
    std::string profile_;
    std::string configHome_;
    std::vector<std::string> configDirs_;
    int monitors_;
    bool desktopOff_ = false;
};

} // namespace platform
