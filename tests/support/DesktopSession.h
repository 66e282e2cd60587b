// A desktop session of a test's own, as a user's would run: a private Xvfb
// (optionally cut into several monitors with xrandr --setmonitor), a private
// session bus, the openbox window manager, and the user's folders in a fresh
// folder. Programs started in it, by the test or by the code under test, carry
// the session's marker and are ended with it, the bus's services included.
//
// Include it before X11Probe.h (Xlib's macros would clash with Qt's headers).
#pragma once

#include "LeftProcesses.h"
#include "PrivateSessionBus.h"
#include "TestFolders.h"
#include "XvfbServer.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace test_support {

// Polls until done() holds, at most limit; the last answer.
inline bool PollUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Whether a program is on $PATH.
inline bool ProgramInstalled(const std::string& name)
{
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        if (end > start && ::access((folders.substr(start, end - start) + "/" + name).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

class CDesktopSession {
public:
    // screen "WxH"; no monitors: the screen is one monitor.
    explicit CDesktopSession(const std::string& screen, const std::vector<TMonitor>& monitors = {})
        : server_(screen + "x24")
    {
        problem_ = Begin(monitors);
    }

    ~CDesktopSession()
    {
        EndProcessesCarrying(marker_);
        bus_.reset();
        // The programs started here were children of this process.
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }

    CDesktopSession(const CDesktopSession&) = delete;
    CDesktopSession& operator=(const CDesktopSession&) = delete;

    // Empty when the session runs; else what failed.
    const std::string& Problem() const { return problem_; }
    const std::string& DisplayName() const { return server_.DisplayName(); }
    const TempFolder& Folder() const { return folder_; }

    // Starts a program that runs on; it ends with the session.
    bool Start(const std::vector<std::string>& arguments) { return Spawn(arguments, nullptr) > 0; }

    // Runs a program to its end (killed after the limit); true when it exited with 0.
    bool Run(const std::vector<std::string>& arguments, std::string* output = nullptr,
             std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
    {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        const pid_t pid = Spawn(arguments, fds);
        ::close(fds[1]);
        std::string text;
        const auto end = std::chrono::steady_clock::now() + limit;
        pollfd wait{fds[0], POLLIN, 0};
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (pid <= 0 || left.count() <= 0 || ::poll(&wait, 1, int(left.count())) <= 0) break;
            char buffer[4096];
            const ssize_t count = ::read(fds[0], buffer, sizeof buffer);
            if (count <= 0) break;
            text.append(buffer, size_t(count));
        }
        ::close(fds[0]);
        if (output) *output = text;
        if (pid <= 0) return false;
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    // Empty when the session runs; else what failed.
    std::string Begin(const std::vector<TMonitor>& monitors)
    {
        if (server_.DisplayName().empty()) return "Xvfb did not start";
        for (const char* name : {"home", "config", "data", "run", "home/Desktop"})
            ::mkdir(folder_.File(name).c_str(), 0700);
        env_.emplace_back(new ScopedEnv("DISPLAY", server_.DisplayName()));
        env_.emplace_back(new ScopedEnv("HOME", folder_.File("home")));
        env_.emplace_back(new ScopedEnv("XDG_CONFIG_HOME", folder_.File("config")));
        env_.emplace_back(new ScopedEnv("XDG_DATA_HOME", folder_.File("data")));
        env_.emplace_back(new ScopedEnv("XDG_RUNTIME_DIR", folder_.File("run")));
        env_.emplace_back(new ScopedEnv("XDG_CURRENT_DESKTOP", nullptr));
        env_.emplace_back(new ScopedEnv("QT_QPA_PLATFORM", nullptr));
        // Programs that the code under test starts carry the marker too.
        const size_t equals = marker_.find('=');
        env_.emplace_back(new ScopedEnv(marker_.substr(0, equals).c_str(), marker_.substr(equals + 1)));
        bus_ = std::make_unique<CPrivateSessionBus>();
        if (bus_->Address().empty()) return "dbus-daemon did not start";
        env_.emplace_back(new ScopedEnv("DBUS_SESSION_BUS_ADDRESS", bus_->Address()));
        if (!monitors.empty() && !server_.SetMonitors(monitors)) return "xrandr --setmonitor failed";
        if (!Start({"openbox"})) return "openbox did not start";
        std::string output;
        const bool managed = PollUntil([&] {
            return Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &output) &&
                   output.find("window id") != std::string::npos;
        });
        return managed ? std::string() : "openbox did not take the screen";
    }

    pid_t Spawn(const std::vector<std::string>& arguments, const int* out)
    {
        return SpawnWithEnvironment(arguments, {marker_}, out);
    }

    std::string marker_ = UniqueRunMarker();
    TempFolder folder_;
    CXvfbServer server_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
    std::unique_ptr<CPrivateSessionBus> bus_;
    std::string problem_;
};

} // namespace test_support
