// The real DaltoScr program in a program folder of its own: the modes that end
// at once, the settings program it starts, and the preview and full-screen
// windows on a private X server.
#include "model/TimeUnit.h"
#include "model/WallpaperStyleEx.h"

#include "../support/LeftProcesses.h"
#include "../support/ProgramRun.h"
#include "../support/ScaledScreens.h"
#include "../support/XvfbServer.h"
#include "SaverTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Last: Xlib's macros would clash with the headers above.
#include "../support/X11Probe.h"
#include "../support/Requirement.h"

namespace {

using namespace std::chrono_literals;
using saver_test::CProgramFolder;
using saver_test::SameColour;
using test_support::CProgramRun;
using test_support::TScaledScreen;

bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return done();
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// "x,y width x height", as a failure shows it.
std::string GeometryText(const QRect& geometry)
{
    return std::to_string(geometry.x()) + "," + std::to_string(geometry.y()) + " " + std::to_string(geometry.width()) +
           " x " + std::to_string(geometry.height());
}

// Where shown first differs from expected, as a failure shows it; empty when
// they are the same.
std::string FirstDifference(const QImage& shown, const QImage& expected)
{
    if (shown.size() != expected.size())
        return "a picture of " + GeometryText(shown.rect()) + " instead of " + GeometryText(expected.rect());
    const auto colour = [](QRgb pixel) { return QColor(pixel).name().toStdString(); };
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y) + " " + colour(shown.pixel(x, y)) +
                       " instead of " + colour(expected.pixel(x, y));
    return std::string();
}

class DaltoScrProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::link(DALTOSCR_BINARY, Program().c_str()) != 0) {
            const std::string bytes = test_support::ReadBytes(DALTOSCR_BINARY);
            test_support::WriteBytes(Program(), bytes);
            ::chmod(Program().c_str(), 0755);
        }
        for (const char* name : {"config-home", "data", "run", "home"})
            ::mkdir(folder.Temp().File(name).c_str(), 0700);
    }

    std::string Program() const { return folder.ProgramFile(); }
    std::string Errors() const { return test_support::ReadBytes(folder.Temp().File("stderr.txt")); }

    // Without a display, or on the X server given.
    std::unique_ptr<CProgramRun> Start(const std::vector<std::string>& arguments,
                                       const std::string& display = std::string(),
                                       const std::vector<std::string>& extraEnvironment = {}) const
    {
        std::vector<std::string> environment = {
            "PATH=/usr/local/bin:/usr/bin:/bin",
            "HOME=" + folder.Temp().File("home"),
            "XDG_CONFIG_HOME=" + folder.Temp().File("config-home"),
            "XDG_DATA_HOME=" + folder.Temp().File("data"),
            "XDG_RUNTIME_DIR=" + folder.Temp().File("run"),
        };
        if (!display.empty()) environment.push_back("DISPLAY=" + display);
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        return std::make_unique<CProgramRun>(Program(), arguments, environment, folder.Temp().File("stderr.txt"));
    }

    // A scheme of one picture of colour, stretched, shown without a transition.
    void WriteOneColourScheme(const QColor& colour) const
    {
        folder.WritePicture("shown.bmp", colour);
        folder.WriteScheme("Shown", {"shown.bmp"});
        CImageOptions imageOptions;
        imageOptions.SchemeName = "Shown";
        imageOptions.WallpaperStyle.value = CWallpaperStyleEx::STRETCH;
        folder.WriteImageOptions(imageOptions);
        CDaltoOptions programOptions;
        programOptions.ScrTransitionEffectSwitches = std::string(15, '0');
        folder.WriteProgramOptions(programOptions);
    }

    CProgramFolder folder;
};

} // namespace

