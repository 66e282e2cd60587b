#include "platform/gui/PcmanfmDesktop.h"

#include "platform/IniText.h"
#include "platform/TemporaryFile.h"
#include "platform/TextFile.h"
#include "platform/gui/ProcessRunner.h"
#include "platform/gui/X11Windows.h"

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace platform {

namespace {

// Settings files of these programs are a few kilobytes.
constexpr size_t kMaxSettingsSize = 1024 * 1024;
constexpr int kProgramTimeoutMs = 5000;
// How long a program whose desktop went off is given to end (one with windows
// open runs on), and a desktop started to show its window.
constexpr int kProgramEndWaitMs = 3000;
const char* const kDefaultShadow = "#000000";

// Polls until done() holds or kProgramEndWaitMs have passed.
template <typename TDone> void WaitUntil(TDone done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProgramEndWaitMs);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace

const PcmanfmFlavour& PcmanfmFlavour::Qt()
{
    static const PcmanfmFlavour flavour{"pcmanfm-qt", "settings.conf", "Desktop", "FgColor", "ShadowColor",
                                        "BgColor", {"HideItems"}, "false", "true"};
    return flavour;
}

const PcmanfmFlavour& PcmanfmFlavour::Gtk()
{
    static const PcmanfmFlavour flavour{"pcmanfm", "desktop-items-0.conf", "*", "desktop_fg", "desktop_shadow",
                                        "desktop_bg", {"show_documents", "show_trash", "show_mounts"}, "1", "0"};
    return flavour;
}

CPcmanfmDesktop::CPcmanfmDesktop(const PcmanfmFlavour& flavour, std::string profile, std::string configHome,
                                 std::vector<std::string> configDirs)
    : flavour_(flavour), profile_(std::move(profile)), configHome_(std::move(configHome)),
      configDirs_(std::move(configDirs))
{
}

std::string CPcmanfmDesktop::SettingsPath() const
{
    return configHome_ + "/" + flavour_.program + "/" + profile_ + "/" + flavour_.settingsFile;
}

void CPcmanfmDesktop::ShowIcons(bool show)
{
    KeyValues values;
    for (const std::string& key : flavour_.iconKeys)
        values.emplace_back(key, show ? flavour_.iconsShownValue : flavour_.iconsHiddenValue);
    ChangeSettings(values);
}

void CPcmanfmDesktop::ShowDesktop(bool show)
{
    desktopOff_ = !show;
    if (show) StartDesktop();
    else TurnDesktopOff();
}

void CPcmanfmDesktop::SetIconTextColor(TColor color) { ChangeSettings({{flavour_.textColorKey, ColorToHashRGB(color)}}); }

void CPcmanfmDesktop::SetIconTextBkColor(TColor color)
{
    ChangeSettings({{flavour_.shadowColorKey, ColorToHashRGB(color)}});
}

void CPcmanfmDesktop::SetIconTextTransparent(bool)
{
    std::string background;
    if (!FindIniValue(LoadSettings(), flavour_.group, flavour_.backgroundColorKey, background) || background.empty())
        background = kDefaultShadow;
    ChangeSettings({{flavour_.shadowColorKey, background}});
}

// The user's file, else the system's defaults the program itself would start from.
std::string CPcmanfmDesktop::LoadSettings() const
{
    std::string text, reason;
    if (LoadBytesFromFile(SettingsPath(), text, reason, kMaxSettingsSize)) return text;
    for (const std::string& folder : configDirs_) {
        const std::string path = folder + "/" + flavour_.program + "/" + profile_ + "/" + flavour_.settingsFile;
        if (LoadBytesFromFile(path, text, reason, kMaxSettingsSize)) return text;
    }
    return std::string();
}

std::string CPcmanfmDesktop::ChangedSettings(const KeyValues& values) const
{
    std::string text = LoadSettings();
    for (const auto& value : values) text = SetIniValue(text, flavour_.group, value.first, value.second);
    return text;
}

// The program writes its settings file when its desktop goes off (pcmanfm-qt
// when it ends), so the file is written after that, from what it holds then.
void CPcmanfmDesktop::ChangeSettings(const KeyValues& values)
{
    if (ChangedSettings(values) == LoadSettings()) return;
    const std::string path = SettingsPath();
    if (!ForceDirectories(FolderOfPath(path), 0700)) return;
    if (!desktopOff_) TurnDesktopOff();
    std::string reason;
    SaveStringToFileAtomically(path, ChangedSettings(values), S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH, reason);
    if (!desktopOff_) StartDesktop();
}

// The program ends a moment after its desktop went off when it has no window
// left; a desktop started before it is gone would only hand it the switch.
void CPcmanfmDesktop::TurnDesktopOff()
{
    std::string output;
    ProcessRunner().Run(flavour_.program, {"--profile=" + profile_, "--desktop-off"}, output, kProgramTimeoutMs);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    WaitUntil([&] { return !DesktopProgramRuns(display); });
}

bool CPcmanfmDesktop::DesktopProgramRuns(const char* display) const
{
    const bool qt = &flavour_ == &PcmanfmFlavour::Qt();
    const EDesktopKind kind = qt ? EDesktopKind::PcmanfmQt : EDesktopKind::Pcmanfm;
    return DetectDesktop(qt ? "LXQt" : "LXDE", ListOwnProcesses(display)).kind == kind;
}

// The program whose desktop was turned off ends when it has no window left;
// then the one started here becomes the desktop and runs on, so it is not
// waited for, only until its window shows: a switch sent before it is ready
// would start yet another one. Where the program still runs, the one started
// here passes the switch on and ends.
void CPcmanfmDesktop::StartDesktop()
{
    if (!ProcessRunner().StartDetached(flavour_.program, {"--profile=" + profile_, "--desktop"})) return;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    WaitUntil([&] { return ProgramShowsWindow(flavour_.program); });
}

} // namespace platform
