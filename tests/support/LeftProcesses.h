// Which processes a program left behind: every process started under a test's
// marker variable inherits it (daemons included), so after the run the marker
// names them whatever became of their parents.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace test_support {

// "DALTO_TEST_RUN=<pid>-<n>": unique to this process and call.
inline std::string UniqueRunMarker()
{
    static int count = 0;
    return "DALTO_TEST_RUN=" + std::to_string(::getpid()) + "-" + std::to_string(++count);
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
