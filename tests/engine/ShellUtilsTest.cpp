/*
 * Tests CShellUtils, reached through its GetInstance singleton, with the environment set for each
 * case by ScopedEnv. The startup folders come from XDG_CONFIG_HOME, XDG_CONFIG_DIRS and HOME, and
 * the special folders from the XDG variables. MinimizeAllWindows is run against a private Xvfb
 * server, where the test itself acts as the window manager and records the iconify requests that
 * the call sends to the root window.
 */
#include "engine/ShellUtils.h"

#include "../support/TestFolders.h"
#include "../support/XvfbServer.h"
#include "../support/Requirement.h"

#include <gtest/gtest.h>
#include <set>

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using test_support::CXvfbServer;
using test_support::ScopedEnv;
using test_support::TempFolder;

namespace {

class ShellUtilsTest : public testing::Test {
protected:
    TempFolder folder_;
};

struct StartupCase {
    const char* configHome;  // below the temporary folder; null: unset
    const char* configDirs;  // as given; null: unset
    const char* user;
    const char* common;
};

TEST_F(ShellUtilsTest, StartupFoldersAreTheAutostartFolders)
{
    const std::string base = folder_.Path();
    // The user folder is XDG_CONFIG_HOME, with a trailing slash not doubled, plus autostart/. The
    // common folder comes from the first absolute entry of XDG_CONFIG_DIRS, falling back to
    // /etc/xdg. With XDG_CONFIG_HOME unset, the user folder falls back to HOME/.config.
    const std::vector<StartupCase> cases = {
        {"/config", "/etc/one:/etc/two", "/config/autostart/", "/etc/one/autostart/"},
        {"/config/", "/etc/one/:/etc/two", "/config/autostart/", "/etc/one/autostart/"},
        // Relative entries are ignored; with none left the default folder counts.
        {"/config", "relative:/etc/three", "/config/autostart/", "/etc/three/autostart/"},
        {"/config", "", "/config/autostart/", "/etc/xdg/autostart/"},
        {nullptr, nullptr, "/home/.config/autostart/", "/etc/xdg/autostart/"},
    };
    for (const StartupCase& c : cases) {
        // The ScopedEnv objects last for one loop pass, so the expectations hold only if the
        // folders are read from the environment at each call and not kept by the singleton.
        ScopedEnv home("HOME", base + "/home");
        ScopedEnv configHome("XDG_CONFIG_HOME", c.configHome ? (base + c.configHome).c_str() : nullptr);
        ScopedEnv configDirs("XDG_CONFIG_DIRS", c.configDirs);
        CShellUtils* utils = CShellUtils::GetInstance();
        ASSERT_NE(utils, nullptr);
        EXPECT_EQ(utils->GetStartupFolder(), base + c.user) << (c.configHome ? c.configHome : "unset");
        EXPECT_EQ(utils->GetCommonStartupFolder(), c.common) << (c.configDirs ? c.configDirs : "unset");
    }
}

TEST_F(ShellUtilsTest, SpecialFoldersEndInASlashAndUnknownIdsGiveNothing)
{
    ScopedEnv home("HOME", folder_.Path() + "/home");
    ScopedEnv configHome("XDG_CONFIG_HOME", folder_.Path() + "/config");
    ScopedEnv dataHome("XDG_DATA_HOME", folder_.Path() + "/data");
    CShellUtils* utils = CShellUtils::GetInstance();
    EXPECT_EQ(utils->GetSpecialFolder(CSIDL_STARTUP), utils->GetStartupFolder());
    EXPECT_EQ(utils->GetSpecialFolder(CSIDL_APPDATA), folder_.Path() + "/config/");
    EXPECT_EQ(utils->GetSpecialFolder(CSIDL_LOCAL_APPDATA), folder_.Path() + "/data/");
    EXPECT_EQ(utils->GetSpecialFolder(CSIDL_PROFILE), folder_.Path() + "/home/");
    // Ids it does not handle give an empty string.
    for (int32_t id : {-1, 0x0B, 0x7FFF}) EXPECT_EQ(utils->GetSpecialFolder(id), "") << id;
    // GetInstance hands back the same object on every call.
    EXPECT_EQ(CShellUtils::GetInstance(), utils);
}

TEST_F(ShellUtilsTest, MinimizeAllWindowsFailsWithoutADisplay)
{
    // No server listens on this display number, so opening the display fails and the call reports
    // false.
    ScopedEnv display("DISPLAY", ":59999");
    EXPECT_FALSE(CShellUtils::GetInstance()->MinimizeAllWindows());
}

// The test plays the window manager: it manages two windows, lists them in
// _NET_CLIENT_LIST and receives the requests sent to the root window.
TEST(MinimizeAllWindowsTest, AsksTheWindowManagerToIconifyEveryListedClient)
{
    CXvfbServer server;
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "Xvfb is not available");
    Display* wm = XOpenDisplay(server.DisplayName().c_str());
    ASSERT_NE(wm, nullptr);
    const Window root = DefaultRootWindow(wm);
    // Selecting SubstructureRedirectMask on the root makes this connection the window manager, so
    // requests sent to the root window with that mask arrive here as events.
    XSelectInput(wm, root, SubstructureRedirectMask | SubstructureNotifyMask);
    const Window clients[2] = {XCreateSimpleWindow(wm, root, 0, 0, 10, 10, 0, 0, 0),
                               XCreateSimpleWindow(wm, root, 20, 0, 10, 10, 0, 0, 0)};
    const Atom clientList = XInternAtom(wm, "_NET_CLIENT_LIST", False);
    // Lists both windows in _NET_CLIENT_LIST as an array of 32-bit window ids.
    XChangeProperty(wm, root, clientList, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(clients), 2);
    // A round trip and then draining the queue clear the notices about the new windows, so only
    // events caused by the call are read later.
    XSync(wm, False);
    XEvent drained;
    while (XPending(wm)) XNextEvent(wm, &drained);

    {
        // The call opens its own connection to this server through DISPLAY, and the scope restores
        // DISPLAY right after it.
        ScopedEnv display("DISPLAY", server.DisplayName());
        EXPECT_TRUE(CShellUtils::GetInstance()->MinimizeAllWindows());
    }

    const Atom changeState = XInternAtom(wm, "WM_CHANGE_STATE", False);
    std::set<Window> iconified;
    // The round trip makes sure the server has delivered every event caused by the call before the
    // queue is read.
    XSync(wm, False);
    while (XPending(wm)) {
        XEvent event;
        XNextEvent(wm, &event);
        // Only WM_CHANGE_STATE client messages that ask for IconicState count, which is the ICCCM
        // request to iconify a window.
        if (event.type == ClientMessage && event.xclient.message_type == changeState &&
            event.xclient.data.l[0] == IconicState)
            iconified.insert(event.xclient.window);
    }
    // The set holds each client once, so both must have been asked for and nothing else.
    EXPECT_EQ(iconified, (std::set<Window>{clients[0], clients[1]}));
    XCloseDisplay(wm);
}

TEST(MinimizeAllWindowsTest, WithoutAClientListNothingIsAskedAndItSucceeds)
{
    CXvfbServer server;
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "Xvfb is not available");
    // The root window has no _NET_CLIENT_LIST here, so there is nothing to iconify, and the call
    // still reports success.
    ScopedEnv display("DISPLAY", server.DisplayName());
    EXPECT_TRUE(CShellUtils::GetInstance()->MinimizeAllWindows());
}

} // namespace
