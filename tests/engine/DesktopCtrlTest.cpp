#include "engine/DesktopCtrl.h"

#include "platform/IniText.h"
#include "platform/TextFile.h"
#include "platform/gui/PcmanfmDesktop.h"
#include "platform/gui/XfceDesktop.h"

#include "../support/ShellTestDoubles.h"
#include "../support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using platform::DesktopFound;
using platform::EDesktopKind;
using platform::ProcessArguments;
using test_support::CRecordingProcessRunner;
using test_support::ProgramCall;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;
using Calls = std::vector<std::string>;

namespace {

// Writes each call as one word, in order.
class CRecordingBackend : public platform::IDesktopIconBackend {
public:
    explicit CRecordingBackend(Calls& calls) : calls_(calls) {}
    void ShowIcons(bool show) override { calls_.push_back(std::string("ShowIcons ") + (show ? "1" : "0")); }
    void ShowDesktop(bool show) override { calls_.push_back(std::string("ShowDesktop ") + (show ? "1" : "0")); }
    void SetIconTextColor(TColor color) override { calls_.push_back("TextColor " + platform::ColorToHashRGB(color)); }
    void SetIconTextBkColor(TColor color) override { calls_.push_back("TextBkColor " + platform::ColorToHashRGB(color)); }
    void SetIconTextTransparent(bool on) override { calls_.push_back(std::string("Transparent ") + (on ? "1" : "0")); }
    void BeginChanges() override { calls_.push_back("Begin"); }
    void EndChanges() override { calls_.push_back("End"); }

private:
    Calls& calls_;
};

// The finder counts its searches and finds the recording backend once found_ is set.
class DesktopCtrlTest : public testing::Test {
protected:
    void SetUp() override
    {
        CDesktopCtrl::ReleaseInstance();
        platform::SetDesktopIconBackendFinder([this]() -> std::unique_ptr<platform::IDesktopIconBackend> {
            ++searches_;
            if (!found_) return nullptr;
            return std::make_unique<CRecordingBackend>(calls_);
        });
    }
    void TearDown() override
    {
        CDesktopCtrl::ReleaseInstance();
        platform::SetDesktopIconBackendFinder(nullptr);
    }

    bool found_ = false;
    int searches_ = 0;
    Calls calls_;
};

TEST_F(DesktopCtrlTest, NotFoundSearchesAgainAtEveryCall)
{
    EXPECT_EQ(CDesktopCtrl::GetInstance(), nullptr);
    EXPECT_EQ(CDesktopCtrl::GetInstance(), nullptr);
    EXPECT_EQ(searches_, 2);
    found_ = true;
    CDesktopCtrl* first = CDesktopCtrl::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CDesktopCtrl::GetInstance(), first);
    EXPECT_EQ(searches_, 3);
}

struct ApplyCase {
    bool showIcons, showDesktop, transparent;
    Calls expected;
};

TEST_F(DesktopCtrlTest, AppliesTheIconOptionsInTheFixedOrder)
{
    found_ = true;
    const std::vector<ApplyCase> cases = {
        // The options' defaults: the transparent background replaces the colour
        // just set. The backend takes them as one change.
        {true, true, true,
         {"Begin", "ShowIcons 1", "ShowDesktop 1", "TextColor #ffffff", "TextBkColor #0080c0", "Transparent 1",
          "End"}},
        // Without transparency the background colour stays: no transparency call at all.
        {false, false, false,
         {"Begin", "ShowIcons 0", "ShowDesktop 0", "TextColor #ffffff", "TextBkColor #0080c0", "End"}},
    };
    for (const ApplyCase& c : cases) {
        calls_.clear();
        CDesktopCtrl* ctrl = CDesktopCtrl::GetInstance();
        ASSERT_NE(ctrl, nullptr);
        ctrl->ApplyIconOptions(c.showIcons, c.showDesktop, 0xFFFFFF, 0xC08000, c.transparent);
        EXPECT_EQ(calls_, c.expected);
    }
}

