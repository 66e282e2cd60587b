// A scheduled change's build started ahead of the launcher: the launcher takes
// it over exactly when it chooses the same picture for the same canvas, and
// otherwise shows its own choice as if nothing had been started.
#include "LauncherTestFixture.h"

#include "engine/WallpaperBuild.h"
#include "engine/WallpaperBuildAhead.h"
#include "modules/gr32/Color32.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using launcher_test::CLauncherTest;

namespace {

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255), kYellow = qRgb(255, 255, 0);

class WallpaperBuildAheadTest : public CLauncherTest {
protected:
    // Three uniform pictures, red, green and blue, named by their full paths
    // (or, with relativeNames, relative to the program folder), the first one
    // current and a change due at every run: the next change shows the green one.
    std::unique_ptr<TCommandLauncherForm> LauncherWithPictures(bool relativeNames = false)
    {
        auto launcher = MakeLauncher();
        for (const QRgb colour : {kRed, kGreen, kBlue}) {
            const std::string name = WritePicture(PictureName(colour), Uniform(40, 30, colour));
            launcher->ImageSet.Add(CImageRec(relativeNames ? name : ProgramFolder() + name));
        }
        launcher->ImageOptions.WallpaperStyle.value = CWallpaperStyleEx::STRETCH;
        launcher->ImageOptions.BkgColor = RGBToColor(0, 0, 0);
        WriteState(now - 1, now - 1, 0, 0);
        return launcher;
    }

    static std::string PictureName(QRgb colour) { return std::to_string(colour & 0xFFFFFF) + ".bmp"; }

    std::shared_ptr<CWallpaperBuildAhead> BuildAhead(int screenWidth, int screenHeight)
    {
        auto ahead = std::make_shared<CWallpaperBuildAhead>(Environment(), [=](int& width, int& height) {
            width = screenWidth;
            height = screenHeight;
            return true;
        });
        ahead->MeasureScreen();
        return ahead;
    }

    // A folder holding a picture under the same relative name as the green
    // one, but red.
    std::string FolderWithAnotherGreenName()
    {
        const std::string other = otherFolder.File("");
        EXPECT_EQ(::mkdir((other + PictureFolderName()).c_str(), 0700), 0);
        const std::string name = other + PictureFolderName() + PictureName(kGreen);
        EXPECT_TRUE(Uniform(40, 30, kRed).save(QString::fromStdString(name), "BMP"));
        return other;
    }

    test_support::TempFolder otherFolder;
};

} // namespace

// Once started ahead, the green picture is painted over in yellow: a
// wallpaper that shows green was taken over from the build ahead, one that
// shows yellow was built anew.
TEST_F(WallpaperBuildAheadTest, TheLauncherTakesOverOnlyABuildOfItsOwnPictureCanvasAndPlacement)
{
    struct TCase {
        const char* name;
        std::function<void(TCommandLauncherForm&)> meanwhile;
        int screenWidth, screenHeight;
        QRgb shown;
        bool relativeNames = false;
        // The current folder while the build starts ahead: "other" for
        // FolderWithAnotherGreenName; the program folder without one.
        std::string startFolder;
    };
    const std::vector<TCase> cases = {
        {"the same choice", [](TCommandLauncherForm&) {}, 100, 50, kGreen, false, ""},
        {"another run moved the schedule on", [](TCommandLauncherForm&) { WriteState(0, 0, 1, 0); }, 100, 50, kBlue, false, ""},
        {"the desktop is not the X screen", [](TCommandLauncherForm&) {}, 100, 60, kYellow, false, ""},
        {"another placement",
         [](TCommandLauncherForm& launcher) { launcher.ImageOptions.WallpaperStyle.value = CWallpaperStyleEx::TILE; },
         100, 50, kYellow, false, ""},
        {"another background",
         [](TCommandLauncherForm& launcher) { launcher.ImageOptions.BkgColor = RGBToColor(1, 2, 3); }, 100, 50,
         kYellow, false, ""},
        // Started while another folder was the current one: the same file by another name.
        {"a name relative to the program folder", [](TCommandLauncherForm&) {}, 100, 50, kGreen, true, "/"},
        {"a relative name of another file where it started", [](TCommandLauncherForm&) {}, 100, 50, kYellow, true,
         "other"},
    };
    UseAcceptingDesktop();
    for (const TCase& c : cases) {
        auto launcher = LauncherWithPictures(c.relativeNames);
        const std::shared_ptr<CWallpaperBuildAhead> ahead = BuildAhead(c.screenWidth, c.screenHeight);
        const std::string startFolder = c.startFolder == "other" ? FolderWithAnotherGreenName() : c.startFolder;
        if (!startFolder.empty()) {
            ASSERT_EQ(::chdir(startFolder.c_str()), 0) << c.name;
        }
        ahead->Start(launcher->ImageSet, launcher->ImageOptions);
        ASSERT_EQ(::chdir(ProgramFolder().c_str()), 0);
        WritePicture(PictureName(kGreen), Uniform(40, 30, kYellow));
        c.meanwhile(*launcher);
        launcher->UseWallpaperBuildAhead(ahead);
        launcher->ExecuteCommandList(*Commands({"ChangeNow"}));
        ASSERT_EQ(launcher->WallpaperBitmap.Width(), 100) << c.name;
        EXPECT_EQ(launcher->WallpaperBitmap.Pixel(50, 25), TColor32(c.shown | 0xFF000000u)) << c.name;
        launcher->ImageSet.Clear();
        test_support::RemoveTree(PictureFolder());
        ASSERT_EQ(::mkdir(PictureFolder().c_str(), 0700), 0);
    }
}

// A launcher that builds before the scheme was read finds nothing ahead, and
// nothing is started after it.
TEST_F(WallpaperBuildAheadTest, NothingStartsOnceTheLauncherHasAsked)
{
    UseAcceptingDesktop();
    auto launcher = LauncherWithPictures();
    const std::shared_ptr<CWallpaperBuildAhead> ahead = BuildAhead(100, 50);
    TBitmap32 canvas;
    EXPECT_EQ(ahead->Take("anything.bmp", 100, 50, CWallpaperStyleEx::STRETCH, 0xFF000000u, canvas), nullptr);
    ahead->Start(launcher->ImageSet, launcher->ImageOptions);
    const std::string green = PictureFolder() + PictureName(kGreen);
    EXPECT_EQ(ahead->Take(green, 100, 50, CWallpaperStyleEx::STRETCH, 0xFF000000u, canvas), nullptr);
    EXPECT_TRUE(canvas.Empty());
}
