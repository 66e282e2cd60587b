#include "platform/gui/PcmanfmDesktop.h"

#include "platform/IniText.h"
#include "platform/TemporaryFile.h"
#include "platform/TextFile.h"
#include "platform/XdgDirs.h"
#include "platform/gui/ProcessRunner.h"
#include "platform/gui/WaitUntil.h"
#include "platform/gui/X11Monitors.h"
#include "platform/gui/X11Windows.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sys/stat.h>

namespace platform {

namespace {

// Settings files of these programs are a few kilobytes.
constexpr size_t kMaxSettingsSize = 1024 * 1024;
constexpr int kProgramTimeoutMs = 5000;
// How long a program whose desktop went off is given to end (one with windows
// open runs on), and a desktop started to show its window.
constexpr std::chrono::milliseconds kProgramEndWait(3000);
const char* const kDefaultShadow = "#000000";

bool IsQt(const PcmanfmFlavour& flavour) { return &flavour == &PcmanfmFlavour::Qt(); }

EDesktopKind KindOf(const PcmanfmFlavour& flavour)
{
    return IsQt(flavour) ? EDesktopKind::PcmanfmQt : EDesktopKind::Pcmanfm;
}

// The $XDG_CURRENT_DESKTOP of the flavour's own session.
const char* SessionDesktopName(const PcmanfmFlavour& flavour) { return IsQt(flavour) ? "LXQt" : "LXDE"; }

// The desktop program on the display (any display: null), this flavour's
// first where several run.
DesktopFound RunningDesktop(const PcmanfmFlavour& flavour, const char* display)
{
    return DetectDesktop(SessionDesktopName(flavour), ListOwnProcesses(display));
}

} // namespace

const PcmanfmFlavour& PcmanfmFlavour::Qt()
{
    static const PcmanfmFlavour flavour{"pcmanfm-qt",
                                        "settings.conf",
                                        "",
                                        false,
                                        "Desktop",
                                        "FgColor",
                                        "ShadowColor",
                                        "BgColor",
                                        {"HideItems"},
                                        "false",
                                        "true",
                                        "WallpaperMode",
                                        "none",
                                        ""};
    return flavour;
}

const PcmanfmFlavour& PcmanfmFlavour::Gtk()
{
    static const PcmanfmFlavour flavour{"pcmanfm",
                                        "desktop-items-",
                                        ".conf",
                                        true,
                                        "*",
                                        "desktop_fg",
                                        "desktop_shadow",
                                        "desktop_bg",
                                        {"show_documents", "show_trash", "show_mounts"},
                                        "1",
                                        "0",
                                        "wallpaper_mode",
                                        "color",
                                        "wallpaper"};
    return flavour;
}

CPcmanfmDesktop::CPcmanfmDesktop(const PcmanfmFlavour& flavour, std::string profile, std::string configHome,
                                 std::vector<std::string> configDirs, int monitors)
    : flavour_(flavour), profile_(std::move(profile)), configHome_(std::move(configHome)),
      configDirs_(std::move(configDirs)), monitors_(flavour.perMonitor ? std::max(1, monitors) : 1),
      findDesktopProcess_([this] { return RunningDesktopProcess(); })
{
}

std::unique_ptr<CPcmanfmDesktop> CPcmanfmDesktop::OfProfile(const PcmanfmFlavour& flavour, const std::string& profile)
{
    return std::make_unique<CPcmanfmDesktop>(flavour, profile, XdgConfigHome(), XdgConfigDirs(),
                                             int(DisplayLayout().monitors.size()));
}

std::unique_ptr<CPcmanfmDesktop> CPcmanfmDesktop::Running(const PcmanfmFlavour& flavour)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return nullptr;
    const DesktopFound found = RunningDesktop(flavour, display);
    if (found.kind != KindOf(flavour)) return nullptr;
    return OfProfile(flavour, found.profile);
}

std::string CPcmanfmDesktop::SettingsPath(int monitor) const
{
    return SettingsPathIn(configHome_, monitor);
}

std::string CPcmanfmDesktop::SettingsPathIn(const std::string& folder, int monitor) const
{
    const std::string file = flavour_.perMonitor
                                 ? flavour_.settingsFile + std::to_string(monitor) + flavour_.settingsFileEnd
                                 : flavour_.settingsFile;
    return folder + "/" + flavour_.program + "/" + profile_ + "/" + file;
}

void CPcmanfmDesktop::ShowIcons(bool show)
{
    KeyValues values;
    for (const std::string& key : flavour_.iconKeys)
        values.emplace_back(key, show ? flavour_.iconsShownValue : flavour_.iconsHiddenValue);
    ChangeSettings({values});
}

void CPcmanfmDesktop::ShowDesktop(bool show)
{
    desktopOff_ = !show;
    if (show && heldOff_) {
        StartDesktop(*heldOff_);
        heldOff_.reset();
    } else if (!show && !heldOff_) {
        heldOff_ = findDesktopProcess_();
        if (heldOff_) TurnDesktopOff();
    }
}

void CPcmanfmDesktop::BeginChanges() { pending_.emplace(size_t(monitors_)); }

void CPcmanfmDesktop::EndChanges()
{
    if (!pending_) return;
    const std::vector<KeyValues> values = std::move(*pending_);
    pending_.reset();
    WriteSettings(values);
}

void CPcmanfmDesktop::SetIconTextColor(TColor color)
{
    ChangeEverySettingsFile({{flavour_.textColorKey, ColorToHashRGB(color)}});
}

void CPcmanfmDesktop::SetIconTextBkColor(TColor color)
{
    ChangeEverySettingsFile({{flavour_.shadowColorKey, ColorToHashRGB(color)}});
}

