/*
 * Checks how the wallpaper functions reach each desktop. XDG_CURRENT_DESKTOP picks the desktop.
 * Commands go to a CRecordingRunner, which records each program with its arguments, returns Output
 * as their text and, through Answer, decides whether each one succeeds. A change copies the
 * picture to a new numbered name beside it, such as Wallpaper-1.BMP or Wallpaper-2.BMP, and sends
 * that copy, so the tests check both the commands and the files left in the folder. Plasma scripts
 * are compared by their key statements through WithPlasmaKeyStatements.
 */
#include "platform/gui/DesktopWallpaper.h"

#include "../support/RecordingRunner.h"
#include "../support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

using platform::EWallpaperPlacement;
using test_support::CRecordingRunner;
using test_support::ReadBytes;
using test_support::ScopedEnv;
using test_support::TRecordedCommand;
using test_support::TempFolder;
using test_support::WriteBytes;

namespace {

using TCommands = std::vector<TRecordedCommand>;

// What the runner prints for xfconf-query -l. Only the two workspace last-image properties should
// count. The colour style, the monitor image-path, the last-image with an extra segment and the
// icon key must all be left alone.
const std::string kXfceListing = "/backdrop/screen0/monitorHDMI-1/workspace0/color-style\n"
                                 "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
                                 "/backdrop/screen0/monitorHDMI-1/workspace1/last-image\n"
                                 "/backdrop/screen0/monitor0/image-path\n"
                                 "/backdrop/screen0/monitor0/workspace0/last-image/extra\n"
                                 "/desktop-icons/style\n";

// One expected gsettings call: set, schema, key, value, with the value in gsettings' own quoted
// form such as "'centered'".
TRecordedCommand GSettings(const std::string& schema, const std::string& key, const std::string& value)
{
    return {"gsettings", {"set", schema, key, value}};
}

// Every Xfce call is on the xfce4-desktop channel, so -c comes before the call's own arguments.
TRecordedCommand Xfconf(const std::vector<std::string>& arguments)
{
    std::vector<std::string> all = {"-c", "xfce4-desktop"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return {"xfconf-query", all};
}

// Plasma is sent a script for its shell. It is checked by its statements that
// matter (the loop over every desktop, the plugin, the configuration written),
// each trimmed, not by its layout.
const char* const kPlasmaKeyWords[] = {"desktops()", "wallpaperPlugin", "currentConfigGroup", "writeConfig"};

// Drops leading and trailing spaces and tabs, e.g. "  d.x = 1;\t" gives "d.x = 1;"; a blank line
// gives "", which holds no key word.
std::string TrimmedLine(const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

// Builds the expected dbus-send call to the shell's evaluateScript, with a newline after each
// statement. The prefix is "statements:", unlike a real call's "string:", so only a cut-down
// script can equal an expected one.
TRecordedCommand PlasmaScript(const std::vector<std::string>& statements)
{
    std::string joined;
    for (const std::string& statement : statements) joined += statement + "\n";
    return {"dbus-send",
            {"--session", "--print-reply", "--dest=org.kde.plasmashell", "/PlasmaShell",
             "org.kde.PlasmaShell.evaluateScript", "statements:" + joined}};
}

// commands with each Plasma script cut down to its key statements.
TCommands WithPlasmaKeyStatements(TCommands commands)
{
    // Only dbus-send commands whose last argument starts with "string:" are treated as scripts;
    // every other command passes through as recorded.
    for (TRecordedCommand& command : commands) {
        if (command.program != "dbus-send" || command.arguments.empty()) continue;
        std::string& script = command.arguments.back();
        if (script.compare(0, 7, "string:") != 0) continue;
        std::vector<std::string> statements;
        // Starts after the seven characters of "string:".
        size_t begin = 7;
        // The <= lets a last line without a newline still be read; a script ending in "\n" gives
        // one last empty line, which keeps nothing.
        while (begin <= script.size()) {
            size_t end = script.find('\n', begin);
            if (end == std::string::npos) end = script.size();
            const std::string line = TrimmedLine(script.substr(begin, end - begin));
            // A line is kept once, at the first key word it holds, so a line with two key words is
            // not doubled.
            for (const char* word : kPlasmaKeyWords)
                if (line.find(word) != std::string::npos) {
                    statements.push_back(line);
                    break;
                }
            begin = end + 1;
        }
        // The kept lines replace the script in PlasmaScript's form, so it compares equal to an
        // expected PlasmaScript with the same statements.
        script = PlasmaScript(statements).arguments.back();
    }
    return commands;
}

// Each test gets a fresh folder, a runner that records commands, no $DISPLAY, and a bus address
// naming a socket that does not exist. That address still counts as a bus, unlike the addresses
// refused in the no-bus test.
class DesktopWallpaperTest : public ::testing::Test {
protected:
    // "Wallpaper.BMP" in the temporary folder, holding content.
    std::string WallpaperFile(const std::string& content)
    {
        const std::string file = folder.File("Wallpaper.BMP");
        WriteBytes(file, content);
        return file;
    }

    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        // Only these names are checked, always in this order; the expected lists below follow it.
        // They cover the copies the tests make and look-alike names that must survive.
        for (const char* name : {"Wallpaper.BMP", "Wallpaper-1.BMP", "Wallpaper-2.BMP", "Wallpaper-3.BMP",
                                 "Wallpaper-7.BMP", "Wallpaper-8.BMP", "Wallpaper-x.BMP", "Wallpaper-.BMP",
                                 "Other-9.BMP"}) {
            struct stat info {};
            if (::stat(folder.File(name).c_str(), &info) == 0) names.push_back(name);
        }
        return names;
    }

    TempFolder folder;
    CRecordingRunner runner;
    // With no $DISPLAY there is no root window to fall back to, so only the desktop's own tools
    // can be asked.
    ScopedEnv display{"DISPLAY", nullptr};
    // The desktops' tools are reached over the session bus the environment names.
    ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
};

TEST_F(DesktopWallpaperTest, EachDesktopIsAskedWithItsOwnCommands)
{
    struct TCase {
        const char* currentDesktop;
        std::function<TCommands(const std::string& copy, const std::string& uri)> expected;
    };
    const std::string gnome = "org.gnome.desktop.background";
    // GNOME-like desktops get three keys, the dark-mode picture included.
    const auto gnomeCommands = [&](const std::string&, const std::string& uri) {
        return TCommands{GSettings(gnome, "picture-options", "'centered'"),
                         GSettings(gnome, "picture-uri", "'" + uri + "'"),
                         GSettings(gnome, "picture-uri-dark", "'" + uri + "'")};
    };
    // XDG_CURRENT_DESKTOP may list several entries separated by colons: ubuntu:GNOME and
    // Budgie:GNOME match by their GNOME entry, and Unity gets GNOME's commands. The lowercase
    // "mate" here and "MATE" elsewhere both reach MATE.
    const std::vector<TCase> cases = {
        {"GNOME", gnomeCommands},
        {"ubuntu:GNOME", gnomeCommands},
        {"Budgie:GNOME", gnomeCommands},
        {"Unity", gnomeCommands},
        {"X-Cinnamon",
         [](const std::string&, const std::string& uri) {
             const std::string schema = "org.cinnamon.desktop.background";
             return TCommands{GSettings(schema, "picture-options", "'centered'"),
                              GSettings(schema, "picture-uri", "'" + uri + "'")};
         }},
        {"mate",
         [](const std::string& copy, const std::string&) {
             return TCommands{GSettings("org.mate.background", "picture-options", "'centered'"),
                              GSettings("org.mate.background", "picture-filename", "'" + copy + "'")};
         }},
        {"XFCE",
         [](const std::string& copy, const std::string&) {
             // Both workspaces from the listing get the copy and image-style 1 for Center; -n and
             // -t int let xfconf-query create a missing integer property.
             const std::string first = "/backdrop/screen0/monitorHDMI-1/workspace0";
             const std::string second = "/backdrop/screen0/monitorHDMI-1/workspace1";
             // The listing comes first with -l, which is why runner.Output is set before the loop.
             return TCommands{Xfconf({"-l"}),
                              Xfconf({"-p", first + "/last-image", "-s", copy}),
                              Xfconf({"-p", first + "/image-style", "-n", "-t", "int", "-s", "1"}),
                              Xfconf({"-p", second + "/last-image", "-s", copy}),
                              Xfconf({"-p", second + "/image-style", "-n", "-t", "int", "-s", "1"})};
         }},
        {"KDE",
         [](const std::string&, const std::string& uri) {
             // Only lines holding a key word are compared, in order: the desktop list, the
             // plug-in, the configuration group and the two written keys, with FillMode 6 for
             // Center.
             return TCommands{PlasmaScript({"var desktopList = desktops();",
                                            "d.wallpaperPlugin = \"org.kde.image\";",
                                            "d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];",
                                            "d.writeConfig(\"Image\", \"" + uri + "\");",
                                            "d.writeConfig(\"FillMode\", 6);"})};
         }},
        {"LXQt",
         [](const std::string& copy, const std::string&) {
             // The pcmanfm tools take the copy's plain path and the mode as arguments.
             return TCommands{{"pcmanfm-qt", {"--set-wallpaper", copy, "--wallpaper-mode", "center"}}};
         }},
        {"LXDE",
         [](const std::string& copy, const std::string&) {
             return TCommands{{"pcmanfm", {"--set-wallpaper", copy, "--wallpaper-mode", "center"}}};
         }},
    };
    // The runner's output for every command; the Xfce case reads its workspaces from it.
    runner.Output = kXfceListing;
    for (const TCase& c : cases) {
        const ScopedEnv desktop("XDG_CURRENT_DESKTOP", c.currentDesktop);
        // Cleared per case so each comparison sees only that desktop's commands.
        runner.commands.clear();
        const std::string file = WallpaperFile("picture");
        ASSERT_TRUE(platform::SetDesktopSettingWallpaper(file, EWallpaperPlacement::Center)) << c.currentDesktop;
        const std::string copy = folder.File("Wallpaper-1.BMP");
        EXPECT_EQ(WithPlasmaKeyStatements(runner.commands), c.expected(copy, "file://" + copy)) << c.currentDesktop;
        EXPECT_EQ(ReadBytes(copy), "picture") << c.currentDesktop;
        // Removing the copy lets the next case's copy be Wallpaper-1.BMP again.
        std::remove(copy.c_str());
    }
    // A desktop tool that hangs must not hold the change up for long.
    for (const int timeout : runner.timeouts) EXPECT_TRUE(timeout > 0 && timeout <= 10000) << timeout;
}

TEST_F(DesktopWallpaperTest, PlacementReachesEveryDesktop)
{
    struct TCase {
        const char* currentDesktop;
        EWallpaperPlacement placement;
        // A command that must be among those run; for Plasma a part of its script.
        TRecordedCommand expected;
        std::string scriptPart;
    };
    const std::string gnome = "org.gnome.desktop.background";
    const std::string workspace = "/backdrop/screen0/monitorHDMI-1/workspace0/image-style";
    // Placement per desktop: for GNOME, Tile is 'wallpaper', Stretch 'stretched' and Span
    // 'spanned'. Xfce's image-style is 2, 3 and 6 for them, and Plasma's FillMode is 3, 0 and 6.
    // LXQt's Span gets center, and LXDE's Span gets screen.
    const std::vector<TCase> cases = {
        {"GNOME", EWallpaperPlacement::Tile, GSettings(gnome, "picture-options", "'wallpaper'"), ""},
        {"GNOME", EWallpaperPlacement::Stretch, GSettings(gnome, "picture-options", "'stretched'"), ""},
        {"MATE", EWallpaperPlacement::Tile,
         GSettings("org.mate.background", "picture-options", "'wallpaper'"), ""},
        {"XFCE", EWallpaperPlacement::Tile, Xfconf({"-p", workspace, "-n", "-t", "int", "-s", "2"}), ""},
        {"XFCE", EWallpaperPlacement::Stretch, Xfconf({"-p", workspace, "-n", "-t", "int", "-s", "3"}), ""},
        {"LXQt", EWallpaperPlacement::Tile, {"pcmanfm-qt", {"--set-wallpaper", "", "--wallpaper-mode", "tile"}}, ""},
        {"LXDE", EWallpaperPlacement::Stretch,
         {"pcmanfm", {"--set-wallpaper", "", "--wallpaper-mode", "stretch"}}, ""},
        {"KDE", EWallpaperPlacement::Tile, {}, "d.writeConfig(\"FillMode\", 3);"},
        {"KDE", EWallpaperPlacement::Stretch, {}, "d.writeConfig(\"FillMode\", 0);"},
        // One picture across all monitors, where the desktop has such a mode.
        {"GNOME", EWallpaperPlacement::Span, GSettings(gnome, "picture-options", "'spanned'"), ""},
        {"X-Cinnamon", EWallpaperPlacement::Span,
         GSettings("org.cinnamon.desktop.background", "picture-options", "'spanned'"), ""},
        {"MATE", EWallpaperPlacement::Span, GSettings("org.mate.background", "picture-options", "'spanned'"), ""},
        {"XFCE", EWallpaperPlacement::Span, Xfconf({"-p", workspace, "-n", "-t", "int", "-s", "6"}), ""},
        {"LXDE", EWallpaperPlacement::Span, {"pcmanfm", {"--set-wallpaper", "", "--wallpaper-mode", "screen"}}, ""},
        {"LXQt", EWallpaperPlacement::Span,
         {"pcmanfm-qt", {"--set-wallpaper", "", "--wallpaper-mode", "center"}}, ""},
        {"KDE", EWallpaperPlacement::Span, {}, "d.writeConfig(\"FillMode\", 6);"},
    };
    runner.Output = kXfceListing;
    for (const TCase& c : cases) {
        const ScopedEnv desktop("XDG_CURRENT_DESKTOP", c.currentDesktop);
        runner.commands.clear();
        ASSERT_TRUE(platform::SetDesktopSettingWallpaper(WallpaperFile("picture"), c.placement)) << c.currentDesktop;
        const std::string copy = folder.File("Wallpaper-1.BMP");
        // Empty arguments in the expected command are filled with the copy's path, which depends
        // on this test's folder.
        TRecordedCommand expected = c.expected;
        for (std::string& argument : expected.arguments)
            if (argument.empty()) argument = copy;
        if (c.scriptPart.empty()) {
            // The command may appear anywhere among those run, so other calls and their order do
            // not matter here.
            EXPECT_NE(std::find(runner.commands.begin(), runner.commands.end(), expected), runner.commands.end())
                << c.currentDesktop << " " << expected;
        } else {
            // Plasma gets its whole change as one script, searched for the fill-mode statement.
            ASSERT_EQ(runner.commands.size(), 1u);
            EXPECT_NE(runner.commands[0].arguments.back().find(c.scriptPart), std::string::npos) << c.scriptPart;
        }
        std::remove(copy.c_str());
    }
}

TEST_F(DesktopWallpaperTest, ClearingAsksEachDesktopForNoPicture)
{
    struct TCase {
        const char* currentDesktop;
        TCommands expected;
    };
    const std::string first = "/backdrop/screen0/monitorHDMI-1/workspace0/image-style";
    const std::string second = "/backdrop/screen0/monitorHDMI-1/workspace1/image-style";
    // As when setting, Xfce reads the listing first and then sets image-style 0 on each listed
    // workspace; no expected command here carries a picture path.
    const std::vector<TCase> cases = {
        {"GNOME", {GSettings("org.gnome.desktop.background", "picture-options", "'none'")}},
        {"X-Cinnamon", {GSettings("org.cinnamon.desktop.background", "picture-options", "'none'")}},
        {"MATE", {GSettings("org.mate.background", "picture-filename", "''")}},
        {"XFCE",
         {Xfconf({"-l"}), Xfconf({"-p", first, "-n", "-t", "int", "-s", "0"}),
          Xfconf({"-p", second, "-n", "-t", "int", "-s", "0"})}},
        {"KDE", {PlasmaScript({"var desktopList = desktops();", "d.wallpaperPlugin = \"org.kde.color\";"})}},
        {"LXQt", {{"pcmanfm-qt", {"--wallpaper-mode", "color"}}}},
        {"LXDE", {{"pcmanfm", {"--wallpaper-mode", "color"}}}},
    };
    runner.Output = kXfceListing;
    for (const TCase& c : cases) {
        const ScopedEnv desktop("XDG_CURRENT_DESKTOP", c.currentDesktop);
        runner.commands.clear();
        EXPECT_TRUE(platform::ClearDesktopWallpaper()) << c.currentDesktop;
        EXPECT_EQ(WithPlasmaKeyStatements(runner.commands), c.expected) << c.currentDesktop;
    }
}

TEST_F(DesktopWallpaperTest, WithoutAKnownDesktopNothingRunsAndNothingIsCopied)
{
    const std::string file = WallpaperFile("picture");
    // Values that name no known desktop: empty, unknown, an entry that only begins with GNOME, a
    // lone separator and a list of unknown entries.
    for (const char* currentDesktop : {"", "sway", "GNOMEX:Hyprland", ":", "Pantheon:X-Generic"}) {
        const ScopedEnv desktop("XDG_CURRENT_DESKTOP", currentDesktop);
        EXPECT_FALSE(platform::SetDesktopSettingWallpaper(file, EWallpaperPlacement::Center)) << currentDesktop;
        // Neither the desktop nor, without $DISPLAY, the root window.
        EXPECT_FALSE(platform::SetDesktopWallpaper(file)) << currentDesktop;
        EXPECT_FALSE(platform::ClearDesktopWallpaper()) << currentDesktop;
    }
    // No command ran and no numbered copy was made for any of the calls.
    EXPECT_TRUE(runner.commands.empty());
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Wallpaper.BMP"});
}

// Without a session bus of the desktop's, its tools would launch one of their
// own that outlives the program, and write settings that no desktop reads.
TEST_F(DesktopWallpaperTest, WithoutASessionBusOnlyADesktopThatNeedsNoneIsAsked)
{
    const std::string file = WallpaperFile("picture");
    // Unset, empty and "disabled:" addresses all count as having no bus.
    for (const char* address : {static_cast<const char*>(nullptr), "", "disabled:"}) {
        const ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", address);
        // Each of these desktops needs the bus and must refuse both setting and clearing; LXDE,
        // checked below, is asked anyway.
        for (const char* currentDesktop : {"GNOME", "X-Cinnamon", "MATE", "XFCE", "KDE", "LXQt"}) {
            const ScopedEnv desktop("XDG_CURRENT_DESKTOP", currentDesktop);
            EXPECT_FALSE(platform::SetDesktopSettingWallpaper(file, EWallpaperPlacement::Center)) << currentDesktop;
            EXPECT_FALSE(platform::ClearDesktopSettingWallpaper()) << currentDesktop;
        }
        EXPECT_TRUE(runner.commands.empty());
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Wallpaper.BMP"});
        // LXDE's clear runs its one command even without a bus.
        const ScopedEnv lxde("XDG_CURRENT_DESKTOP", "LXDE");
        EXPECT_TRUE(platform::ClearDesktopSettingWallpaper());
        EXPECT_EQ(runner.commands.size(), 1u);
        // Cleared so the next address starts from an empty record, which the emptiness check in
        // the loop needs.
        runner.commands.clear();
    }
}

// A desktop ignores a change to the name it already shows: every change must
// reach it under a new name, and only the copy it shows may stay.
TEST_F(DesktopWallpaperTest, ASecondChangeOfTheSameFileReachesTheDesktopUnderANewName)
{
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "LXDE");
    ASSERT_TRUE(platform::SetDesktopSettingWallpaper(WallpaperFile("first"), EWallpaperPlacement::Center));
    ASSERT_TRUE(platform::SetDesktopSettingWallpaper(WallpaperFile("second"), EWallpaperPlacement::Center));
    ASSERT_EQ(runner.commands.size(), 2u);
    // arguments[1] is the path after --set-wallpaper; the same source file gives copy 1, then copy
    // 2.
    EXPECT_EQ(runner.commands[0].arguments[1], folder.File("Wallpaper-1.BMP"));
    EXPECT_EQ(runner.commands[1].arguments[1], folder.File("Wallpaper-2.BMP"));
    EXPECT_EQ(ReadBytes(folder.File("Wallpaper-2.BMP")), "second");
    // Copy 1 is gone after the second change; only the copy the desktop shows now stays.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Wallpaper.BMP", "Wallpaper-2.BMP"}));
}

TEST_F(DesktopWallpaperTest, NumberingGoesOnFromTheHighestCopyAndOnlyCopiesAreRemoved)
{
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "LXQt");
    // Copies 3 and 7 exist, along with names that are not a numbered copy of Wallpaper.BMP: a
    // letter, an empty number and another base name.
    for (const char* name : {"Wallpaper-3.BMP", "Wallpaper-7.BMP", "Wallpaper-x.BMP", "Wallpaper-.BMP", "Other-9.BMP"})
        WriteBytes(folder.File(name), "old");
    ASSERT_TRUE(platform::SetDesktopSettingWallpaper(WallpaperFile("new"), EWallpaperPlacement::Center));
    ASSERT_EQ(runner.commands.size(), 1u);
    // Numbering continues after the highest copy, 7 + 1 = 8, rather than taking the free number 1.
    EXPECT_EQ(runner.commands[0].arguments[1], folder.File("Wallpaper-8.BMP"));
    // Copies 3 and 7 are removed; the look-alike names stay untouched.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Wallpaper.BMP", "Wallpaper-8.BMP", "Wallpaper-x.BMP",
                                                         "Wallpaper-.BMP", "Other-9.BMP"}));
}

