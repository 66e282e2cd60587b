#include "platform/gui/ProcessRunner.h"

#include "../support/TestFolders.h"
#include "../support/Watchdog.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using platform::ProcessRunner;

namespace {

// A named pipe the test holds open: cat reading it ends only when the test
// lets it go, so whether a call waited for the program's end does not depend
// on how long anything takes.
class CHeldPipe {
public:
    CHeldPipe() : m_path(m_folder.File("pipe"))
    {
        if (::mkfifo(m_path.c_str(), 0600) == 0) m_fd = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC);
    }
    ~CHeldPipe() { LetGo(); }
    CHeldPipe(const CHeldPipe&) = delete;
    CHeldPipe& operator=(const CHeldPipe&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }
    // Whether a reader takes a byte written into the pipe within the hang limit.
    bool ReaderTakes()
    {
        if (::write(m_fd, "x", 1) != 1) return false;
        const auto limit = std::chrono::steady_clock::now() + test_support::kHangLimit;
        for (int waiting = 1; std::chrono::steady_clock::now() < limit;) {
            if (::ioctl(m_fd, FIONREAD, &waiting) != 0) return false;
            if (waiting == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // A reader gets to the end of the pipe.
    void LetGo()
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    test_support::TempFolder m_folder;
    std::string m_path;
    int m_fd = -1;
};

struct RunCase {
    const char* program;
    std::vector<std::string> arguments;
    bool succeeds;
    const char* output;
};

TEST(ProcessRunnerTest, RunReportsTheExitAndTheOutput)
{
    const std::vector<RunCase> cases = {
        {"/bin/echo", {"a b", "$HOME"}, true, "a b $HOME\n"},
        {"echo", {"found in PATH"}, true, "found in PATH\n"},
        {"/bin/false", {}, false, ""},
        {"/nonexistent/program", {}, false, ""},
        {"", {}, false, ""},
    };
    for (const RunCase& c : cases) {
        std::string output = "stale";
        EXPECT_EQ(ProcessRunner().Run(c.program, c.arguments, output, 5000), c.succeeds) << c.program;
        EXPECT_EQ(output, c.output) << c.program;
    }
}

// A program that would never end by itself is stopped at the time-out; a Run
// that waits for its end fails the test, and the program is then let go.
TEST(ProcessRunnerTest, RunStopsAProgramThatTakesTooLong)
{
    CHeldPipe pipe;
    ASSERT_TRUE(pipe.IsOpen());
    std::string output;
    EXPECT_FALSE(test_support::EndsWithin(
        test_support::kHangLimit, [&] { return ProcessRunner().Run("/bin/cat", {pipe.Path()}, output, 200); },
        [&pipe] { pipe.LetGo(); }));
}

TEST(ProcessRunnerTest, RunKeepsABoundedPartOfALongOutput)
{
    std::string output;
    EXPECT_TRUE(ProcessRunner().Run("/usr/bin/head", {"-c", "300000", "/dev/zero"}, output, 5000));
    EXPECT_EQ(output.size(), platform::kMaxRunOutput);
}

// The program goes on after the call: it cannot end before the test lets it.
TEST(ProcessRunnerTest, StartDetachedDoesNotWait)
{
    CHeldPipe pipe;
    ASSERT_TRUE(pipe.IsOpen());
    EXPECT_TRUE(test_support::EndsWithin(
        test_support::kHangLimit, [&] { return ProcessRunner().StartDetached("/bin/cat", {pipe.Path()}); },
        [&pipe] { pipe.LetGo(); }));
    EXPECT_TRUE(pipe.ReaderTakes());
    pipe.LetGo();
    EXPECT_FALSE(ProcessRunner().StartDetached("/nonexistent/program", {}));
    EXPECT_FALSE(ProcessRunner().StartDetached("", {}));
}

} // namespace