TEST_F(DesktopCtrlTest, NoSupportedDesktopMeansNotFound)
{
    test_support::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    EXPECT_EQ(platform::DetectDesktop("GNOME", {{"/usr/bin/gnome-shell"}, {"nautilus", "--desktop"}}).kind,
              EDesktopKind::None);
    // The real finder, with the test's finder taken away, on a display where no
    // desktop runs: those of other displays do not count.
    platform::SetDesktopIconBackendFinder(nullptr);
    test_support::ScopedEnv display("DISPLAY", ":no-such-display");
    EXPECT_EQ(CDesktopCtrl::GetInstance(), nullptr);
}

// A run without any display (a cron job, a console) reaches no desktop, not
// even the one desktop program of the user that runs on some display.
TEST_F(DesktopCtrlTest, WithoutADisplayNoDesktopOfAnyDisplayIsReached)
{
    const std::string display = ":dalto-icons-" + std::to_string(::getpid());
    const std::string variable = "DISPLAY=" + display;
    // Listed as "pcmanfm-qt --desktop"; the shell stays to run the sleep.
    char* const argv[] = {const_cast<char*>("pcmanfm-qt"), const_cast<char*>("-c"),
                          const_cast<char*>("sleep 30; :"), const_cast<char*>("--desktop"), nullptr};
    char* const envp[] = {const_cast<char*>(variable.c_str()), nullptr};
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, "/bin/sh", nullptr, &attributes, argv, envp), 0);
    ::posix_spawnattr_destroy(&attributes);
    platform::SetDesktopIconBackendFinder(nullptr);
    test_support::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "LXQt");
    test_support::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    bool foundOnItsDisplay = false;
    {
        test_support::ScopedEnv on("DISPLAY", display.c_str());
        for (int tries = 0; tries < 500 && !foundOnItsDisplay; ++tries) {
            foundOnItsDisplay = CDesktopCtrl::GetInstance() != nullptr;
            if (!foundOnItsDisplay) ::usleep(10000);
        }
    }
    CDesktopCtrl::ReleaseInstance();
    test_support::ScopedEnv none("DISPLAY", nullptr);
    const bool foundWithoutDisplay = CDesktopCtrl::GetInstance() != nullptr;
    ::kill(-child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(foundOnItsDisplay);
    EXPECT_FALSE(foundWithoutDisplay);
}

struct DetectCase {
    const char* currentDesktop;
    std::vector<ProcessArguments> processes;
    EDesktopKind kind;
    const char* profile;
};

TEST(DetectDesktopTest, FindsTheProcessThatDrawsTheIcons)
{
    const ProcessArguments lxqt{"pcmanfm-qt", "--desktop", "--profile=lxqt"};
    const ProcessArguments lxde{"/usr/bin/pcmanfm", "--desktop", "--profile", "LXDE"};
    const ProcessArguments xfce{"xfdesktop", "--display", ":0"};
    const std::vector<DetectCase> cases = {
        {"", {}, EDesktopKind::None, ""},
        {"LXQt", {{"bash"}, lxqt}, EDesktopKind::PcmanfmQt, "lxqt"},
        {"LXDE", {lxde}, EDesktopKind::Pcmanfm, "LXDE"},
        {"XFCE", {xfce}, EDesktopKind::Xfdesktop, ""},
        // A file manager window without the desktop switch draws no desktop.
        {"LXQt", {{"pcmanfm-qt"}, {"pcmanfm-qt", "--desktop-off"}}, EDesktopKind::None, ""},
        // The running process counts, not the name in the variable alone.
        {"XFCE", {}, EDesktopKind::None, ""},
        {"", {{"pcmanfm-qt", "--desktop"}}, EDesktopKind::PcmanfmQt, "default"},
        {"", {{"pcmanfm", "-p", "custom", "--desktop"}}, EDesktopKind::Pcmanfm, "custom"},
        // The named desktop wins among several; else the fixed order.
        {"ubuntu:xfce", {lxqt, xfce}, EDesktopKind::Xfdesktop, ""},
        {"Openbox", {xfce, lxde}, EDesktopKind::Pcmanfm, "LXDE"},
        // A profile that would leave the settings folder is not used.
        {"", {{"pcmanfm-qt", "--desktop", "--profile=../../x"}}, EDesktopKind::PcmanfmQt, "default"},
        {"", {{"pcmanfm-qt", "--desktop", "--profile=.."}}, EDesktopKind::PcmanfmQt, "default"},
    };
    for (const DetectCase& c : cases) {
        const DesktopFound found = platform::DetectDesktop(c.currentDesktop, c.processes);
        EXPECT_EQ(found.kind, c.kind) << c.currentDesktop;
        EXPECT_EQ(found.profile, c.profile) << c.currentDesktop;
    }
}

