/*
 * Tests showing a root-window wallpaper in two steps on an Xvfb screen: Prepare builds a picture
 * without touching the screen, and Show puts it up. Setup connects, shows a first pattern centred
 * and records the pixmap named by _XROOTPMAP_ID as the starting state. The tests check that a
 * prepared picture stays unseen until shown, that Show updates both root pixmap properties and
 * frees the earlier pixmap, that a dropped preparation changes nothing, that preparing on another
 * thread works, and that empty input is refused.
 */
#include "platform/gui/X11RootWallpaper.h"

#include "../support/TestPictures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <future>
#include <memory>
#include <string>

// Last: Xlib's macros would clash with the headers above.
#include "../support/XvfbTest.h"

using platform::CX11RootWallpaper;
using platform::EWallpaperPlacement;
using platform::PreparedRootPicture;
using test_support::PatternPicture;

namespace {

// The picture at the screen's top-left corner, compared without the alpha byte.
bool Shows(const QImage& shown, const QImage& picture)
{
    // Compares only the top-left area the size of the picture; masking with 0xFFFFFF ignores the
    // alpha byte. A null or smaller image never matches.
    if (shown.isNull() || shown.width() < picture.width() || shown.height() < picture.height()) return false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) != (picture.pixel(x, y) & 0xFFFFFF)) return false;
    return true;
}

class X11RootPrepareTest : public test_support::TXvfbTest<> {
protected:
    void SetUp() override
    {
        TXvfbTest::SetUp();
        // When the base setup did not get ready, nothing below may use the probe or the display.
        if (!Ready()) return;
        root = CX11RootWallpaper::Connect();
        ASSERT_TRUE(root);
        ASSERT_TRUE(root->SetPicture(first, EWallpaperPlacement::Center));
        // Recorded so each test can tell whether the wallpaper changed.
        shownBefore = probe->PixmapProperty("_XROOTPMAP_ID");
        ASSERT_NE(shownBefore, Pixmap(None));
    }

    std::unique_ptr<CX11RootWallpaper> root;
    const QImage first = PatternPicture(320, 240, 1);
    Pixmap shownBefore = None;
};

TEST_F(X11RootPrepareTest, APreparedPictureShowsOnlyWhenShown)
{
    // The size of the screen: its rows are sent as they are.
    const QImage second = PatternPicture(320, 240, 2);
    // Until Show, the property and the screen must still hold the first picture.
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
    // reset() drops the preparation without showing it; the earlier pixmap must survive.
    root->Prepare(PatternPicture(100, 80, 3), EWallpaperPlacement::Tile).reset();
    EXPECT_EQ(probe->PixmapProperty("_XROOTPMAP_ID"), shownBefore);
    EXPECT_TRUE(probe->DrawableExists(shownBefore));
    EXPECT_TRUE(Shows(probe->ReadRoot(), first));
}

TEST_F(X11RootPrepareTest, APicturePreparedOnAnotherThreadShowsFromThisOne)
{
    const QImage second = PatternPicture(200, 100, 4);
    // Prepare runs on a worker thread; upload.get() waits for it, and Show then runs on the test
    // thread.
    std::future<PreparedRootPicture> upload = std::async(std::launch::async, [&] {
        return root->Prepare(second, EWallpaperPlacement::Tile);
    });
    ASSERT_TRUE(root->Show(upload.get()));
    const QImage shown = probe->ReadRoot();
    EXPECT_TRUE(Shows(shown, second));
    // Tiling repeats the 200x100 picture, so on the 320x240 screen the area at (200, 100), 120x100
    // in size, repeats the picture's own area at (0, 0): columns 200..319 map to 0..119 and rows
    // 100..199 map to 0..99.
    EXPECT_TRUE(Shows(shown.copy(200, 100, 120, 100), second.copy(0, 0, 120, 100)));
}

TEST_F(X11RootPrepareTest, NothingToPrepareIsRefused)
{
    EXPECT_FALSE(root->Prepare(QImage(), EWallpaperPlacement::Center));
    EXPECT_FALSE(root->Show(nullptr));
    // Connect yields null when it cannot open the named display.
    EXPECT_FALSE(CX11RootWallpaper::Connect(":4093"));
    // None of the refused calls may have replaced the wallpaper.
    EXPECT_EQ(probe->PixmapProperty("_XROOTPMAP_ID"), shownBefore);
}

} // namespace
