// A Wayland session of a test's own: weston on one output, XWayland for X11
// programs, a private session bus whose services (dconf) write into the
// session's folders, and the user's folders in a fresh folder with a private
// runtime folder. Everything started here carries the session's marker and
// ends with the session.
//
// weston's headless back end has no input devices (and XWayland aborts on
// XTEST input there); its X11 back end, in a window on a private Xvfb, takes
// the input that xdotool gives that Xvfb as a seat's keyboard and pointer.
#pragma once

#include "DesktopSession.h"
#include "LeftProcesses.h"
#include "PrivateSessionBus.h"
#include "TestFolders.h"
#include "XvfbServer.h"

#include <chrono>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace test_support {

enum class EWestonBackend { Headless, InXvfb };

class CWestonSession {
public:
    // One output of width x height logical pixels at that scale: weston's mode
    // then has width x scale by height x scale device pixels.
    CWestonSession(int width, int height, EWestonBackend backend = EWestonBackend::Headless, int scale = 1)
    {
        problem_ = Begin(width, height, backend, scale);
    }

    ~CWestonSession()
    {
        EndProcessesCarrying(marker_);
        bus_.reset();
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }

    CWestonSession(const CWestonSession&) = delete;
    CWestonSession& operator=(const CWestonSession&) = delete;

    // Empty when the session runs; else what failed.
    const std::string& Problem() const { return problem_; }
    const TempFolder& Folder() const { return folder_; }
    // XWayland's display (":N").
    const std::string& XDisplay() const { return xDisplay_; }
    // The Xvfb that holds weston's window (EWestonBackend::InXvfb); empty otherwise.
    std::string HostDisplay() const { return xvfb_ ? xvfb_->DisplayName() : std::string(); }

    // What a program of the session gets: the user's folders, the runtime
    // folder, the Wayland socket, the bus and the marker; no $DISPLAY.
    std::vector<std::string> Environment() const
    {
        return {"PATH=/usr/local/bin:/usr/bin:/bin",
                "HOME=" + folder_.File("home"),
                "XDG_CONFIG_HOME=" + folder_.File("config"),
                "XDG_DATA_HOME=" + folder_.File("data"),
                "XDG_RUNTIME_DIR=" + folder_.File("run"),
                "TMPDIR=" + folder_.File("tmp"),
                std::string("WAYLAND_DISPLAY=") + kSocket,
                "XDG_SESSION_TYPE=wayland",
                "DBUS_SESSION_BUS_ADDRESS=" + (bus_ ? bus_->Address() : std::string()),
                marker_};
    }

    // Runs a program of the session, with the session's environment alone, to
    // its end; true when it exited with 0. output gets its standard output.
    bool Run(const std::vector<std::string>& arguments, std::string* output = nullptr) const
    {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        const pid_t pid = Spawn(arguments, Environment(), fds);
        ::close(fds[1]);
        std::string text;
        char buffer[4096];
        for (ssize_t count; pid > 0 && (count = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(count));
        ::close(fds[0]);
        if (output) *output = text;
        int status = 0;
        return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    static constexpr const char* kSocket = "dalto-test-wayland";

    std::string Begin(int width, int height, EWestonBackend backend, int scale)
    {
        if (!ProgramInstalled("weston")) return "weston is not installed";
        if (!ProgramInstalled("Xwayland")) return "Xwayland is not installed (xwayland)";
        for (const char* name : {"home", "config", "data", "run", "tmp"})
            ::mkdir(folder_.File(name).c_str(), 0700);
        // The bus hands this process's environment to the services it starts:
        // dconf then writes below the session's folder, not the real home.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            const std::string entry = VariableOf(name);
            env_.emplace_back(new ScopedEnv(name, entry.substr(entry.find('=') + 1)));
        }
        bus_ = std::make_unique<CPrivateSessionBus>(std::vector<std::string>{marker_});
        if (bus_->Address().empty()) return "dbus-daemon did not start";
        const std::string log = folder_.File("weston.log");
        std::vector<std::string> environment = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + folder_.File("home"),
                                                "XDG_RUNTIME_DIR=" + folder_.File("run"), marker_};
        std::string backendModule = "headless-backend.so";
        if (backend == EWestonBackend::InXvfb) {
            xvfb_ = std::make_unique<CXvfbServer>(std::to_string(width) + "x" + std::to_string(height) + "x24");
            if (xvfb_->DisplayName().empty()) return "Xvfb did not start";
            environment.push_back("DISPLAY=" + xvfb_->DisplayName());
            backendModule = "x11-backend.so";
        }
        const pid_t weston = Spawn({"weston", "--backend=" + backendModule, "--use-pixman",
                                    "--socket=" + std::string(kSocket), "--width=" + std::to_string(width),
                                    "--height=" + std::to_string(height), "--scale=" + std::to_string(scale),
                                    "--xwayland", "--idle-time=0", "--log=" + log},
                                   environment);
        if (weston <= 0) return "weston did not start";
        // XWayland starts at once and is named in the log; the socket is there before.
        const std::string socket = folder_.File("run/") + kSocket;
        const bool up = PollUntil(
            [&] {
                const std::string text = ReadBytes(log);
                const size_t at = text.find("xserver listening on display ");
                if (!FileExists(socket) || at == std::string::npos) return false;
                const size_t start = at + std::string("xserver listening on display ").size();
                xDisplay_ = text.substr(start, text.find('\n', start) - start);
                return true;
            },
            std::chrono::seconds(20));
        return up ? std::string() : "weston did not come up: " + ReadBytes(log);
    }

    // The session's entry "NAME=value" of that variable.
    std::string VariableOf(const std::string& name) const
    {
        for (const std::string& entry : Environment())
            if (entry.compare(0, name.size() + 1, name + "=") == 0) return entry;
        return name + "=";
    }

    // With that environment alone, not the test's.
    static pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                       const int* out = nullptr)
    {
        std::vector<std::string> command = {"env", "-i"};
        command.insert(command.end(), environment.begin(), environment.end());
        command.insert(command.end(), arguments.begin(), arguments.end());
        return SpawnWithEnvironment(command, {}, out);
    }

    std::string marker_ = UniqueRunMarker();
    TempFolder folder_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
    std::unique_ptr<CPrivateSessionBus> bus_;
    // Stopped after weston, whose window it holds.
    std::unique_ptr<CXvfbServer> xvfb_;
    std::string xDisplay_;
    std::string problem_;
};

} // namespace test_support
