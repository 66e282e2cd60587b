// What a test's probe answers about a window that went away while it asked, as
// a program's windows do while the program ends: absent, not Xlib's default
// handler ending the test process.
#include "../support/XvfbServer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

// Last: Xlib's macros would clash with the headers above.
#include "../support/X11Probe.h"
#include "../support/Requirement.h"

using test_support::CX11Probe;
using test_support::CXvfbServer;

TEST(X11ProbeTest, AWindowThatWentAwayReadsAsAbsent)
{
    CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    CX11Probe probe(server.DisplayName());
    ASSERT_TRUE(probe.IsOpen());
    // Another program's window, gone.
    CX11Probe program(server.DisplayName());
    ASSERT_TRUE(program.IsOpen());
    const Window gone = XCreateSimpleWindow(program.Get(), program.Root(), 0, 0, 8, 8, 0, 0, 0);
    XStoreName(program.Get(), gone, "gone");
    XDestroyWindow(program.Get(), gone);
    XSync(program.Get(), False);

    EXPECT_EQ(probe.TextProperty(gone, "WM_NAME"), "");
    EXPECT_TRUE(probe.AtomNames(gone, "_NET_WM_STATE").empty());
    EXPECT_TRUE(probe.WindowsProperty(gone, "WM_TRANSIENT_FOR").empty());
    EXPECT_TRUE(probe.Children(gone).empty());
    EXPECT_TRUE(probe.Geometry(gone).isEmpty());
    EXPECT_TRUE(probe.Read(gone).isNull());
    EXPECT_FALSE(probe.DrawableExists(gone));
    EXPECT_FALSE(probe.Answered(probe.Ping(gone)));
    // The probe still answers.
    EXPECT_EQ(probe.Geometry(probe.Root()), QRect(0, 0, 320, 240));
}