TEST_F(DesktopWallpaperTest, ARefusedChangeKeepsTheCopyTheDesktopStillShows)
{
    struct TCase {
        const char* name;
        // Keys whose gsettings command fails.
        std::vector<std::string> failingKeys;
        bool expected;
        // commandsRun counts the gsettings calls made, which shows where the change stopped.
        size_t commandsRun;
    };
    // GNOME asks picture-options, picture-uri and picture-uri-dark in that order. A failed options
    // or picture call stops the change and fails it, while a failed dark-picture call still counts
    // as success.
    const std::vector<TCase> cases = {
        {"options refused: nothing more is asked", {"picture-options"}, false, 1},
        {"picture refused", {"picture-uri"}, false, 2},
        {"dark picture unknown to older versions", {"picture-uri-dark"}, true, 3},
    };
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    for (const TCase& c : cases) {
        // Each case starts with copy 1 in place as the one the desktop shows.
        WriteBytes(folder.File("Wallpaper-1.BMP"), "shown");
        runner.commands.clear();
        // arguments[2] is the key, after "set" and the schema; a key listed in failingKeys makes
        // its command fail.
        runner.Answer = [&](const TRecordedCommand& command) {
            return std::find(c.failingKeys.begin(), c.failingKeys.end(), command.arguments[2]) == c.failingKeys.end();
        };
        EXPECT_EQ(platform::SetDesktopSettingWallpaper(WallpaperFile("new"), EWallpaperPlacement::Center), c.expected)
            << c.name;
        EXPECT_EQ(runner.commands.size(), c.commandsRun) << c.name;
        // On success the new copy 2 replaces copy 1; on failure copy 2 is gone and copy 1 stays,
        // since the desktop still shows it.
        const std::vector<std::string> left = c.expected ? std::vector<std::string>{"Wallpaper.BMP", "Wallpaper-2.BMP"}
                                                         : std::vector<std::string>{"Wallpaper.BMP", "Wallpaper-1.BMP"};
        EXPECT_EQ(FolderEntries(), left) << c.name;
        // Removes copy 2 where it was kept, so the next case again gets number 2 after its copy 1.
        std::remove(folder.File("Wallpaper-2.BMP").c_str());
    }
}

