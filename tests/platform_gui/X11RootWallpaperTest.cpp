/*
 * Tests that CX11RootWallpaper paints pictures onto a private Xvfb root window and publishes the
 * pixmap holding them. Each check sets a picture, reads the root window and the pixmap named by
 * _XROOTPMAP_ID through a separate probe connection, and compares them pixel by pixel with a
 * function giving the colour expected at each place. The monitor tests start one server per case
 * and cut its screen into monitors first. The same servers are used to check the screen, desktop
 * and primary-monitor sizes that platform reports, to check handing over from the desktop's own
 * setter, and to check a 16-bit screen.
 */
#include "platform/gui/DesktopWallpaper.h"
#include "platform/gui/X11RootWallpaper.h"
#include "platform/gui/X11ScreenSize.h"

#include "../support/RecordingRunner.h"
#include "../support/TestFolders.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Last: Xlib's macros would clash with the headers above.
#include "../support/XvfbTest.h"
#include "../support/Requirement.h"

using platform::CX11RootWallpaper;
using platform::EWallpaperPlacement;
using test_support::CRecordingRunner;
using test_support::CX11Probe;
using test_support::CXvfbServer;
using test_support::TMonitor;
using test_support::ScopedEnv;
using test_support::TempFolder;

namespace {

// The one size FirstDifference accepts for a captured root window; the centring offsets below
// follow from it.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
// An expected colour that any shown colour matches.
constexpr QRgb kAnyColor = 0x01000000;

// Every pixel different from its neighbours, and each block of 256 by 256 from
// the others, so a shift or a swapped channel shows.
QImage Pattern(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Adds 64 to the blue channel past x = 255 and 32 past y = 255, so blocks of a wide
            // picture differ; at (300, 10) with seed 4 the block is 64 and blue is (300 + 10 + 64
            // + 44) & 0xFF = 162.
            const int block = (x >> 8) * 64 + (y >> 8) * 32;
            image.setPixel(x, y,
                           qRgb((x * 7 + seed) & 0xFF, (y * 5 + seed * 3) & 0xFF, (x + y + block + seed * 11) & 0xFF));
        }
    return image;
}

QImage Solid(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Red on the left, blue on the right.
QImage Halves()
{
    // 20 by 10 pixels with the seam between columns 9 and 10, so a stretch puts it at the middle
    // of whatever width it fills.
    QImage halves(20, 10, QImage::Format_RGB32);
    halves.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) halves.setPixel(x, y, qRgb(0, 0, 255));
    return halves;
}

using TExpected = std::function<QRgb(int x, int y)>;

// Where the area of the picture differs from the expectation; empty when it does not.
std::string FirstDifferenceIn(const QImage& actual, const QRect& area, const TExpected& expected)
{
    // QRect's right() and bottom() are the last pixels inside, hence the inclusive bounds; colours
    // are compared without the alpha byte, whose 0x01 in kAnyColor keeps it from equalling any
    // opaque qRgb colour.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (expected(x, y) != kAnyColor && (actual.pixel(x, y) & 0xFFFFFF) != (expected(x, y) & 0xFFFFFF))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return std::string();
}

std::string FirstDifference(const QImage& actual, const TExpected& expected)
{
    // The size is checked first so the scan below never reads past a smaller capture.
    if (actual.size() != QSize(kScreenWidth, kScreenHeight)) return "wrong size";
    return FirstDifferenceIn(actual, actual.rect(), expected);
}

class X11RootWallpaperTest : public test_support::TXvfbTest<> {
protected:
    // When the server could not start, Ready() is false and root stays null; otherwise Clear()
    // starts each test with no picture set.
    void SetUp() override
    {
        TXvfbTest::SetUp();
        if (!Ready()) return;
        root = CX11RootWallpaper::Connect();
        ASSERT_TRUE(root);
        ASSERT_TRUE(root->Clear());
    }

