#include "platform/gui/ProcessRunner.h"

#include <chrono>
#include <gtest/gtest.h>

using platform::ProcessRunner;

namespace {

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

TEST(ProcessRunnerTest, RunStopsAProgramThatTakesTooLong)
{
    const auto start = std::chrono::steady_clock::now();
    std::string output;
    EXPECT_FALSE(ProcessRunner().Run("/bin/sleep", {"10"}, output, 200));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ProcessRunnerTest, RunKeepsABoundedPartOfALongOutput)
{
    std::string output;
    EXPECT_TRUE(ProcessRunner().Run("/usr/bin/head", {"-c", "300000", "/dev/zero"}, output, 5000));
    EXPECT_EQ(output.size(), platform::kMaxRunOutput);
}

TEST(ProcessRunnerTest, StartDetachedDoesNotWait)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ProcessRunner().StartDetached("/bin/sleep", {"2"}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(ProcessRunner().StartDetached("/nonexistent/program", {}));
    EXPECT_FALSE(ProcessRunner().StartDetached("", {}));
}

} // namespace
