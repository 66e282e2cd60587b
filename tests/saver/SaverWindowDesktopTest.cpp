#include "saver/SaverWindow.h"

#include "saver/ScrKernel.h"

#include "../support/ProgramRun.h"
#include "SaverTestSupport.h"

#include <gtest/gtest.h>

#include <QWindow>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

// Last: Xlib's macros would clash with the headers above.
#include "../support/WindowManagerTest.h"
#include "../support/X11Probe.h"
#include "../support/Requirement.h"

using saver_test::CProgramFolder;

namespace {

// A clock and a cursor that stand still, so only the input sent counts.
TSaverEnvironment StillInput()
{
    TSaverEnvironment environment;
    environment.TickCount = [] { return 1000u; };
    environment.CursorPos = [] { return QPoint(100, 100); };
    return environment;
}

} // namespace

namespace {

class SaverWindowDesktopTest : public test_support::TWindowManagerTest<> {
protected:
    void SetUp() override
    {
        TWindowManagerTest::SetUp();
        if (IsSkipped()) return;
        DALTO_SKIP_UNLESS(!test_support::CXvfbServer::FindOnPath("xdotool").empty(), "xdotool is not installed");
    }

    // Sends input through the X server, as a keyboard or mouse would.
    bool Type(const std::vector<std::string>& arguments)
    {
        test_support::CProgramRun run(test_support::CXvfbServer::FindOnPath("xdotool"), arguments,
                                      {"DISPLAY=" + session->DisplayName()}, "/dev/null");
        return run.WaitForEnd(std::chrono::seconds(10)) && run.ExitCode() == 0;
    }

    CProgramFolder folder;
    CPrjEnv locations{folder.ProgramFile()};
    CScrKernel kernel{locations};
    CScrSettings settings;
};

} // namespace

// Under a window manager, with another window to switch to: keys the system
// keeps for itself leave the saver running, active and on top (the window
// manager neither closed nor switched anything); a plain key and a button end it.
TEST_F(SaverWindowDesktopTest, SystemKeysAreSwallowedAndPlainInputCloses)
{
    struct TCase {
        std::vector<std::string> input;
        bool closes;
    };
    const std::vector<TCase> cases = {
        {{"key", "alt"}, false},   {{"key", "alt+F4"}, false}, {{"key", "alt+Tab"}, false},
        {{"key", "F10"}, false},   {{"key", "a"}, true},       {{"click", "1"}, true},
    };
    test_support::CX11Probe probe(session->DisplayName());
    ASSERT_TRUE(probe.IsOpen());
    QWidget other;
    other.setWindowTitle("Another program");
    other.resize(200, 100);
    other.show();
    // Mapped is enough: Alt+Tab would switch to it.
    ASSERT_TRUE(test_support::ProcessEventsUntil([&] { return other.windowHandle() && other.windowHandle()->isExposed(); }));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.input[0] + " " + c.input[1]);
        int finished = 0;
        TSaverWindow window(smSaver, kernel, settings, StillInput());
        QObject::connect(&window, &TSaverWindow::Finished, [&finished] { ++finished; });
        window.ShowFullScreen();
        ASSERT_TRUE(test_support::ProcessEventsUntil([&] { return window.isActiveWindow(); }));
        ASSERT_TRUE(Type(c.input));
        if (c.closes)
            EXPECT_TRUE(test_support::ProcessEventsUntil([&] { return finished == 1; }));
        else
            // What the window manager did about the key has reached the program
            // (whose other window answers, should the saver be gone).
            ASSERT_TRUE(test_support::SettleWithWindowManager(probe, other.winId()));
        EXPECT_EQ(finished, c.closes ? 1 : 0);
        EXPECT_EQ(window.Settings().CloseRequested, c.closes);
        if (c.closes) continue;
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.isActiveWindow());
        EXPECT_FALSE(other.isActiveWindow());
        const Window saverId = window.winId(), otherId = other.winId();
        EXPECT_EQ(probe.WindowsProperty(probe.Root(), "_NET_ACTIVE_WINDOW"), std::vector<Window>{saverId});
        // Bottom to top: the other program's window stays below the saver.
        const std::vector<Window> stacking = probe.WindowsProperty(probe.Root(), "_NET_CLIENT_LIST_STACKING");
        const auto saverAt = std::find(stacking.begin(), stacking.end(), saverId);
        const auto otherAt = std::find(stacking.begin(), stacking.end(), otherId);
        ASSERT_NE(saverAt, stacking.end());
        ASSERT_NE(otherAt, stacking.end());
        EXPECT_LT(otherAt, saverAt);
    }
}