    // Every call with the default name writes over the same file, which the test of a second
    // change relies on.
    std::string SaveBmp(const QImage& image, const std::string& name = "Wallpaper.BMP")
    {
        const std::string file = folder.File(name);
        EXPECT_TRUE(image.save(QString::fromStdString(file), "BMP"));
        return file;
    }

    TempFolder folder;
    std::unique_ptr<CX11RootWallpaper> root;
};

TEST_F(X11RootWallpaperTest, ThePictureShowsOnTheRootWindowAndInItsPixmap)
{
    struct TCase {
        const char* name;
        QImage picture;
        EWallpaperPlacement placement;
        TExpected expected;
    };
    const QImage small = Pattern(100, 60, 1);
    const QImage large = Pattern(401, 300, 2);
    const QImage tile = Pattern(64, 48, 3);
    const QImage halves = Halves();
    const std::vector<TCase> cases = {
        {"centred on black", small, EWallpaperPlacement::Center,
         [&](int x, int y) {
             // (320 - 100) / 2 = 110 and (240 - 60) / 2 = 90 put the picture's corner there;
             // everything else is black.
             const QPoint at(x - 110, y - 90);
             return small.rect().contains(at) ? small.pixel(at) : qRgb(0, 0, 0);
         }},
        // (320 - 401) / 2 truncates to -40; the odd column is cut on the right.
        {"centred, larger than the screen", large, EWallpaperPlacement::Center,
         [&](int x, int y) { return large.pixel(x + 40, y + 30); }},
        {"tiled from the corner", tile, EWallpaperPlacement::Tile,
         [&](int x, int y) { return tile.pixel(x % 64, y % 48); }},
        {"stretched", halves, EWallpaperPlacement::Stretch,
         // Away from the seam, which smoothing blends, the two halves keep their colours.
         [&](int x, int) {
             // 20 columns stretched to 320 put the seam at x = 160; 20 pixels each side are left
             // to the smoothing.
             if (x >= 140 && x < 180) return kAnyColor;
             return x < 160 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
         }},
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(root->SetPicture(c.picture, c.placement)) << c.name;
        EXPECT_EQ(FirstDifference(probe->ReadRoot(), c.expected), "") << c.name << ", root window";
        // Both properties must name the same pixmap, and that pixmap must hold the same pixels as
        // the window.
        const Pixmap pixmap = probe->PixmapProperty("_XROOTPMAP_ID");
        ASSERT_NE(pixmap, Pixmap(None)) << c.name;
        EXPECT_EQ(probe->PixmapProperty("ESETROOT_PMAP_ID"), pixmap) << c.name;
        EXPECT_EQ(FirstDifference(probe->Read(pixmap), c.expected), "") << c.name << ", _XROOTPMAP_ID";
    }
}

// One screen size and monitor layout, with the picture and placement set on it.
struct TMonitorsCase {
    const char* name;
    QSize screen;
    std::vector<TMonitor> monitors;
    QImage picture;
    EWallpaperPlacement placement;
    // The colour at a place of the desktop, from its top-left corner.
    TExpected onDesktop;
};

// The places of the screen that lie on no monitor: those inside the desktop
// (gaps between monitors) and those outside it.
std::vector<QRect> Uncovered(const QRect& screen, const std::vector<QRect>& monitors)
{
    // Subtracting each monitor leaves the gaps and the margins, which QRegion hands back as
    // rectangles; on 900 by 700 with monitors at (0, 0, 400, 300) and (500, 400, 300, 200) that
    // includes the strip between them.
    QRegion uncovered(screen);
    for (const QRect& monitor : monitors) uncovered -= monitor;
    return std::vector<QRect>(uncovered.begin(), uncovered.end());
}

