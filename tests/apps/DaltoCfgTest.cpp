// The real daltocfg program, run as the Startup shortcut runs it, in a program
// folder laid out from the repository's sample data.
#include "engine/pictures/BmpReader.h"
#include "model/CalendarOptions.h"
#include "model/ImageOptions.h"
#include "model/ImageSet.h"
#include "model/ProverbOptions.h"
#include "model/WallpaperStyleEx.h"
#include "modules/gr32/Bitmap32.h"
#include "platform/DateTime.h"
#include "platform/Registry.h"
#include "platform/TemporaryFile.h"

#include "../pictures/MetafileStreams.h"
#include "../pictures/PictureFixtures.h"
#include "../support/FileLock.h"
#include "../support/LeftProcesses.h"
#include "../support/PrivateSessionBus.h"
#include "../support/ProgramFolderLayout.h"
#include "../support/ProgramRun.h"
#include "../support/ScaledScreens.h"
#include "../support/SmallMount.h"
#include "../support/TestFolders.h"
#include "../support/WindowManagerTest.h"
#include "../support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Last: Xlib's macros would clash with the headers above.
#include "../support/X11Probe.h"
#include "../support/Requirement.h"

using test_support::CFileLock;
using test_support::CProgramRun;
using test_support::ReadBytes;
using test_support::ScopedEnv;
using test_support::TRun;
using test_support::TScaledScreen;
using test_support::TempFolder;

namespace {

namespace fs = std::filesystem;

const char kStateKey[] = "Software\\Morvale\\Dalto\\CommandLauncher";
constexpr auto kRunLimit = std::chrono::seconds(60);

class DaltoCfgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder is the folder of the running program file.
        // Another build may be put to the same test by hand (tests/stress-change.sh).
        const char* other = std::getenv("DALTOCFG_UNDER_TEST");
        const std::string binary = other && *other ? other : DALTOCFG_BINARY;
        ASSERT_TRUE(test_support::LayOutProgramFolder(folder, binary, Program()));
    }

    std::string ProgramFolder() const { return folder.File("program/"); }
    std::string Program() const { return ProgramFolder() + "daltocfg"; }
    std::string WallpaperFile() const { return folder.File("data/dalto/Wallpaper.BMP"); }
    std::string LockFile() const { return folder.File("run/CMDLCRQTRMWKZE030309.lock"); }

    // The only environment the program is given.
    std::vector<std::string> Environment(const std::string& display, const std::string& runtimeFolder,
                                         const std::vector<std::string>& extraEnvironment = {}) const
    {
        std::vector<std::string> environment = {
            "PATH=/usr/local/bin:/usr/bin:/bin",
            "HOME=" + folder.File("home"),
            "XDG_CONFIG_HOME=" + folder.File("config"),
            "XDG_DATA_HOME=" + folder.File("data"),
            "XDG_RUNTIME_DIR=" + runtimeFolder,
            "TMPDIR=" + folder.File("tmp"),
        };
        if (!display.empty()) environment.push_back("DISPLAY=" + display);
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        return environment;
    }

    // Runs the program; killed when it runs past the limit.
    TRun Run(const std::vector<std::string>& arguments, const std::string& display = std::string(),
             const std::vector<std::string>& extraEnvironment = {}) const
    {
        const std::string errorFile = folder.File("stderr.txt");
        const auto start = std::chrono::steady_clock::now();
        CProgramRun program(Program(), arguments, Environment(display, folder.File("run"), extraEnvironment), errorFile);
        return Finish(program, errorFile, start);
    }

    static TRun Finish(CProgramRun& program, const std::string& errorFile, std::chrono::steady_clock::time_point start)
    {
        return test_support::FinishRun(program, errorFile, kRunLimit, start);
    }

    static bool StateWritten()
    {
        platform::CRegistry registry;
        return registry.OpenKeyReadOnly(platform::RootKey::HKEY_CURRENT_USER, kStateKey) &&
               registry.ValueExists("LastChgImgIndex");
    }

    static int32_t StoredImageIndex()
    {
        platform::CRegistry registry;
        EXPECT_TRUE(registry.OpenKeyReadOnly(platform::RootKey::HKEY_CURRENT_USER, kStateKey));
        return registry.ReadInteger("LastChgImgIndex");
    }

    static TDateTime StoredImageTime()
    {
        platform::CRegistry registry;
        EXPECT_TRUE(registry.OpenKeyReadOnly(platform::RootKey::HKEY_CURRENT_USER, kStateKey));
        return registry.ReadDateTime("LastImgChgDateTime");
    }

    // The stored wallpaper, decoded by our own reader.
    bool ReadWallpaper(TBitmap32& bitmap) const
    {
        const std::string bytes = ReadBytes(WallpaperFile());
        return ReadBmpPicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), bitmap);
    }

    static ::testing::AssertionResult SamePixels(const QImage& screen, const TBitmap32& bitmap)
    {
        if (screen.width() != bitmap.Width() || screen.height() != bitmap.Height())
            return ::testing::AssertionFailure() << "root " << screen.width() << " x " << screen.height()
                                                 << ", wallpaper " << bitmap.Width() << " x " << bitmap.Height();
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                if ((screen.pixel(x, y) & 0xFFFFFF) != (bitmap.Pixel(x, y) & 0xFFFFFF))
                    return ::testing::AssertionFailure() << "pixel " << x << ", " << y;
        return ::testing::AssertionSuccess();
    }

    // Options of a plain change (no effect drawn over the picture, no icon or
    // mail step) of the scheme "Test", in the given order, at every start,
    // stretched; the scheme names the pictures as the installed ones do,
    // relative to the program folder.
    void WritePlainChangeOptions(const std::vector<std::string>& schemePictures, const char* order = "SEQUENTIAL")
    {
        ASSERT_TRUE(test_support::WriteBytes(ProgramFolder() + "config/DaltoOpts.xml",
                                             "<DaltoOptions Version=\"1\"><HideChangerOnRun>True</HideChangerOnRun>"
                                             "<EnableProverbRender>False</EnableProverbRender>"
                                             "<EnableCalendarRender>False</EnableCalendarRender>"
                                             "<EnableDesktopOptions>False</EnableDesktopOptions>"
                                             "<EnableEmailChecker>False</EnableEmailChecker></DaltoOptions>"));
        ASSERT_TRUE(test_support::WriteBytes(
            ProgramFolder() + "config/ImgOpts.xml",
            std::string("<ImageOptions Version=\"1\"><SchemeName>Test</SchemeName><ChangeOrder>") + order +
                "</ChangeOrder><WallpaperStyle>STRETCH</WallpaperStyle><GlassPaneName>(None)</GlassPaneName>"
                "<ChangeFrequency Type=\"STARTUP\" /></ImageOptions>"));
        WriteScheme(schemePictures);
    }

    // The scheme "Test" as the settings window saves it: written beside, then
    // renamed into place.
    void WriteScheme(const std::vector<std::string>& pictures) const
    {
        std::string scheme = "<ImageSet Version=\"1\">";
        for (const std::string& picture : pictures) scheme += "<ImageRec ImageFileName=\"pictures/" + picture + "\" />";
        const std::string file = ProgramFolder() + "config/Test.ims";
        ASSERT_TRUE(test_support::WriteBytes(file + ".new", scheme + "</ImageSet>"));
        ASSERT_EQ(std::rename((file + ".new").c_str(), file.c_str()), 0);
    }

    // A whole schedule state, the picture at index, changed long ago.
    static void WriteImageState(int32_t index)
    {
        platform::CRegistry registry;
        ASSERT_TRUE(registry.OpenKey(platform::RootKey::HKEY_CURRENT_USER, kStateKey, true));
        registry.WriteInteger("LastChgImgIndex", index);
        registry.WriteDateTime("LastImgChgDateTime", 45000.5);
        registry.WriteInteger("LastChgPvbIndex", 0);
        registry.WriteDateTime("LastPvbChgDateTime", 45000.5);
    }

    TempFolder folder;
    // The test reads the registry store the program writes.
    ScopedEnv configHome{"XDG_CONFIG_HOME", folder.File("config")};
};

} // namespace

