/*
 * Tests CWallpaperUtils inside the fixture's fresh folders, with a recording runner in place of
 * the desktop. SetWallpaperFile copies the picture to the target in the Windows folder, records
 * TileWallpaper and WallpaperStyle under "Control Panel\desktop", and then hands the desktop a
 * "Wallpaper-" copy together with a mode. AUTO is resolved from the share of the screen's area
 * that the picture covers. The failure cases check that nothing failing before the desktop is
 * asked replaces the current file or its style, and that WriteFailure gives the cause. A suite on
 * a scaled Xvfb screen and a suite on the X root window cover the display side.
 */
#include "engine/ActiveDesktopUtils.h"
#include "engine/WallpaperUtils.h"

#include "platform/Registry.h"
#include "platform/TextFile.h"

#include <QGuiApplication>
#include <QScreen>

#include "../support/FileSizeLimit.h"
#include "../support/RecordingRunner.h"
#include "../support/QtApplication.h"
#include "../support/ClearedRootTest.h"
#include "../support/TestFolders.h"
#include "../support/TestPictures.h"
#include "WallpaperUtilsFixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

// Last: Xlib's macros would clash with the headers above.
#include "../support/XvfbTest.h"

using test_support::FolderNames;
using test_support::PatternPicture;
using test_support::ReadBytes;
using test_support::ScopedEnv;
using test_support::TRecordedCommand;
using test_support::WriteBytes;
using wallpaper_test::DesktopValue;

