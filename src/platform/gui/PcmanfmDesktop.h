// The desktop of pcmanfm-qt (LXQt) and of pcmanfm (LXDE). Both keep the icon
// options and the wallpaper in settings files of their profile, read them when
// their desktop starts and hold them in memory while it runs; what they take
// from outside while running is only the wallpaper, through their own
// "--set-wallpaper" and "--wallpaper-mode" (pcmanfm for its first monitor only,
// pcmanfm-qt without keeping the mode). Whatever else must change is written to
// the files with the desktop off, and the desktop started again as its session
// had started it.
#pragma once

#include "platform/gui/DesktopIconBackend.h"
#include "platform/gui/SessionProcess.h"

#include <functional>
#include <memory>
#include <optional>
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
// - ShowDesktop: false sends "--desktop-off" to the running program; true starts
//   the desktop that false turned off again (nothing when none was).
// - SetIconTextColor: the text colour key.
// - SetIconTextBkColor: the shadow colour, as the desktops draw a shadow, not a box.
// - SetIconTextTransparent (either way): the shadow takes the desktop's own colour,
//   as the desktops' own preference dialogs do, so no colour of ours shows behind
//   the texts.
// pcmanfm keeps a file per monitor: the colours go into each, the special
// items, which it shows on the first monitor only, into the first.
// Only a file that changes is written (atomically), with the desktop off, and
// only then is the desktop restarted, and not while ShowDesktop(false) holds it
// off; between BeginChanges and EndChanges the changes are written together, so
// that the desktop restarts once at most. The desktop process is started again
// from what it was started with (CSessionProcess), never from this process:
// where it cannot be read, the files are written and the desktop is left
// running, to show them at its next start.
class CPcmanfmDesktop : public IDesktopIconBackend {
public:
    // configHome: where the user's settings are written; configDirs: where the
    // system's defaults are read from when the user has no settings file yet;
    // monitors: how many the desktop shows.
    CPcmanfmDesktop(const PcmanfmFlavour& flavour, std::string profile, std::string configHome,
                    std::vector<std::string> configDirs, int monitors = 1);
    CPcmanfmDesktop(const CPcmanfmDesktop&) = delete;
    CPcmanfmDesktop& operator=(const CPcmanfmDesktop&) = delete;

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
    void BeginChanges() override;
    void EndChanges() override;

    // Completes the program's own "--set-wallpaper FILE --wallpaper-mode MODE"
    // (file empty: "--wallpaper-mode" alone), run just before: pcmanfm applies
    // it to the first monitor and keeps it in that monitor's file itself (what
    // is waited for, a few seconds at most), so the other monitors' files get
    // the mode and the picture (a restart, on several monitors only);
    // pcmanfm-qt shows it on all monitors and keeps
    // the picture, but writes the mode it started with into its file, so the
    // file gets the mode (a restart only where the mode it runs with differs,
    // as the restarted desktop then keeps the new one).
    void KeepWallpaper(const std::string& mode, const std::string& file);

    // The desktop process as its session started it; none when none runs.
    using DesktopProcessFinder = std::function<std::optional<CSessionProcess>()>;
    // Replaces the search for the running desktop process (tests).
    void SetDesktopProcessFinder(DesktopProcessFinder finder) { findDesktopProcess_ = std::move(finder); }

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
    // Writes the files that change, restarting a running desktop around that.
    void WriteSettings(const std::vector<KeyValues>& valuesByMonitor);
    void TurnDesktopOff();
    // Whether this flavour's program draws the desktop on the display.
    bool DesktopProgramRuns(const char* display) const;
    void StartDesktop(const CSessionProcess& desktop);
    std::optional<CSessionProcess> RunningDesktopProcess() const;

    const PcmanfmFlavour& flavour_;
    std::string profile_;
    std::string configHome_;
    std::vector<std::string> configDirs_;
    int monitors_;
    bool desktopOff_ = false;
    // The desktop that ShowDesktop(false) turned off, to start again.
    std::optional<CSessionProcess> heldOff_;
    // The values held back since BeginChanges, by monitor.
    std::optional<std::vector<KeyValues>> pending_;
    DesktopProcessFinder findDesktopProcess_;
};

} // namespace platform