TEST_F(DaltoCfgTest, ChangeNowPutsTheComposedWallpaperOnTheRootWindow)
{
    test_support::CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    test_support::CX11Probe probe(server.DisplayName());
    ASSERT_TRUE(probe.IsOpen());

    std::vector<QImage> shown;
    for (const int32_t expectedIndex : {2, 3}) {
        const TDateTime before = platform::Now();
        const TRun run = Run({"-ChangeNow"}, server.DisplayName());
        const TDateTime after = platform::Now();
        ASSERT_TRUE(run.finished) << run.errors;
        EXPECT_EQ(run.exitCode, 0) << run.errors;

        // The first run starts the schedule at index 1; the sample options change
        // the picture at every start, in scheme order.
        EXPECT_EQ(StoredImageIndex(), expectedIndex);
        EXPECT_GE(StoredImageTime(), before - 1.0 / 86400);
        EXPECT_LE(StoredImageTime(), after + 1.0 / 86400);
        EXPECT_FALSE(fs::exists(ProgramFolder() + "TmpWPImg.BMP"));

        TBitmap32 wallpaper;
        ASSERT_TRUE(ReadWallpaper(wallpaper)) << WallpaperFile();
        const Pixmap pixmap = probe.PixmapProperty("_XROOTPMAP_ID");
        ASSERT_NE(pixmap, Pixmap(None));
        const QImage root = probe.Read(pixmap);
        EXPECT_TRUE(SamePixels(root, wallpaper)) << "run for index " << expectedIndex;
        shown.push_back(root);
    }
    // The second run shows another picture.
    EXPECT_NE(shown[0], shown[1]);
}

// A picture that does not load is not set, and the change says so in one line
// on stderr, naming the file and libjpeg's reason, also when the damage lies in
// rows a centred picture never shows; the same file whole is set without a word.
TEST_F(DaltoCfgTest, ARefusedPictureIsToldInOneLineOnStderr)
{
    using namespace picturefixtures;
    test_support::CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    ASSERT_TRUE(test_support::WriteBytes(ProgramFolder() + "config/Demo.ims",
                                         "<ImageSet Version=\"1\">\n"
                                         "    <ImageRec ImageFileName=\"pictures/Photo.jpg\" />\n"
                                         "</ImageSet>"));
    std::string options = ReadBytes(ProgramFolder() + "config/ImgOpts.xml");
    const size_t style = options.find("AUTO</WallpaperStyle>");
    ASSERT_NE(style, std::string::npos);
    ASSERT_TRUE(test_support::WriteBytes(ProgramFolder() + "config/ImgOpts.xml",
                                         options.replace(style, 4, "CENTER")));
    const std::string picture = ProgramFolder() + "pictures/Photo.jpg";
    // Centred on 320 x 240, rows 120 to 359 of 480 show; the damage lies below.
    const Bytes whole = JpegFile(PhotoPicture(640, 480), JpegKind::Rgb, 90);
    const Bytes damaged = JpegDamagedFrom(whole, 0.97);

    WriteFile(picture, damaged);
    WriteImageState(1);
    TRun run = Run({"-ChangeNow"}, server.DisplayName());
    ASSERT_TRUE(run.finished) << run.errors;
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_FALSE(fs::exists(WallpaperFile()));
    // The next run is still due.
    EXPECT_EQ(StoredImageTime(), 45000.5);
    EXPECT_EQ(test_support::Occurrences(run.errors, "\n"), 1u) << run.errors;
    // The scheme's entry, relative to the program folder, or the whole path.
    EXPECT_NE(run.errors.find("pictures/Photo.jpg\" does not load: Corrupt JPEG data"), std::string::npos)
        << run.errors;

    WriteFile(picture, whole);
    run = Run({"-ChangeNow"}, server.DisplayName());
    ASSERT_TRUE(run.finished) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(fs::exists(WallpaperFile()));
    EXPECT_EQ(run.errors.find("does not load"), std::string::npos) << run.errors;
}