// On a screen cut into monitors, the picture lies on the desktop they show
// together, whose corner need not be the screen's; each monitor shows its part,
// a gap between monitors the picture's part there, and the screen outside the
// desktop is black.
TEST(X11RootWallpaperMonitorsTest, EachMonitorShowsItsPartOfThePicture)
{
    // Every case starts its own server, so the test is skipped where no Xvfb program is found.
    DALTO_SKIP_UNLESS(!CXvfbServer::FindProgram().empty(), "Xvfb is not installed");
    const QImage wide = Pattern(1600, 600, 4);
    const QImage offset = Pattern(700, 300, 5);
    const QImage gapped = Pattern(800, 600, 6);
    const QImage small = Pattern(300, 100, 7);
    const QImage tile = Pattern(64, 48, 8);
    // Given as width, height, x, y: monitors at (100, 200) 400 by 300 and at (500, 200) 300 by
    // 300, whose box runs from (100, 200) 700 by 300, the size of the offset picture.
    const std::vector<TMonitor> offsetMonitors = {{400, 300, 100, 200}, {300, 300, 500, 200}};
    const std::vector<TMonitorsCase> cases = {
        {"two monitors on a larger screen", QSize(2000, 1200), {{800, 600, 0, 0}, {800, 600, 800, 0}}, wide,
         EWallpaperPlacement::Span, [&](int x, int y) { return wide.pixel(x, y); }},
        {"desktop away from the screen's corner", QSize(1000, 700), offsetMonitors, offset, EWallpaperPlacement::Span,
         [&](int x, int y) { return offset.pixel(x, y); }},
        {"a gap between monitors", QSize(900, 700), {{400, 300, 0, 0}, {300, 200, 500, 400}}, gapped,
         EWallpaperPlacement::Span, [&](int x, int y) { return gapped.pixel(x, y); }},
        {"a smaller picture centred on the desktop", QSize(1000, 700), offsetMonitors, small, EWallpaperPlacement::Center,
         [&](int x, int y) {
             // On the 700 by 300 desktop the 300 by 100 picture centres at (700 - 300) / 2 = 200
             // and (300 - 100) / 2 = 100.
             const QPoint at(x - 200, y - 100);
             return small.rect().contains(at) ? small.pixel(at) : qRgb(0, 0, 0);
         }},
        {"tiled from the desktop's corner", QSize(1000, 700), offsetMonitors, tile, EWallpaperPlacement::Tile,
         [&](int x, int y) { return tile.pixel(x % 64, y % 48); }},
        {"stretched over the desktop", QSize(1000, 700), offsetMonitors, Halves(), EWallpaperPlacement::Stretch,
         [&](int x, int) {
             // Halves stretched to the 700-wide desktop is 35 times wider, so the seam falls at
             // 350, with 20 pixels each side left to smoothing.
             if (x >= 330 && x < 370) return kAnyColor;
             return x < 350 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
         }},
    };
    for (const TMonitorsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen is given as width x height x depth, for example "2000x1200x24".
        const CXvfbServer server(std::to_string(c.screen.width()) + "x" + std::to_string(c.screen.height()) + "x24");
        ASSERT_FALSE(server.DisplayName().empty());
        ASSERT_TRUE(server.SetMonitors(c.monitors));
        std::vector<QRect> monitors;
        for (const TMonitor& m : c.monitors) monitors.emplace_back(m.x, m.y, m.width, m.height);
        QRect desktop;
        // Uniting with a null QRect yields the other rectangle, so the loop ends with the box
        // around all monitors.
        for (const QRect& monitor : monitors) desktop |= monitor;
        const TExpected expected = [&](int x, int y) {
            // Expectations are asked in desktop coordinates; outside the box the screen must be
            // black.
            return desktop.contains(x, y) ? c.onDesktop(x - desktop.left(), y - desktop.top()) : qRgb(0, 0, 0);
        };

        // Connects by display name, so nothing here depends on DISPLAY.
        const std::unique_ptr<CX11RootWallpaper> root = CX11RootWallpaper::Connect(server.DisplayName());
        ASSERT_TRUE(root);
        ASSERT_TRUE(root->SetPicture(c.picture, c.placement));
        const QImage shown = CX11Probe(server.DisplayName()).ReadRoot();
        ASSERT_EQ(shown.size(), c.screen);
        // Each monitor is reported on its own, so a failure names the monitor that is wrong.
        for (size_t i = 0; i < monitors.size(); ++i)
            EXPECT_EQ(FirstDifferenceIn(shown, monitors[i], expected), "") << "monitor " << i;
        for (const QRect& rest : Uncovered(shown.rect(), monitors))
            EXPECT_EQ(FirstDifferenceIn(shown, rest, expected), "") << "off the monitors";
    }
}

