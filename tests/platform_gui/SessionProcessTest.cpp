/*
 * Checks that a program read from the session can be started again as it first ran. It spawns
 * "sleep 30" in a temporary folder with a two-entry environment, waits until CSessionProcess::Of
 * reads it, then kills it and compares the recorded arguments, environment and folder. With an
 * extra variable set and a pipe open in this process, StartAgain must start exactly one copy, in
 * the recorded folder, with only /dev/null open, in a session of its own and not a child of this
 * process. A program file that does not exist must make StartAgain fail.
 */
#include "platform/gui/SessionProcess.h"

#include "platform/gui/RunningProcesses.h"

#include "../support/LeftProcesses.h"
#include "../support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using test_support::ScopedEnv;
using test_support::TempFolder;

namespace {

// readlink does not add a terminating NUL, so the string is built from the returned length; an
// error or an empty target gives an empty string, and a target longer than the buffer is cut
// short.
std::string LinkTarget(const std::string& link)
{
    char buffer[4096];
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

// "fd -> target" of every open descriptor of the process.
std::vector<std::string> OpenDescriptors(pid_t pid)
{
    // Empty when the folder cannot be opened, for example once the process has gone.
    std::vector<std::string> open;
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* fds = ::opendir(folder.c_str());
    if (!fds) return open;
    while (const dirent* entry = ::readdir(fds)) {
        if (entry->d_name[0] == '.') continue;
        open.push_back(std::string(entry->d_name) + " -> " + LinkTarget(folder + "/" + entry->d_name));
    }
    ::closedir(fds);
    // Sorting fixes the order so the list compares equal to an expected list; the order is by
    // text, so "10 -> ..." would come before "2 -> ...".
    std::sort(open.begin(), open.end());
    return open;
}

// Polls every 10 ms for at most 10 seconds and returns false on timeout; callers check the outcome
// themselves afterwards.
bool WaitFor(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A program of the session, "sleep", started in its own folder with its own
// environment; it is read while it runs, ended, and started again from a
// process that has an environment and an open pipe of its own (the change).
TEST(SessionProcessTest, StartsAgainAsTheSessionStartedItAndSharesNothing)
{
    TempFolder folder;
    const std::string marker = test_support::UniqueRunMarker();
    // Kept as mutable strings because envp needs non-const char pointers into them.
    std::string markerEntry = marker, path = "PATH=/usr/bin:/bin";
    char* const argv[] = {const_cast<char*>("sleep"), const_cast<char*>("30"), nullptr};
    char* const envp[] = {&markerEntry[0], &path[0], nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.Path().c_str());
    pid_t session = 0;
    ASSERT_EQ(::posix_spawnp(&session, "sleep", &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Readable once the program has replaced the spawned process.
    std::optional<platform::CSessionProcess> taken;
    // Of can succeed before exec has replaced the spawned copy of this process, so the wait goes
    // on until the program reads as "sleep" with two arguments.
    WaitFor([&] {
        taken = platform::CSessionProcess::Of(session);
        return taken && platform::ProgramBaseName(taken->Program()) == "sleep" && taken->Arguments().size() == 2;
    });
    ::kill(session, SIGKILL);
    ::waitpid(session, nullptr, 0);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->Arguments(), (std::vector<std::string>{"sleep", "30"}));
    EXPECT_EQ(taken->Environment(), (std::vector<std::string>{marker, path}));
    EXPECT_EQ(taken->Folder(), folder.Path());

    // Set only in this process; the check on ProcessesCarrying then shows that the new process got
    // the recorded environment, not this one's.
    const ScopedEnv changeOnly("DALTO_CHANGE_ONLY", "1");
    int output[2];
    // The write end is open in this process while StartAgain runs; had the new process inherited
    // it, the read below would block instead of returning 0.
    ASSERT_EQ(::pipe(output), 0);
    ASSERT_TRUE(taken->StartAgain());
    std::vector<pid_t> started = test_support::ProcessesCarrying(marker);
    // The first "sleep" was killed and reaped above, so the marker can only be carried by the
    // restarted one.
    ASSERT_EQ(started.size(), 1u);
    const pid_t again = started.front();
    const std::string proc = "/proc/" + std::to_string(again);
    EXPECT_EQ(test_support::ProcessesCarrying("DALTO_CHANGE_ONLY=1"), std::vector<pid_t>{});
    EXPECT_EQ(LinkTarget(proc + "/cwd"), folder.Path());
    EXPECT_EQ(OpenDescriptors(again),
              (std::vector<std::string>{"0 -> /dev/null", "1 -> /dev/null", "2 -> /dev/null"}));
    EXPECT_NE(::getsid(again), ::getsid(0));
    EXPECT_EQ(::getsid(again), ::getpgid(again)) << "a session and group of its own";
    EXPECT_EQ(::waitpid(again, nullptr, WNOHANG), -1) << "not a child of this process";
    // Whoever waits for this process's output sees it end with this process.
    ::close(output[1]);
    char byte;
    EXPECT_EQ(::read(output[0], &byte, 1), 0);
    ::close(output[0]);
    ::kill(again, SIGKILL);

    // Points at a file in the temporary folder that is never created.
    const platform::CSessionProcess missing(folder.File("no-such-program"), {"no-such-program"}, {}, folder.Path());
    EXPECT_FALSE(missing.StartAgain());
}

} // namespace