TEST_F(DesktopWallpaperTest, XfceWithoutPictureSettingsOrWithoutItsToolRefuses)
{
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
    const std::string file = WallpaperFile("picture");
    // A listing with no backdrop properties gives no workspace to set, so setting and clearing
    // both fail.
    runner.Output = "/desktop-icons/style\n";
    EXPECT_FALSE(platform::SetDesktopSettingWallpaper(file, EWallpaperPlacement::Center));
    EXPECT_FALSE(platform::ClearDesktopSettingWallpaper());
    runner.Output = kXfceListing;
    // Every command now fails, the listing call included, and the change stops there.
    runner.Answer = [](const TRecordedCommand&) { return false; };
    runner.commands.clear();
    EXPECT_FALSE(platform::SetDesktopSettingWallpaper(file, EWallpaperPlacement::Center));
    // Only the listing was asked, and the next line shows that no copy was left behind.
    EXPECT_EQ(runner.commands, TCommands{Xfconf({"-l"})});
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Wallpaper.BMP"});
}

// Paths travel inside gsettings' and Plasma's own text forms; a quote in them
// must stay part of the path.
TEST_F(DesktopWallpaperTest, QuotesInThePathStayInsideTheDesktopsTextForms)
{
    // A folder name with a single quote, double quotes and a space, so the copy's path and URI
    // hold all three.
    const std::string odd = folder.File("it's \"odd\"");
    ASSERT_EQ(::mkdir(odd.c_str(), 0700), 0);
    const std::string file = odd + "/Wallpaper.BMP";
    WriteBytes(file, "picture");
    const std::string copy = odd + "/Wallpaper-1.BMP";
    // In the URI the space becomes %20 and each double quote %22, while the single quote stays as
    // it is.
    const std::string uri = "file://" + folder.Path() + "/it's%20%22odd%22/Wallpaper-1.BMP";
    struct TCase {
        const char* currentDesktop;
        std::string argument;
    };
    // MATE gets the plain path and GNOME the URI, both in gsettings quotes with the single quote
    // escaped as \'. Plasma gets the URI inside a double-quoted script string, which needs no
    // escaping because no double quote is left in it.
    const std::vector<TCase> cases = {
        {"MATE", "'" + folder.Path() + "/it\\'s \"odd\"/Wallpaper-1.BMP'"},
        {"GNOME", "'file://" + folder.Path() + "/it\\'s%20%22odd%22/Wallpaper-1.BMP'"},
        {"KDE", "d.writeConfig(\"Image\", \"" + uri + "\");"},
    };
    for (const TCase& c : cases) {
        const ScopedEnv desktop("XDG_CURRENT_DESKTOP", c.currentDesktop);
        runner.commands.clear();
        ASSERT_TRUE(platform::SetDesktopSettingWallpaper(file, EWallpaperPlacement::Center));
        ASSERT_GE(runner.commands.size(), 1u);
        // MATE and GNOME send the picture in their second call, after picture-options; Plasma
        // sends one call, so min(1, 1 - 1) picks index 0.
        const std::string& argument = runner.commands[std::min<size_t>(1, runner.commands.size() - 1)].arguments.back();
        // For Plasma the statement is searched for inside the whole script.
        if (std::string(c.currentDesktop) == "KDE") EXPECT_NE(argument.find(c.argument), std::string::npos) << argument;
        else EXPECT_EQ(argument, c.argument);
        std::remove(copy.c_str());
    }
}

TEST_F(DesktopWallpaperTest, AMissingFileIsRefusedBeforeTheDesktopIsAsked)
{
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    EXPECT_FALSE(platform::SetDesktopSettingWallpaper(folder.File("missing.BMP"), EWallpaperPlacement::Center));
    // A missing file is refused before any desktop command is made.
    EXPECT_TRUE(runner.commands.empty());
}

} // namespace