// The setter's connection is gone once it returns, so each pixmap is one a
// former client left behind; the next change must free it, and a changed file
// under the same name must show.
TEST_F(X11RootWallpaperTest, ASecondChangeOfTheSameFileShowsAndFreesThePreviousPixmap)
{
    // A first picture whose pixmap must exist before the second change.
    ASSERT_TRUE(root->SetPictureFile(SaveBmp(Solid(50, 50, qRgb(200, 10, 10))), EWallpaperPlacement::Tile));
    const Pixmap first = probe->PixmapProperty("_XROOTPMAP_ID");
    ASSERT_TRUE(probe->DrawableExists(first));

    const QImage second = Pattern(80, 40, 5);
    // Overwrites the same file with different content, so an unchanged name must not keep the old
    // picture.
    ASSERT_TRUE(root->SetPictureFile(SaveBmp(second), EWallpaperPlacement::Tile));
    EXPECT_EQ(FirstDifference(probe->ReadRoot(), [&](int x, int y) { return second.pixel(x % 80, y % 40); }), "");
    EXPECT_NE(probe->PixmapProperty("_XROOTPMAP_ID"), first);
    // The earlier pixmap must be freed, not only replaced in the property.
    EXPECT_FALSE(probe->DrawableExists(first));
}

TEST_F(X11RootWallpaperTest, APixmapARunningProgramOwnsIsLeftAlone)
{
    // A second connection stands for a running desktop program and keeps its pixmap published
    // while it stays open.
    CX11Probe desktopProgram(server->DisplayName());
    const Pixmap owned = desktopProgram.PublishLivePixmap();
    ASSERT_TRUE(root->SetPicture(Solid(10, 10, qRgb(1, 2, 3)), EWallpaperPlacement::Tile));
    EXPECT_TRUE(probe->DrawableExists(owned));
    // The property moves to a new pixmap, while the program's pixmap stays alive.
    EXPECT_NE(probe->PixmapProperty("_XROOTPMAP_ID"), owned);
}

TEST_F(X11RootWallpaperTest, ClearingRemovesThePropertiesAndThePicture)
{
    // A full-screen solid colour, so any pixel of it left after clearing is counted below.
    ASSERT_TRUE(root->SetPicture(Solid(320, 240, qRgb(10, 200, 30)), EWallpaperPlacement::Center));
    const Pixmap pixmap = probe->PixmapProperty("_XROOTPMAP_ID");
    ASSERT_TRUE(root->Clear());
    EXPECT_EQ(probe->PixmapProperty("_XROOTPMAP_ID"), Pixmap(None));
    EXPECT_EQ(probe->PixmapProperty("ESETROOT_PMAP_ID"), Pixmap(None));
    EXPECT_FALSE(probe->DrawableExists(pixmap));
    const QImage shown = probe->ReadRoot();
    int green = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) green += (shown.pixel(x, y) & 0xFFFFFF) == 0x0AC81E;
    EXPECT_EQ(green, 0);
}

