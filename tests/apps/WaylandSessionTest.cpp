// The real daltocfg program in a Wayland session (weston, headless, one
// 1600x900 output): a desktop that takes the picture in its own setting shows
// it; elsewhere the wallpaper file is still written, and the run says that the
// picture could not be shown and where it is, instead of setting XWayland's
// root window, which no one sees.
#include "engine/WallpaperUtils.h"
#include "engine/pictures/BmpReader.h"
#include "modules/gr32/Bitmap32.h"
#include "platform/Registry.h"

#include "../support/ProgramFolderLayout.h"
#include "../support/ProgramRun.h"
#include "../support/TestFolders.h"
#include "../support/WestonSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Last: Xlib's macros would clash with the headers above.
#include "../support/X11Probe.h"
#include "../support/Requirement.h"

using test_support::CProgramRun;
using test_support::CWestonSession;
using test_support::ReadBytes;
using test_support::TRun;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;

class WaylandSessionTest : public ::testing::Test {
protected:
    explicit WaylandSessionTest(int scale = 1) : session_(kWidth, kHeight, test_support::EWestonBackend::Headless, scale) {}

    void SetUp() override
    {
        DALTO_SKIP_UNLESS(session_.Problem().empty(), session_.Problem() << " (weston, xwayland)");
        ASSERT_EQ(test_support::LayOutProgramFiles(Program().substr(0, Program().rfind('/') + 1), DALTOCFG_BINARY,
                                                    "daltocfg"),
                  "");
    }

    std::string Program() const { return session_.Folder().File("program/daltocfg"); }
    std::string WallpaperFile() const { return session_.Folder().File("data/dalto/Wallpaper.BMP"); }

    TRun ChangeNow(const std::vector<std::string>& extraEnvironment) const
    {
        // An entry given replaces the session's of the same name.
        std::vector<std::string> environment;
        for (const std::string& entry : session_.Environment()) {
            const std::string name = entry.substr(0, entry.find('=') + 1);
            const bool replaced = std::any_of(extraEnvironment.begin(), extraEnvironment.end(),
                                              [&](const std::string& extra) { return extra.rfind(name, 0) == 0; });
            if (!replaced) environment.push_back(entry);
        }
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        const std::string errorFile = session_.Folder().File("stderr.txt");
        CProgramRun program(Program(), {"-ChangeNow"}, environment, errorFile);
        return test_support::FinishRun(program, errorFile, std::chrono::seconds(60));
    }

    // The size of a bitmap file as our own reader reads it; empty when it does not read.
    static std::string BitmapSize(const std::string& file)
    {
        const std::string bytes = ReadBytes(file);
        TBitmap32 bitmap;
        if (!ReadBmpPicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), bitmap)) return "";
        return std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height());
    }

    static bool ScheduleWritten()
    {
        platform::CRegistry registry;
        return registry.OpenKeyReadOnly(platform::RootKey::HKEY_CURRENT_USER,
                                        "Software\\Morvale\\Dalto\\CommandLauncher") &&
               registry.ValueExists("LastChgImgIndex");
    }

    CWestonSession session_;
};

} // namespace

// GNOME's keys, through the session's own dconf, without any X display.
TEST_F(WaylandSessionTest, GnomeTakesThePictureWithoutX)
{
    const TRun run = ChangeNow({"XDG_CURRENT_DESKTOP=GNOME"});
    ASSERT_TRUE(run.finished) << run.errors;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors.find("could not be shown"), std::string::npos) << run.errors;
    EXPECT_EQ(BitmapSize(WallpaperFile()), "1600x900");
    std::string uri;
    ASSERT_TRUE(session_.Run({"gsettings", "get", "org.gnome.desktop.background", "picture-uri"}, &uri));
    EXPECT_EQ(uri, "'file://" + session_.Folder().File("data/dalto/Wallpaper-1.BMP") + "'\n");
    EXPECT_EQ(BitmapSize(session_.Folder().File("data/dalto/Wallpaper-1.BMP")), "1600x900");
    EXPECT_TRUE(ScheduleWritten());
}

