// The private X server of a test process that dies: Xlib ends a process on an
// error nothing was set to expect, without the test's destructors. ctest counts
// a test as running until its output closes, so a server left holding that
// output open turns a failure into a test that hangs until its timeout.
#include "../support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>
#include "../support/Requirement.h"

namespace {

using namespace std::chrono_literals;
using test_support::CXvfbServer;

// What fd holds until its end; false when the end does not come within the limit.
bool ReadToEnd(int fd, std::chrono::milliseconds limit, std::string& text)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd wait{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wait, 1, int(left.count())) <= 0) return false;
        char buffer[256];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0) return count == 0;
        text.append(buffer, size_t(count));
    }
}

// Whether the process is gone within the limit (a process left to init ends
// as a zombie for a moment).
bool GoneWithin(pid_t pid, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    const auto gone = [pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string id, name, state;
        return !(stat >> id >> name >> state) || state == "Z";
    };
    while (!gone() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
    return gone();
}

// As a test that ctest runs, its output a pipe: starts a server, writes its
// process id to told, and names a window that is gone.
[[noreturn]] void RunTestEndedByXlib(int output, int told)
{
    ::dup2(output, 1);
    ::dup2(output, 2);
    CXvfbServer server("320x240x24");
    if (server.DisplayName().empty()) ::_exit(3);
    const std::string pid = std::to_string(server.Pid());
    if (::write(told, pid.data(), pid.size()) != ssize_t(pid.size())) ::_exit(3);
    Display* display = XOpenDisplay(server.DisplayName().c_str());
    if (!display) ::_exit(3);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, window);
    XStoreName(display, window, "gone");
    XSync(display, False);
    ::_exit(4);
}

} // namespace

TEST(XvfbServerTest, TheServerEndsWithATestProcessThatXlibEnds)
{
    DALTO_SKIP_UNLESS(!CXvfbServer::FindProgram().empty(), "no Xvfb");
    int output[2], told[2];
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(told, O_CLOEXEC), 0);
    const pid_t test = ::fork();
    ASSERT_GE(test, 0);
    if (test == 0) RunTestEndedByXlib(output[1], told[1]);
    ::close(output[1]);
    ::close(told[1]);

    const bool ended = CXvfbServer::Reaped(test, 20s);
    if (!ended) CXvfbServer::Stop(test);
    std::string serverText;
    ReadToEnd(told[0], 1s, serverText);
    ::close(told[0]);
    const pid_t server = pid_t(std::atol(serverText.c_str()));
    std::string errors;
    const bool outputClosed = ReadToEnd(output[0], 10s, errors);
    ::close(output[0]);
    const bool serverGone = server <= 0 || GoneWithin(server, 10s);
    if (!serverGone) ::kill(server, SIGKILL);

    ASSERT_TRUE(ended) << "the test process did not end within 20 s";
    ASSERT_GT(server, 0) << "no server started: " << errors;
    EXPECT_NE(errors.find("BadWindow"), std::string::npos) << errors;
    EXPECT_TRUE(outputClosed) << "the test's output stayed open 10 s after it ended";
    EXPECT_TRUE(serverGone) << "the server outlived its test process";
}
