// A private X server for a test or a group of tests: Xvfb started on a free
// display number, which it reports through -displayfd, and stopped at the end.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace test_support {

struct TMonitor {
    int width, height, x, y;
    bool primary = false;
};

// Runs from construction to destruction; DisplayName() is ":N", or empty without a
// server. The server also ends with the thread that started it: a test process
// that dies (a crash, Xlib ending it on an error) leaves no server behind holding
// the test's output open, which ctest waits for, nor programs on its display.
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
        pid_ = Spawn({program, "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {1, 2});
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

    // Ends a child this test started, and waits for it; killed when it does
    // not end within a few seconds of being asked. Nothing for pid <= 0.
    static void Stop(pid_t pid)
    {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        if (Reaped(pid, std::chrono::seconds(10))) return;
        ::kill(pid, SIGKILL);
        Reaped(pid, std::chrono::seconds(10));
    }

    // Whether the child ended within the limit; it is reaped then.
    static bool Reaped(pid_t pid, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const pid_t ended = ::waitpid(pid, nullptr, WNOHANG);
            if (ended == pid || (ended < 0 && errno != EINTR)) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;

    const std::string& DisplayName() const { return displayName_; }
    pid_t Pid() const { return pid_; }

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
            const std::string name = (m.primary ? "*M" : "M") + std::to_string(i);
            if (!RunXrandr({"--setmonitor", name, geometry, i == 0 ? "screen" : "none"}))
                return false;
        }
        return true;
    }

private:
    // Starts the program (a path) with its output on quietFds thrown away, to be
    // ended with the calling thread; -1 when it cannot be started. Between fork
    // and exec the child of this threaded process makes system calls only.
    static pid_t Spawn(std::vector<std::string> args, const std::vector<int>& quietFds)
    {
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet < 0) return -1;
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) ::_exit(127);
            for (const int fd : quietFds)
                if (::dup2(quiet, fd) < 0) ::_exit(127);
            ::execve(argv[0], argv.data(), environ);
            ::_exit(127);
        }
        ::close(quiet);
        return pid;
    }

    bool RunXrandr(const std::vector<std::string>& arguments) const
    {
        const std::string program = FindOnPath("xrandr");
        if (program.empty()) return false;
        std::vector<std::string> args = {program, "--display", displayName_};
        args.insert(args.end(), arguments.begin(), arguments.end());
        const pid_t pid = Spawn(args, {1});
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