// What a script that runs the saver sees: the status, and one line on stderr
// saying what is missing, or which switches there are.
TEST_F(DaltoScrProgramTest, ModesThatCannotRunEndAtOnceWithOneLineAndAStatus)
{
    test_support::CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    const std::string none, xvfb = server.DisplayName(), silent = ":65001";
    struct TCase {
        std::vector<std::string> arguments;
        std::string display;
        int status;
        // Text the one line holds; empty: no line at all.
        std::string told;
    };
    const std::vector<TCase> cases = {
        {{"/x"}, none, 2, "/p WINDOW"},
        {{"--help"}, none, 2, "/s (full screen)"},
        {{"-h"}, xvfb, 2, "/c (settings)"},
        {{"/s"}, none, 1, "no display"},
        {{"/p", "123"}, none, 1, "no display"},
        {{"/c"}, none, 1, "no display"},
        {{"/c:77"}, none, 1, "no display"},
        // A display that does not answer.
        {{"/s"}, silent, 1, "\":65001\" cannot be opened"},
        {{"/p", "scrprev"}, xvfb, 1, "scrprev"},
        {{"/p", "0"}, xvfb, 1, "no window 0"},
        // A number that names no window of the display.
        {{"/p", "12345"}, xvfb, 1, "no window 12345"},
        // The password mode has nothing to do here.
        {{"/a", "5"}, none, 0, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " on \"" + c.display + "\"");
        const auto run = Start(c.arguments, c.display);
        ASSERT_TRUE(run->Started());
        ASSERT_TRUE(run->WaitForEnd(20s)) << "still running";
        EXPECT_EQ(run->ExitCode(), c.status) << Errors();
        const std::string errors = Errors();
        if (c.told.empty()) {
            EXPECT_EQ(errors, "");
            continue;
        }
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find(c.told), std::string::npos) << errors;
    }
}

TEST_F(DaltoScrProgramTest, ConfigureStartsTheSettingsProgramOfTheProgramFolder)
{
    test_support::CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    const std::string marker = folder.Temp().File("started.txt");
    test_support::WriteBytes(folder.Path() + "daltocfg", "#!/bin/sh\necho \"$#\" >> '" + marker + "'\n");
    ::chmod((folder.Path() + "daltocfg").c_str(), 0755);

    // Without a switch the settings program starts also where no display is set.
    struct TCase {
        std::vector<std::string> arguments;
        std::string display;
    };
    for (const TCase& c : std::vector<TCase>{{{}, ""}, {{}, server.DisplayName()}, {{"/c:1234"}, server.DisplayName()},
                                              {{"-C"}, server.DisplayName()}}) {
        SCOPED_TRACE((c.arguments.empty() ? "no switch" : c.arguments.front()) + " on \"" + c.display + "\"");
        ::unlink(marker.c_str());
        const auto run = Start(c.arguments, c.display);
        ASSERT_TRUE(run->WaitForEnd(20s)) << "still running after 20 s";
        EXPECT_EQ(run->ExitCode(), 0) << Errors();
        // Started with no arguments.
        EXPECT_TRUE(PollUntil([&] { return test_support::ReadBytes(marker) == "0\n"; }))
            << "the settings program did not start within 10 s, or not without arguments: \""
            << test_support::ReadBytes(marker) << "\" " << Errors();
    }
}

// No settings program beside the saver: one line naming it, and a failure.
TEST_F(DaltoScrProgramTest, ConfigureWithoutTheSettingsProgramFails)
{
    test_support::CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{{}, {"/c"}}) {
        SCOPED_TRACE(arguments.empty() ? "no switch" : arguments.front());
        const auto run = Start(arguments, server.DisplayName());
        ASSERT_TRUE(run->WaitForEnd(20s)) << "still running after 20 s";
        EXPECT_EQ(run->ExitCode(), 1);
        const std::string errors = Errors();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find(folder.Path() + "daltocfg"), std::string::npos) << errors;
    }
}

TEST_F(DaltoScrProgramTest, ThePreviewLivesInsideItsHostWindowUntilTheHostGoes)
{
    test_support::CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    test_support::CX11Probe probe(server.DisplayName());
    ASSERT_TRUE(probe.IsOpen());
    Display* display = probe.Get();
    const unsigned long white = WhitePixel(display, DefaultScreen(display));
    const Window host = XCreateSimpleWindow(display, probe.Root(), 20, 20, 150, 104, 0, white, white);
    XMapWindow(display, host);
    XSync(display, False);

    const auto run = Start({"/p", std::to_string(host)}, server.DisplayName());
    ASSERT_TRUE(run->Started());
    ASSERT_TRUE(PollUntil([&] { return probe.Children(host).size() == 1; }))
        << "no preview inside the host within 10 s " << Errors();
    // The caption alone, without the program's title.
    const Window preview = probe.Children(host).at(0);
    EXPECT_TRUE(PollUntil([&] { return probe.TextProperty(preview, "_NET_WM_NAME") == "SaverPreview"; }))
        << "the caption within 10 s: " << probe.TextProperty(preview, "_NET_WM_NAME");
    EXPECT_EQ(probe.TextProperty(preview, "WM_NAME"), "SaverPreview");
    // The built-in picture: a dark sky at the top, not the host's white.
    EXPECT_TRUE(PollUntil([&] {
        const QImage shown = probe.Read(host);
        return !shown.isNull() && qBlue(shown.pixel(2, 2)) > qRed(shown.pixel(2, 2)) + 40;
    })) << "the preview did not show the built-in picture within 10 s " << Errors();

    XDestroyWindow(display, host);
    XSync(display, False);
    ASSERT_TRUE(run->WaitForEnd(10s)) << "the preview outlived its host";
    EXPECT_EQ(run->ExitCode(), 0);
}

