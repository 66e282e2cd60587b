// The desktops' own components, run headless as a user's session would run
// them: their settings read back with their own tools, and the screen read back
// after each change.
#include "engine/ActiveDesktopUtils.h"
#include "engine/DesktopCtrl.h"
#include "engine/WallpaperUtils.h"
#include "platform/gui/DesktopIconBackend.h"
#include "platform/gui/DesktopWallpaper.h"

#include "../support/DesktopSession.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <unistd.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Last: Xlib's macros would clash with the headers above.
#include "../support/X11Probe.h"
#include "../support/Requirement.h"

using test_support::CDesktopSession;
using test_support::PollUntil;
using test_support::ProgramInstalled;
using test_support::ScopedEnv;
using test_support::TMonitor;

namespace {

// A picture of the whole desktop in which every place tells itself apart: red
// grows to the right, green downwards, blue is the seed.
QImage DesktopPicture(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 255 / (width - 1), y * 255 / (height - 1), seed));
    return image;
}

bool Near(QRgb a, QRgb b, int tolerance = 3)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The first place in the area where the screen does not show the picture at the
// same place of the desktop (the picture's top-left corner at `desktop`), or
// empty. The places lie on a grid over the area, its corners included, away
// from the icons along the area's left edge.
std::string Mismatch(const QImage& screen, const QImage& picture, QPoint desktop, const QRect& area)
{
    if (!screen.rect().contains(area) || !QRect(desktop, picture.size()).contains(area)) return "no such area";
    constexpr int kSteps = 8;
    for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
            const int x = area.left() + area.width() / 4 + (area.width() * 3 / 4 - 1) * i / kSteps;
            const int y = area.top() + (area.height() - 1) * j / kSteps;
            if (!Near(screen.pixel(x, y), picture.pixel(x - desktop.x(), y - desktop.y())))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return std::string();
}

std::string SaveBmp(const CDesktopSession& session, const std::string& name, const QImage& image)
{
    const std::string file = session.Folder().File(name);
    EXPECT_TRUE(image.save(QString::fromStdString(file), "BMP"));
    return file;
}

// A test skips the cases of a desktop whose package is missing, and says so.
const char* const kNotInstalled = "not installed (scripts/install-deps.sh installs them):";

class RealDesktopTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSingletons(); }
    void TearDown() override { ResetSingletons(); }

    static void ResetSingletons()
    {
        CWallpaperUtils::ReleaseInstance();
        CActiveDesktopUtils::ReleaseInstance();
        CDesktopCtrl::ReleaseInstance();
    }
};

// ---- GNOME, Cinnamon, MATE: the keys in dconf ----

struct TGSettingsCase {
    const char* currentDesktop;
    const char* schema;
    const char* package;
    // The key that names the picture, and whether it holds a URI.
    const char* pictureKey;
    bool uri;
    const char* darkPictureKey;
    // What the key that lets the picture go holds then.
    const char* clearedKey;
    const char* clearedValue;
};

