// CWallpaperUtils::SetWallpaperBitmap: the composed picture written as a bitmap
// file that becomes the wallpaper file, the root window given the pixels in
// memory.
#include "engine/ActiveDesktopUtils.h"
#include "engine/WallpaperUtils.h"
#include "engine/pictures/BmpWriter.h"

#include "platform/Conversions.h"
#include "platform/Registry.h"
#include "platform/TextFile.h"

#include "../support/RecordingRunner.h"
#include "../support/ClearedRootTest.h"
#include "../support/TestFolders.h"
#include "WallpaperUtilsFixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

// Last: Xlib's macros would clash with the headers above.
#include "../support/XvfbTest.h"

using test_support::FolderNames;
using test_support::ReadBytes;
using test_support::ScopedEnv;
using wallpaper_test::DesktopValue;

namespace {

// Every pixel different; the alpha varies too, and no file keeps it.
TBitmap32 Pattern(int width, int height, int seed)
{
    TBitmap32 bitmap;
    bitmap.SetSize(width, height);
    // Red, green and blue each follow x, y and seed differently, so a shifted row or column or a
    // swapped channel changes some pixel. The top byte, (x + y + seed) * 29, is the alpha.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, uint32_t((x + y + seed) * 29) << 24 | uint32_t((x * 3 + seed) & 0xFF) << 16 |
                                      uint32_t((y * 7 + seed) & 0xFF) << 8 | uint32_t((x ^ y ^ seed) & 0xFF));
    return bitmap;
}

class WallpaperBitmapTest : public wallpaper_test::CWallpaperUtilsFixture {
protected:
    // The bytes SaveBitmapToBmpFile writes for the picture.
    std::string BitmapFileOf(const TBitmap32& picture)
    {
        // The reference comes from SaveBitmapToBmpFile itself, so the tests compare bytes with
        // what the writer makes and not with a file built by hand.
        const std::string path = folder.File("reference.bmp");
        std::string reason;
        EXPECT_TRUE(SaveBitmapToBmpFile(picture, path, reason)) << reason;
        return ReadBytes(path);
    }

    // The program writes the picture here first; Target() names the wallpaper file it must become.
    std::string File() const { return folder.File("program/TmpWPImg.BMP"); }
};

TEST_F(WallpaperBitmapTest, TheFileBecomesTheWallpaperFileAndTheDesktopShowsACopyOfIt)
{
    struct TCase {
        int style;
        int width, height;
        const char* tileWallpaper;
        const char* wallpaperStyle;
        const char* mode;
    };
    // tileWallpaper and wallpaperStyle are the values expected in the desktop key; mode is the
    // fourth argument of the single command the runner records.
    const std::vector<TCase> cases = {
        {CWallpaperStyleEx::CENTER, 13, 7, "0", "0", "screen"},
        {CWallpaperStyleEx::TILE, 5, 5, "1", "0", "tile"},
        {CWallpaperStyleEx::STRETCH, 640, 480, "0", "2", "stretch"},
        // AUTO is resolved on the file against the 100 x 100 screen.
        {CWallpaperStyleEx::AUTO, 70, 100, "0", "2", "stretch"},
        {CWallpaperStyleEx::AUTO, 20, 100, "1", "0", "tile"},
    };
    int seed = 0;
    for (const TCase& c : cases) {
        const std::string label = std::to_string(c.style) + " " + std::to_string(c.width);
        const TBitmap32 picture = Pattern(c.width, c.height, ++seed);
        // Clearing the recorded commands makes the count below hold for this call alone.
        runner.commands.clear();
        ASSERT_TRUE(utils->SetWallpaperBitmap(picture, File(), CWallpaperStyleEx(c.style))) << label;
        const std::string expected = BitmapFileOf(picture);
        EXPECT_TRUE(ReadBytes(Target()) == expected) << label;
        // Moved, not copied.
        EXPECT_FALSE(test_support::FileExists(File())) << label;
        EXPECT_EQ(DesktopValue("TileWallpaper"), c.tileWallpaper) << label;
        EXPECT_EQ(DesktopValue("WallpaperStyle"), c.wallpaperStyle) << label;
        ASSERT_EQ(runner.commands.size(), 1u) << label;
        const std::vector<std::string>& arguments = runner.commands[0].arguments;
        // The desktop is handed a copy whose name starts with Wallpaper- in the Windows folder,
        // not the wallpaper file itself; rfind at position 0 checks that prefix.
        EXPECT_EQ(arguments[1].rfind(WindowsFolder() + "/Wallpaper-", 0), 0u) << arguments[1];
        EXPECT_TRUE(ReadBytes(arguments[1]) == expected) << label;
        EXPECT_EQ(arguments[3], c.mode) << label;
        struct stat info {};
        ASSERT_EQ(::stat(Target().c_str(), &info), 0);
        // The wallpaper file ends with permission bits 0644.
        EXPECT_EQ(info.st_mode & 0777, 0644u) << label;
    }
    // Nothing but the wallpaper and the desktop's copy of it is left.
    const std::vector<std::string> names = FolderNames(WindowsFolder());
    // After five changes only two names are left, so earlier copies do not pile up; names[1] is
    // the wallpaper and the other name is the desktop's copy.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1], "Wallpaper.BMP");
}

