// Which processes a program left behind: every process started under a test's
// marker variable inherits it (daemons included), so after the run the marker
// names them whatever became of their parents.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace test_support {

// "DALTO_TEST_RUN=<pid>-<n>": unique to this process and call.
inline std::string UniqueRunMarker()
{
    static int count = 0;
    return "DALTO_TEST_RUN=" + std::to_string(::getpid()) + "-" + std::to_string(++count);
}

// Starts a program found on $PATH with this process's environment plus the
// entries given ("NAME=value"); its standard input and errors on /dev/null, its
// output into the pipe out (out[1]; out[0] is closed in it) or /dev/null.
inline pid_t SpawnWithEnvironment(const std::vector<std::string>& arguments,
                                  const std::vector<std::string>& extraEnvironment, const int* out = nullptr)
{
    std::vector<std::string> args = arguments, env;
    for (char** entry = environ; *entry; ++entry) env.push_back(*entry);
    env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> argv, envp;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    for (std::string& entry : env) envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out) posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (out) posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The live processes whose environment holds the entry ("NAME=value").
inline std::vector<pid_t> ProcessesCarrying(const std::string& entry)
{
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    if (!proc) return found;
    while (const dirent* item = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(item->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == ::getpid()) continue;
        std::ifstream file("/proc/" + std::string(item->d_name) + "/environ", std::ios::binary);
        const std::string environment((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (size_t start = 0; start < environment.size();) {
            size_t stop = environment.find('\0', start);
            if (stop == std::string::npos) stop = environment.size();
            if (environment.compare(start, stop - start, entry) == 0) {
                found.push_back(pid_t(pid));
                break;
            }
            start = stop + 1;
        }
    }
    ::closedir(proc);
    return found;
}

// The command line of a process, arguments joined by spaces.
inline std::string CommandLineOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (char& c : line)
        if (c == '\0') c = ' ';
    return line;
}

// Ends every process carrying the entry: SIGTERM, then SIGKILL to those still
// there after a while. Returns their command lines as they were.
inline std::vector<std::string> EndProcessesCarrying(const std::string& entry)
{
    std::vector<std::string> ended;
    const std::vector<pid_t> pids = ProcessesCarrying(entry);
    for (const pid_t pid : pids) {
        ended.push_back(CommandLineOf(pid));
        ::kill(pid, SIGTERM);
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!ProcessesCarrying(entry).empty() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const pid_t pid : ProcessesCarrying(entry)) ::kill(pid, SIGKILL);
    return ended;
}

} // namespace test_support
