// The real settings window on a desktop with a window manager, as a screen
// reader and a switch user meet it: driven through AT-SPI by the
// settings-window-*.py scripts beside this file.
#include "../support/ProgramFolderLayout.h"
#include "../support/ProgramRun.h"
#include "../support/TestFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// Last: Xlib's macros would clash with the headers above.
#include "../support/WindowManagerTest.h"

namespace {

namespace fs = std::filesystem;

using test_support::CProgramRun;
using test_support::CWindowManagerSession;
using test_support::CXvfbServer;
using test_support::ReadBytes;
using test_support::TempFolder;

const char kPython[] = "/usr/bin/python3";
const char kRequirements[] = "dbus-run-session, xdotool, xprop, xwininfo or python3-pyatspi is not installed";

class SettingsWindowDesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Room for the window at scale 1.5.
        if (CWindowManagerSession::Available()) session = new CWindowManagerSession("1600x1200x24");
    }
    static void TearDownTestSuite()
    {
        delete session;
        session = nullptr;
    }

    void SetUp() override
    {
        DALTO_SKIP_UNLESS(session, "Xvfb or openbox is not installed");
        ASSERT_TRUE(session->Ready()) << "the window manager did not start";
        ASSERT_TRUE(test_support::LayOutProgramFolder(folder, DALTOCFG_BINARY, Program()));
    }

    std::string ProgramFolder() const { return folder.File("program/"); }
    std::string Program() const { return ProgramFolder() + "daltocfg"; }

    // Runs the script on the program and the arguments in a session bus of its
    // own; its exit code, its report in errors.
    int RunScript(const std::string& script, const std::vector<std::string>& arguments, std::string& errors) const
    {
        const std::vector<std::string> environment = {
            "PATH=/usr/local/bin:/usr/bin:/bin",
            "HOME=" + folder.File("home"),
            "XDG_CONFIG_HOME=" + folder.File("config"),
            "XDG_DATA_HOME=" + folder.File("data"),
            "XDG_RUNTIME_DIR=" + folder.File("run"),
            "TMPDIR=" + folder.File("tmp"),
            "DISPLAY=" + session->DisplayName(),
            "PYTHONDONTWRITEBYTECODE=1",
        };
        std::vector<std::string> command = {"--", kPython, std::string(DALTO_SOURCE_DIR) + "/tests/apps/" + script,
                                            Program()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const std::string errorFile = folder.File("stderr.txt");
        CProgramRun run(CXvfbServer::FindOnPath("dbus-run-session"), command, environment, errorFile);
        const bool ended = run.WaitForEnd(std::chrono::seconds(120));
        errors = ReadBytes(errorFile);
        return ended ? run.ExitCode() : -1;
    }

    static bool ScriptRequirementsInstalled()
    {
        for (const char* program : {"dbus-run-session", "xdotool", "xprop", "xwininfo"})
            if (CXvfbServer::FindOnPath(program).empty()) return false;
        return fs::exists("/usr/lib/python3/dist-packages/pyatspi") && fs::exists(kPython);
    }

    static inline CWindowManagerSession* session = nullptr;
    TempFolder folder;
};

// Every button, check box, edit and up-down of a page has a name of its own,
// and each action offered on a side button shows the page its click shows.
TEST_F(SettingsWindowDesktopTest, EveryControlIsNamedAndEverySideButtonActionShowsItsPage)
{
    DALTO_SKIP_UNLESS(ScriptRequirementsInstalled(), kRequirements);
    std::string errors;
    EXPECT_EQ(RunScript("settings-window-a11y.py", {}, errors), 0) << errors;
}

// At Xft.dpi 120 and 144 (scales 1.25 and 1.5) the lists of the Images,
// Proverbs and Email Checker pages show their frame line on every side.
TEST_F(SettingsWindowDesktopTest, TheListsFramesAreWholeOnScaledScreens)
{
    DALTO_SKIP_UNLESS(ScriptRequirementsInstalled(), kRequirements);
    std::string errors;
    EXPECT_EQ(RunScript("settings-window-frames.py", {"120", "144"}, errors), 0) << errors;
}

// The open-picture dialog, the colour chooser and a question box, each opened
// over the settings window, show on the screen with their buttons drawn.
TEST_F(SettingsWindowDesktopTest, ItsDialogsShowOnTheScreen)
{
    DALTO_SKIP_UNLESS(ScriptRequirementsInstalled(), kRequirements);
    std::string errors;
    EXPECT_EQ(RunScript("settings-window-dialogs.py", {}, errors), 0) << errors;
}

} // namespace