TEST(IniTextTest, ChangesOneKeyAndKeepsTheRest)
{
    const std::string text = "# comment\n[Behavior]\nFgColor=#111111\n\n[Desktop]\nBgColor=#000000\nFgColor=#222222\n\n[Window]\nX=1\n";
    EXPECT_EQ(platform::SetIniValue(text, "Desktop", "FgColor", "#ffffff"),
              "# comment\n[Behavior]\nFgColor=#111111\n\n[Desktop]\nBgColor=#000000\nFgColor=#ffffff\n\n[Window]\nX=1\n");
    // A new key goes after the group's last entry, not after the blank line.
    EXPECT_EQ(platform::SetIniValue(text, "Desktop", "HideItems", "true"),
              "# comment\n[Behavior]\nFgColor=#111111\n\n[Desktop]\nBgColor=#000000\nFgColor=#222222\nHideItems=true\n\n[Window]\nX=1\n");
    EXPECT_EQ(platform::SetIniValue("[A]\nx=1", "*", "desktop_fg", "#ffffff"), "[A]\nx=1\n\n[*]\ndesktop_fg=#ffffff\n");
    EXPECT_EQ(platform::SetIniValue("", "*", "k", "v"), "[*]\nk=v\n");

    std::string value;
    EXPECT_TRUE(platform::FindIniValue(text, "Desktop", "FgColor", value));
    EXPECT_EQ(value, "#222222");
    EXPECT_FALSE(platform::FindIniValue(text, "Desktop", "ShadowColor", value));
    EXPECT_FALSE(platform::FindIniValue("[Desktop]\n#FgColor=1\n", "Desktop", "FgColor", value));
}

// A desktop's settings in a temporary configuration folder; programs recorded.
class PcmanfmDesktopTest : public testing::Test {
protected:
    std::string UserFile(const char* program, const char* profile, const char* file) const
    {
        return folder_.Path() + "/config/" + program + "/" + profile + "/" + file;
    }
    std::string Value(const std::string& path, const char* group, const char* key) const
    {
        std::string value;
        platform::FindIniValue(ReadBytes(path), group, key, value);
        return value;
    }
    static ProgramCall Run(const char* program, const char* profile, const char* desktopSwitch)
    {
        return {false, program, {std::string("--profile=") + profile, desktopSwitch}};
    }
    // The desktop as the session started it: its own command line, which the
    // desktop is started again with.
    static platform::CSessionProcess SessionDesktop(const char* program, const char* profile)
    {
        return platform::CSessionProcess(std::string("/usr/bin/") + program,
                                         {program, "--desktop", std::string("-p") + profile},
                                         {"DISPLAY=:5", "SESSION=1"}, "/home/user");
    }
    static ProgramCall StartDesktop(const char* program, const char* profile)
    {
        return {true, std::string("/usr/bin/") + program, {"--desktop", std::string("-p") + profile}};
    }
    // The desktop runs until it is turned off, and again once started.
    void Running(platform::CPcmanfmDesktop& desktop, const char* program, const char* profile)
    {
        desktop.SetDesktopProcessFinder([=]() -> std::optional<platform::CSessionProcess> {
            ++searches_;
            return SessionDesktop(program, profile);
        });
    }

    TempFolder folder_;
    CRecordingProcessRunner runner_;
    int searches_ = 0;
};

