// A session bus of a test's own, as dbus-run-session gives one: a dbus-daemon
// started with the test's environment plus a marker, ended with every service
// it started (they carry the marker) when the object goes.
#pragma once

#include "LeftProcesses.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace test_support {

class CPrivateSessionBus {
public:
    // extraEnvironment ("NAME=value") is what the bus hands to the services it starts.
    explicit CPrivateSessionBus(const std::vector<std::string>& extraEnvironment = {})
        : marker_(UniqueRunMarker())
    {
        int fds[2];
        if (::pipe(fds) != 0) return;
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        std::vector<std::string> environment = extraEnvironment;
        environment.push_back(marker_);
        pid_ = SpawnWithEnvironment({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                     "--print-address=" + std::to_string(fds[1])},
                                    environment);
        ::close(fds[1]);
        if (pid_ > 0) address_ = ReadLine(fds[0]);
        ::close(fds[0]);
    }

    ~CPrivateSessionBus()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        EndProcessesCarrying(marker_);
    }

    CPrivateSessionBus(const CPrivateSessionBus&) = delete;
    CPrivateSessionBus& operator=(const CPrivateSessionBus&) = delete;

    // "unix:path=...", or empty when the bus did not start.
    const std::string& Address() const { return address_; }

private:
    static std::string ReadLine(int fd)
    {
        std::string line;
        pollfd wait{fd, POLLIN, 0};
        while (::poll(&wait, 1, 10000) > 0) {
            char c = 0;
            if (::read(fd, &c, 1) <= 0 || c == '\n') break;
            line += c;
        }
        return line;
    }

    std::string marker_;
    pid_t pid_ = -1;
    std::string address_;
};

} // namespace test_support
