#include "platform/gui/PcmanfmDesktop.h"

#include "platform/IniText.h"
#include "platform/TextFile.h"
#include "platform/gui/ProcessRunner.h"

#include <sys/stat.h>

namespace platform {

namespace {

// Settings files of these programs are a few kilobytes.
constexpr size_t kMaxSettingsSize = 1024 * 1024;
constexpr int kProgramTimeoutMs = 5000;
const char* const kDefaultShadow = "#000000";

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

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
    RunProgram(show ? "--desktop" : "--desktop-off");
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

void CPcmanfmDesktop::ChangeSettings(const KeyValues& values)
{
    const std::string old = LoadSettings();
    std::string text = old;
    for (const auto& value : values) text = SetIniValue(text, flavour_.group, value.first, value.second);
    if (text == old) return;
    const std::string path = SettingsPath();
    std::string reason;
    if (!ForceDirectories(FolderOf(path), 0700) ||
        !SaveStringToFileAtomically(path, text, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH, reason))
        return;
    if (desktopOff_) return;
    RunProgram("--desktop-off");
    RunProgram("--desktop");
}

bool CPcmanfmDesktop::RunProgram(const std::string& desktopSwitch)
{
    std::string output;
    return ProcessRunner().Run(flavour_.program, {"--profile=" + profile_, desktopSwitch}, output, kProgramTimeoutMs);
}

} // namespace platform
