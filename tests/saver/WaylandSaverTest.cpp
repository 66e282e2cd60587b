// The real DaltoScr program as a Wayland client of weston (Qt's own Wayland
// platform, no X display): full screen on the output, and ended by the seat's
// pointer or keyboard as on X11.
#include "../support/ProgramFolderLayout.h"
#include "../support/ProgramRun.h"
#include "../support/TestFolders.h"
#include "../support/WestonSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "../support/Requirement.h"

using test_support::CProgramRun;
using test_support::CWestonSession;
using test_support::EWestonBackend;
using test_support::PollUntil;

namespace {

using namespace std::chrono_literals;

class WaylandSaverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DALTO_SKIP_UNLESS(test_support::ProgramInstalled("xdotool"), "xdotool is not installed");
        DALTO_SKIP_UNLESS(session_.Problem().empty(), session_.Problem() << " (weston, xwayland, xvfb)");
        ASSERT_EQ(test_support::LayOutProgramFiles(session_.Folder().File("program/"), DALTOSCR_BINARY, "DaltoScr"),
                  "");
    }

    std::string Errors() const { return test_support::ReadBytes(session_.Folder().File("stderr.txt")); }

    // Its protocol trace on stderr shows what the compositor was asked and told.
    std::unique_ptr<CProgramRun> StartSaver() const
    {
        std::vector<std::string> environment = session_.Environment();
        environment.push_back("WAYLAND_DEBUG=client");
        return std::make_unique<CProgramRun>(session_.Folder().File("program/DaltoScr"), std::vector<std::string>{"/s"},
                                             environment, session_.Folder().File("stderr.txt"));
    }

    // xdotool on the Xvfb that holds weston's window: weston's seat gets the input.
    bool Input(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command = {"env", "DISPLAY=" + session_.HostDisplay(), "xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return session_.Run(command);
    }

    CWestonSession session_{640, 480, EWestonBackend::InXvfb};
};

} // namespace

TEST_F(WaylandSaverTest, FullScreenOnTheOutputAndEndedByInput)
{
    struct TCase {
        const char* name;
        std::vector<std::vector<std::string>> input; // given in turn until the saver ends
    };
    const std::vector<TCase> cases = {
        {"pointer moved", {{"mousemove", "100", "100"}, {"mousemove", "500", "400"}}},
        {"key pressed", {{"key", "x"}}},
    };
    for (const TCase& c : cases) {
        const std::unique_ptr<CProgramRun> saver = StartSaver();
        ASSERT_TRUE(saver->Started()) << c.name;
        ASSERT_TRUE(PollUntil([&] { return Errors().find("configure(640, 480") != std::string::npos; }, 20s))
            << c.name << ": never configured to the output's size";
        EXPECT_NE(Errors().find("set_fullscreen"), std::string::npos) << c.name;
        EXPECT_FALSE(saver->WaitForEnd(0ms)) << c.name << ": ended before any input";
        size_t step = 0;
        const bool ended = PollUntil([&] {
            Input(c.input[step++ % c.input.size()]);
            return saver->WaitForEnd(200ms);
        }, 20s);
        ASSERT_TRUE(ended) << c.name << ": still running";
        EXPECT_EQ(saver->ExitCode(), 0) << c.name;
    }
}
