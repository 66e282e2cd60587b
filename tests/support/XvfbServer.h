// A private X server for a test or a group of tests: Xvfb started on a free
// display number, which it reports through -displayfd, and stopped at the end.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace test_support {

struct TMonitor {
    int width, height, x, y;
};

// Runs from construction to destruction; DisplayName() is ":N", or empty without a server.
class CXvfbServer {
public:
    // The Xvfb program on $PATH, or empty.
    static std::string FindProgram() { return FindOnPath("Xvfb"); }

    // The named program on $PATH, or empty.
    static std::string FindOnPath(const std::string& name)
    {
        const char* path = std::getenv("PATH");
        std::string folders = path ? path : "/usr/bin:/bin";
        size_t start = 0;
        while (start <= folders.size()) {
            size_t end = folders.find(':', start);
            if (end == std::string::npos) end = folders.size();
            const std::string candidate = folders.substr(start, end - start) + "/" + name;
            if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
            start = end + 1;
        }
        return std::string();
    }

    // Starts the server; DisplayName() stays empty when it did not come up.
    explicit CXvfbServer(const std::string& screen = "320x240x24")
    {
        const std::string program = FindProgram();
        if (program.empty()) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string fd = std::to_string(fds[1]);
        // -noreset: a server without clients otherwise resets, dropping what a
        // setter left behind and refusing connections for a moment.
        pid_ = Spawn({program, "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, 2);
        ::close(fds[1]);
        if (pid_ <= 0) {
            ::close(fds[0]);
            return;
        }
        const std::string number = ReadLine(fds[0]);
        ::close(fds[0]);
        if (!number.empty()) displayName_ = ":" + number;
    }

    ~CXvfbServer() { Stop(pid_); }

    // Ends a child this test started, and waits for it; nothing for pid <= 0.
    static void Stop(pid_t pid)
    {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }

    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;

    const std::string& DisplayName() const { return displayName_; }

    // Cuts the screen into these monitors with xrandr --setmonitor: the first
    // takes the screen's one output, the others none, as xrandr allows on a
    // server with a single output. False when xrandr fails.
    bool SetMonitors(const std::vector<TMonitor>& monitors) const
    {
        for (size_t i = 0; i < monitors.size(); ++i) {
            const TMonitor& m = monitors[i];
            const std::string geometry = std::to_string(m.width) + "/" + std::to_string(m.width / 4) + "x" +
                                         std::to_string(m.height) + "/" + std::to_string(m.height / 4) + "+" +
                                         std::to_string(m.x) + "+" + std::to_string(m.y);
            if (!RunXrandr({"--setmonitor", "M" + std::to_string(i), geometry, i == 0 ? "screen" : "none"}))
                return false;
        }
        return true;
    }

private:
    // Starts the program (a path) with its output on quietFd thrown away; -1 when it does not start.
    static pid_t Spawn(std::vector<std::string> args, int quietFd)
    {
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, quietFd, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    bool RunXrandr(const std::vector<std::string>& arguments) const
    {
        const std::string program = FindOnPath("xrandr");
        if (program.empty()) return false;
        std::vector<std::string> args = {program, "--display", displayName_};
        args.insert(args.end(), arguments.begin(), arguments.end());
        const pid_t pid = Spawn(args, 1);
        if (pid <= 0) return false;
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // The digits the server writes once it accepts connections.
    static std::string ReadLine(int fd)
    {
        std::string line;
        constexpr int kTimeoutMs = 15000;
        pollfd wait{fd, POLLIN, 0};
        while (::poll(&wait, 1, kTimeoutMs) > 0) {
            char c = 0;
            const ssize_t count = ::read(fd, &c, 1);
            if (count <= 0 || c == '\n') break;
            if (c >= '0' && c <= '9') line += c;
        }
        return line;
    }

    pid_t pid_ = -1;
    std::string displayName_;
};

} // namespace test_support