namespace {

// The smallest rectangle holding every pixel of exactly that colour.
QRect BoxOfColour(const TBitmap32& bitmap, QRgb colour)
{
    QRect box;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if ((bitmap.Pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
    return box;
}

::testing::AssertionResult ScaledBy(const QRect& box, const QRect& reference, double scale)
{
    const double width = double(box.width()) / reference.width(), height = double(box.height()) / reference.height();
    if (reference.isEmpty() || std::abs(width - scale) > 0.1 * scale || std::abs(height - scale) > 0.1 * scale)
        return ::testing::AssertionFailure() << box.width() << " x " << box.height() << " against "
                                             << reference.width() << " x " << reference.height() << " at 96 dpi";
    return ::testing::AssertionSuccess();
}

} // namespace

// Qt's scaling (the desktop's Xft.dpi, QT_SCALE_FACTOR, QT_FONT_DPI) counts
// window sizes in logical pixels; the wallpaper still fills the monitors pixel
// for pixel, and its text grows as the desktop's own.
TEST_F(DaltoCfgTest, OnAScaledScreenTheWallpaperFillsTheMonitorsAndItsTextGrowsWithTheDesktops)
{
    test_support::CXvfbServer server("1366x768x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    test_support::CX11Probe probe(server.DisplayName());
    ASSERT_TRUE(probe.IsOpen());
    // A grey picture, with the calendar's and the proverb's pixels in colours of their own.
    QImage grey(64, 48, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    ASSERT_TRUE(grey.save(QString::fromStdString(ProgramFolder() + "grey.bmp"), "BMP"));
    CImageSet scheme;
    scheme.Add(CImageRec(ProgramFolder() + "grey.bmp"));
    ASSERT_TRUE(scheme.SaveToXMLFile(ProgramFolder() + "config/Grey.ims"));
    CImageOptions imageOptions;
    imageOptions.SchemeName = "Grey";
    imageOptions.GlassPaneName.clear();
    imageOptions.WallpaperStyle.value = CWallpaperStyleEx::STRETCH;
    ASSERT_TRUE(imageOptions.SaveToXMLFile(ProgramFolder() + "config/ImgOpts.xml"));
    CCalendarOptions calendar;
    calendar.MonthBkgColor = calendar.TitleBkgColor = 0x00FF00;
    calendar.CalendarEffect.Type = CCalendarEffect::NONE;
    ASSERT_TRUE(calendar.SaveToXMLFile(ProgramFolder() + "config/CldOpts.xml"));
    CProverbOptions proverb;
    proverb.SchemeName = "Default";
    proverb.AntiAlias = false;
    proverb.ShowOrigin = false;
    proverb.ChangeOrder.value = CChangeOrder::SEQUENTIAL;
    proverb.ProverbEffect.Type = CProverbEffect::NONE;
    proverb.TextFont.Color = 0xFF0000;
    ASSERT_TRUE(proverb.SaveToXMLFile(ProgramFolder() + "config/PvbOpts.xml"));
    const QRgb calendarColour = qRgb(0, 255, 0), proverbColour = qRgb(0, 0, 255);

    QRect calendarAt96, proverbAt96;
    for (const TScaledScreen& c : test_support::PlainAndScaledScreens()) {
        SCOPED_TRACE(c.name);
        probe.SetXftDpi(c.xftDpi);
        // Each run starts the schedule afresh: the same proverb every time.
        fs::remove_all(folder.File("config/dalto"));
        const TRun run = Run({"-ChangeNow"}, server.DisplayName(), c.environment);
        ASSERT_TRUE(run.finished) << run.errors;
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        TBitmap32 wallpaper;
        ASSERT_TRUE(ReadWallpaper(wallpaper)) << WallpaperFile();
        EXPECT_EQ(std::to_string(wallpaper.Width()) + " x " + std::to_string(wallpaper.Height()), "1366 x 768");
        EXPECT_TRUE(SamePixels(probe.ReadRoot(), wallpaper));
        const QRect calendarBox = BoxOfColour(wallpaper, calendarColour);
        const QRect proverbBox = BoxOfColour(wallpaper, proverbColour);
        if (c.factor == 1) {
            calendarAt96 = calendarBox;
            proverbAt96 = proverbBox;
        }
        EXPECT_TRUE(ScaledBy(calendarBox, calendarAt96, c.factor)) << "the calendar";
        EXPECT_TRUE(ScaledBy(proverbBox, proverbAt96, c.factor)) << "the proverb";
        // Both in the corners of the whole wallpaper, as at 96 dots per inch.
        EXPECT_EQ(calendarBox.bottomRight(), calendarAt96.bottomRight());
        EXPECT_NEAR(proverbBox.right(), proverbAt96.right(), 4);
    }
}

// Without a session bus in the environment (a plain X session, a cron job),
// libraries would launch one of their own that outlives the run.
TEST_F(DaltoCfgTest, AChangeLeavesNoProcessBehindWithOrWithoutASessionBus)
{
    test_support::CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    test_support::CPrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    for (const std::string& busAddress : {std::string(), bus.Address()}) {
        SCOPED_TRACE(busAddress.empty() ? "without a bus" : "with a bus");
        const std::string marker = test_support::UniqueRunMarker();
        std::vector<std::string> environment = {marker};
        if (!busAddress.empty()) environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress);
        const TRun run = Run({"-ChangeNow"}, server.DisplayName(), environment);
        ASSERT_TRUE(run.finished) << run.errors;
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        const std::vector<std::string> left = test_support::EndProcessesCarrying(marker);
        EXPECT_TRUE(left.empty()) << left.size() << " left, the first: " << left.front();
    }
}

TEST_F(DaltoCfgTest, AnUnknownFirstArgumentIsRefusedWithoutALauncher)
{
    struct TCase {
        std::vector<std::string> arguments;
        bool accepted;
    };
    const std::vector<TCase> cases = {
        {{"-bogus"}, false},
        {{"-changenow"}, false},
        {{"ChangeNow"}, false},
        // Options that Qt takes for itself are still the program's first argument.
        {{"-reverse"}, false},
        {{"-platform", "offscreen"}, false},
        {{"-ChangeNow", "extra"}, true},
    };
    for (const TCase& c : cases) {
        const std::string& first = c.arguments.front();
        fs::remove_all(folder.File("config"));
        const TRun run = Run(c.arguments);
        ASSERT_TRUE(run.finished) << first << ": " << run.errors;
        const std::string box = "Unrecogonized command: '" + first + "'.";
        if (c.accepted) {
            // Without a display no wallpaper is built: the fresh state stays at
            // index 1, and the change that was due is not made.
            EXPECT_EQ(run.exitCode, 1) << first;
            EXPECT_EQ(run.errors, "The wallpaper is not changed: no display is named "
                                  "(DISPLAY and WAYLAND_DISPLAY are not set).\n");
            EXPECT_EQ(StoredImageIndex(), 1) << first;
            EXPECT_FALSE(fs::exists(WallpaperFile())) << first;
        } else {
            EXPECT_EQ(run.exitCode, 2) << first;
            // Without a display the box is printed, once.
            EXPECT_EQ(test_support::Occurrences(run.errors, box), 1u) << first << ": " << run.errors;
            EXPECT_FALSE(StateWritten()) << first;
            EXPECT_FALSE(fs::exists(WallpaperFile())) << first;
        }
    }
}

// On a display the box of an unknown command is a window: its text is on
// stderr at once, the run waits for the box, and ends with 2 once it is closed.
TEST_F(DaltoCfgTest, AnUnknownCommandOnADisplayEndsWithStatus2OnceItsBoxIsClosed)
{
    DALTO_SKIP_UNLESS(test_support::CWindowManagerSession::Available(), "no Xvfb or openbox");
    const std::string xdotool = test_support::CXvfbServer::FindOnPath("xdotool");
    DALTO_SKIP_UNLESS(!xdotool.empty(), "xdotool is not installed");
    test_support::CWindowManagerSession session("640x480x24");
    ASSERT_TRUE(session.Ready());
    const std::string errorFile = folder.File("stderr.txt");
    const auto start = std::chrono::steady_clock::now();
    CProgramRun program(Program(), {"-Foo"}, Environment(session.DisplayName(), folder.File("run")), errorFile);
    ASSERT_TRUE(program.Started());
    const std::string told = "Unrecogonized command: '-Foo'.\n";
    while (ReadBytes(errorFile) != told && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ReadBytes(errorFile), told);
    EXPECT_FALSE(program.WaitForEnd(std::chrono::milliseconds(0))) << "ended before its box was closed";
    // The box, found by its caption, is closed by its button's key.
    CProgramRun close(xdotool, {"search", "--sync", "--onlyvisible", "--name", "^Error$", "windowactivate", "--sync",
                                "key", "Return"},
                      {"DISPLAY=" + session.DisplayName()}, folder.File("xdotool.txt"));
    ASSERT_TRUE(close.WaitForEnd(std::chrono::seconds(20))) << ReadBytes(folder.File("xdotool.txt"));
    const TRun run = Finish(program, errorFile, start);
    ASSERT_TRUE(run.finished) << run.errors;
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors, told);
    EXPECT_FALSE(StateWritten());
}

TEST_F(DaltoCfgTest, ADisplayThatDoesNotAnswerCountsAsNoDisplay)
{
    const std::string display = ":4711";
    if (fs::exists("/tmp/.X11-unix/X4711")) GTEST_SKIP() << "display " << display << " exists";
    struct TCase {
        const char* argument;
        bool accepted;
    };
    for (const TCase& c : std::vector<TCase>{{"-bogus", false}, {"-ChangeNow", true}}) {
        const TRun run = Run({c.argument}, display);
        ASSERT_TRUE(run.finished) << run.errors;
        EXPECT_EQ(run.exitCode, c.accepted ? 1 : 2) << c.argument << ": " << run.errors;
        EXPECT_EQ(run.errors.find("Unrecogonized command: '-bogus'.") != std::string::npos, !c.accepted)
            << run.errors;
        EXPECT_EQ(run.errors.find("The wallpaper is not changed: the display " + display +
                                  " could not be opened.\n") != std::string::npos,
                  c.accepted)
            << run.errors;
        EXPECT_EQ(StateWritten(), c.accepted) << c.argument;
    }
}

TEST_F(DaltoCfgTest, ASecondCommandModeProcessEndsAtOnce)
{
    // As a running launcher holds it.
    const CFileLock lock(LockFile(), CFileLock::EWait::No);
    ASSERT_TRUE(lock.Held());
    for (const std::string argument : {"-ChangeNow", "-bogus"}) {
        const TRun run = Run({argument});
        ASSERT_TRUE(run.finished) << run.errors;
        EXPECT_EQ(run.exitCode, 0) << argument;
        // The lock stays held: a process waiting for it would run into the run
        // limit; this bound only catches a wait of its own, however slow the machine.
        EXPECT_LT(run.duration, kRunLimit / 2) << argument;
        // The lock is tested before the argument is read: no box either, only
        // the one line that names the lock (a sanitizer's report may follow).
        const std::string told = "Another command-mode run of daltocfg in this session holds " + LockFile() +
                                 ": this run ends without doing anything.\n";
        EXPECT_EQ(run.errors.substr(0, told.size()), told) << argument;
        EXPECT_EQ(run.errors.find("Unrecogonized"), std::string::npos) << run.errors;
        EXPECT_FALSE(StateWritten()) << argument;
    }
}

// A run that cannot take the change lock within its wait (another run holds
// it: stopped, or slow), or whose lock file others may change, skips the
// change, says so on stderr, and leaves the schedule and the wallpaper as they
// were.
TEST_F(DaltoCfgTest, AChangeWithoutItsLockIsSkippedAndToldOnStderr)
{
    test_support::CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    const std::string programLock = ProgramFolder() + ".TmpWPImg.BMP.lock";
    const std::string wallpaperLock = folder.File("data/dalto/.Wallpaper.BMP.lock");
    ASSERT_TRUE(fs::create_directories(folder.File("data/dalto")));
    const auto untrusted = [](mode_t mode, uid_t owner) {
        return [mode, owner](const std::string& path) -> std::unique_ptr<CFileLock> {
            EXPECT_TRUE(test_support::WriteBytes(path, ""));
            EXPECT_EQ(::chmod(path.c_str(), mode), 0);
            EXPECT_EQ(::chown(path.c_str(), owner, owner), 0) << "needs to give the file away";
            return nullptr;
        };
    };
    const auto heldByAnotherProcess = [](const std::string& path) {
        return std::make_unique<CFileLock>(path, CFileLock::EWait::No);
    };
    struct TCase {
        const char* name;
        std::string lock;
        std::function<std::unique_ptr<CFileLock>(const std::string&)> make;
        const char* told;
        int exitCode;
    };
    const std::vector<TCase> cases = {
        {"program folder's lock held", programLock, heldByAnotherProcess, "Another wallpaper change has held", 3},
        {"wallpaper's lock held", wallpaperLock, heldByAnotherProcess, "Another wallpaper change has held", 3},
        {"program folder's lock writable by everyone", programLock, untrusted(0666, ::geteuid()),
         "other users may write it", 1},
        {"wallpaper's lock of another user", wallpaperLock, untrusted(0600, 65534), "belongs to another user", 1},
    };
    constexpr int kWaitMs = 400;
    for (const TCase& c : cases) {
        {
            platform::CRegistry registry;
            ASSERT_TRUE(registry.OpenKey(platform::RootKey::HKEY_CURRENT_USER, kStateKey, true));
            registry.WriteInteger("LastChgImgIndex", 3);
            registry.WriteDateTime("LastImgChgDateTime", 45000.5);
        }
        const std::unique_ptr<CFileLock> other = c.make(c.lock);
        if (other) {
            ASSERT_TRUE(other->Held()) << c.name;
        }
        const TRun run = Run({"-ChangeNow"}, server.DisplayName(),
                             {"DALTO_CHANGE_LOCK_WAIT_MS=" + std::to_string(kWaitMs)});
        ASSERT_TRUE(run.finished) << c.name << ": " << run.errors;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_NE(run.errors.find(c.lock), std::string::npos) << c.name << ": " << run.errors;
        EXPECT_NE(run.errors.find(c.told), std::string::npos) << c.name << ": " << run.errors;
        // One line.
        EXPECT_EQ(run.errors.find(". The wallpaper change is skipped.\n"), run.errors.size() - 35)
            << c.name << ": " << run.errors;
        EXPECT_EQ(test_support::Occurrences(run.errors, "\n"), 1u) << c.name << ": " << run.errors;
        if (other) {
            EXPECT_GE(run.duration, std::chrono::milliseconds(kWaitMs)) << c.name;
        }
        EXPECT_EQ(StoredImageIndex(), 3) << c.name;
        EXPECT_EQ(StoredImageTime(), 45000.5) << c.name;
        EXPECT_FALSE(fs::exists(WallpaperFile())) << c.name;
        std::remove(c.lock.c_str());
    }
}

// A data folder that is full (a small tmpfs) or read-only: the change is not
// made, one line says why with the file system's own cause, "Wallpaper.BMP"
// and the schedule stay as they were, and the trace's last line tells the
// status. Once the folder takes files again, the next run shows the picture
// this one should have shown.
TEST_F(DaltoCfgTest, AFullOrReadOnlyDataFolderLeavesTheWallpaperAndTheScheduleAsTheyWere)
{
    DALTO_SKIP_UNLESS(::geteuid() == 0, "needs to mount a small file system");
    test_support::CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    WritePlainChangeOptions({"Sunset.bmp", "Night.pcx", "Tiles.gif", "Aurora.jpg"});
    const std::string dataFolder = folder.File("data/dalto");
    const std::string oldWallpaper = "the wallpaper of yesterday";
    struct TCase {
        const char* name;
        bool used; // a wallpaper from before is on it
        bool readOnly;
        std::string told;
    };
    const std::vector<TCase> cases = {
        {"full", true, false,
         "The wallpaper is not changed: Cannot write " + WallpaperFile() + ": " + std::strerror(ENOSPC) + ".\n"},
        {"read-only", true, true,
         "Cannot open the lock file " + dataFolder + "/.Wallpaper.BMP.lock: " + std::strerror(EROFS) +
             ". The wallpaper change is skipped.\n"},
        {"read-only, never used", false, true,
         "Cannot make the folder " + dataFolder + ": " + std::strerror(EROFS) + ". The wallpaper change is skipped.\n"},
    };
    for (const TCase& c : cases) {
        const test_support::CSmallMount mount(folder.File("data"), "size=64k,mode=0755");
        DALTO_SKIP_UNLESS(mount.Mounted(), "cannot mount a tmpfs");
        if (c.used) {
            ASSERT_TRUE(fs::create_directory(dataFolder));
            ASSERT_TRUE(test_support::WriteBytes(WallpaperFile(), oldWallpaper));
        }
        if (c.readOnly) {
            ASSERT_TRUE(mount.MakeReadOnly()) << c.name;
        }
        WriteImageState(2);
        for (const bool traced : {false, true}) {
            const TRun run = Run({"-ChangeNow"}, server.DisplayName(),
                                 traced ? std::vector<std::string>{"DALTO_TRACE=1"} : std::vector<std::string>{});
            ASSERT_TRUE(run.finished) << c.name << ": " << run.errors;
            EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.errors;
            if (traced) {
                const std::string last = "Exit status 1: not done\n";
                EXPECT_EQ(run.errors.rfind(last), run.errors.size() - last.size()) << c.name << ": " << run.errors;
            } else {
                EXPECT_EQ(run.errors, c.told) << c.name;
            }
        }
        EXPECT_EQ(fs::exists(WallpaperFile()), c.used) << c.name;
        if (c.used) {
            EXPECT_EQ(ReadBytes(WallpaperFile()), oldWallpaper) << c.name;
        }
        EXPECT_EQ(test_support::TemporaryFilesBeside(WallpaperFile()), 0u) << c.name;
        EXPECT_EQ(test_support::TemporaryFilesBeside(ProgramFolder() + "TmpWPImg.BMP"), 0u) << c.name;
        EXPECT_EQ(StoredImageIndex(), 2) << c.name;
        EXPECT_EQ(StoredImageTime(), 45000.5) << c.name;
    }
    const TRun run = Run({"-ChangeNow"}, server.DisplayName());
    ASSERT_TRUE(run.finished) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(StoredImageIndex(), 3);
    EXPECT_TRUE(fs::exists(WallpaperFile()));
}

// A change that is due with no picture to show from the image scheme says why
// in one line and ends with status 1, the schedule as it was; with the
// wallpaper changer off none is due, and the run ends with 0 without a word.
TEST_F(DaltoCfgTest, ADueChangeWithoutAPictureToChooseFromSaysWhyAndEndsWithStatus1)
{
    test_support::CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    const std::string scheme = ProgramFolder() + "config/Test.ims";
    const auto replaceIn = [](const std::string& file, const std::string& what, const std::string& by) {
        std::string text = ReadBytes(file);
        const size_t at = text.find(what);
        ASSERT_NE(at, std::string::npos) << file;
        ASSERT_TRUE(test_support::WriteBytes(file, text.replace(at, what.size(), by)));
    };
    struct TCase {
        const char* name;
        std::function<void()> make;
        int exitCode;
        std::string told;
    };
    const std::vector<TCase> cases = {
        {"scheme missing", [&] { fs::remove(scheme); }, 1,
         "The wallpaper is not changed: the image scheme " + scheme + " does not exist.\n"},
        {"scheme empty", [&] { WriteScheme({}); }, 1,
         "The wallpaper is not changed: the image scheme " + scheme + " holds no picture.\n"},
        {"scheme no XML", [&] { ASSERT_TRUE(test_support::WriteBytes(scheme, "<ImageSet")); }, 1,
         "The wallpaper is not changed: the image scheme " + scheme + " does not load.\n"},
        {"wallpaper changer off",
         [&] {
             replaceIn(ProgramFolder() + "config/DaltoOpts.xml", "</DaltoOptions>",
                       "<EnableWallpaperChanger>False</EnableWallpaperChanger></DaltoOptions>");
         },
         0, ""},
    };
    for (const TCase& c : cases) {
        WritePlainChangeOptions({"Sunset.bmp"});
        c.make();
        WriteImageState(2);
        const TRun run = Run({"-ChangeNow"}, server.DisplayName());
        ASSERT_TRUE(run.finished) << c.name << ": " << run.errors;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.errors;
        EXPECT_EQ(run.errors, c.told) << c.name;
        EXPECT_FALSE(fs::exists(WallpaperFile())) << c.name;
        EXPECT_EQ(StoredImageIndex(), 2) << c.name;
        EXPECT_EQ(StoredImageTime(), 45000.5) << c.name;
    }
}

// Without a display the settings window would never show: the run ends at
// once with one line and status 1.
TEST_F(DaltoCfgTest, TheSettingsWindowWithoutADisplayEndsAtOnceWithStatus1)
{
    const std::string display = ":4711";
    if (fs::exists("/tmp/.X11-unix/X4711")) GTEST_SKIP() << "display " << display << " exists";
    struct TCase {
        std::string display;
        std::string told;
    };
    const std::vector<TCase> cases = {
        {"", "The settings window is not opened: no display is named (DISPLAY and WAYLAND_DISPLAY are not set).\n"},
        {display, "The settings window is not opened: the display " + display + " could not be opened.\n"},
    };
    for (const TCase& c : cases) {
        const TRun run = Run({}, c.display);
        ASSERT_TRUE(run.finished) << c.display << ": " << run.errors;
        EXPECT_EQ(run.exitCode, 1) << c.display;
        EXPECT_EQ(run.errors, c.told);
        EXPECT_LT(run.duration, kRunLimit / 2) << c.display;
    }
}

// A store its user took the read permission from is left as it is: the change
// goes on from a fresh schedule, says so once on stderr, and writes no state.
TEST_F(DaltoCfgTest, AStoreWithoutReadPermissionIsLeftAsItIsAndToldOnce)
{
    constexpr uid_t kUser = 65534;
    DALTO_SKIP_UNLESS(::geteuid() == 0, "needs to become another user");
    const std::string setpriv = test_support::CXvfbServer::FindOnPath("setpriv");
    DALTO_SKIP_UNLESS(!setpriv.empty(), "no setpriv");
    test_support::CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    {
        platform::CRegistry registry;
        ASSERT_TRUE(registry.OpenKey(platform::RootKey::HKEY_CURRENT_USER, kStateKey, true));
        registry.WriteInteger("LastChgImgIndex", 3);
    }
    const std::string store = folder.File("config/dalto/registry/HKEY_CURRENT_USER.reg");
    const std::string stored = ReadBytes(store);
    ASSERT_EQ(::chmod(store.c_str(), 0), 0);
    // The user owns the folders the run writes, as a user owns their home; the
    // program file stays as it is.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0711), 0);
    ASSERT_EQ(::chown(ProgramFolder().c_str(), kUser, kUser), 0);
    for (const char* name : {"config", "data", "run", "tmp", "home"}) {
        ASSERT_EQ(::chown(folder.File(name).c_str(), kUser, kUser), 0);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.File(name)))
            ASSERT_EQ(::lchown(entry.path().c_str(), kUser, kUser), 0) << entry.path();
    }
    struct stat before {};
    ASSERT_EQ(::stat(store.c_str(), &before), 0);