// The run has no session bus in its environment: libraries would launch one of
// their own that outlives the screen saver.
TEST_F(DaltoScrProgramTest, FullScreenShowsTheSchemeAndClosesWhenTheMouseMovesLeavingNoProcess)
{
    WriteOneColourScheme(QColor(0, 128, 255));
    test_support::CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    test_support::CX11Probe probe(server.DisplayName());
    ASSERT_TRUE(probe.IsOpen());
    XWarpPointer(probe.Get(), None, probe.Root(), 0, 0, 0, 0, 160, 120);
    XSync(probe.Get(), False);

    const std::string marker = test_support::UniqueRunMarker();
    const auto run = Start({"/s"}, server.DisplayName(), {marker});
    ASSERT_TRUE(run->Started());
    EXPECT_TRUE(PollUntil([&] {
        const QImage screen = probe.ReadRoot();
        return !screen.isNull() && SameColour(screen.pixel(0, 0), QColor(0, 128, 255)) &&
               SameColour(screen.pixel(319, 239), QColor(0, 128, 255));
    })) << "the screen did not show the scheme's picture within 10 s " << Errors();

    const auto titled = [&](const char* property, const std::string& title) {
        const std::vector<Window> windows = probe.Children(probe.Root());
        return std::any_of(windows.begin(), windows.end(),
                           [&](Window window) { return probe.TextProperty(window, property) == title; });
    };
    EXPECT_TRUE(titled("_NET_WM_NAME", "SaverWindow"));
    EXPECT_TRUE(titled("WM_NAME", "SaverWindow"));

    // Within the threshold it stays; beyond it, it closes.
    XWarpPointer(probe.Get(), None, probe.Root(), 0, 0, 0, 0, 200, 160);
    XSync(probe.Get(), False);
    EXPECT_FALSE(run->WaitForEnd(1s));
    XWarpPointer(probe.Get(), None, probe.Root(), 0, 0, 0, 0, 260, 160);
    XSync(probe.Get(), False);
    ASSERT_TRUE(run->WaitForEnd(10s)) << "still running 10 s after the mouse moved";
    EXPECT_EQ(run->ExitCode(), 0) << Errors();
    const std::vector<std::string> left = test_support::EndProcessesCarrying(marker);
    EXPECT_TRUE(left.empty()) << left.size() << " left, the first: " << left.front();
}