TEST_F(WallpaperBitmapTest, TheTargetItselfIsWrittenInPlace)
{
    ASSERT_TRUE(utils->SetWallpaperBitmap(Pattern(8, 6, 1), File(), CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    const TBitmap32 picture = Pattern(12, 9, 2);
    runner.commands.clear();
    // Passing the wallpaper file itself as the source still works and still asks the desktop once.
    ASSERT_TRUE(utils->SetWallpaperBitmap(picture, Target(), CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    EXPECT_TRUE(ReadBytes(Target()) == BitmapFileOf(picture));
    EXPECT_EQ(runner.commands.size(), 1u);
}

// Nothing that fails before the desktop is asked may cost the user the current
// wallpaper file or its recorded style; only an unwritable file is an error.
TEST_F(WallpaperBitmapTest, FailuresKeepTheCurrentWallpaper)
{
    // A first successful change gives a current wallpaper to protect.
    const TBitmap32 current = Pattern(10, 10, 1);
    ASSERT_TRUE(utils->SetWallpaperBitmap(current, File(), CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    const std::string currentBytes = ReadBytes(Target());
    const TBitmap32 picture = Pattern(6, 4, 2);

    // A folder in the way of the file.
    ASSERT_EQ(::mkdir(folder.File("program/blocked.BMP").c_str(), 0700), 0);
    runner.commands.clear();
    // A folder standing where the file goes throws platform::Error, the one failure here that
    // throws instead of returning false.
    EXPECT_THROW(utils->SetWallpaperBitmap(picture, folder.File("program/blocked.BMP"),
                                           CWallpaperStyleEx(CWallpaperStyleEx::TILE)),
                 platform::Error);
    EXPECT_TRUE(ReadBytes(Target()) == currentBytes);
    // The style stays at CENTER's "0", though TILE was asked for.
    EXPECT_EQ(DesktopValue("TileWallpaper"), "0");
    EXPECT_TRUE(runner.commands.empty());

    // AUTO without a screen to measure against.
    utils->PrimaryScreenSize = [] { return QSize(); };
    // The bitmap file is still written, but the wallpaper, the commands and the Windows folder
    // stay as they were after the first change.
    EXPECT_FALSE(utils->SetWallpaperBitmap(picture, File(), CWallpaperStyleEx(CWallpaperStyleEx::AUTO)));
    EXPECT_TRUE(ReadBytes(File()) == BitmapFileOf(picture));
    EXPECT_TRUE(ReadBytes(Target()) == currentBytes);
    EXPECT_TRUE(runner.commands.empty());
    EXPECT_EQ(FolderNames(WindowsFolder()), (std::vector<std::string>{"Wallpaper-1.BMP", "Wallpaper.BMP"}));
}

TEST_F(WallpaperBitmapTest, AWindowsFolderThatCannotBeMadeRefusesTheChangeButTheFileIsWritten)
{
    // A plain file stands at the data path, so the Windows folder cannot be made below it.
    test_support::WriteBytes(folder.File("data"), "a file where the folder belongs");
    const TBitmap32 picture = Pattern(9, 3, 1);
    EXPECT_FALSE(utils->SetWallpaperBitmap(picture, File(), CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    EXPECT_TRUE(ReadBytes(File()) == BitmapFileOf(picture));
    EXPECT_TRUE(runner.commands.empty());
}

// Gives 0 when stat fails, so a missing file compares as inode 0.
ino_t Inode(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Renaming such a file would move more than the bitmap: it is copied, and stays.
TEST_F(WallpaperBitmapTest, ALinkInPlaceOfTheFileIsNeverWrittenThrough)
{
    ASSERT_EQ(::mkdir(folder.File("elsewhere").c_str(), 0700), 0);
    const std::string outside = folder.File("elsewhere/picture.BMP");
    // Runs once with the link dangling and once with it pointing at a file that must stay
    // untouched.
    for (const bool targetExists : {false, true}) {
        if (targetExists) test_support::WriteBytes(outside, "kept");
        // File() becomes a symbolic link to a path outside the program folder.
        ASSERT_EQ(::symlink(outside.c_str(), File().c_str()), 0);
        EXPECT_THROW(utils->SetWallpaperBitmap(Pattern(7, 5, 1), File(), CWallpaperStyleEx(CWallpaperStyleEx::CENTER)),
                     platform::Error);
        // Neither the link's target nor the wallpaper file is created or changed.
        EXPECT_EQ(test_support::FileExists(outside), targetExists);
        EXPECT_EQ(ReadBytes(outside), targetExists ? "kept" : "");
        EXPECT_FALSE(test_support::FileExists(Target()));
        // The link is removed so that the next pass can make it again.
        ASSERT_EQ(::unlink(File().c_str()), 0);
    }
}

TEST_F(WallpaperBitmapTest, AFileThatIsNotOursAloneIsCopied)
{
    ASSERT_EQ(::mkdir(folder.File("elsewhere").c_str(), 0700), 0);

    const std::string otherName = folder.File("elsewhere/other.BMP");
    test_support::WriteBytes(File(), "");
    // A hard link gives the file a second name, so the program no longer owns it alone.
    ASSERT_EQ(::link(File().c_str(), otherName.c_str()), 0);
    const TBitmap32 twoNames = Pattern(6, 6, 2);
    ASSERT_TRUE(utils->SetWallpaperBitmap(twoNames, File(), CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    EXPECT_TRUE(ReadBytes(Target()) == BitmapFileOf(twoNames));
    // Different inodes show that the wallpaper is a copy and not the shared file.
    EXPECT_NE(Inode(Target()), Inode(otherName));
    EXPECT_TRUE(ReadBytes(File()) == BitmapFileOf(twoNames));
}

TEST_F(WallpaperBitmapTest, AFileOnAnotherFileSystemIsCopied)
{
    struct stat shm {}, here {};
    // /dev/shm serves as a second file system only when its device number differs from the
    // temporary folder's.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(folder.Path().c_str(), &here) != 0 || shm.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system at hand";
    std::unique_ptr<test_support::TempFolder> other;
    {
        // TMPDIR points at /dev/shm only while the second temporary folder is made.
        const ScopedEnv onShm("TMPDIR", "/dev/shm");
        other = std::make_unique<test_support::TempFolder>();
    }
    const std::string file = other->File("TmpWPImg.BMP");
    const TBitmap32 picture = Pattern(9, 4, 3);
    ASSERT_TRUE(utils->SetWallpaperBitmap(picture, file, CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    EXPECT_TRUE(ReadBytes(Target()) == BitmapFileOf(picture));
    // The source stays in place, because a file on another file system is copied rather than
    // moved.
    EXPECT_TRUE(ReadBytes(file) == BitmapFileOf(picture));
}

// The store is replaced by a new file at every save.
TEST_F(WallpaperBitmapTest, AStyleTheRegistryHoldsAlreadyIsNotWrittenAgain)
{
    const std::string store = folder.File("config/dalto/registry/HKEY_CURRENT_USER.reg");
    const TBitmap32 picture = Pattern(4, 4, 1);
    ASSERT_TRUE(utils->SetWallpaperBitmap(picture, File(), CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    // The store's inode shows whether it was saved again, since each save replaces the file.
    const ino_t saved = Inode(store);
    ASSERT_NE(saved, 0u);
    // The store keeps its inode, so BESTFIT left the registry unsaved, while the desktop was still
    // asked.
    ASSERT_TRUE(utils->SetWallpaperBitmap(picture, File(), CWallpaperStyleEx(CWallpaperStyleEx::BESTFIT)));
    EXPECT_EQ(Inode(store), saved);
    EXPECT_EQ(runner.commands.size(), 2u);

    ASSERT_TRUE(utils->SetWallpaperBitmap(picture, File(), CWallpaperStyleEx(CWallpaperStyleEx::TILE)));
    EXPECT_NE(Inode(store), saved);
    EXPECT_EQ(DesktopValue("TileWallpaper"), "1");

    // A value of another type is replaced by the text.
    {
        platform::CRegistry registry;
        ASSERT_TRUE(registry.OpenKey(platform::RootKey::HKEY_CURRENT_USER, "Control Panel\\desktop", false));
        // Rewriting the value as an integer means the next TILE change finds a value of another
        // type.
        registry.WriteInteger("TileWallpaper", 1);
    }
    ASSERT_TRUE(utils->SetWallpaperBitmap(picture, File(), CWallpaperStyleEx(CWallpaperStyleEx::TILE)));
    // After that change the value reads back as the text "1".
    EXPECT_EQ(DesktopValue("TileWallpaper"), "1");
}

// ---- the root window, under a private X server ----

class WallpaperBitmapX11Test : public test_support::TClearedRootTest<WallpaperBitmapTest> {
protected:
    // Where the root window differs from expected(x, y) (0xRRGGBB), empty where it does not.
    std::string RootDifference(const std::function<uint32_t(int x, int y)>& expected) const
    {
        // The private server's root window is 320 x 240, and any other size fails at once.
        const QImage shown = probe->ReadRoot();
        if (shown.size() != QSize(320, 240)) return "wrong size";
        // Only the low 24 bits are compared, so alpha plays no part; the first differing pixel is
        // named.
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                if ((shown.pixel(x, y) & 0xFFFFFF) != (expected(x, y) & 0xFFFFFF))
                    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return std::string();
    }

    // No desktop of ours: the root window shows the wallpaper.
    ScopedEnv noDesktop{"XDG_CURRENT_DESKTOP", nullptr};
};

TEST_F(WallpaperBitmapX11Test, TheRootWindowShowsThePixelsWithoutTheirAlpha)
{
    struct TCase {
        const char* name;
        TBitmap32 picture;
        int style;
        std::function<uint32_t(const TBitmap32& picture, int x, int y)> expected;
    };
    const std::vector<TCase> cases = {
        {"the screen's size", Pattern(320, 240, 1), CWallpaperStyleEx::CENTER,
         [](const TBitmap32& p, int x, int y) { return p.Pixel(x, y); }},
        {"centred on black", Pattern(100, 60, 2), CWallpaperStyleEx::CENTER,
         [](const TBitmap32& p, int x, int y) {
             // A 100 x 60 picture centred on 320 x 240 starts at (110, 90), from (320 - 100) / 2
             // and (240 - 60) / 2, and black fills the rest.
             return x >= 110 && x < 210 && y >= 90 && y < 150 ? p.Pixel(x - 110, y - 90) : 0u;
         }},
        {"tiled", Pattern(64, 48, 3), CWallpaperStyleEx::TILE,
         [](const TBitmap32& p, int x, int y) { return p.Pixel(x % 64, y % 48); }},
        // AUTO learns its placement from the file only: shown as before, after it.
        {"AUTO, the screen's size", Pattern(320, 240, 4), CWallpaperStyleEx::AUTO,
         [](const TBitmap32& p, int x, int y) { return p.Pixel(x, y); }},
    };
    // The screen size given to AUTO matches the X server's root window.
    utils->PrimaryScreenSize = [] { return QSize(320, 240); };
    for (const TCase& c : cases) {
        ASSERT_TRUE(utils->SetWallpaperBitmap(c.picture, File(), CWallpaperStyleEx(c.style))) << c.name;
        EXPECT_EQ(RootDifference([&](int x, int y) { return c.expected(c.picture, x, y); }), "") << c.name;
        EXPECT_TRUE(ReadBytes(Target()) == BitmapFileOf(c.picture)) << c.name;
    }
    // With no desktop named, no command is recorded for any case.
    EXPECT_TRUE(runner.commands.empty());
}

// A picture already on its way to the X server goes no further.
TEST_F(WallpaperBitmapX11Test, AFailedChangeLeavesTheRootWindowAsItWas)
{
    const TBitmap32 current = Pattern(320, 240, 5);
    ASSERT_TRUE(utils->SetWallpaperBitmap(current, File(), CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    // _XROOTPMAP_ID names the pixmap the root window shows, and it must be the same after each
    // failure below.
    const Pixmap shown = probe->PixmapProperty("_XROOTPMAP_ID");
    ASSERT_NE(shown, Pixmap(None));

    ASSERT_EQ(::mkdir(folder.File("program/blocked.BMP").c_str(), 0700), 0);
    EXPECT_THROW(utils->SetWallpaperBitmap(Pattern(320, 240, 6), folder.File("program/blocked.BMP"),
                                           CWallpaperStyleEx(CWallpaperStyleEx::CENTER)),
                 platform::Error);
    EXPECT_EQ(probe->PixmapProperty("_XROOTPMAP_ID"), shown);

    // A picture still being drawn whose last rows never come (a picture that
    // fails after its header): its first rows went out, but it is shown nowhere.
    const platform::TRowsReady halfDrawn = [](int rows) { return rows <= 120; };
    EXPECT_FALSE(utils->SetWallpaperBitmap(Pattern(320, 240, 8), File(), CWallpaperStyleEx(CWallpaperStyleEx::CENTER),
                                           halfDrawn));
    EXPECT_EQ(probe->PixmapProperty("_XROOTPMAP_ID"), shown);
    // The wallpaper file keeps the current picture, and the file that was being written is gone.
    EXPECT_TRUE(ReadBytes(Target()) == BitmapFileOf(current));
    EXPECT_FALSE(test_support::FileExists(File()));

    // A Windows folder that cannot be made.
    test_support::WriteBytes(folder.File("not-a-folder"), "x");
    const ScopedEnv blockedData("XDG_DATA_HOME", folder.File("not-a-folder"));
    // The singletons are rebuilt so that they pick up the changed XDG_DATA_HOME.
    ResetSingletons();
    utils = CWallpaperUtils::GetInstance();
    EXPECT_FALSE(utils->SetWallpaperBitmap(Pattern(320, 240, 7), File(), CWallpaperStyleEx(CWallpaperStyleEx::CENTER)));
    EXPECT_EQ(probe->PixmapProperty("_XROOTPMAP_ID"), shown);
    EXPECT_EQ(RootDifference([&](int x, int y) { return current.Pixel(x, y); }), "");
    // The pixmap that was shown still exists on the server, so the root window is not left naming
    // a freed pixmap.
    EXPECT_TRUE(probe->DrawableExists(shown));
}

} // namespace