    const std::string errorFile = folder.File("stderr.txt");
    const auto start = std::chrono::steady_clock::now();
    CProgramRun program(setpriv,
                        {"--reuid=" + std::to_string(kUser), "--regid=" + std::to_string(kUser), "--clear-groups",
                         Program(), "-ChangeNow"},
                        Environment(server.DisplayName(), folder.File("run")), errorFile);
    const TRun run = Finish(program, errorFile, start);
    ASSERT_TRUE(run.finished) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(test_support::Occurrences(run.errors, "The wallpaper schedule starts afresh for this run"), 1u)
        << run.errors;
    EXPECT_NE(run.errors.find(store + ": Permission denied"), std::string::npos) << run.errors;
    struct stat after {};
    ASSERT_EQ(::stat(store.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0u);
    EXPECT_EQ(after.st_uid, kUser);
    EXPECT_EQ(ReadBytes(store), stored);
    EXPECT_FALSE(fs::exists(store + ".corrupt"));
    // The change went on.
    struct stat wallpaper {};
    ASSERT_EQ(::stat(WallpaperFile().c_str(), &wallpaper), 0) << run.errors;
    EXPECT_EQ(wallpaper.st_uid, kUser);
}

namespace {

bool NearColour(QRgb shown, TColor32 expected, int tolerance)
{
    return std::abs(qRed(shown) - int((expected >> 16) & 0xFF)) <= tolerance &&
           std::abs(qGreen(shown) - int((expected >> 8) & 0xFF)) <= tolerance &&
           std::abs(qBlue(shown) - int(expected & 0xFF)) <= tolerance;
}

// Whether process pid has path open.
bool HoldsOpen(pid_t pid, const std::string& path)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::error_code linkError;
        if (fs::read_symlink(entry.path(), linkError) == fs::path(path)) return true;
    }
    return false;
}

} // namespace

