// The desktop of pcmanfm-qt (LXQt) and of pcmanfm (LXDE): both keep the icon
// options in a settings file of their profile and read it when their desktop
// starts, so a change is written to the file and the desktop is switched off and
// on again to take it up.
#pragma once

#include "platform/gui/DesktopIconBackend.h"

#include <string>
#include <utility>
#include <vector>

namespace platform {

// What tells the two programs apart: their names, their file, its keys.
struct PcmanfmFlavour {
    std::string program;             // also the folder under the configuration folders
    std::string settingsFile;        // below <config>/<program>/<profile>/
    std::string group;
    std::string textColorKey;
    std::string shadowColorKey;      // the only colour drawn behind the icon texts
    std::string backgroundColorKey;  // the desktop's own colour
    std::vector<std::string> iconKeys;
    std::string iconsShownValue, iconsHiddenValue;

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
// Only a file that changes is written (atomically), with the desktop off, and
// only then is the desktop restarted, and not while ShowDesktop(false) holds it
// off.
class CPcmanfmDesktop : public IDesktopIconBackend {
public:
    // configHome: where the user's settings are written; configDirs: where the
    // system's defaults are read from when the user has no settings file yet.
    CPcmanfmDesktop(const PcmanfmFlavour& flavour, std::string profile, std::string configHome,
                    std::vector<std::string> configDirs);

    void ShowIcons(bool show) override;
    void ShowDesktop(bool show) override;
    void SetIconTextColor(TColor color) override;
    void SetIconTextBkColor(TColor color) override;
    void SetIconTextTransparent(bool transparent) override;

    // The user's settings file of the profile.
    std::string SettingsPath() const;

private:
    using KeyValues = std::vector<std::pair<std::string, std::string>>;
    std::string LoadSettings() const;
    // The settings file's text with the values set.
    std::string ChangedSettings(const KeyValues& values) const;
    void ChangeSettings(const KeyValues& values);
    void TurnDesktopOff();
    // Whether this flavour's program draws the desktop on the display.
    bool DesktopProgramRuns(const char* display) const;
    void StartDesktop();

    const PcmanfmFlavour& flavour_;
    std::string profile_;
    std::string configHome_;
    std::vector<std::string> configDirs_;
    bool desktopOff_ = false;
};

} // namespace platform