TEST_F(PcmanfmDesktopTest, QtDesktopWritesItsSettingsAndRestartsOnlyOnAChange)
{
    platform::CPcmanfmDesktop desktop(platform::PcmanfmFlavour::Qt(), "lxqt", folder_.Path() + "/config",
                                      {folder_.Path() + "/etc"});
    Running(desktop, "pcmanfm-qt", "lxqt");
    const std::string path = UserFile("pcmanfm-qt", "lxqt", "settings.conf");
    ASSERT_TRUE(platform::ForceDirectories(folder_.Path() + "/config/pcmanfm-qt/lxqt", 0700));
    WriteBytes(path, "[Desktop]\nBgColor=#3f3f3f\nFgColor=#ffffff\nWallpaper=/w.png\n");

    desktop.SetIconTextColor(0x0000FF);
    EXPECT_EQ(Value(path, "Desktop", "FgColor"), "#ff0000");
    EXPECT_EQ(Value(path, "Desktop", "Wallpaper"), "/w.png");
    EXPECT_EQ(runner_.calls, (std::vector<ProgramCall>{Run("pcmanfm-qt", "lxqt", "--desktop-off"),
                                                       StartDesktop("pcmanfm-qt", "lxqt")}));
    runner_.calls.clear();
    desktop.SetIconTextColor(0x0000FF);
    EXPECT_TRUE(runner_.calls.empty());

    desktop.ShowIcons(false);
    EXPECT_EQ(Value(path, "Desktop", "HideItems"), "true");
    desktop.SetIconTextBkColor(0xC08000);
    EXPECT_EQ(Value(path, "Desktop", "ShadowColor"), "#0080c0");
    // Transparent: the shadow takes the desktop's own colour.
    desktop.SetIconTextTransparent(true);
    EXPECT_EQ(Value(path, "Desktop", "ShadowColor"), "#3f3f3f");
}

TEST_F(PcmanfmDesktopTest, ADesktopHeldOffIsNotRestartedByAChange)
{
    platform::CPcmanfmDesktop desktop(platform::PcmanfmFlavour::Qt(), "lxqt", folder_.Path() + "/config", {});
    Running(desktop, "pcmanfm-qt", "lxqt");
    desktop.ShowDesktop(false);
    desktop.SetIconTextColor(0xFFFFFF);
    desktop.ShowDesktop(true);
    EXPECT_EQ(runner_.calls, (std::vector<ProgramCall>{Run("pcmanfm-qt", "lxqt", "--desktop-off"),
                                                       StartDesktop("pcmanfm-qt", "lxqt")}));
    EXPECT_EQ(Value(UserFile("pcmanfm-qt", "lxqt", "settings.conf"), "Desktop", "FgColor"), "#ffffff");
}

TEST_F(PcmanfmDesktopTest, LxdeDesktopStartsFromTheSystemDefaults)
{
    const std::string system = folder_.Path() + "/etc/pcmanfm/LXDE";
    ASSERT_TRUE(platform::ForceDirectories(system, 0700));
    WriteBytes(system + "/desktop-items-0.conf", "[*]\nwallpaper=/sys.png\ndesktop_bg=#102030\nshow_trash=1\n");
    platform::CPcmanfmDesktop desktop(platform::PcmanfmFlavour::Gtk(), "LXDE", folder_.Path() + "/config",
                                      {folder_.Path() + "/missing", folder_.Path() + "/etc"});
    Running(desktop, "pcmanfm", "LXDE");
    desktop.ShowIcons(false);
    desktop.SetIconTextTransparent(false);

    const std::string path = UserFile("pcmanfm", "LXDE", "desktop-items-0.conf");
    EXPECT_EQ(Value(path, "*", "wallpaper"), "/sys.png");
    for (const char* key : {"show_documents", "show_trash", "show_mounts"}) EXPECT_EQ(Value(path, "*", key), "0");
    EXPECT_EQ(Value(path, "*", "desktop_shadow"), "#102030");
    // The system's file stays as it was.
    EXPECT_EQ(ReadBytes(system + "/desktop-items-0.conf"), "[*]\nwallpaper=/sys.png\ndesktop_bg=#102030\nshow_trash=1\n");
    EXPECT_EQ(runner_.calls.back(), StartDesktop("pcmanfm", "LXDE"));
}