namespace {

// Puts marker values in both entries, so a later failed change that rewrites either one shows up;
// the ASSERT_TRUE returns only from this helper.
void WriteDesktopValues(const std::string& tileWallpaper, const std::string& wallpaperStyle)
{
    platform::CRegistry registry;
    ASSERT_TRUE(registry.OpenKey(platform::RootKey::HKEY_CURRENT_USER, "Control Panel\\desktop", false));
    registry.WriteString("TileWallpaper", tileWallpaper);
    registry.WriteString("WallpaperStyle", wallpaperStyle);
}

// Identifies the file object behind a path, so a test can tell whether the target was left in
// place or replaced by a new copy; yields 0 when stat fails.
ino_t Inode(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class WallpaperUtilsTest : public wallpaper_test::CWallpaperUtilsFixture {
protected:
    // A bitmap file in the program folder.
    std::string Bitmap(const QImage& image, const std::string& name = "TmpWPImg.BMP")
    {
        // Calls without a name reuse TmpWPImg.BMP, so each one overwrites the picture from the
        // call before.
        const std::string file = folder.File("program/" + name);
        EXPECT_TRUE(image.save(QString::fromStdString(file), "BMP"));
        return file;
    }
};

TEST_F(WallpaperUtilsTest, TheWindowsFolderIsTheUsersDataFolder)
{
    // The target lies under XDG_DATA_HOME, which the fixture points at its own "data" folder.
    EXPECT_EQ(utils->TargetPath(), Target());
}

TEST_F(WallpaperUtilsTest, TheStyleIsRecordedAndReachesTheDesktop)
{
    struct TCase {
        int style;
        QSize picture;
        const char* tileWallpaper;
        const char* wallpaperStyle;
        const char* mode;
    };
    // Only TILE records TileWallpaper "1", and only stretch records WallpaperStyle "2"; CENTER and
    // BESTFIT both give "0"/"0" and mode "screen". AUTO against 100 x 100: 70 x 100 covers 70 %
    // and is stretched, 40 % is centred, and 20 % is tiled.
    const std::vector<TCase> cases = {
        {CWallpaperStyleEx::CENTER, {10, 10}, "0", "0", "screen"},
        {CWallpaperStyleEx::BESTFIT, {10, 10}, "0", "0", "screen"},
        {CWallpaperStyleEx::TILE, {10, 10}, "1", "0", "tile"},
        {CWallpaperStyleEx::STRETCH, {10, 10}, "0", "2", "stretch"},
        // AUTO is resolved on the picture against the 100 x 100 screen.
        {CWallpaperStyleEx::AUTO, {70, 100}, "0", "2", "stretch"},
        {CWallpaperStyleEx::AUTO, {40, 100}, "0", "0", "screen"},
        {CWallpaperStyleEx::AUTO, {20, 100}, "1", "0", "tile"},
    };
    // Each picture gets its own pattern, so the byte comparison with the target cannot pass
    // against a copy left by an earlier case.
    int seed = 0;
    for (const TCase& c : cases) {
        const std::string label = std::to_string(c.style) + " " + std::to_string(c.picture.width());
        const std::string file = Bitmap(PatternPicture(c.picture.width(), c.picture.height(), ++seed));
        // Cleared per case, so the single recorded command belongs to this change.
        runner.commands.clear();
        ASSERT_TRUE(utils->SetWallpaperFile(file, CWallpaperStyleEx(c.style))) << label;
        EXPECT_EQ(DesktopValue("TileWallpaper"), c.tileWallpaper) << label;
        EXPECT_EQ(DesktopValue("WallpaperStyle"), c.wallpaperStyle) << label;
        EXPECT_TRUE(ReadBytes(Target()) == ReadBytes(file)) << label;
        // The desktop is shown a copy of the one in the Windows folder, never the caller's file.
        ASSERT_EQ(runner.commands.size(), 1u) << label;
        // Index 1 holds the file handed to the desktop and index 3 the mode.
        const std::vector<std::string>& arguments = runner.commands[0].arguments;
        // rfind with position 0 is a prefix test: the file handed over is a "Wallpaper-" copy in
        // the Windows folder.
        EXPECT_EQ(arguments[1].rfind(WindowsFolder() + "/Wallpaper-", 0), 0u) << arguments[1];
        EXPECT_TRUE(ReadBytes(arguments[1]) == ReadBytes(file)) << label;
        EXPECT_EQ(arguments[3], c.mode) << label;
    }
}

TEST_F(WallpaperUtilsTest, AutoChoosesByTheShareOfTheScreensArea)
{
    struct TCase {
        const char* name;
        QSize picture;
        int expected;
    };
    // Against 10000 screen pixels: 6000 (60 %) already stretches, 5900 and 2600 centre, and 2500
    // (25 %) still tiles, so both bounds are inclusive on the side shown.
    const std::vector<TCase> cases = {
        // 0.6 in single precision lies above the double 0.6.
        {"exactly 60 %", {60, 100}, CWallpaperStyleEx::STRETCH},
        {"59 %", {59, 100}, CWallpaperStyleEx::CENTER},
        {"26 %", {26, 100}, CWallpaperStyleEx::CENTER},
        {"exactly 25 %", {50, 50}, CWallpaperStyleEx::TILE},
        {"larger than the screen", {300, 200}, CWallpaperStyleEx::STRETCH},
        {"one pixel", {1, 1}, CWallpaperStyleEx::TILE},
    };
    for (const TCase& c : cases) {
        CWallpaperStyleEx style(CWallpaperStyleEx::AUTO);
        // The style starts as AUTO and is resolved in place on success.
        ASSERT_TRUE(utils->GetAutoWallpaperStyle(Bitmap(PatternPicture(c.picture.width(), c.picture.height(), 1)), style))
            << c.name;
        EXPECT_EQ(style.value, c.expected) << c.name;
    }
}

// A 320 x 240 X screen that Qt scales by 2, so its logical size is 160 x 120.
class ScaledScreenWallpaperUtilsTest : public WallpaperUtilsTest {
protected:
    // With no Xvfb program, or a server that gives no display name, this returns early and SetUp
    // skips every test. The application is made anew while DISPLAY, QT_QPA_PLATFORM and
    // QT_SCALE_FACTOR are set; they are restored when this function returns.
    static void SetUpTestSuite()
    {
        if (test_support::CXvfbServer::FindProgram().empty()) return;
        server = new test_support::CXvfbServer("320x240x24");
        if (server->DisplayName().empty()) return;
        test_support::ReleaseApplication();
        const ScopedEnv display("DISPLAY", server->DisplayName());
        const ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
        const ScopedEnv scale("QT_SCALE_FACTOR", "2");
        test_support::EnsureApplication<QGuiApplication>();
    }
    static void TearDownTestSuite()
    {
        // The application made on this server is released before the server is deleted.
        test_support::ReleaseApplication();
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        // Skips before the base SetUp, so a skipped test makes no folders.
        DALTO_SKIP_UNLESS(server && !server->DisplayName().empty(), "no Xvfb");
        WallpaperUtilsTest::SetUp();
        // The fixture clears DISPLAY; this member points it at the server for the whole test.
        serverDisplay = std::make_unique<ScopedEnv>("DISPLAY", server->DisplayName());
        // The screen size the platform gives, not the fixture's.
        CWallpaperUtils::ReleaseInstance();
        // A new instance lacks the fixture's PrimaryScreenSize override.
        utils = CWallpaperUtils::GetInstance();
    }

    static inline test_support::CXvfbServer* server = nullptr;
    std::unique_ptr<ScopedEnv> serverDisplay;
};

// AUTO measures the picture against the screen in its own pixels, the pixels
// the wallpaper covers, not in the logical pixels of Qt's scaling.
TEST_F(ScaledScreenWallpaperUtilsTest, AutoMeasuresTheScreenInItsOwnPixels)
{
    // These guards make sure the cases really run on a scaled xcb screen; otherwise they would
    // prove nothing.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2);
    struct TCase {
        QSize picture;
        int expected;
    };
    // Against 160 x 120 the first two would be stretched.
    const std::vector<TCase> cases = {
        {{160, 120}, CWallpaperStyleEx::TILE},
        {{200, 120}, CWallpaperStyleEx::CENTER},
        {{300, 200}, CWallpaperStyleEx::STRETCH},
    };
    // Against 320 x 240 = 76800 pixels: 160 x 120 = 19200 is 25 % and tiles, 200 x 120 = 24000 is
    // 31.25 % and centres, and 300 x 200 = 60000 is 78 % and stretches.
    for (const TCase& c : cases) {
        const std::string label = std::to_string(c.picture.width()) + " x " + std::to_string(c.picture.height());
        const std::string file = Bitmap(PatternPicture(c.picture.width(), c.picture.height(), 1));
        CWallpaperStyleEx style(CWallpaperStyleEx::AUTO);
        ASSERT_TRUE(utils->GetAutoWallpaperStyle(file, style)) << label;
        EXPECT_EQ(style.value, c.expected) << label;
    }
}

TEST_F(WallpaperUtilsTest, AutoRefusesWhatItCannotMeasure)
{
    const QImage picture = PatternPicture(10, 10, 1);
    // A file with a .BMP extension but JPEG content.
    WriteBytes(folder.File("program/jpeg.BMP"), std::string("\xFF\xD8\xFF\xE0", 4) + "not a bitmap");
    struct TCase {
        const char* name;
        std::string file;
        std::function<QSize()> screen;
        bool expected;
    };
    const auto screen = [] { return QSize(100, 100); };
    // A bitmap is accepted under ".bmp" but refused under ".jpg", so the extension counts as well
    // as the content; an empty QSize stands for an unknown screen.
    const std::vector<TCase> cases = {
        {"lower-case extension", Bitmap(picture, "lower.bmp"), screen, true},
        {"a bitmap under another extension", Bitmap(picture, "picture.jpg"), screen, false},
        {"no bitmap inside", folder.File("program/jpeg.BMP"), screen, false},
        {"missing file", folder.File("program/missing.BMP"), screen, false},
        {"no screen", Bitmap(picture, "ok.BMP"), [] { return QSize(); }, false},
    };
    for (const TCase& c : cases) {
        utils->PrimaryScreenSize = c.screen;
        CWallpaperStyleEx style(CWallpaperStyleEx::AUTO);
        EXPECT_EQ(utils->GetAutoWallpaperStyle(c.file, style), c.expected) << c.name;
        // A refusal leaves the style at AUTO.
        if (!c.expected) {
            EXPECT_EQ(style.value, CWallpaperStyleEx::AUTO) << c.name;
        }
    }
}

// Nothing that fails before the desktop is asked may cost the user the current
// wallpaper file or its recorded style.
TEST_F(WallpaperUtilsTest, AFailedCopyOrAnUnresolvedAutoKeepsTheCurrentWallpaper)
{
    const std::string current = Bitmap(PatternPicture(10, 10, 1), "current.BMP");
    // A successful change first, so there is a current target to keep.
    ASSERT_TRUE(utils->SetWallpaperFile(current, CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    // Markers that any rewrite of the entries would replace.
    WriteDesktopValues("kept", "kept");
    WriteBytes(folder.File("program/photo.jpg"), std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg data");
    struct TCase {
        const char* name;
        std::string file;
        int style;
        std::function<QSize()> screen;
        // The write failure told, with the system's cause.
        std::string told;
        // A file size limit during the change, or none.
        rlim_t sizeLimit = 0;
    };
    const auto screen = [] { return QSize(100, 100); };
    const std::string other = Bitmap(PatternPicture(5, 5, 2), "other.BMP");
    const std::string big = Bitmap(PatternPicture(40, 40, 3), "big.BMP");
    const std::string autoFailed = ": it does not load as a bitmap, or the screen size is unknown";
    // Each case fails at a different step: the source is missing (ENOENT), the source is a folder
    // (EISDIR, reported against the target), AUTO cannot be resolved, or a 1000-byte file size
    // limit cuts off the copy of a 40 x 40 bitmap (EFBIG).
    const std::vector<TCase> cases = {
        {"missing file", folder.File("program/missing.BMP"), CWallpaperStyleEx::CENTER, screen,
         "Cannot write " + Target() + ": " + std::strerror(ENOENT)},
        {"a folder", folder.File("program"), CWallpaperStyleEx::TILE, screen,
         "Cannot write " + Target() + ": " + std::strerror(EISDIR)},
        {"AUTO on a picture that is no bitmap", folder.File("program/photo.jpg"), CWallpaperStyleEx::AUTO, screen,
         "The style AUTO cannot be worked out for " + folder.File("program/photo.jpg") + autoFailed},
        {"AUTO without a screen", other, CWallpaperStyleEx::AUTO, [] { return QSize(); },
         "The style AUTO cannot be worked out for " + other + autoFailed},
        {"no room for the whole copy", big, CWallpaperStyleEx::CENTER, screen,
         "Cannot write " + Target() + ": " + std::strerror(EFBIG), 1000},
    };
    for (const TCase& c : cases) {
        utils->PrimaryScreenSize = c.screen;
        runner.commands.clear();
        {
            // The limit lives only for the one call, so the reads and checks after it are not
            // limited.
            std::unique_ptr<test_support::CFileSizeLimit> limit;
            if (c.sizeLimit) limit = std::make_unique<test_support::CFileSizeLimit>(c.sizeLimit);
            EXPECT_FALSE(utils->SetWallpaperFile(c.file, CWallpaperStyleEx(c.style))) << c.name;
        }
        EXPECT_EQ(utils->WriteFailure(), c.told) << c.name;
        // Even a partly written copy must not replace the current target.
        EXPECT_TRUE(ReadBytes(Target()) == ReadBytes(current)) << c.name;
        EXPECT_EQ(DesktopValue("TileWallpaper"), "kept") << c.name;
        EXPECT_EQ(DesktopValue("WallpaperStyle"), "kept") << c.name;
        EXPECT_TRUE(runner.commands.empty()) << c.name;
        // No temporary copy is left behind.
        EXPECT_EQ(FolderNames(WindowsFolder()), (std::vector<std::string>{"Wallpaper-1.BMP", "Wallpaper.BMP"}))
            << c.name;
    }
}

TEST_F(WallpaperUtilsTest, AWindowsFolderThatCannotBeMadeRefusesTheChange)
{
    // A plain file stands where the data folder belongs, so making data/dalto fails with EEXIST.
    WriteBytes(folder.File("data"), "a file where the folder belongs");
    EXPECT_FALSE(utils->SetWallpaperFile(Bitmap(PatternPicture(4, 4, 1)), CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    EXPECT_EQ(utils->WriteFailure(), "Cannot make the folder " + folder.File("data/dalto/") + ": " + std::strerror(EEXIST));
    // The desktop is not asked.
    EXPECT_TRUE(runner.commands.empty());
}

// Only the exact target text skips the copy; another spelling of the same file is copied.
TEST_F(WallpaperUtilsTest, TheTargetItselfIsNotCopiedOntoItself)
{
    const std::string picture = Bitmap(PatternPicture(12, 8, 3));
    ASSERT_TRUE(utils->SetWallpaperFile(picture, CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    const ino_t copied = Inode(Target());

    // The exact target text is passed, so nothing is copied and the inode stays the same; AUTO on
    // 12 x 8 = 96 of 10000 pixels resolves to TILE.
    EXPECT_TRUE(utils->SetWallpaperFile(Target(), CWallpaperStyleEx(CWallpaperStyleEx::AUTO)));
    EXPECT_EQ(Inode(Target()), copied);
    EXPECT_EQ(DesktopValue("TileWallpaper"), "1"); // 96 of 10000 pixels: TILE

    // The doubled slash names the same file but is another text, so a new copy replaces the
    // target.
    EXPECT_TRUE(utils->SetWallpaperFile(WindowsFolder() + "//Wallpaper.BMP", CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    EXPECT_NE(Inode(Target()), copied);
    EXPECT_TRUE(ReadBytes(Target()) == ReadBytes(picture));
}

TEST_F(WallpaperUtilsTest, WithoutDesktopOrDisplayTheChangeFails)
{
    // The runner refuses every command; with DISPLAY cleared by the fixture, nothing else can show
    // the picture.
    runner.Answer = [](const TRecordedCommand&) { return false; };
    EXPECT_FALSE(utils->SetWallpaperFile(Bitmap(PatternPicture(4, 4, 1)), CWallpaperStyleEx(CWallpaperStyleEx::TILE)));
    EXPECT_EQ(runner.commands.size(), 1u);
    // The style is recorded before the desktop is asked.
    EXPECT_EQ(DesktopValue("TileWallpaper"), "1");
    // The active desktop helper has not been created.
    EXPECT_EQ(CActiveDesktopUtils::GetInstance(), nullptr);
}

// A registry that cannot be written means the desktop is not asked at all.
TEST_F(WallpaperUtilsTest, AnUnwritableRegistrySkipsTheDesktop)
{
    // A folder stands where the registry file belongs, so the style cannot be written.
    ASSERT_TRUE(platform::ForceDirectories(folder.File("config/dalto/registry/HKEY_CURRENT_USER.reg"), 0700));
    EXPECT_FALSE(utils->SetWallpaperFile(Bitmap(PatternPicture(4, 4, 1)), CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    EXPECT_TRUE(runner.commands.empty());
    // The copy to the target happened before the registry write failed.
    EXPECT_TRUE(test_support::ReadBytes(Target()).size() > 0);
}

TEST_F(WallpaperUtilsTest, ClearingAsksTheDesktopAndKeepsTheFileAndTheStyle)
{
    const std::string picture = Bitmap(PatternPicture(4, 4, 1));
    ASSERT_TRUE(utils->SetWallpaperFile(picture, CWallpaperStyleEx(CWallpaperStyleEx::STRETCH)));
    runner.commands.clear();
    EXPECT_TRUE(utils->ClearDesktopWallpaper());
    // Clearing asks the desktop for colour mode and nothing else.
    EXPECT_EQ(runner.commands, (std::vector<TRecordedCommand>{{"pcmanfm", {"--wallpaper-mode", "color"}}}));
    // The values recorded by the STRETCH change stay as they were.
    EXPECT_EQ(DesktopValue("TileWallpaper"), "0");
    EXPECT_EQ(DesktopValue("WallpaperStyle"), "2");
    EXPECT_TRUE(ReadBytes(Target()) == ReadBytes(picture));

    runner.Answer = [](const TRecordedCommand&) { return false; };
    // A refused request makes clearing fail.
    EXPECT_FALSE(utils->ClearDesktopWallpaper());
}

// ---- the root window, under a private X server ----

class WallpaperUtilsX11Test : public test_support::TClearedRootTest<WallpaperUtilsTest> {
protected:
    // Compares only the low 24 bits of each pixel, so alpha differences do not count; a size
    // mismatch fails at once.
    bool RootShows(const QImage& picture) const
    {
        const QImage shown = probe->ReadRoot();
        if (shown.size() != picture.size()) return false;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if ((shown.pixel(x, y) & 0xFFFFFF) != (picture.pixel(x, y) & 0xFFFFFF)) return false;
        return true;
    }
};

TEST_F(WallpaperUtilsX11Test, TheRootWindowShowsTheWallpaperWhenTheDesktopRefuses)
{
    runner.Answer = [](const TRecordedCommand&) { return false; };
    const QImage picture = PatternPicture(320, 240, 4);
    // The desktop refuses, but the root window shows the picture, so the change still succeeds.
    EXPECT_TRUE(utils->SetWallpaperFile(Bitmap(picture), CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    EXPECT_EQ(runner.commands.size(), 1u);
    EXPECT_TRUE(RootShows(picture));
    EXPECT_EQ(DesktopValue("WallpaperStyle"), "0");
}

TEST_F(WallpaperUtilsX11Test, TheRootWindowIsNotTouchedWhenTheDesktopAccepts)
{
    EXPECT_TRUE(utils->SetWallpaperFile(Bitmap(PatternPicture(320, 240, 4)), CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    // No root pixmap is set when the desktop accepts.
    EXPECT_EQ(probe->PixmapProperty("_XROOTPMAP_ID"), Pixmap(None));
}

// As the wallpaper composition does it: the same temporary file name, written,
// handed over and deleted for each change.
TEST_F(WallpaperUtilsX11Test, ASecondChangeUnderTheSameFileNameShows)
{
    // With no desktop named, the change goes to the root window.
    const ScopedEnv noDesktop("XDG_CURRENT_DESKTOP", nullptr);
    for (int seed : {1, 2}) {
        const QImage picture = PatternPicture(320, 240, seed * 40);
        const std::string file = Bitmap(picture);
        ASSERT_TRUE(utils->SetWallpaperFile(file, CWallpaperStyleEx(CWallpaperStyleEx::CENTER))) << seed;
        // The file is deleted after each change, so the root must keep what it was given; the
        // second pattern differs, so showing the first again would fail.
        std::remove(file.c_str());
        EXPECT_TRUE(RootShows(picture)) << seed;
    }
}

TEST_F(WallpaperUtilsX11Test, AnUnwritableRegistryLeavesTheChangeToTheRootWindow)
{
    ASSERT_TRUE(platform::ForceDirectories(folder.File("config/dalto/registry/HKEY_CURRENT_USER.reg"), 0700));
    const QImage picture = PatternPicture(320, 240, 9);
    EXPECT_TRUE(utils->SetWallpaperFile(Bitmap(picture), CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    EXPECT_TRUE(runner.commands.empty());
    EXPECT_TRUE(RootShows(picture));
}

TEST_F(WallpaperUtilsX11Test, ClearingWithoutADesktopClearsTheRootWindow)
{
    const ScopedEnv noDesktop("XDG_CURRENT_DESKTOP", nullptr);
    ASSERT_TRUE(utils->SetWallpaperFile(Bitmap(PatternPicture(320, 240, 3)), CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    // Sets a root pixmap first, so clearing has something to remove.
    ASSERT_NE(probe->PixmapProperty("_XROOTPMAP_ID"), Pixmap(None));
    EXPECT_TRUE(utils->ClearDesktopWallpaper());
    // Both root pixmap properties are removed.
    EXPECT_EQ(probe->PixmapProperty("_XROOTPMAP_ID"), Pixmap(None));
    EXPECT_EQ(probe->PixmapProperty("ESETROOT_PMAP_ID"), Pixmap(None));
}

} // namespace