// Every picture format through a whole run as the log-in starts it, the
// scheme naming the picture relative to the program folder as the installed
// ones do. The picture decoded before the toolkit exists is taken over; a
// metafile, whose player paints with the toolkit, is decoded only once it
// exists.
TEST_F(DaltoCfgTest, EveryPictureFormatBecomesTheWallpaperOfARealChange)
{
    test_support::CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    test_support::CX11Probe probe(server.DisplayName());
    ASSERT_TRUE(probe.IsOpen());
    for (const picturefixtures::FormatFile& format : picturefixtures::RedOverBlueInEveryFormat()) {
        SCOPED_TRACE(format.name);
        picturefixtures::WriteFile(ProgramFolder() + "pictures/" + format.name, format.bytes);
        WritePlainChangeOptions({format.name});
        fs::remove(WallpaperFile());
        const TDateTime before = platform::Now();
        const TRun run = Run({"-ChangeNow"}, server.DisplayName(), {"DALTO_TRACE=1"});
        const TDateTime after = platform::Now();
        ASSERT_TRUE(run.finished) << run.errors;
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_GE(StoredImageTime(), before - 1.0 / 86400);
        EXPECT_LE(StoredImageTime(), after + 1.0 / 86400);
        const bool metafile = format.name.find(".wmf") != std::string::npos ||
                              format.name.find(".emf") != std::string::npos;
        EXPECT_EQ(run.errors.find("Wallpaper build started ahead taken over") != std::string::npos, !metafile)
            << run.errors;
        TBitmap32 wallpaper;
        ASSERT_TRUE(ReadWallpaper(wallpaper)) << run.errors;
        const QImage root = probe.Read(probe.PixmapProperty("_XROOTPMAP_ID"));
        EXPECT_TRUE(SamePixels(root, wallpaper));
        ASSERT_EQ(root.size(), QSize(320, 240));
        EXPECT_TRUE(NearColour(root.pixel(160, 60), picturefixtures::kRed, format.tolerance))
            << std::hex << root.pixel(160, 60);
        EXPECT_TRUE(NearColour(root.pixel(160, 180), picturefixtures::kBlue, format.tolerance))
            << std::hex << root.pixel(160, 180);
    }
}