TEST_F(RealDesktopTest, GSettingsDesktopsKeepTheSpannedPictureAndLetItGo)
{
    const std::vector<TGSettingsCase> cases = {
        {"ubuntu:GNOME", "org.gnome.desktop.background", "gsettings-desktop-schemas", "picture-uri", true,
         "picture-uri-dark", "picture-options", "'none'"},
        {"X-Cinnamon", "org.cinnamon.desktop.background", "cinnamon-desktop-data", "picture-uri", true, nullptr,
         "picture-options", "'none'"},
        // MATE knows no "none" among its picture options.
        {"MATE", "org.mate.background", "mate-desktop-common", "picture-filename", false, nullptr, "picture-filename",
         "''"},
    };
    DALTO_SKIP_UNLESS(ProgramInstalled("gsettings"), "gsettings is not installed (libglib2.0-bin)");
    CDesktopSession session("320x240");
    ASSERT_EQ(session.Problem(), "");
    std::string schemas;
    ASSERT_TRUE(session.Run({"gsettings", "list-schemas"}, &schemas));
    const auto get = [&](const char* schema, const char* key) {
        std::string value;
        EXPECT_TRUE(session.Run({"gsettings", "get", schema, key}, &value)) << schema << " " << key;
        return value.substr(0, value.find('\n'));
    };
    const std::string folder = session.Folder().File("data/dalto/");
    std::string missing;
    // The copies beside "Wallpaper.BMP" are numbered on from one desktop to the next.
    int copy = 0;
    for (const TGSettingsCase& c : cases) {
        if (schemas.find(std::string(c.schema) + "\n") == std::string::npos) {
            missing += std::string(" ") + c.package;
            continue;
        }
        SCOPED_TRACE(c.currentDesktop);
        const ScopedEnv desktop("XDG_CURRENT_DESKTOP", c.currentDesktop);
        ResetSingletons();
        CWallpaperUtils* utils = CWallpaperUtils::GetInstance();
        for (const int change : {1, 2}) {
            const std::string file = SaveBmp(session, "picture.bmp", DesktopPicture(320, 240, change));
            ASSERT_TRUE(utils->SetWallpaperFile(file, CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
            const std::string shown = folder + "Wallpaper-" + std::to_string(++copy) + ".BMP";
            const std::string picture = "'" + (c.uri ? "file://" + shown : shown) + "'";
            EXPECT_EQ(get(c.schema, "picture-options"), "'spanned'");
            EXPECT_EQ(get(c.schema, c.pictureKey), picture);
            if (c.darkPictureKey) {
                EXPECT_EQ(get(c.schema, c.darkPictureKey), picture);
            }
        }
        ASSERT_TRUE(platform::ClearDesktopSettingWallpaper());
        EXPECT_EQ(get(c.schema, c.clearedKey), c.clearedValue);
    }
    DALTO_SKIP_UNLESS(missing.empty(), kNotInstalled << missing);
}

// ---- xfdesktop, pcmanfm, pcmanfm-qt: the picture on the screen ----

struct TDrawingDesktop {
    const char* currentDesktop;
    const char* package;
    std::vector<std::string> command;
    // What ends its desktop, as a log-out does.
    std::vector<std::string> quit;
    // The name its desktop window carries in xwininfo's tree.
    const char* windowName;
};

// The desktop that $XDG_CURRENT_DESKTOP names.
const TDrawingDesktop& DrawingDesktop(const std::string& currentDesktop)
{
    static const std::vector<TDrawingDesktop> desktops = {
        {"XFCE", "xfdesktop4", {"xfdesktop", "--disable-wm-check"}, {"xfdesktop", "--quit"}, "\"xfdesktop\""},
        {"LXDE", "pcmanfm", {"pcmanfm", "--desktop"}, {"pcmanfm", "--desktop-off"}, "\"pcmanfm\""},
        {"LXQt", "pcmanfm-qt", {"pcmanfm-qt", "--desktop"}, {"pcmanfm-qt", "--desktop-off"}, "\"pcmanfm-qt\""},
    };
    for (const TDrawingDesktop& desktop : desktops)
        if (desktop.currentDesktop == currentDesktop) return desktop;
    throw std::invalid_argument(currentDesktop);
}

// False, with the package added to the missing ones, when the desktop's
// program is not installed.
bool Installed(const TDrawingDesktop& desktop, std::string& missing)
{
    if (ProgramInstalled(desktop.command[0])) return true;
    missing += std::string(" ") + desktop.package;
    return false;
}

// Whether the desktop's window is in the display's window tree.
bool ShowsDesktopWindow(CDesktopSession& session, const TDrawingDesktop& desktop)
{
    std::string tree;
    return session.Run({"xwininfo", "-root", "-tree"}, &tree) && tree.find(desktop.windowName) != std::string::npos;
}

// Starts the desktop and waits until its window is up and it can take a picture.
::testing::AssertionResult StartDesktop(CDesktopSession& session, const TDrawingDesktop& desktop)
{
    if (!session.Start(desktop.command)) return ::testing::AssertionFailure() << desktop.command[0] << " did not start";
    const bool up = PollUntil([&] {
        if (!ShowsDesktopWindow(session, desktop)) return false;
        // xfdesktop names its monitors' picture settings once it runs.
        std::string listing;
        return desktop.command[0] != "xfdesktop" ||
               (session.Run({"xfconf-query", "-c", "xfce4-desktop", "-l"}, &listing) &&
                listing.find("/last-image") != std::string::npos);
    });
    if (!up) return ::testing::AssertionFailure() << desktop.command[0] << " shows no desktop window";
    return ::testing::AssertionSuccess();
}

// Ends the desktop and starts it again, as the next log-in does: it then shows
// what its settings keep.
::testing::AssertionResult RestartDesktop(CDesktopSession& session, const TDrawingDesktop& desktop)
{
    // A desktop that a change started again may still be starting; a quit sent
    // before it listens would reach no one.
    if (!PollUntil([&] { return ShowsDesktopWindow(session, desktop); }))
        return ::testing::AssertionFailure() << desktop.command[0] << " shows no desktop window to end";
    if (!session.Run(desktop.quit)) return ::testing::AssertionFailure() << desktop.quit[0] << " did not end it";
    const bool gone = PollUntil([&] { return !ShowsDesktopWindow(session, desktop); });
    if (!gone) return ::testing::AssertionFailure() << desktop.command[0] << " still shows its desktop window";
    return StartDesktop(session, desktop);
}

// The process that draws the desktop on the session's display; 0 when none does.
pid_t DesktopProcess(const CDesktopSession& session, const TDrawingDesktop& desktop)
{
    for (const platform::OwnProcess& process : platform::ListOwnProcessesWithIds(session.DisplayName().c_str())) {
        // (Xlib's macros hide the kind's name for none.)
        if (platform::DetectDesktop(desktop.currentDesktop, {process.arguments}).kind != platform::DesktopFound().kind)
            return process.pid;
    }
    return 0;
}

// What a change left behind: the processes it started that still run (ended
// here), and whether anything still holds a pipe that was open in this process
// during the change, as a caller's output is: such a caller would never see the
// output end.
struct TChangeTrace {
    std::vector<std::string> left;
    bool pipeHeld = false;
};

TChangeTrace TraceChange(const std::function<void()>& change)
{
    const std::string marker = test_support::UniqueRunMarker();
    const size_t equals = marker.find('=');
    int output[2];
    if (::pipe(output) != 0) throw std::runtime_error("pipe");
    {
        const ScopedEnv changeOnly(marker.substr(0, equals).c_str(), marker.substr(equals + 1));
        change();
    }
    ::close(output[1]);
    pollfd end{output[0], POLLIN, 0};
    TChangeTrace trace;
    trace.pipeHeld = ::poll(&end, 1, 2000) == 0;
    ::close(output[0]);
    trace.left = test_support::EndProcessesCarrying(marker);
    return trace;
}

// The desktop's process after a change: the same one where no restart was
// needed; else one started as the session had started the old one, in the same
// folder, in a session of its own.
::testing::AssertionResult DesktopAfterChange(const CDesktopSession& session, const TDrawingDesktop& desktop,
                                              pid_t before, bool restartAllowed)
{
    const pid_t after = DesktopProcess(session, desktop);
    if (after == 0) return ::testing::AssertionFailure() << "no desktop process";
    if (after == before) return ::testing::AssertionSuccess();
    if (!restartAllowed) return ::testing::AssertionFailure() << "restarted: " << before << " became " << after;
    char folder[4096];
    const ssize_t length = ::readlink(("/proc/" + std::to_string(after) + "/cwd").c_str(), folder, sizeof folder);
    char here[4096];
    if (length <= 0 || !::getcwd(here, sizeof here) || std::string(folder, size_t(length)) != here)
        return ::testing::AssertionFailure() << "restarted in another folder";
    if (::getsid(after) == ::getsid(0)) return ::testing::AssertionFailure() << "restarted in the change's session";
    return ::testing::AssertionSuccess();
}

// Each change of a case: what it left, and the desktop's process after it.
#define EXPECT_CLEAN_CHANGE(trace)                                                                                     \
    do {                                                                                                               \
        const TChangeTrace& traced = (trace);                                                                          \
        EXPECT_EQ(traced.left, std::vector<std::string>{}) << "processes the change started outlive it";               \
        EXPECT_FALSE(traced.pipeHeld) << "a process the change started holds the caller's output";                    \
    } while (false)

// When the desktop of a case may restart for a wallpaper change.
enum class ERestart { Never, FirstChange, EveryChange };

struct TScreenCase {
    const char* currentDesktop;
    std::string screen;
    std::vector<TMonitor> monitors;
    // Where the desktop draws on this server: the monitors its toolkit sees.
    std::vector<QRect> drawn;
    // pcmanfm's own command reaches its first monitor only; pcmanfm-qt's does
    // not keep the mode in the desktop it runs, which starts with none here.
    ERestart restart = ERestart::Never;
    // False: $XDG_CURRENT_DESKTOP is absent, as after a plain startx.
    bool named = true;
};

// The smallest rectangle that holds every monitor: the desktop they show.
QRect Bounds(const std::vector<QRect>& monitors)
{
    QRect bounds;
    for (const QRect& monitor : monitors) bounds |= monitor;
    return bounds;
}

// The first monitor's area where the screen does not show its part of the
// picture of the monitors' desktop, or empty.
std::string MismatchOnMonitors(const QImage& screen, const QImage& picture, const std::vector<QRect>& monitors)
{
    for (size_t i = 0; i < monitors.size(); ++i) {
        const std::string mismatch = Mismatch(screen, picture, Bounds(monitors).topLeft(), monitors[i]);
        if (!mismatch.empty()) return "monitor " + std::to_string(i) + " at " + mismatch;
    }
    return std::string();
}

// The composed picture has the whole desktop's size; every desktop must show it
// across all monitors as the root window would, each monitor its own part, a
// second change included, and again once the desktop has restarted; after
// clearing, no monitor shows it, before and after a restart.
// pcmanfm keeps a settings file per monitor; pcmanfm-qt draws one desktop over
// all monitors and centres the picture on it. xfdesktop (GTK 3) sees only
// monitors with an output of their own, and Xvfb has one: two monitors cut from
// it with xrandr are one monitor to xfdesktop.
TEST_F(RealDesktopTest, EachDesktopShowsOnePictureAcrossAllMonitorsUntilCleared)
{
    const std::vector<TMonitor> two = {{600, 300, 0, 0}, {360, 400, 600, 0}};
    const std::vector<QRect> twoDrawn = {QRect(0, 0, 600, 300), QRect(600, 0, 360, 400)};
    // A screen larger than its monitors, as the wallpaper is composed for them.
    const std::vector<TMonitor> larger = {{400, 300, 0, 0}, {400, 300, 400, 0}};
    const std::vector<QRect> largerDrawn = {QRect(0, 0, 400, 300), QRect(400, 0, 400, 300)};
    const std::vector<TScreenCase> cases = {
        {"XFCE", "640x360", {}, {QRect(0, 0, 640, 360)}},
        {"XFCE", "640x360", {}, {QRect(0, 0, 640, 360)}, ERestart::Never, false},
        {"LXDE", "640x360", {}, {QRect(0, 0, 640, 360)}},
        {"LXDE", "960x400", two, twoDrawn, ERestart::EveryChange},
        {"LXQt", "640x360", {}, {QRect(0, 0, 640, 360)}, ERestart::FirstChange},
        {"LXQt", "960x400", two, twoDrawn, ERestart::FirstChange},
        {"LXDE", "1000x500", larger, largerDrawn, ERestart::EveryChange},
        {"LXQt", "1000x500", larger, largerDrawn, ERestart::FirstChange},
    };
    std::string missing;
    for (const TScreenCase& c : cases) {
        SCOPED_TRACE(std::string(c.currentDesktop) + " " + c.screen + (c.named ? "" : " unnamed"));
        const TDrawingDesktop& desktop = DrawingDesktop(c.currentDesktop);
        if (!Installed(desktop, missing)) continue;
        CDesktopSession session(c.screen, c.monitors);
        ASSERT_EQ(session.Problem(), "");
        const ScopedEnv current("XDG_CURRENT_DESKTOP", c.named ? c.currentDesktop : nullptr);
        ASSERT_TRUE(StartDesktop(session, desktop));
        test_support::CX11Probe probe(session.DisplayName());
        ASSERT_TRUE(probe.IsOpen());
        ResetSingletons();
        const QRect desktopArea = Bounds(c.drawn);
        QImage picture;
        std::string mismatch;
        const auto shown = [&] {
            mismatch = MismatchOnMonitors(probe.ReadRoot(), picture, c.drawn);
            return mismatch.empty();
        };
        for (const int seed : {40, 200}) {
            picture = DesktopPicture(desktopArea.width(), desktopArea.height(), seed);
            const std::string file = SaveBmp(session, "picture.bmp", picture);
            const pid_t before = DesktopProcess(session, desktop);
            bool set = false;
            EXPECT_CLEAN_CHANGE(TraceChange([&] {
                set = CWallpaperUtils::GetInstance()->SetWallpaperFile(file,
                                                                       CWallpaperStyleEx(CWallpaperStyleEx::CENTER));
            }));
            ASSERT_TRUE(set);
            const bool restartAllowed =
                c.restart == ERestart::EveryChange || (c.restart == ERestart::FirstChange && seed == 40);
            EXPECT_TRUE(DesktopAfterChange(session, desktop, before, restartAllowed)) << "change " << seed;
            EXPECT_TRUE(PollUntil(shown)) << "change " << seed << ": the screen differs on " << mismatch;
        }
        ASSERT_TRUE(RestartDesktop(session, desktop));
        EXPECT_TRUE(PollUntil(shown)) << "restarted: the screen differs on " << mismatch;

        bool cleared = false;
        EXPECT_CLEAN_CHANGE(TraceChange([&] { cleared = platform::ClearDesktopSettingWallpaper(); }));
        ASSERT_TRUE(cleared);
        int stillShown = 0;
        const auto goneEverywhere = [&] {
            const QImage now = probe.ReadRoot();
            stillShown = 0;
            for (const QRect& monitor : c.drawn)
                stillShown += Mismatch(now, picture, desktopArea.topLeft(), monitor).empty();
            return stillShown == 0;
        };
        EXPECT_TRUE(PollUntil(goneEverywhere)) << "cleared: " << stillShown << " monitors still show the picture";
        ASSERT_TRUE(RestartDesktop(session, desktop));
        EXPECT_TRUE(PollUntil(goneEverywhere)) << "cleared and restarted: " << stillShown << " monitors show it";
    }
    DALTO_SKIP_UNLESS(missing.empty(), kNotInstalled << missing);
}

// ---- the icon options on the screen ----

constexpr QRgb kGrey = 0x808080;
// Where the desktops put their icons: down the left edge of each monitor that
// shows them.
constexpr int kIconColumnWidth = 160;

// How many pixels of the area lie near the colour.
int CountNear(const QImage& screen, const QRect& area, QRgb colour, int tolerance = 3)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Near(screen.pixel(x, y), colour, tolerance)) ++count;
    return count;
}