// pcmanfm's own "--set-wallpaper" reaches the first monitor, and writes that
// monitor's file itself (here, as it would have): only the other monitors'
// files are written, and only they need the desktop restarted. The colours
// belong to every monitor's icons, the special items to the first.
TEST_F(PcmanfmDesktopTest, LxdeWallpaperAndColoursReachEveryMonitorsFile)
{
    ASSERT_TRUE(platform::ForceDirectories(folder_.Path() + "/config/pcmanfm/LXDE", 0700));
    const std::string first = UserFile("pcmanfm", "LXDE", "desktop-items-0.conf");
    const std::string second = UserFile("pcmanfm", "LXDE", "desktop-items-1.conf");
    const std::string firstAsItWas = "[*]\nwallpaper_mode=screen\nwallpaper=/new.bmp\n";
    WriteBytes(first, firstAsItWas);
    WriteBytes(second, "[*]\nwallpaper_mode=color\ndesktop_bg=#102030\n");
    platform::CPcmanfmDesktop desktop(platform::PcmanfmFlavour::Gtk(), "LXDE", folder_.Path() + "/config", {}, 2);
    Running(desktop, "pcmanfm", "LXDE");

    desktop.KeepWallpaper("screen", "/new.bmp");
    EXPECT_EQ(ReadBytes(first), firstAsItWas);
    EXPECT_EQ(Value(second, "*", "wallpaper_mode"), "screen");
    EXPECT_EQ(Value(second, "*", "wallpaper"), "/new.bmp");
    EXPECT_EQ(runner_.calls, (std::vector<ProgramCall>{Run("pcmanfm", "LXDE", "--desktop-off"),
                                                       StartDesktop("pcmanfm", "LXDE")}));
    runner_.calls.clear();
    desktop.KeepWallpaper("screen", "/new.bmp");
    EXPECT_TRUE(runner_.calls.empty());

    desktop.SetIconTextColor(0x0080FF);
    desktop.ShowIcons(false);
    desktop.SetIconTextTransparent(true);
    for (const std::string& path : {first, second}) EXPECT_EQ(Value(path, "*", "desktop_fg"), "#ff8000") << path;
    EXPECT_EQ(Value(first, "*", "show_trash"), "0");
    EXPECT_EQ(Value(second, "*", "show_trash"), "");
    // Each monitor's shadow takes that monitor's own colour.
    EXPECT_EQ(Value(first, "*", "desktop_shadow"), "#000000");
    EXPECT_EQ(Value(second, "*", "desktop_shadow"), "#102030");

    WriteBytes(first, "[*]\nwallpaper_mode=color\nwallpaper=/new.bmp\n");
    desktop.KeepWallpaper("color", "");
    EXPECT_EQ(Value(second, "*", "wallpaper_mode"), "color");
    EXPECT_EQ(Value(second, "*", "wallpaper"), "/new.bmp");
}

// On one monitor the program's own command did all, its file written by it a
// moment later: that is waited for, nothing is written here, the desktop runs on.
TEST_F(PcmanfmDesktopTest, LxdeOnOneMonitorLeavesTheWallpaperToTheProgram)
{
    ASSERT_TRUE(platform::ForceDirectories(folder_.Path() + "/config/pcmanfm/LXDE", 0700));
    const std::string first = UserFile("pcmanfm", "LXDE", "desktop-items-0.conf");
    WriteBytes(first, "[*]\nwallpaper_mode=color\nwallpaper=/old.bmp\n");
    platform::CPcmanfmDesktop desktop(platform::PcmanfmFlavour::Gtk(), "LXDE", folder_.Path() + "/config", {}, 1);
    Running(desktop, "pcmanfm", "LXDE");
    std::thread program([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        WriteBytes(first, "[*]\nwallpaper_mode=screen\nwallpaper=/new.bmp\n");
    });
    desktop.KeepWallpaper("screen", "/new.bmp");
    program.join();
    EXPECT_EQ(ReadBytes(first), "[*]\nwallpaper_mode=screen\nwallpaper=/new.bmp\n");
    EXPECT_TRUE(runner_.calls.empty());
    EXPECT_EQ(searches_, 0);
}