// Each monitor's shadow takes that monitor's own background colour.
void CPcmanfmDesktop::SetIconTextTransparent(bool)
{
    std::vector<KeyValues> shadows;
    for (int monitor = 0; monitor < monitors_; ++monitor) {
        std::string background;
        if (!FindIniValue(LoadSettings(monitor), flavour_.group, flavour_.backgroundColorKey, background) ||
            background.empty())
            background = kDefaultShadow;
        shadows.push_back({{flavour_.shadowColorKey, background}});
    }
    ChangeSettings(shadows);
}

void CPcmanfmDesktop::KeepWallpaper(const std::string& mode, const std::string& file)
{
    const std::string storedMode = mode == kPcmanfmNoWallpaperMode ? flavour_.colorModeValue : mode;
    KeyValues values = {{flavour_.wallpaperModeKey, storedMode}};
    if (!file.empty() && !flavour_.wallpaperKey.empty()) values.emplace_back(flavour_.wallpaperKey, file);
    // pcmanfm takes its command and writes the first monitor's file a moment
    // after the command has ended: a desktop turned off before that would
    // start again with the old picture. Once it has, that file needs nothing.
    if (flavour_.perMonitor) WaitUntil([&] { return ChangedSettings(0, values) == LoadSettings(0); }, kProgramEndWait);
    ChangeEverySettingsFile(values);
}

// The user's file, else the system's defaults the program itself would start from.
std::string CPcmanfmDesktop::LoadSettings(int monitor) const
{
    std::string text, reason;
    if (LoadBytesFromFile(SettingsPath(monitor), text, reason, kMaxSettingsSize)) return text;
    for (const std::string& folder : configDirs_) {
        if (LoadBytesFromFile(SettingsPathIn(folder, monitor), text, reason, kMaxSettingsSize)) return text;
    }
    return std::string();
}

std::string CPcmanfmDesktop::ChangedSettings(int monitor, const KeyValues& values) const
{
    std::string text = LoadSettings(monitor);
    for (const auto& value : values) text = SetIniValue(text, flavour_.group, value.first, value.second);
    return text;
}

void CPcmanfmDesktop::ChangeSettings(const std::vector<KeyValues>& valuesByMonitor)
{
    if (!pending_) {
        WriteSettings(valuesByMonitor);
        return;
    }
    // Held back: a later value of a key replaces an earlier one.
    for (size_t monitor = 0; monitor < valuesByMonitor.size() && monitor < pending_->size(); ++monitor) {
        KeyValues& held = (*pending_)[monitor];
        for (const auto& value : valuesByMonitor[monitor]) {
            const auto same = std::find_if(held.begin(), held.end(),
                                           [&](const auto& heldValue) { return heldValue.first == value.first; });
            if (same != held.end()) same->second = value.second;
            else held.push_back(value);
        }
    }
}

// The program writes its settings files when its desktop goes off (pcmanfm-qt
// when it ends), so the files are written after that, from what they hold then.
void CPcmanfmDesktop::WriteSettings(const std::vector<KeyValues>& valuesByMonitor)
{
    std::vector<int> changed;
    for (int monitor = 0; monitor < int(valuesByMonitor.size()); ++monitor) {
        if (ChangedSettings(monitor, valuesByMonitor[size_t(monitor)]) != LoadSettings(monitor))
            changed.push_back(monitor);
    }
    if (changed.empty() || !ForceDirectories(FolderOfPath(SettingsPath()), 0700)) return;
    const std::optional<CSessionProcess> desktop = desktopOff_ ? std::nullopt : findDesktopProcess_();
    if (desktop) TurnDesktopOff();
    std::string reason;
    for (const int monitor : changed)
        SaveStringToFileAtomically(SettingsPath(monitor), ChangedSettings(monitor, valuesByMonitor[size_t(monitor)]),
                                   S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH, reason);
    if (desktop) StartDesktop(*desktop);
}

// The program ends a moment after its desktop went off when it has no window
// left; a desktop started before it is gone would only hand it the switch.
void CPcmanfmDesktop::TurnDesktopOff()
{
    std::string output;
    ProcessRunner().Run(flavour_.program, {"--profile=" + profile_, "--desktop-off"}, output, kProgramTimeoutMs);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    WaitUntil([&] { return !DesktopProgramRuns(display); }, kProgramEndWait);
}

bool CPcmanfmDesktop::DesktopProgramRuns(const char* display) const
{
    return RunningDesktop(flavour_, display).kind == KindOf(flavour_);
}

// The program whose desktop was turned off ends when it has no window left;
// then the one started here becomes the desktop and runs on. It is waited for
// only until its window shows: a switch sent before it is ready would start yet
// another one.
void CPcmanfmDesktop::StartDesktop(const CSessionProcess& desktop)
{
    if (!ProcessRunner().StartAgain(desktop)) return;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    WaitUntil([&] { return ProgramShowsWindow(flavour_.program); }, kProgramEndWait);
}

// This flavour's desktop of this profile among the processes on $DISPLAY (on
// any display without one).
std::optional<CSessionProcess> CPcmanfmDesktop::RunningDesktopProcess() const
{
    const char* display = std::getenv("DISPLAY");
    for (const OwnProcess& process : ListOwnProcessesWithIds(display && *display ? display : nullptr)) {
        const DesktopFound found = DetectDesktop(SessionDesktopName(flavour_), {process.arguments});
        if (found.kind == KindOf(flavour_) && found.profile == profile_) return CSessionProcess::Of(process.pid);
    }
    return std::nullopt;
}

} // namespace platform