// What an icon column shows.
using TColumnCheck = std::function<bool(const QImage& screen, const QRect& column)>;

struct TIconCase {
    const char* currentDesktop;
    const char* step;
    std::function<void(CDesktopCtrl&)> apply;
    // What every icon column shows afterwards.
    TColumnCheck shown;
    // Whether the desktop may restart to take the step: pcmanfm and pcmanfm-qt
    // take the icon options from their files only.
    bool restartAllowed = false;
};

// The icons' text, thin and smoothed, has at least a few dozen pixels close to
// its colour.
constexpr int kTextTolerance = 40;

TColumnCheck Shows(QRgb colour)
{
    return [colour](const QImage& screen, const QRect& column) {
        return CountNear(screen, column, colour, kTextTolerance) >= 20;
    };
}

// The text in its colour, and nowhere a colour of its own behind it.
TColumnCheck ShowsWithNothingBehind(QRgb text, QRgb behind)
{
    return [text, behind](const QImage& screen, const QRect& column) {
        return Shows(text)(screen, column) && CountNear(screen, column, behind, kTextTolerance) == 0;
    };
}

// The icon column is one colour: the wallpaper's, or where a desktop restarted
// without it, the desktop's own.
bool IconsHidden(const QImage& screen, const QRect& column)
{
    return CountNear(screen, column, screen.pixel(column.topLeft())) == column.width() * column.height();
}