// pcmanfm-qt's own "--set-wallpaper" shows the mode and keeps the picture, but
// writes the mode it runs with into its file: only where that differs does the
// desktop restart, with the file's mode, which it keeps from then on.
TEST_F(PcmanfmDesktopTest, LxqtKeepsTheWallpaperModeForItsNextStart)
{
    ASSERT_TRUE(platform::ForceDirectories(folder_.Path() + "/config/pcmanfm-qt/lxqt", 0700));
    const std::string path = UserFile("pcmanfm-qt", "lxqt", "settings.conf");
    WriteBytes(path, "[Desktop]\nWallpaper=/new.bmp\nWallpaperMode=none\n");
    platform::CPcmanfmDesktop desktop(platform::PcmanfmFlavour::Qt(), "lxqt", folder_.Path() + "/config", {}, 2);
    Running(desktop, "pcmanfm-qt", "lxqt");

    desktop.KeepWallpaper("center", "/new.bmp");
    EXPECT_EQ(ReadBytes(path), "[Desktop]\nWallpaper=/new.bmp\nWallpaperMode=center\n");
    EXPECT_EQ(runner_.calls, (std::vector<ProgramCall>{Run("pcmanfm-qt", "lxqt", "--desktop-off"),
                                                       StartDesktop("pcmanfm-qt", "lxqt")}));
    runner_.calls.clear();
    // As the restarted desktop writes it with the next picture.
    WriteBytes(path, "[Desktop]\nWallpaper=/next.bmp\nWallpaperMode=center\n");
    desktop.KeepWallpaper("center", "/next.bmp");
    EXPECT_TRUE(runner_.calls.empty());
    // "color" is kept as "none".
    desktop.KeepWallpaper("color", "");
    EXPECT_EQ(Value(path, "Desktop", "WallpaperMode"), "none");
}

// The icon options of one change, as the change applies them: written together,
// one restart at most; the same options again, none, though the shadow takes
// the chosen colour before the transparent one replaces it.
TEST_F(PcmanfmDesktopTest, TheOptionsOfOneChangeRestartTheDesktopOnceAtMost)
{
    ASSERT_TRUE(platform::ForceDirectories(folder_.Path() + "/config/pcmanfm-qt/lxqt", 0700));
    const std::string path = UserFile("pcmanfm-qt", "lxqt", "settings.conf");
    WriteBytes(path, "[Desktop]\nBgColor=#3f3f3f\nFgColor=#ffffff\nShadowColor=#3f3f3f\n");
    platform::CPcmanfmDesktop desktop(platform::PcmanfmFlavour::Qt(), "lxqt", folder_.Path() + "/config", {});
    Running(desktop, "pcmanfm-qt", "lxqt");
    const auto apply = [&] {
        desktop.BeginChanges();
        desktop.ShowIcons(false);
        desktop.ShowDesktop(true);
        desktop.SetIconTextColor(0x0000FF);
        desktop.SetIconTextBkColor(0xC08000);
        desktop.SetIconTextTransparent(true);
        desktop.EndChanges();
    };
    apply();
    EXPECT_EQ(runner_.calls, (std::vector<ProgramCall>{Run("pcmanfm-qt", "lxqt", "--desktop-off"),
                                                       StartDesktop("pcmanfm-qt", "lxqt")}));
    EXPECT_EQ(Value(path, "Desktop", "HideItems"), "true");
    EXPECT_EQ(Value(path, "Desktop", "FgColor"), "#ff0000");
    EXPECT_EQ(Value(path, "Desktop", "ShadowColor"), "#3f3f3f");
    runner_.calls.clear();
    apply();
    EXPECT_TRUE(runner_.calls.empty());
}

// A desktop that does not run (or cannot be read) is neither turned off nor
// started: the files are written for its next start.
TEST_F(PcmanfmDesktopTest, NoRunningDesktopIsOnlyWritten)
{
    platform::CPcmanfmDesktop desktop(platform::PcmanfmFlavour::Qt(), "lxqt", folder_.Path() + "/config", {});
    desktop.SetDesktopProcessFinder([] { return std::optional<platform::CSessionProcess>(); });
    desktop.SetIconTextColor(0x00FF00);
    desktop.ShowDesktop(false);
    desktop.ShowDesktop(true);
    EXPECT_EQ(Value(UserFile("pcmanfm-qt", "lxqt", "settings.conf"), "Desktop", "FgColor"), "#00ff00");
    EXPECT_TRUE(runner_.calls.empty());
}