// A picture of each kind that does not load, named by the scheme relative to
// the program folder, is told in one line on stderr by its whole path and its
// reader's own reason; the build started ahead and the metafile player's
// build on the toolkit's thread tell it alike.
TEST_F(DaltoCfgTest, ARefusedPictureOfEachKindIsToldByItsWholePathAndItsReadersReason)
{
    using namespace picturefixtures;
    test_support::CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    const Bytes bitmap = Bmp24File(BlockPicture(2, 2, 16, {kRed, kGreen, kBlue, kWhite}));
    const struct {
        std::string name;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        {"cut.bmp", Bytes(bitmap.begin(), bitmap.begin() + 1000), "cut short after 1000 of 3126 bytes, in the pixel data"},
        {"bitmap.gif", bitmap, "giflib: Data is not in GIF format"},
        {"header.pcx", Pcx24Header(2, 1), "PCX file ends before its image data."},
        {"polygon.wmf",
         metafile_test::WmfStream().Placeable(0, 0, 32, 32, 96).Add(0x0324, {0x7FFF, 0, 0, 10, 10}).Build(),
         "damaged record 0x0324 at offset 40"},
    };
    const std::string pictures = fs::canonical(ProgramFolder()).string() + "/pictures/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(ProgramFolder() + "pictures/" + c.name, c.bytes);
        WritePlainChangeOptions({c.name});
        const TRun run = Run({"-ChangeNow"}, server.DisplayName());
        ASSERT_TRUE(run.finished) << run.errors;
        EXPECT_FALSE(fs::exists(WallpaperFile()));
        EXPECT_EQ(run.errors, "The picture \"" + pictures + c.name + "\" does not load: " + c.reason + "\n");
    }
}