// Where a desktop runs for the icon cases: pcmanfm shows the icons on every
// monitor and keeps their colours per monitor, so it runs on two.
struct TIconSession {
    const char* currentDesktop;
    std::string screen;
    std::vector<TMonitor> monitors;
    std::vector<QRect> iconColumns;
};

const TIconSession& IconSession(const std::string& currentDesktop)
{
    static const std::vector<TIconSession> sessions = {
        {"XFCE", "640x360", {}, {QRect(0, 0, kIconColumnWidth, 360)}},
        {"LXQt", "640x360", {}, {QRect(0, 0, kIconColumnWidth, 360)}},
        {"LXDE",
         "1280x360",
         {{640, 360, 0, 0}, {640, 360, 640, 0}},
         {QRect(0, 0, kIconColumnWidth, 360), QRect(640, 0, kIconColumnWidth, 360)}},
    };
    for (const TIconSession& session : sessions)
        if (session.currentDesktop == currentDesktop) return session;
    throw std::invalid_argument(currentDesktop);
}

// The icon options as each desktop draws them, on a grey wallpaper with one
// file on the desktop: hidden and shown again, the text colour, the colour
// behind the text, and none behind it; on every monitor with icons.
TEST_F(RealDesktopTest, TheIconOptionsShowOnTheDesktops)
{
    const auto hide = [](CDesktopCtrl& ctrl) { ctrl.ShowIcons(false); };
    const auto show = [](CDesktopCtrl& ctrl) { ctrl.ShowIcons(true); };
    const auto orangeText = [](CDesktopCtrl& ctrl) { ctrl.SetIconTextColor(RGBToColor(255, 128, 0)); };
    const auto blueBehind = [](CDesktopCtrl& ctrl) { ctrl.SetIconTextBkColor(RGBToColor(0, 64, 255)); };
    const auto transparent = [](CDesktopCtrl& ctrl) { ctrl.SetIconTextTransparent(true); };
    // All options as a change applies them, the colour behind the text set
    // before the transparent one replaces it; applied again, they are what the
    // desktop shows already.
    const auto all = [](CDesktopCtrl& ctrl) {
        ctrl.ApplyIconOptions(true, true, RGBToColor(255, 128, 0), RGBToColor(0, 64, 255), true);
    };
    const QRgb orange = qRgb(255, 128, 0), blue = qRgb(0, 64, 255);
    const auto shown = [](const QImage& screen, const QRect& column) { return !IconsHidden(screen, column); };
    const std::vector<TIconCase> cases = {
        {"XFCE", "hidden", hide, IconsHidden},
        {"XFCE", "shown", show, shown},
        {"LXQt", "hidden", hide, IconsHidden, true},
        {"LXQt", "shown", show, shown, true},
        {"LXQt", "text colour", orangeText, Shows(orange), true},
        {"LXQt", "text background", blueBehind, Shows(blue), true},
        {"LXQt", "transparent", transparent, ShowsWithNothingBehind(orange, blue), true},
        {"LXQt", "all options", all, ShowsWithNothingBehind(orange, blue), true},
        {"LXQt", "all options again", all, ShowsWithNothingBehind(orange, blue)},
        {"LXDE", "text colour", orangeText, Shows(orange), true},
        {"LXDE", "text background", blueBehind, Shows(blue), true},
        {"LXDE", "transparent", transparent, ShowsWithNothingBehind(orange, blue), true},
        {"LXDE", "all options", all, ShowsWithNothingBehind(orange, blue), true},
        {"LXDE", "all options again", all, ShowsWithNothingBehind(orange, blue)},
    };
    std::unique_ptr<CDesktopSession> session;
    std::unique_ptr<ScopedEnv> named;
    std::string running, missing;
    for (const TIconCase& c : cases) {
        SCOPED_TRACE(std::string(c.currentDesktop) + ": " + c.step);
        const TDrawingDesktop& desktop = DrawingDesktop(c.currentDesktop);
        const TIconSession& where = IconSession(c.currentDesktop);
        if (!Installed(desktop, missing)) continue;
        if (running != c.currentDesktop) {
            named.reset();
            session.reset();
            ResetSingletons();
            session = std::make_unique<CDesktopSession>(where.screen, where.monitors);
            ASSERT_EQ(session->Problem(), "");
            running = c.currentDesktop;
            named = std::make_unique<ScopedEnv>("XDG_CURRENT_DESKTOP", c.currentDesktop);
            test_support::WriteBytes(session->Folder().File("home/Desktop/note.txt"), "note");
            ASSERT_TRUE(StartDesktop(*session, desktop));
            const QSize screen = test_support::CX11Probe(session->DisplayName()).ReadRoot().size();
            QImage grey(screen, QImage::Format_RGB32);
            grey.fill(kGrey);
            ASSERT_TRUE(CWallpaperUtils::GetInstance()->SetWallpaperFile(
                SaveBmp(*session, "grey.bmp", grey), CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
        }
        CDesktopCtrl* ctrl = CDesktopCtrl::GetInstance();
        ASSERT_NE(ctrl, nullptr);
        const pid_t before = DesktopProcess(*session, desktop);
        EXPECT_CLEAN_CHANGE(TraceChange([&] { c.apply(*ctrl); }));
        EXPECT_TRUE(DesktopAfterChange(*session, desktop, before, c.restartAllowed));
        test_support::CX11Probe probe(session->DisplayName());
        for (size_t i = 0; i < where.iconColumns.size(); ++i) {
            EXPECT_TRUE(PollUntil([&] { return c.shown(probe.ReadRoot(), where.iconColumns[i]); }))
                << "icons of monitor " << i;
        }
    }
    named.reset();
    DALTO_SKIP_UNLESS(missing.empty(), kNotInstalled << missing);
}

// How many pixels of the area differ from the picture's at the same place.
int DifferingPixels(const QImage& screen, const QImage& picture, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!Near(screen.pixel(x, y), picture.pixel(x, y))) ++count;
    return count;
}

// The desktop processes of the kind on the session's display.
std::vector<pid_t> DesktopProcesses(const CDesktopSession& session, const TDrawingDesktop& desktop)
{
    std::vector<pid_t> found;
    for (const platform::OwnProcess& process : platform::ListOwnProcessesWithIds(session.DisplayName().c_str())) {
        if (platform::DetectDesktop(desktop.currentDesktop, {process.arguments}).kind != platform::DesktopFound().kind)
            found.push_back(process.pid);
    }
    return found;
}

// xfdesktop leaves the session bus once its icons have been hidden a few times
// and then takes no further setting while its window stays up: without care
// every later change would leave the picture before it on the screen. Each
// change here shows a new picture and hides or shows the icons, as a change
// applies the options, and the screen shows both after every one; a desktop
// started again is one process, started as the session started it.
TEST_F(RealDesktopTest, XfdesktopShowsEveryPictureWhileItsIconsComeAndGo)
{
    const TDrawingDesktop& desktop = DrawingDesktop("XFCE");
    std::string missing;
    DALTO_SKIP_UNLESS(Installed(desktop, missing), kNotInstalled << missing);
    const TIconSession& where = IconSession("XFCE");
    CDesktopSession session(where.screen, where.monitors);
    ASSERT_EQ(session.Problem(), "");
    const ScopedEnv named("XDG_CURRENT_DESKTOP", "XFCE");
    test_support::WriteBytes(session.Folder().File("home/Desktop/note.txt"), "note");
    ASSERT_TRUE(StartDesktop(session, desktop));
    test_support::CX11Probe probe(session.DisplayName());
    ASSERT_TRUE(probe.IsOpen());
    const QRect screen = probe.ReadRoot().rect();
    const QRect column = where.iconColumns.front();
    // Enough rounds for xfdesktop 4.18 to leave the bus more than once.
    constexpr int kChanges = 14;
    std::vector<int> oldPicture, wrongIcons;
    for (int change = 1; change <= kChanges; ++change) {
        SCOPED_TRACE("change " + std::to_string(change));
        // A picture of its own for each change: one before it on the screen is told apart.
        const QImage picture = DesktopPicture(screen.width(), screen.height(), 20 + change * 15);
        const std::string file = SaveBmp(session, "picture.bmp", picture);
        const bool showIcons = change % 2 == 0;
        const pid_t before = DesktopProcess(session, desktop);
        bool set = false;
        EXPECT_CLEAN_CHANGE(TraceChange([&] {
            set = CWallpaperUtils::GetInstance()->SetWallpaperFile(file, CWallpaperStyleEx(CWallpaperStyleEx::CENTER));
            CDesktopCtrl* ctrl = CDesktopCtrl::GetInstance();
            ASSERT_NE(ctrl, nullptr);
            ctrl->ApplyIconOptions(showIcons, true, RGBToColor(255, 255, 255), RGBToColor(0, 0, 0), false);
        }));
        ASSERT_TRUE(set);
        // The icons differ from the picture; hidden, the picture shows where they were.
        bool pictureShown = false;
        const auto asAsked = [&] {
            const QImage now = probe.ReadRoot();
            pictureShown = Mismatch(now, picture, QPoint(), screen).empty();
            const int differing = DifferingPixels(now, picture, column);
            return pictureShown && (showIcons ? differing >= 20 : differing == 0);
        };
        if (!PollUntil(asAsked, std::chrono::seconds(5))) (pictureShown ? wrongIcons : oldPicture).push_back(change);
        EXPECT_EQ(DesktopProcesses(session, desktop).size(), 1u);
        EXPECT_TRUE(DesktopAfterChange(session, desktop, before, true));
    }
    EXPECT_EQ(oldPicture, std::vector<int>{}) << "changes after which the screen kept the picture before";
    EXPECT_EQ(wrongIcons, std::vector<int>{}) << "changes after which the icons were not as asked";
}

} // namespace