// A compositor that is none of the known desktops, with and without XWayland:
// the file is written, the schedule goes on, one line says where the picture
// is, and XWayland's root window is left alone.
TEST_F(WaylandSessionTest, AnUnknownCompositorGetsTheFileAndOneLineSayingItIsNotShown)
{
    struct TCase {
        const char* name;
        std::vector<std::string> environment;
    };
    const std::vector<TCase> cases = {
        {"Wayland alone", {}},
        {"with XWayland", {"DISPLAY=" + session_.XDisplay()}},
        {"with XWayland, named by the session type only", {"DISPLAY=" + session_.XDisplay(), "WAYLAND_DISPLAY="}},
    };
    const std::string notice = "The wallpaper could not be shown: in a Wayland session only GNOME, Cinnamon, MATE "
                               "and KDE Plasma take it in their own settings, and none did. The picture is in " +
                               WallpaperFile() + " for the compositor's own wallpaper tool.\n";
    for (const TCase& c : cases) {
        std::remove(WallpaperFile().c_str());
        const TRun run = ChangeNow(c.environment);
        ASSERT_TRUE(run.finished) << c.name << ": " << run.errors;
        EXPECT_EQ(run.exitCode, 0) << c.name;
        EXPECT_EQ(run.errors, notice) << c.name;
        EXPECT_EQ(BitmapSize(WallpaperFile()), "1600x900") << c.name;
        EXPECT_TRUE(ScheduleWritten()) << c.name;
    }
    const test_support::CX11Probe probe(session_.XDisplay());
    ASSERT_TRUE(probe.IsOpen());
    EXPECT_EQ(probe.PixmapProperty("_XROOTPMAP_ID"), Pixmap(None));
}

// Clearing there, as the command ClearWallpaper does, in this process with the
// session's environment: nothing takes it, and XWayland's root window keeps the
// picture that a program of the session had put there.
TEST_F(WaylandSessionTest, AnUnknownCompositorLeavesXWaylandsRootAloneWhenCleared)
{
    struct TCase {
        const char* name;
        // $WAYLAND_DISPLAY empty: only $XDG_SESSION_TYPE tells the session.
        bool sessionTypeOnly;
    };
    const std::vector<TCase> cases = {
        {"with XWayland", false},
        {"with XWayland, named by the session type only", true},
    };
    test_support::CX11Probe probe(session_.XDisplay());
    ASSERT_TRUE(probe.IsOpen());
    for (const TCase& c : cases) {
        const Pixmap shown = probe.PublishLivePixmap();
        std::vector<std::unique_ptr<test_support::ScopedEnv>> environment;
        for (const std::string& entry : session_.Environment()) {
            const size_t equals = entry.find('=');
            environment.push_back(std::make_unique<test_support::ScopedEnv>(entry.substr(0, equals).c_str(),
                                                                            entry.substr(equals + 1)));
        }
        if (c.sessionTypeOnly) environment.push_back(std::make_unique<test_support::ScopedEnv>("WAYLAND_DISPLAY", ""));
        environment.push_back(std::make_unique<test_support::ScopedEnv>("DISPLAY", session_.XDisplay()));
        environment.push_back(std::make_unique<test_support::ScopedEnv>("XDG_CURRENT_DESKTOP", nullptr));
        EXPECT_FALSE(CWallpaperUtils::GetInstance()->ClearDesktopWallpaper()) << c.name;
        CWallpaperUtils::ReleaseInstance();
        EXPECT_EQ(probe.PixmapProperty("_XROOTPMAP_ID"), shown) << c.name;
    }
}

// An output at twice the scale (a mode of 3200 x 1800 device pixels, 1600 x 900
// logical ones): the wallpaper has the device pixels.
class ScaledWaylandSessionTest : public WaylandSessionTest {
protected:
    ScaledWaylandSessionTest() : WaylandSessionTest(2) {}
};

TEST_F(ScaledWaylandSessionTest, TheWallpaperHasTheOutputsDevicePixels)
{
    for (const char* desktop : {"GNOME", "weston"}) {
        std::remove(WallpaperFile().c_str());
        const TRun run = ChangeNow({std::string("XDG_CURRENT_DESKTOP=") + desktop});
        ASSERT_TRUE(run.finished) << desktop << ": " << run.errors;
        EXPECT_EQ(BitmapSize(WallpaperFile()), "3200x1800") << desktop;
    }
}