TEST_F(X11RootWallpaperTest, WhatCannotBeShownIsRefusedAndChangesNothing)
{
    ASSERT_TRUE(root->SetPicture(Solid(4, 4, qRgb(9, 9, 9)), EWallpaperPlacement::Tile));
    const Pixmap shown = probe->PixmapProperty("_XROOTPMAP_ID");
    // A file under a BMP name whose content is not a bitmap.
    test_support::WriteBytes(folder.File("jpeg.BMP"), std::string("\xFF\xD8\xFF\xE0garbage", 12));
    test_support::WriteBytes(folder.File("truncated.BMP"), "BM\x10");
    EXPECT_FALSE(root->SetPictureFile(folder.File("jpeg.BMP"), EWallpaperPlacement::Center));
    EXPECT_FALSE(root->SetPictureFile(folder.File("truncated.BMP"), EWallpaperPlacement::Center));
    EXPECT_FALSE(root->SetPictureFile(folder.File("missing.BMP"), EWallpaperPlacement::Center));
    // The folder itself, a directory and not a file.
    EXPECT_FALSE(root->SetPictureFile(folder.Path(), EWallpaperPlacement::Center));
    EXPECT_FALSE(root->SetPicture(QImage(), EWallpaperPlacement::Center));
    // Every refused call must leave the earlier picture's pixmap both published and alive.
    EXPECT_EQ(probe->PixmapProperty("_XROOTPMAP_ID"), shown);
    EXPECT_TRUE(probe->DrawableExists(shown));
}

TEST_F(X11RootWallpaperTest, NoConnectionWithoutAServer)
{
    // No server answers on this display name.
    EXPECT_FALSE(CX11RootWallpaper::Connect(":4093"));
    const ScopedEnv noDisplay("DISPLAY", nullptr);
    // Without a name given and with DISPLAY scoped to nullptr, no connection is made.
    EXPECT_FALSE(CX11RootWallpaper::Connect());
}

// The desktop's own setting comes first; the root window only when it refuses.
TEST_F(X11RootWallpaperTest, TheRootWindowTakesOverWhereTheDesktopRefuses)
{
    // The runner records the commands the desktop setter runs and answers them through Answer.
    CRecordingRunner runner;
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "LXDE");
    const QImage picture = Pattern(320, 240, 7);
    const std::string file = SaveBmp(picture);

    // With the runner answering as it does by default, one command is run and the root window is
    // not touched.
    ASSERT_TRUE(platform::SetDesktopWallpaper(file));
    EXPECT_EQ(runner.commands.size(), 1u);
    EXPECT_EQ(probe->PixmapProperty("_XROOTPMAP_ID"), Pixmap(None));

    // Each command now fails, so SetDesktopWallpaper must fall back to painting the root window.
    runner.Answer = [](const test_support::TRecordedCommand&) { return false; };
    ASSERT_TRUE(platform::SetDesktopWallpaper(file));
    EXPECT_EQ(FirstDifference(probe->ReadRoot(), [&](int x, int y) { return picture.pixel(x, y); }), "");
    ASSERT_TRUE(platform::ClearDesktopWallpaper());
    EXPECT_EQ(probe->PixmapProperty("_XROOTPMAP_ID"), Pixmap(None));
}

// The desktop asked before the toolkit starts is the box around the
// monitors, as the toolkit's virtual desktop, wherever they lie on the screen.
TEST(X11ScreenSizeTest, TheBoxAroundTheMonitorsElseTheScreen)
{
    DALTO_SKIP_UNLESS(!CXvfbServer::FindProgram().empty(), "Xvfb is not installed");
    struct TCase {
        const char* name;
        std::vector<TMonitor> monitors;
        int width, height;
        int left, top;
    };
    // The last box runs from (100, 100) to (1100 + 800, 500 + 500), that is 1800 by 1000.
    const std::vector<TCase> cases = {
        {"the screen's own monitor", {}, 2000, 1200, 0, 0},
        {"side by side from the corner", {{800, 600, 0, 0}, {800, 600, 800, 0}}, 1600, 600, 0, 0},
        {"apart, off the corner", {{800, 600, 100, 100}, {800, 600, 1100, 500}}, 1800, 1000, 100, 100},
    };
    for (const TCase& c : cases) {
        const CXvfbServer server("2000x1200x24");
        ASSERT_FALSE(server.DisplayName().empty()) << c.name;
        ASSERT_TRUE(server.SetMonitors(c.monitors)) << c.name;
        const ScopedEnv display("DISPLAY", server.DisplayName());
        int width = 0, height = 0;
        ASSERT_TRUE(platform::DefaultX11ScreenSize(width, height)) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        platform::TX11Desktop desktop;
        ASSERT_TRUE(platform::DefaultX11Desktop(desktop)) << c.name;
        EXPECT_EQ(desktop.Left, c.left) << c.name;
        EXPECT_EQ(desktop.Top, c.top) << c.name;
    }
    // A display name no server answers makes the size query fail.
    const ScopedEnv noDisplay("DISPLAY", ":no-such-display");
    int width = 0, height = 0;
    EXPECT_FALSE(platform::DefaultX11ScreenSize(width, height));
}