TEST_F(PcmanfmDesktopTest, AnUnwritableSettingsFileRestartsNothing)
{
    // A file where the profile folder should be.
    ASSERT_TRUE(platform::ForceDirectories(folder_.Path() + "/config/pcmanfm-qt", 0700));
    WriteBytes(folder_.Path() + "/config/pcmanfm-qt/lxqt", "not a folder");
    platform::CPcmanfmDesktop desktop(platform::PcmanfmFlavour::Qt(), "lxqt", folder_.Path() + "/config", {});
    desktop.SetIconTextColor(0x123456);
    EXPECT_TRUE(runner_.calls.empty());
}

struct XfceCase {
    bool show;
    const char* styleNow;
    std::vector<std::vector<std::string>> expectedArguments;
};

TEST(XfceDesktopTest, HidesAndShowsIconsThroughTheIconStyle)
{
    const std::vector<std::string> query{"-c", "xfce4-desktop", "-p", "/desktop-icons/style"};
    auto set = [&](const char* style) {
        std::vector<std::string> arguments = query;
        arguments.insert(arguments.end(), {"-n", "-t", "int", "-s", style});
        return arguments;
    };
    const std::vector<XfceCase> cases = {
        {false, "2\n", {set("0")}},
        {true, "0\n", {query, set("2")}},
        // Icons of minimised windows are shown icons too: left as they are.
        {true, "1\n", {query}},
        {true, "2\n", {query}},
    };
    for (const XfceCase& c : cases) {
        CRecordingProcessRunner runner;
        runner.outputs["xfconf-query"] = c.styleNow;
        platform::CXfceDesktop desktop;
        desktop.ShowIcons(c.show);
        desktop.SetIconTextColor(0);
        desktop.ShowDesktop(false);
        std::vector<std::vector<std::string>> arguments;
        for (const ProgramCall& call : runner.calls) {
            EXPECT_EQ(call.program, "xfconf-query");
            arguments.push_back(call.arguments);
        }
        EXPECT_EQ(arguments, c.expectedArguments) << c.show << " " << c.styleNow;
    }
}

} // namespace

namespace {

TEST(RunningProcessesTest, ListsThisProcessWithItsArguments)
{
    bool found = false;
    for (const ProcessArguments& arguments : platform::ListOwnProcesses()) {
        if (!arguments.empty() && platform::ProgramBaseName(arguments[0]) == "test_engine") found = true;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(platform::ProgramBaseName("/usr/bin/pcmanfm-qt"), "pcmanfm-qt");
    EXPECT_EQ(platform::ProgramBaseName("xfdesktop"), "xfdesktop");
}

// A process started on a display of its own is listed for that display alone.
TEST(RunningProcessesTest, ListsOnlyTheProcessesOfTheDisplayAskedFor)
{
    const std::string display = ":dalto-list-" + std::to_string(::getpid());
    const std::string variable = "DISPLAY=" + display;
    char* const argv[] = {const_cast<char*>("sleep"), const_cast<char*>("30"), nullptr};
    char* const envp[] = {const_cast<char*>(variable.c_str()), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawnp(&child, "sleep", nullptr, nullptr, argv, envp), 0);
    const auto names = [](const char* on) {
        std::vector<std::string> found;
        for (const ProcessArguments& arguments : platform::ListOwnProcesses(on))
            if (!arguments.empty()) found.push_back(platform::ProgramBaseName(arguments[0]));
        return found;
    };
    // The child shows once it has replaced itself with the program.
    std::vector<std::string> onItsDisplay;
    for (int tries = 0; tries < 500 && onItsDisplay.empty(); ++tries) {
        onItsDisplay = names(display.c_str());
        if (onItsDisplay.empty()) ::usleep(10000);
    }
    const std::vector<std::string> elsewhere = names(":no-such-display");
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(onItsDisplay, std::vector<std::string>{"sleep"});
    EXPECT_EQ(std::count(elsewhere.begin(), elsewhere.end(), "sleep"), 0);
    EXPECT_EQ(std::count(elsewhere.begin(), elsewhere.end(), "test_engine"), 0);
}

} // namespace