// The change chooses from the scheme as it is once the change lock is held,
// whatever was read and started before: a scheme of seven pictures at index 2
// is cut to its last two while the run waits for the lock held by another run.
TEST_F(DaltoCfgTest, ASchemeSavedWhileTheRunWaitsForTheLockIsTheOneChosenFrom)
{
    test_support::CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    test_support::CX11Probe probe(server.DisplayName());
    ASSERT_TRUE(probe.IsOpen());
    using namespace picturefixtures;
    const std::vector<TColor32> colours = {kRed, kGreen, kBlue, kYellow, kCyan, kWhite, kGrey};
    std::vector<std::string> pictures;
    for (size_t i = 0; i < colours.size(); ++i) {
        pictures.push_back("f" + std::to_string(i) + ".bmp");
        WriteFile(ProgramFolder() + "pictures/" + pictures.back(), Bmp24File(BlockPicture(1, 1, 8, {colours[i]})));
    }
    WritePlainChangeOptions(pictures);
    WriteImageState(2);
    auto held = std::make_unique<CFileLock>(ProgramFolder() + ".TmpWPImg.BMP.lock", CFileLock::EWait::No);
    ASSERT_TRUE(held->Held());
    const std::string errorFile = folder.File("stderr.txt");
    const auto start = std::chrono::steady_clock::now();
    CProgramRun program(Program(), {"-ChangeNow"},
                        Environment(server.DisplayName(), folder.File("run"), {"DALTO_CHANGE_LOCK_WAIT_MS=30000"}),
                        errorFile);
    ASSERT_TRUE(program.Started());
    while (!HoldsOpen(program.Pid(), ProgramFolder() + ".TmpWPImg.BMP.lock") &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(HoldsOpen(program.Pid(), ProgramFolder() + ".TmpWPImg.BMP.lock")) << "the run never waited";
    WriteScheme({pictures[5], pictures[6]});
    held.reset();
    const TRun run = Finish(program, errorFile, start);
    ASSERT_TRUE(run.finished) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(StoredImageIndex(), 1);
    const QImage root = probe.Read(probe.PixmapProperty("_XROOTPMAP_ID"));
    EXPECT_TRUE(NearColour(root.pixel(160, 120), kGrey, 0)) << std::hex << root.pixel(160, 120);
}

namespace {

int FigureFromEnvironment(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// Counted over a stress run; all but runs are to be zero.
struct TStressFigures {
    int runs = 0, failedRuns = 0, kills = 0, tornFiles = 0, lostUpdates = 0, strayTemporaryFiles = 0;
};

std::ostream& operator<<(std::ostream& out, const TStressFigures& f)
{
    return out << "runs " << f.runs << ", failed runs " << f.failedRuns << ", kills " << f.kills << ", torn files "
               << f.tornFiles << ", lost updates " << f.lostUpdates << ", stray temporary files "
               << f.strayTemporaryFiles;
}

} // namespace

// Runs started from places that do not share a runtime folder (the log-in
// entry, a terminal, cron, ssh), each on a screen of its own size, at the same
// time; then runs killed at random moments. Short here; tests/stress-change.sh
// runs it at full length (DALTO_STRESS_ROUNDS, DALTO_STRESS_KILLS).
TEST_F(DaltoCfgTest, OverlappingAndKilledRunsLeaveWholeFilesAndEveryUpdate)
{
    const int rounds = FigureFromEnvironment("DALTO_STRESS_ROUNDS", 2);
    const int kills = FigureFromEnvironment("DALTO_STRESS_KILLS", 10);
    const std::vector<QSize> sizes = {{400, 300}, {360, 270}, {320, 240}, {420, 315}, {380, 285}, {340, 255}};
    std::vector<std::unique_ptr<test_support::CXvfbServer>> servers;
    for (const QSize& size : sizes) {
        servers.push_back(std::make_unique<test_support::CXvfbServer>(std::to_string(size.width()) + "x" +
                                                                      std::to_string(size.height()) + "x24"));
        DALTO_SKIP_UNLESS(!servers.back()->DisplayName().empty(), "no Xvfb");
    }
    // A long scheme, so that the picture index counts every change without wrapping.
    std::string scheme = "<ImageSet Version=\"1\">";
    const char* pictures[] = {"Aurora.jpg", "Meadow.jpg", "Sunset.bmp", "Night.pcx", "Tiles.gif"};
    for (int i = 0; i < 5000; ++i) scheme += "<ImageRec ImageFileName=\"pictures/" + std::string(pictures[i % 5]) + "\" />";
    ASSERT_TRUE(test_support::WriteBytes(ProgramFolder() + "config/Demo.ims", scheme + "</ImageSet>"));
    // Desktop icon programs other tests may have started are no part of this.
    ASSERT_TRUE(test_support::WriteBytes(ProgramFolder() + "config/DaltoOpts.xml",
                                         "<DaltoOptions Version=\"1\"><HideChangerOnRun>False</HideChangerOnRun>"
                                         "<EnableDesktopOptions>False</EnableDesktopOptions></DaltoOptions>"));

    std::vector<std::string> runtimes;
    for (size_t i = 0; i < sizes.size(); ++i) {
        runtimes.push_back(folder.File("run" + std::to_string(i)));
        fs::create_directory(runtimes.back());
        fs::permissions(runtimes.back(), fs::perms::owner_all);
    }
    const auto start = [&](size_t i) {
        return std::make_unique<CProgramRun>(Program(), std::vector<std::string>{"-ChangeNow"},
                                             Environment(servers[i]->DisplayName(), runtimes[i]),
                                             folder.File("stderr" + std::to_string(i) + ".txt"));
    };
    // A whole file of one of the screen sizes; with pixels, also the very picture
    // the root window of that screen shows.
    const auto wallpaperIsWhole = [&](bool withPixels) {
        TBitmap32 wallpaper;
        if (!ReadWallpaper(wallpaper)) return false;
        const QSize size(wallpaper.Width(), wallpaper.Height());
        const size_t screen = size_t(std::find(sizes.begin(), sizes.end(), size) - sizes.begin());
        std::error_code error;
        if (screen == sizes.size() ||
            fs::file_size(WallpaperFile(), error) != 54u + ((size.width() * 3u + 3u) & ~3u) * size.height())
            return false;
        if (!withPixels) return true;
        test_support::CX11Probe probe(servers[screen]->DisplayName());
        return probe.IsOpen() && bool(SamePixels(probe.Read(probe.PixmapProperty("_XROOTPMAP_ID")), wallpaper));
    };

    const auto phaseStart = std::chrono::steady_clock::now();
    const auto secondsSince = [](std::chrono::steady_clock::time_point from) {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - from).count();
    };
    TStressFigures figures;
    int32_t index = 1;
    auto slowest = std::chrono::milliseconds(0);
    for (int round = 0; round < rounds; ++round) {
        const auto began = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<CProgramRun>> programs;
        for (size_t i = 0; i < sizes.size(); ++i) programs.push_back(start(i));
        int completed = 0;
        for (size_t i = 0; i < programs.size(); ++i) {
            const TRun run = Finish(*programs[i], folder.File("stderr" + std::to_string(i) + ".txt"), began);
            const bool ok = run.finished && run.exitCode == 0 && run.errors.empty();
            completed += ok;
            if (!ok) ADD_FAILURE() << "round " << round << " run " << i << ": " << run.errors;
        }
        slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - began));
        figures.runs += completed;
        figures.failedRuns += int(sizes.size()) - completed;
        const int32_t now = StoredImageIndex();
        figures.lostUpdates += completed - (now - index);
        index = now;
        figures.tornFiles += !wallpaperIsWhole(true);
    }

    std::cout << "[ FIGURES  ] overlapping rounds took " << secondsSince(phaseStart) << " s" << std::endl;
    const auto killStart = std::chrono::steady_clock::now();
    // From the start to a little past the end of one run.
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> moment(0, int(slowest.count() * 12 / 10 / int(sizes.size())));
    // A run that ended before its moment came is no kill: another is started.
    for (int k = 0; figures.kills < kills && k < 3 * kills; ++k) {
        auto program = start(size_t(k) % sizes.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        figures.kills += !program->WaitForEnd(std::chrono::milliseconds(0));
        program->Kill();
        figures.tornFiles += fs::exists(WallpaperFile()) && !wallpaperIsWhole(false);
    }
    figures.tornFiles += fs::exists(folder.File("config/dalto/registry/HKEY_CURRENT_USER.reg.corrupt"));
    std::cout << "[ FIGURES  ] kills took " << secondsSince(killStart) << " s" << std::endl;

    // Once what the killed runs left is stale, the next change clears it: it
    // is made as old as that instead of waiting.
    const std::vector<std::string> written = {ProgramFolder() + "TmpWPImg.BMP", WallpaperFile(),
                                              folder.File("config/dalto/registry/HKEY_CURRENT_USER.reg")};
    for (const std::string& file : written)
        for (const std::string& left : test_support::TemporaryFilesOf(file))
            EXPECT_TRUE(test_support::BackDate(left, platform::CTemporaryFile::kStaleSeconds + 1)) << left;
    auto last = start(0);
    const TRun run = Finish(*last, folder.File("stderr0.txt"), std::chrono::steady_clock::now());
    EXPECT_TRUE(run.finished && run.exitCode == 0) << run.errors;
    for (const std::string& file : written) figures.strayTemporaryFiles += int(test_support::TemporaryFilesBeside(file));

    std::cout << "[ FIGURES  ] " << rounds << " rounds of " << sizes.size() << " overlapping runs, then kills: "
              << figures << std::endl;
    EXPECT_EQ(figures.runs, rounds * int(sizes.size()));
    EXPECT_EQ(figures.kills, kills);
    EXPECT_EQ(figures.failedRuns, 0);
    EXPECT_EQ(figures.tornFiles, 0);
    EXPECT_EQ(figures.lostUpdates, 0);
    EXPECT_EQ(figures.strayTemporaryFiles, 0);
}
