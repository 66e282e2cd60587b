// A private desktop for window tests: Xvfb with the openbox window manager,
// and a Qt application on it through the xcb platform. Unlike a bare server, a
// window manager activates and focuses windows, and hands the activation back
// to a window when a dialog above it closes, as on a person's desktop.
//
// Include it after every other header: Xlib's macros would clash with them.
#pragma once

#include "QtApplication.h"
#include "TestFolders.h"
#include "XvfbServer.h"
#include "Requirement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <spawn.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace test_support {

// Xvfb and openbox from construction to destruction; Ready() once the window
// manager has announced itself on the root window.
class CWindowManagerSession {
public:
    static bool Available() { return !CXvfbServer::FindProgram().empty() && !CXvfbServer::FindOnPath("openbox").empty(); }

    // screen: Xvfb's "WIDTHxHEIGHTxDEPTH".
    explicit CWindowManagerSession(const std::string& screen = "1024x768x24") : server_(screen)
    {
        if (server_.DisplayName().empty()) return;
        const ScopedEnv display("DISPLAY", server_.DisplayName());
        std::string program = CXvfbServer::FindOnPath("openbox");
        std::string smDisable = "--sm-disable";
        char* argv[] = {&program[0], &smDisable[0], nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&wmPid_, program.c_str(), &actions, nullptr, argv, environ) != 0) wmPid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (wmPid_ > 0) ready_ = WaitForWindowManager();
    }

    ~CWindowManagerSession() { CXvfbServer::Stop(wmPid_); }

    CWindowManagerSession(const CWindowManagerSession&) = delete;
    CWindowManagerSession& operator=(const CWindowManagerSession&) = delete;

    bool Ready() const { return ready_; }
    const std::string& DisplayName() const { return server_.DisplayName(); }

private:
    // openbox sets _NET_SUPPORTING_WM_CHECK early in its start, when windows
    // mapped at once may still be left unmapped or unfocused; _OB_THEME follows
    // when it is about to manage windows.
    bool WaitForWindowManager() const
    {
        Display* display = XOpenDisplay(server_.DisplayName().c_str());
        if (!display) return false;
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        const Atom theme = XInternAtom(display, "_OB_THEME", False);
        bool found = false;
        for (int attempt = 0; attempt < 500 && !found; ++attempt) {
            found = HasRootProperty(display, check) && HasRootProperty(display, theme);
            if (!found) ::usleep(20000);
        }
        XCloseDisplay(display);
        return found;
    }

    static bool HasRootProperty(Display* display, Atom property)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False,
                                              AnyPropertyType, &type, &format, &count, &after, &data) == Success
                           && type != None;
        if (data) XFree(data);
        return found;
    }

    CXvfbServer server_;
    pid_t wmPid_ = -1;
    bool ready_ = false;
};

// Processes events until done() holds or timeoutMs passed; whether it held.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Processes events for milliseconds.
inline void ProcessEventsFor(int milliseconds)
{
    ProcessEventsUntil([] { return false; }, milliseconds);
}

// Waits until the window manager has handled every event that reached it
// before the call (it answers a request for a window's frame extents), then
// until the program of window has handled every event the X server sent it by
// then (it answers a ping): what either was going to do about earlier input is
// done. False when an answer does not come within the hang bound.
template <class TProbe> bool SettleWithWindowManager(TProbe& probe, unsigned long window)
{
    constexpr int kHangMs = 20000;
    const auto asked = probe.RequestFrameExtents();
    if (!ProcessEventsUntil([&] { return probe.HasFrameExtents(asked); }, kHangMs)) return false;
    const long mark = probe.Ping(window);
    return ProcessEventsUntil([&] { return probe.Answered(mark); }, kHangMs);
}

// Shows the window and waits until the window manager has made it active.
inline bool ShowActive(QWidget& window)
{
    window.show();
    return ProcessEventsUntil([&window] { return window.isActiveWindow(); });
}

// A fixture whose test suite runs on its own desktop: each test sees it as
// DISPLAY and the suite's QApplication draws there (the tests skip without
// Xvfb or openbox). TBase: the fixture it extends.
template <class TBase = ::testing::Test>
class TWindowManagerTest : public TBase {
protected:
    static void SetUpTestSuite()
    {
        TBase::SetUpTestSuite();
        if (!CWindowManagerSession::Available()) return;
        session = new CWindowManagerSession;
        if (!session->Ready()) return;
        ReleaseApplication();
        const ScopedEnv display("DISPLAY", session->DisplayName());
        const ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
        EnsureApplication<QApplication>();
    }
    static void TearDownTestSuite()
    {
        ReleaseApplication();
        delete session;
        session = nullptr;
        TBase::TearDownTestSuite();
    }

    void SetUp() override
    {
        DALTO_SKIP_UNLESS(session, "Xvfb or openbox is not installed");
        ASSERT_TRUE(session->Ready()) << "the window manager did not start";
        sessionDisplay = std::make_unique<ScopedEnv>("DISPLAY", session->DisplayName());
        TBase::SetUp();
    }

    static inline CWindowManagerSession* session = nullptr;
    std::unique_ptr<ScopedEnv> sessionDisplay;
};

} // namespace test_support