// The preview fills its host pixel for pixel whatever Qt's scaling, also where
// the scale does not divide the host's size: the same picture as at 96 dots per
// inch, neither cut off nor blurred, in a window of the host's size.
TEST_F(DaltoScrProgramTest, OnAScaledScreenThePreviewFillsItsHostAsAt96Dpi)
{
    test_support::CXvfbServer server("640x480x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    test_support::CX11Probe probe(server.DisplayName());
    ASSERT_TRUE(probe.IsOpen());
    Display* display = probe.Get();
    const unsigned long white = WhitePixel(display, DefaultScreen(display));

    for (const QSize& hostSize : {QSize(201, 151), QSize(199, 149)}) {
        QImage at96;
        for (const TScaledScreen& scale : test_support::PlainAndScaledScreens()) {
            SCOPED_TRACE(std::string(scale.name) + ", host " + std::to_string(hostSize.width()) + " x " +
                         std::to_string(hostSize.height()));
            probe.SetXftDpi(scale.xftDpi);
            const Window host = XCreateSimpleWindow(display, probe.Root(), 20, 20, unsigned(hostSize.width()),
                                                    unsigned(hostSize.height()), 0, white, white);
            XMapWindow(display, host);
            XSync(display, False);
            const auto run = Start({"/p", std::to_string(host)}, server.DisplayName(), scale.environment);
            ASSERT_TRUE(run->Started());
            ASSERT_TRUE(PollUntil([&] { return probe.Children(host).size() == 1; }))
                << "no preview inside the host within 10 s " << Errors();
            const Window preview = probe.Children(host).at(0);
            const int right = hostSize.width() - 1, bottom = hostSize.height() - 1;
            if (at96.isNull()) {
                // The built-in picture: a dark sky at the top, and none of the
                // host's white in the corners.
                ASSERT_TRUE(PollUntil([&] {
                    at96 = probe.Read(host);
                    const auto sky = [&](int x, int y) {
                        return qBlue(at96.pixel(x, y)) > qRed(at96.pixel(x, y)) + 40;
                    };
                    const auto white = [&](int x, int y) { return (at96.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; };
                    return !at96.isNull() && sky(2, 2) && sky(right, 2) && !white(0, bottom) && !white(right, bottom);
                })) << "the preview did not fill its host with the built-in picture within 10 s " << Errors();
            } else {
                QImage shown;
                EXPECT_TRUE(PollUntil([&] { return (shown = probe.Read(host)) == at96; }, 5s))
                    << "the preview did not show the picture at 96 dpi within 5 s: " << FirstDifference(shown, at96)
                    << " " << Errors();
            }
            EXPECT_EQ(GeometryText(probe.Geometry(preview)), GeometryText(QRect(QPoint(0, 0), hostSize)));
            XDestroyWindow(display, host);
            XSync(display, False);
            EXPECT_TRUE(run->WaitForEnd(10s)) << "the preview outlived its host";
        }
    }
}

// Full screen, the window covers the screen exactly and every frame has the
// screen's own size whatever Qt's scaling, also where the scale does not divide
// the screen's size: a picture of the screen's size, stretched, shows each of
// its pixels once, in place. The saver placed so still answers the user: it
// closes when the mouse moves.
TEST_F(DaltoScrProgramTest, OnAScaledScreenTheFramesHaveTheScreensOwnSize)
{
    const QSize screenSize(1366, 768);
    QImage checks(screenSize, QImage::Format_RGB32);
    for (int y = 0; y < checks.height(); ++y)
        for (int x = 0; x < checks.width(); ++x)
            checks.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 160));
    // The last column and row apart, so that a shift shows.
    for (int x = 0; x < checks.width(); ++x) checks.setPixel(x, checks.height() - 1, qRgb(255, 0, 0));
    for (int y = 0; y < checks.height(); ++y) checks.setPixel(checks.width() - 1, y, qRgb(0, 255, 0));
    ASSERT_TRUE(checks.save(QString::fromStdString(folder.Path() + "checks.bmp"), "BMP"));
    folder.WriteScheme("Checks", {"checks.bmp"});
    CImageOptions imageOptions;
    imageOptions.SchemeName = "Checks";
    imageOptions.GlassPaneName.clear();
    imageOptions.WallpaperStyle.value = CWallpaperStyleEx::STRETCH;
    folder.WriteImageOptions(imageOptions);
    CDaltoOptions programOptions;
    programOptions.ScrTransitionEffectSwitches = std::string(15, '0');
    folder.WriteProgramOptions(programOptions);

    test_support::CXvfbServer server("1366x768x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    test_support::CX11Probe probe(server.DisplayName());
    ASSERT_TRUE(probe.IsOpen());
    const auto saverWindow = [&] {
        for (Window window : probe.Children(probe.Root()))
            if (probe.TextProperty(window, "WM_NAME") == "SaverWindow") return window;
        return Window(0);
    };
    for (const TScaledScreen& scale : test_support::ScaledScreens()) {
        SCOPED_TRACE(scale.name);
        probe.SetXftDpi(scale.xftDpi);
        XWarpPointer(probe.Get(), None, probe.Root(), 0, 0, 0, 0, 300, 300);
        XSync(probe.Get(), False);
        const auto run = Start({"/s"}, server.DisplayName(), scale.environment);
        ASSERT_TRUE(run->Started());
        QImage shown;
        EXPECT_TRUE(PollUntil([&] { return (shown = probe.ReadRoot()) == checks; }, 5s))
            << "the screen did not show the picture pixel for pixel within 5 s: " << FirstDifference(shown, checks)
            << " " << Errors();
        const Window window = saverWindow();
        ASSERT_NE(window, Window(0)) << "no window named SaverWindow on the screen " << Errors();
        EXPECT_EQ(GeometryText(probe.Geometry(window)), GeometryText(QRect(QPoint(0, 0), screenSize)));
        XWarpPointer(probe.Get(), None, probe.Root(), 0, 0, 0, 0, 1000, 600);
        XSync(probe.Get(), False);
        ASSERT_TRUE(run->WaitForEnd(10s)) << "still running 10 s after the mouse moved";
        EXPECT_EQ(run->ExitCode(), 0) << Errors();
        ASSERT_TRUE(PollUntil([&] { return saverWindow() == Window(0); }))
            << "the saver's window stayed 10 s after its program ended";
    }
}
