#include "platform/gui/X11RootWallpaper.h"

#include "../platform/TestFolders.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <QImage>

#include <future>
#include <memory>
#include <string>

// Last: Xlib's macros would clash with the headers above.
#include "X11Probe.h"

using platform::CX11RootWallpaper;
using platform::EWallpaperPlacement;
using platform::PreparedRootPicture;
using platform_test::ScopedEnv;
using wallpaper_test::CX11Probe;
using wallpaper_test::CXvfbServer;

namespace {

QImage Pattern(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 3 + seed) & 0xFF, (y * 7 + seed) & 0xFF, (x ^ y ^ seed) & 0xFF));
    return image;
}

// The picture at the screen's top-left corner, compared without the alpha byte.
bool Shows(const QImage& shown, const QImage& picture)
{
    if (shown.isNull() || shown.width() < picture.width() || shown.height() < picture.height()) return false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) != (picture.pixel(x, y) & 0xFFFFFF)) return false;
    return true;
}

class X11RootPrepareTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!CXvfbServer::FindProgram().empty()) server = new CXvfbServer("320x240x24");
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        if (!server) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_FALSE(server->DisplayName().empty()) << "Xvfb did not start";
        display = std::make_unique<ScopedEnv>("DISPLAY", server->DisplayName());
        probe = std::make_unique<CX11Probe>(server->DisplayName());
        ASSERT_TRUE(probe->IsOpen());
        root = CX11RootWallpaper::Connect();
        ASSERT_TRUE(root);
        ASSERT_TRUE(root->SetPicture(first, EWallpaperPlacement::Center));
        shownBefore = probe->PixmapProperty("_XROOTPMAP_ID");
        ASSERT_NE(shownBefore, Pixmap(None));
    }

    static CXvfbServer* server;
    std::unique_ptr<ScopedEnv> display;
    std::unique_ptr<CX11Probe> probe;
    std::unique_ptr<CX11RootWallpaper> root;
    const QImage first = Pattern(320, 240, 1);
    Pixmap shownBefore = None;
};

CXvfbServer* X11RootPrepareTest::server = nullptr;

TEST_F(X11RootPrepareTest, APreparedPictureShowsOnlyWhenShown)
{
    // The size of the screen: its rows are sent as they are.
    const QImage second = Pattern(320, 240, 2);
    PreparedRootPicture prepared = root->Prepare(second, EWallpaperPlacement::Center);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(probe->PixmapProperty("_XROOTPMAP_ID"), shownBefore);
    EXPECT_TRUE(Shows(probe->ReadRoot(), first));

    ASSERT_TRUE(root->Show(std::move(prepared)));
    const Pixmap shown = probe->PixmapProperty("_XROOTPMAP_ID");
    EXPECT_NE(shown, shownBefore);
    EXPECT_EQ(probe->PixmapProperty("ESETROOT_PMAP_ID"), shown);
    EXPECT_TRUE(Shows(probe->ReadRoot(), second));
    EXPECT_TRUE(Shows(probe->Read(shown), second));
    // The former setter's pixmap is freed as with SetPicture.
    EXPECT_FALSE(probe->DrawableExists(shownBefore));
}

TEST_F(X11RootPrepareTest, ADroppedPictureLeavesTheWallpaperAsItWas)
{
    root->Prepare(Pattern(100, 80, 3), EWallpaperPlacement::Tile).reset();
    EXPECT_EQ(probe->PixmapProperty("_XROOTPMAP_ID"), shownBefore);
    EXPECT_TRUE(probe->DrawableExists(shownBefore));
    EXPECT_TRUE(Shows(probe->ReadRoot(), first));
}

TEST_F(X11RootPrepareTest, APicturePreparedOnAnotherThreadShowsFromThisOne)
{
    const QImage second = Pattern(200, 100, 4);
    std::future<PreparedRootPicture> upload = std::async(std::launch::async, [&] {
        return root->Prepare(second, EWallpaperPlacement::Tile);
    });
    ASSERT_TRUE(root->Show(upload.get()));
    const QImage shown = probe->ReadRoot();
    EXPECT_TRUE(Shows(shown, second));
    EXPECT_TRUE(Shows(shown.copy(200, 100, 120, 100), second.copy(0, 0, 120, 100)));
}

TEST_F(X11RootPrepareTest, NothingToPrepareIsRefused)
{
    EXPECT_FALSE(root->Prepare(QImage(), EWallpaperPlacement::Center));
    EXPECT_FALSE(root->Show(nullptr));
    EXPECT_FALSE(CX11RootWallpaper::Connect(":4093"));
    EXPECT_EQ(probe->PixmapProperty("_XROOTPMAP_ID"), shownBefore);
}

} // namespace