// The screen AUTO measures: the monitor marked primary, else the first listed,
// else the whole screen; the box around them all stays the desktop.
TEST(X11ScreenSizeTest, ThePrimaryMonitorElseTheFirstElseTheScreen)
{
    DALTO_SKIP_UNLESS(!CXvfbServer::FindProgram().empty(), "Xvfb is not installed");
    struct TCase {
        const char* name;
        std::vector<TMonitor> monitors;
        platform::TX11Desktop primary;
    };
    // Expected monitors are Left, Top, Width, Height; the monitor list gives width, height, x, y
    // and an optional primary flag.
    const std::vector<TCase> cases = {
        {"the screen's own monitor", {}, {0, 0, 2000, 1200}},
        {"none marked", {{800, 600, 100, 100}, {640, 480, 1100, 500}}, {100, 100, 800, 600}},
        {"the second marked", {{800, 600, 100, 100}, {640, 480, 1100, 500, true}}, {1100, 500, 640, 480}},
    };
    for (const TCase& c : cases) {
        const CXvfbServer server("2000x1200x24");
        ASSERT_FALSE(server.DisplayName().empty()) << c.name;
        ASSERT_TRUE(server.SetMonitors(c.monitors)) << c.name;
        const ScopedEnv display("DISPLAY", server.DisplayName());
        platform::TX11Desktop primary, desktop;
        ASSERT_TRUE(platform::DefaultX11PrimaryMonitor(primary)) << c.name;
        EXPECT_EQ(std::vector<int>({primary.Left, primary.Top, primary.Width, primary.Height}),
                  std::vector<int>({c.primary.Left, c.primary.Top, c.primary.Width, c.primary.Height}))
            << c.name;
        ASSERT_TRUE(platform::DefaultX11Desktop(desktop)) << c.name;
        // Two monitors spanning x = 100 to 1740 make a desktop 1640 wide; with none set it is the
        // whole 2000.
        EXPECT_EQ(desktop.Width, c.monitors.empty() ? 2000 : 1640) << c.name;
    }
}

// A 16-bit screen takes the pixels through its 5-6-5 colour masks.
TEST(X11RootWallpaperDepthTest, APictureShowsOnA16BitScreen)
{
    DALTO_SKIP_UNLESS(!CXvfbServer::FindProgram().empty(), "Xvfb is not installed");
    // A 16-bit server, for which each channel is packed into 5 or 6 bits.
    const CXvfbServer server("320x240x16");
    ASSERT_FALSE(server.DisplayName().empty());
    const QImage picture = Pattern(320, 240, 9);
    const std::unique_ptr<CX11RootWallpaper> root = CX11RootWallpaper::Connect(server.DisplayName());
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->SetPicture(picture, EWallpaperPlacement::Center));
    const CX11Probe probe(server.DisplayName());
    const QImage shown = probe.ReadRoot();
    ASSERT_EQ(shown.size(), picture.size());
    // Each channel keeps its top 5 or 6 bits.
    int wrong = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const QRgb want = picture.pixel(x, y), got = shown.pixel(x, y);
            // Dropping 3 low bits loses at most 7 and dropping 2 at most 3, so 8 and 4 allow that
            // loss and a step of rounding.
            wrong += std::abs(qRed(want) - qRed(got)) > 8 || std::abs(qGreen(want) - qGreen(got)) > 4 ||
                     std::abs(qBlue(want) - qBlue(got)) > 8;
        }
    EXPECT_EQ(wrong, 0);
}

} // namespace
