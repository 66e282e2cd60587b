/*
 * Exercises CScrKernel against real picture files written into a temporary program folder. It
 * covers choosing the next picture by change order, drawing a picture into a frame by wallpaper
 * style, choosing transitions from the switch string, revealing pictures on a CScrBackBuffer, and
 * reading option and scheme files. Each kernel gets a CFixedRandom environment, so seeding and
 * random numbers are predictable and waits return at once. Test pictures are told apart by colour:
 * picture i is written in PictureColour(i), and sampling a pixel recovers i. A stop flag that is
 * already set is expected to leave the frame or screen untouched.
 */
#include "saver/ScrKernel.h"

#include "model/ChangeOrder.h"
#include "model/TimeUnit.h"
#include "model/WallpaperStyleEx.h"
#include "platform/Color.h"
#include "saver/ScrBackBuffer.h"
#include "saver/ScrPreviewImage.h"

#include "../pictures/PictureFixtures.h"
#include "../support/QtApplication.h"
#include "../support/ShellTestDoubles.h"
#include "SaverTestSupport.h"

#include <QApplication>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using saver_test::CProgramFolder;
using saver_test::PictureColour;
using saver_test::SameColour;

namespace {

// Fifteen '0' switches; the transition test expects ChooseTransition to give -1 for it, so tests
// use it where they want no transition chosen.
const std::string kNoTransition(15, '0');
// The stop flag of a worker that is never asked to stop.
const std::atomic<bool> kGoOn{false};

// A random source that hands out the given numbers in turn, and counts seeds.
class CFixedRandom {
public:
    explicit CFixedRandom(std::vector<int> numbers) : m_numbers(std::move(numbers)) {}

    // Starts from the system environment and replaces only seeding, random numbers and waiting.
    // The lambdas capture this, so the CFixedRandom must outlive every kernel built from its
    // environment, which is why the fixture keeps it in `random`.
    TScrKernelEnvironment Environment()
    {
        TScrKernelEnvironment environment = TScrKernelEnvironment::System();
        environment.SeedRandom = [this] { ++seeds; };
        environment.Random = [this] {
            // Numbers cycle: with {5, 6, 7} the fourth call returns 5 again, and an empty list
            // yields 0 on every call.
            const int number = m_numbers.empty() ? 0 : m_numbers[m_next % m_numbers.size()];
            ++m_next;
            return number;
        };
        // Any wait the kernel asks for returns at once, whatever its length or stop flag.
        environment.Wait = [](int, const std::atomic<bool>&) {};
        return environment;
    }

    // The sequence test expects this to be one more than the number of LoadNextImage calls made.
    int seeds = 0;

private:
    std::vector<int> m_numbers;
    // Counts every draw, even with an empty list; it is reduced modulo the list size only when a
    // number is read.
    size_t m_next = 0;
};

class ScrKernelTest : public ::testing::Test {
protected:
    // Makes sure a QApplication exists once for the whole suite before any test uses Qt images.
    static void SetUpTestSuite() { test_support::EnsureApplication<QApplication>(); }

    // A kernel on the program folder whose scheme holds `count` pictures of the
    // test colours (those listed in `missing` are not written).
    std::unique_ptr<CScrKernel> KernelWithPictures(int count, int order, std::vector<int> randomNumbers = {},
                                                    const std::vector<int>& missing = {})
    {
        // Replacing `random` destroys the previous CFixedRandom, so a kernel from an earlier call
        // must not be used after the next call.
        random = std::make_unique<CFixedRandom>(std::move(randomNumbers));
        auto kernel = std::make_unique<CScrKernel>(locations, random->Environment());
        // Each kernel gets its own scheme number, so its file names never collide with pictures
        // written for an earlier kernel in the same folder.
        const int scheme = ++m_schemes;
        for (int i = 0; i < count; ++i) {
            const std::string name = "scheme" + std::to_string(scheme) + "-" + std::to_string(i) + ".bmp";
            // A missing index is still added to the image set with its path, so the kernel meets a
            // record whose file does not exist.
            if (std::find(missing.begin(), missing.end(), i) == missing.end())
                folder.WritePicture(name, PictureColour(i));
            kernel->ImageSet.Add(CImageRec(folder.Path() + name));
        }
        kernel->ImageOptions.ChangeOrder.value = order;
        // Stretch fills the whole frame, so the centre pixel that ShownPicture samples carries the
        // picture's colour.
        kernel->ImageOptions.WallpaperStyle.value = CWallpaperStyleEx::STRETCH;
        // LoadNextImage is checked through Frame, so the frame gets a fixed size here.
        kernel->Frame = QImage(64, 48, QImage::Format_RGB32);
        return kernel;
    }

    // The picture the frame shows, by its colour; -1 for none of them.
    static int ShownPicture(const CScrKernel& kernel)
    {
        // Only the first six test colours are checked, so a picture with index six or more reads
        // as -1.
        for (int i = 0; i < 6; ++i)
            if (SameColour(kernel.Frame.pixel(kernel.Frame.width() / 2, kernel.Frame.height() / 2), PictureColour(i)))
                return i;
        return -1;
    }

    // The picture saved as a bitmap file of the program folder, for DrawImageByStyle.
    std::string PictureFile(const QImage& picture)
    {
        // The counter gives every saved picture a new name within one test.
        const std::string path = folder.Path() + "placed" + std::to_string(++m_pictures) + ".bmp";
        EXPECT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
        return path;
    }

    CProgramFolder folder;
    // Locations come from the program file inside the temporary folder, where the tests below also
    // put option files, schemes, relative pictures and the settings program.
    CPrjEnv locations{folder.ProgramFile()};
    std::unique_ptr<CFixedRandom> random;

private:
    int m_schemes = 0;
    int m_pictures = 0;
};

struct TSequenceCase {
    const char* what;
    int count;
    int order;
    // Numbers handed to CFixedRandom in turn.
    std::vector<int> random;
    // Indices whose files are not written.
    std::vector<int> missing;
    std::vector<int> shown; // the picture of each call in turn
};

} // namespace

TEST_F(ScrKernelTest, ChoosesPicturesByTheNextIndexRuleFromAFreshStart)
{
    // From a fresh start the index is 0, so the first call already moves on. For five at random
    // the next index is (b + 1 + r mod 3) mod 5: 0 with r 0 gives 1, 1 with r 2 gives 4, 4 with r
    // 1 gives 6 mod 5 = 1, and 1 with r 4 gives 3. With picture 1 missing in order, 0 moves past 1
    // to 2, then 0, then to 2 again.
    const std::vector<TSequenceCase> cases = {
        {"one picture", 1, CChangeOrder::SEQUENTIAL, {}, {}, {0, 0, 0}},
        {"two pictures, picture 1 first", 2, CChangeOrder::RANDOM, {7}, {}, {1, 0, 1}},
        {"three in order", 3, CChangeOrder::SEQUENTIAL, {}, {}, {1, 2, 0, 1}},
        {"three at random move on by one", 3, CChangeOrder::RANDOM, {5, 6, 7}, {}, {1, 2, 0, 1}},
        // b + 1 + r mod 3: never the current picture nor the one before it.
        {"five at random", 5, CChangeOrder::RANDOM, {0, 2, 1, 4}, {}, {1, 4, 1, 3}},
        {"a missing file is passed over", 3, CChangeOrder::SEQUENTIAL, {}, {1}, {2, 0, 2}},
    };
    for (const TSequenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto kernel = KernelWithPictures(c.count, c.order, c.random, c.missing);
        for (const int expected : c.shown) {
            // ASSERT ends the case at the first failed load, since later checks would only see the
            // previous picture.
            ASSERT_TRUE(kernel->LoadNextImage(kGoOn));
            EXPECT_EQ(kernel->ImageIndex, expected);
            EXPECT_EQ(ShownPicture(*kernel), expected);
        }
        // Seeded before every choice.
        EXPECT_EQ(random->seeds, 1 + int(c.shown.size()));
    }
}

TEST_F(ScrKernelTest, GivesUpAfterThreeTriesPerPicture)
{
    const auto kernel = KernelWithPictures(3, CChangeOrder::SEQUENTIAL, {}, {0, 1, 2});
    // Filled black first, so an untouched frame can be recognised after the failed load.
    kernel->Frame.fill(Qt::black);
    EXPECT_FALSE(kernel->LoadNextImage(kGoOn));
    // Nine tries from index 0 end where they began.
    EXPECT_EQ(kernel->ImageIndex, 0);
    EXPECT_TRUE(SameColour(kernel->Frame.pixel(0, 0), Qt::black));

    // An empty image set also reports failure.
    const auto empty = KernelWithPictures(0, CChangeOrder::SEQUENTIAL);
    EXPECT_FALSE(empty->LoadNextImage(kGoOn));
}

TEST_F(ScrKernelTest, TriesAStoredPathUnderTheProgramFolder)
{
    const auto kernel = KernelWithPictures(0, CChangeOrder::SEQUENTIAL);
    folder.WritePicture("relative.bmp", Qt::magenta);
    // The record holds a bare name, and the file exists only inside the program folder, so it
    // loads only if the kernel tries the name under that folder.
    kernel->ImageSet.Add(CImageRec("relative.bmp"));
    ASSERT_TRUE(kernel->LoadNextImage(kGoOn));
    EXPECT_TRUE(SameColour(kernel->Frame.pixel(10, 10), Qt::magenta));
}

// A picture that does not load is shown nowhere, not even the part a JPEG file
// cut short or damaged after its header decodes to; the next one is tried at
// the next step.
TEST_F(ScrKernelTest, APictureThatDoesNotLoadLeavesTheIndexAdvancedAndTheScreenAlone)
{
    using namespace picturefixtures;
    // A real JPEG gives a valid header, so the cut and scrambled copies fail only partway through
    // decoding.
    const Bytes photo = JpegFile(PhotoPicture(256, 256), JpegKind::Rgb);
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"broken.bmp", {'B', 'M', '!'}},
        {"cut.jpg", FirstHalf(photo)},
        {"scrambled.jpg", JpegScrambled(photo, 2048)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const auto kernel = KernelWithPictures(2, CChangeOrder::SEQUENTIAL);
        // With no transition, the screen's state after each call depends only on whether a picture
        // loaded.
        kernel->ProgramOptions.ScrTransitionEffectSwitches = kNoTransition;
        WriteFile(folder.Path() + name, bytes);
        // Picture 1 is the one the first ShowNextImage picks from a fresh start (0 moves on to 1),
        // so the broken file is met first.
        kernel->ImageSet.GetAt(1)->ImageFileName = folder.Path() + name;
        CScrBackBuffer screen;
        screen.SetSize(QSize(64, 48));
        kernel->ShowNextImage(screen, kGoOn);
        EXPECT_TRUE(screen.Snapshot().isNull());
        // The index still moved to the failed picture, so the next call moves on to picture 0.
        EXPECT_EQ(kernel->ImageIndex, 1);
        kernel->ShowNextImage(screen, kGoOn);
        ASSERT_FALSE(screen.Snapshot().isNull());
        // The centre of the 64 x 48 screen shows the second call's picture.
        EXPECT_TRUE(SameColour(screen.Snapshot().pixel(32, 24), PictureColour(0)));
    }
}

namespace {

// The test picture's left half is red, its right half blue: a probe tells
// which part of the picture landed where, so a stretch, a fit, a centred copy
// and tiles tell apart.
enum TProbe { LeftHalf, RightHalf, Background };

struct TPlacementCase {
    const char* what;
    int style;
    QSize picture;
    std::vector<std::pair<QPoint, TProbe>> probes;
};

QImage HalvedPicture(const QSize& size)
{
    // Columns below width / 2 turn red; for an odd width the middle column stays blue.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
    return picture;
}

} // namespace

// The frame is the window's size (200 x 100 here), filled with the background
// colour first; pictures are drawn by style into it. AUTO chooses by the area
// ratio of picture and frame: above 0.6 stretch, above 0.35 best fit, above
// 0.25 centre, else tiles; its pictures have aspect ratios other than the
// frame's, so that each choice shows.
TEST_F(ScrKernelTest, PlacesThePictureOnAFrameOfTheWindowsSize)
{
    // Worked placements in the 200 x 100 frame. Best fit scales 100 x 100 by 1 and centres it at x
    // 50 to 149, with the halves meeting at x 100. Centre puts 40 x 20 at (80, 40) to (119, 59).
    // Tiles of width 30 repeat from x 0, so x 20 is in a right half, x 35 in the next tile's left
    // half, and x 199 is 19 into a tile.
    const std::vector<TPlacementCase> cases = {
        {"stretch covers all", CWallpaperStyleEx::STRETCH, {20, 20}, {{{0, 0}, LeftHalf}, {{199, 99}, RightHalf}}},
        {"best fit keeps the ratio, centred",
         CWallpaperStyleEx::BESTFIT,
         {100, 100},
         {{{49, 50}, Background}, {{51, 50}, LeftHalf}, {{148, 50}, RightHalf}, {{151, 50}, Background}}},
        {"centre, unscaled",
         CWallpaperStyleEx::CENTER,
         {40, 20},
         {{{79, 49}, Background}, {{80, 40}, LeftHalf}, {{119, 59}, RightHalf}, {{120, 60}, Background}}},
        {"tiles from the top left",
         CWallpaperStyleEx::TILE,
         {30, 20},
         {{{0, 0}, LeftHalf}, {{20, 5}, RightHalf}, {{35, 5}, LeftHalf}, {{199, 99}, RightHalf}}},
        {"auto, ratio 0.03: tiled",
         CWallpaperStyleEx::AUTO,
         {30, 20},
         {{{20, 10}, RightHalf}, {{35, 10}, LeftHalf}, {{199, 99}, RightHalf}}},
        {"auto, ratio 0.3: centred",
         CWallpaperStyleEx::AUTO,
         {120, 50},
         {{{39, 50}, Background}, {{40, 50}, LeftHalf}, {{159, 50}, RightHalf}, {{160, 50}, Background},
          {{100, 24}, Background}}},
        {"auto, ratio 0.4: best fit",
         CWallpaperStyleEx::AUTO,
         {100, 80},
         {{{30, 50}, Background}, {{45, 50}, LeftHalf}, {{155, 50}, RightHalf}, {{170, 50}, Background}}},
        {"auto, ratio 0.675: stretched",
         CWallpaperStyleEx::AUTO,
         {150, 90},
         {{{5, 50}, LeftHalf}, {{195, 50}, RightHalf}, {{0, 0}, LeftHalf}, {{199, 99}, RightHalf}}},
    };
    // One kernel serves every case; only the style changes between them.
    CScrKernel kernel(locations);
    // A background distinct from red, blue and white, so a background probe cannot match a picture
    // half or the unpainted target.
    kernel.ImageOptions.BkgColor = RGBToColor(0x10, 0x20, 0x30);
    const std::map<TProbe, QColor> colours = {
        {LeftHalf, Qt::red}, {RightHalf, Qt::blue}, {Background, QColor(0x10, 0x20, 0x30)}};
    // Area ratios over 20000 frame pixels: 30 x 20 is 0.03 (tiles), 120 x 50 is 0.3 (centred at x
    // 40 to 159 and y 25 to 74, so (100, 24) is background), 100 x 80 is 0.4 (fitted by 1.25 to
    // 125 x 100), and 150 x 90 is 0.675 (stretched).
    for (const TPlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        kernel.ImageOptions.WallpaperStyle.value = c.style;
        QImage target(200, 100, QImage::Format_RGB32);
        // White is neither picture colour nor background, so each probe proves the kernel painted
        // that pixel.
        target.fill(Qt::white);
        // Each case saves its picture as a new BMP, since DrawImageByStyle takes a file path.
        EXPECT_TRUE(kernel.DrawImageByStyle(target, PictureFile(HalvedPicture(c.picture)), kGoOn));
        for (const auto& [point, expected] : c.probes) {
            SCOPED_TRACE(std::to_string(point.x()) + ", " + std::to_string(point.y()));
            EXPECT_TRUE(SameColour(target.pixel(point), colours.at(expected)));
        }
    }
}

namespace {

struct TStretchCase {
    const char* what;
    int style;
    // Where the 2 x 2 checker lands on the 200 x 100 frame.
    QRect placed;
};

} // namespace

// A stretched or fitted picture is enlarged by repeating its pixels, as on the
// wallpaper: a 2 x 2 checker becomes four blocks of its own colours, with no
// blended colour anywhere.
TEST_F(ScrKernelTest, StretchesByRepeatingPixels)
{
    // Best fit scales the 2 x 2 checker by 50 to a 100 x 100 square centred at x 50; stretch
    // scales it to the whole frame.
    const std::vector<TStretchCase> cases = {
        {"stretch", CWallpaperStyleEx::STRETCH, QRect(0, 0, 200, 100)},
        {"best fit", CWallpaperStyleEx::BESTFIT, QRect(50, 0, 100, 100)},
    };
    const QRgb checker[2][2] = {{qRgb(255, 0, 0), qRgb(0, 0, 255)}, {qRgb(0, 255, 0), qRgb(255, 255, 255)}};
    QImage picture(2, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) picture.setPixel(x, y, checker[y][x]);
    CScrKernel kernel(locations);
    kernel.ImageOptions.BkgColor = RGBToColor(0x10, 0x20, 0x30);
    for (const TStretchCase& c : cases) {
        SCOPED_TRACE(c.what);
        kernel.ImageOptions.WallpaperStyle.value = c.style;
        // Left unfilled: every pixel is compared below, so the kernel must paint all of it,
        // background included.
        QImage target(200, 100, QImage::Format_RGB32);
        EXPECT_TRUE(kernel.DrawImageByStyle(target, PictureFile(picture), kGoOn));
        // Checked first because the comparisons below use exact QRgb values.
        ASSERT_EQ(target.format(), QImage::Format_RGB32);
        int wrong = 0;
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                const QPoint inside = QPoint(x, y) - c.placed.topLeft();
                // The checker cell is 2 * offset / size: in the 100-wide best-fit square, x offset
                // 49 gives cell 0 and 50 gives cell 1, so each cell is a 50 x 50 block with a
                // sharp edge.
                const QRgb expected = c.placed.contains(x, y)
                                          ? checker[2 * inside.y() / c.placed.height()][2 * inside.x() / c.placed.width()]
                                          : qRgb(0x10, 0x20, 0x30);
                // Every mismatch is counted, but only the first three are reported, to keep output
                // short.
                if (target.pixel(x, y) != expected && ++wrong <= 3)
                    ADD_FAILURE() << "at " << x << ", " << y << ": " << std::hex << target.pixel(x, y)
                                  << " instead of " << expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(picture.pixel(1, 1), checker[1][1]) << "the caller's picture stays as it was";
}

TEST_F(ScrKernelTest, TilesStartAtTheTopLeftCorner)
{
    CScrKernel kernel(locations);
    kernel.ImageOptions.WallpaperStyle.value = CWallpaperStyleEx::TILE;
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    QImage target(100, 50, QImage::Format_RGB32);
    EXPECT_TRUE(kernel.DrawImageByStyle(target, PictureFile(picture), kGoOn));
    // With 30 x 20 tiles from the top left, every tile origin holds the red pixel, including the
    // cut-off tiles at (90, 40).
    for (const QPoint corner : {QPoint(0, 0), QPoint(30, 0), QPoint(60, 20), QPoint(90, 40)})
        EXPECT_TRUE(SameColour(target.pixel(corner), Qt::red)) << corner.x() << ", " << corner.y();
    // One pixel in from a tile origin is already blue, so the red marks are single pixels rather
    // than smoothed spots.
    EXPECT_TRUE(SameColour(target.pixel(31, 1), Qt::blue));
}

namespace {

struct TTransitionCase {
    const char* what;
    std::string switches;
    std::vector<int> random;
    std::vector<int> chosen;
};

} // namespace

TEST_F(ScrKernelTest, ChoosesAmongTheEnabledTransitions)
{
    // Switches count from the right end of the string: rightmost is 0, leftmost of fifteen is 14,
    // and the ones in "000000000010010" sit 1 and 4 places from the right, giving 4 and 1. In
    // "1x01" only "1" is read, so it gives 0.
    const std::vector<TTransitionCase> cases = {
        {"only the rightmost: Dissolve Large", "000000000000001", {}, {0, 0, 0}},
        {"only the leftmost of fifteen: Slide Left", "100000000000000", {}, {14, 14}},
        {"none", kNoTransition, {}, {-1, -1}},
        {"empty", "", {}, {-1}},
        {"switches beyond fifteen are ignored", "1" + kNoTransition, {}, {-1}},
        {"two alternate, the second first", "000000000010010", {}, {4, 1, 4, 1}},
        // j = 3: the counter moves on by r mod 2 + 1, so never the same twice running.
        {"three, by one", "111", {0}, {1, 2, 0, 1}},
        {"three, by two", "111", {1}, {2, 1, 0, 2}},
        {"a bad character ends the reading", "1x01", {}, {0, 0}},
    };
    for (const TTransitionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh random source and kernel for each case, so the transition counter starts over.
        random = std::make_unique<CFixedRandom>(c.random);
        CScrKernel kernel(locations, random->Environment());
        kernel.ProgramOptions.ScrTransitionEffectSwitches = c.switches;
        for (const int expected : c.chosen) EXPECT_EQ(kernel.ChooseTransition(), expected);
    }
}

TEST_F(ScrKernelTest, ShowNextImageRevealsThePictureOnTheScreen)
{
    // No transition, only the leftmost, and only the rightmost, so a transition must finish on the
    // full picture.
    for (const std::string& switches : {kNoTransition, std::string("100000000000000"), std::string("000000000000001")}) {
        SCOPED_TRACE(switches);
        const auto kernel = KernelWithPictures(2, CChangeOrder::SEQUENTIAL);
        kernel->ProgramOptions.ScrTransitionEffectSwitches = switches;
        CScrBackBuffer screen;
        screen.SetSize(QSize(120, 90));
        int presents = 0;
        // Counts repaint requests, so the test can check the screen was asked to present at least
        // once.
        screen.SetRepaintRequest([&] { ++presents; });
        const std::atomic<bool> stop{false};

        kernel->ShowNextImage(screen, stop);
        QImage shown = screen.Snapshot();
        ASSERT_EQ(shown.size(), QSize(120, 90));
        // Opposite corners carry picture 1, so the picture covers the whole screen once
        // ShowNextImage returns.
        EXPECT_TRUE(SameColour(shown.pixel(0, 0), PictureColour(1)));
        EXPECT_TRUE(SameColour(shown.pixel(119, 89), PictureColour(1)));
        EXPECT_GE(presents, 1);

        kernel->ShowNextImage(screen, stop);
        shown = screen.Snapshot();
        // With two pictures, the second call goes back to picture 0.
        EXPECT_TRUE(SameColour(shown.pixel(60, 45), PictureColour(0)));
    }
}

TEST_F(ScrKernelTest, ShowNextImageLeavesTheScreenAloneWithoutAPicture)
{
    // The only picture's file is never written, so no call can load anything.
    const auto kernel = KernelWithPictures(1, CChangeOrder::SEQUENTIAL, {}, {0});
    kernel->ProgramOptions.ScrTransitionEffectSwitches = kNoTransition;
    CScrBackBuffer screen;
    screen.SetSize(QSize(50, 40));
    const std::atomic<bool> stop{false};
    kernel->ShowNextImage(screen, stop);
    EXPECT_TRUE(screen.Snapshot().isNull());

    // Nor is anything drawn once the worker has been asked to stop.
    const auto other = KernelWithPictures(1, CChangeOrder::SEQUENTIAL);
    // Already set before the call, so the worker counts as asked to stop from the start.
    const std::atomic<bool> stopped{true};
    other->ShowNextImage(screen, stopped);
    EXPECT_TRUE(screen.Snapshot().isNull());
}

// A worker asked to stop while its picture decodes must not hold the saver up:
// the JPEG decoder ends at its next step, drawing nothing more on the frame.
TEST_F(ScrKernelTest, AStopEndsTheDecodingOfAJpegPicture)
{
    struct TCase {
        const char* what;
        bool progressive;
        bool stopped;
    };
    const std::vector<TCase> cases = {
        {"baseline", false, false},
        {"baseline, stopped", false, true},
        {"progressive", true, false},
        {"progressive, stopped", true, true},
    };
    CScrKernel kernel(locations);
    kernel.ImageOptions.WallpaperStyle.value = CWallpaperStyleEx::STRETCH;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.Path() + (c.progressive ? "progressive.jpg" : "baseline.jpg");
        QImageWriter writer(QString::fromStdString(path), "JPEG");
        writer.setQuality(95);
        writer.setProgressiveScanWrite(c.progressive);
        // A 256 x 128 picture is written at quality 95, baseline or progressive, and is stretched
        // onto the 200 x 100 target.
        ASSERT_TRUE(writer.write(HalvedPicture(QSize(256, 128))));
        QImage target(200, 100, QImage::Format_RGB32);
        target.fill(Qt::white);
        const std::atomic<bool> stop{c.stopped};

        // DrawImageByStyle reports failure exactly when it was stopped.
        EXPECT_EQ(kernel.DrawImageByStyle(target, path, stop), !c.stopped);
        int white = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) white += SameColour(target.pixel(x, y), Qt::white);
        // Stretch covers every pixel, so an unstopped draw leaves no white, and a stopped one
        // leaves all 20000 pixels white.
        EXPECT_EQ(white, c.stopped ? 200 * 100 : 0);
    }
}

TEST_F(ScrKernelTest, ReadsTheOptionFilesAndTheCurrentSchemeOnce)
{
    folder.WritePicture("one.bmp", Qt::red);
    // The scheme lists two names, but only one.bmp exists; both records are still expected in the
    // image set.
    folder.WriteScheme("Holiday", {"one.bmp", "two.bmp"});
    CImageOptions imageOptions;
    imageOptions.SchemeName = "Holiday";
    imageOptions.ChangeOrder.value = CChangeOrder::RANDOM;
    folder.WriteImageOptions(imageOptions);
    CDaltoOptions programOptions;
    programOptions.ScrWaitTime.Amount = 2;
    programOptions.ScrWaitTime.Unit.value = CTimeUnit::MINUTE;
    programOptions.ScrTransitionEffectSwitches = "101";
    folder.WriteProgramOptions(programOptions);

    CScrKernel kernel(locations);
    EXPECT_EQ(kernel.ImageSet.GetCount(), 2);
    EXPECT_EQ(kernel.ImageOptions.ChangeOrder.value, CChangeOrder::RANDOM);
    EXPECT_EQ(kernel.ProgramOptions.ScrWaitTime.Amount, 2);
    EXPECT_EQ(kernel.ProgramOptions.ScrTransitionEffectSwitches, "101");
    EXPECT_EQ(kernel.ImageIndex, 0);
    EXPECT_EQ(kernel.TransitionCounter, 1);

    // With no scheme named, no scheme is read, even when a scheme file exists.
    imageOptions.SchemeName.clear();
    folder.WriteImageOptions(imageOptions);
    // A scheme file with an empty name exists, yet an empty SchemeName must not select it.
    folder.WriteScheme("", {"one.bmp"});
    CScrKernel withoutScheme(locations);
    EXPECT_EQ(withoutScheme.ImageSet.GetCount(), 0);
}

TEST_F(ScrKernelTest, MissingFilesLeaveTheDefaults)
{
    CScrKernel kernel(locations);
    EXPECT_EQ(kernel.ImageSet.GetCount(), 0);
    // Without option files the kernel keeps the defaults: 8 for the wait amount and every
    // transition switched on.
    EXPECT_EQ(kernel.ProgramOptions.ScrWaitTime.Amount, 8);
    EXPECT_EQ(kernel.ProgramOptions.ScrTransitionEffectSwitches, CDaltoOptions::kAllTransitionsOn);
}

TEST_F(ScrKernelTest, PaintsTheBuiltInPictureStretchedOverThePreview)
{
    CScrKernel kernel(locations);
    // Native 150 x 104, double and half size.
    for (const QSize size : {QSize(150, 104), QSize(300, 208), QSize(75, 52)}) {
        CScrBackBuffer screen;
        screen.SetSize(size);
        kernel.PaintPreview(screen);
        const QImage shown = screen.Snapshot();
        ASSERT_EQ(shown.size(), size);
        // Each pixel repeats the picture's pixel it falls on, unsmoothed.
        const QImage& picture = ScrPreviewImage();
        int wrong = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Nearest source pixel: at 300 x 208, x 3 maps to 3 * 150 / 300 = 1, so every
                // picture pixel becomes a 2 x 2 block.
                const QPoint source(x * picture.width() / size.width(), y * picture.height() / size.height());
                if (shown.pixel(x, y) != picture.pixel(source) && ++wrong <= 3)
                    ADD_FAILURE() << size.width() << " x " << size.height() << " at " << x << ", " << y;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // Painting at other sizes must not change the built-in picture itself.
    EXPECT_EQ(ScrPreviewImage().size(), QSize(150, 104));
}

TEST_F(ScrKernelTest, StartsTheSettingsProgramOfTheProgramFolder)
{
    // The runner records each start request in calls, and startResult sets what a start reports.
    test_support::CRecordingProcessRunner runner;
    CScrKernel kernel(locations);
    EXPECT_TRUE(kernel.RunConfigProgram());
    ASSERT_EQ(runner.calls.size(), 1u);
    // The settings program is started once, from the program folder, with no arguments.
    EXPECT_EQ(runner.calls[0], (test_support::ProgramCall{true, folder.Path() + "daltocfg", {}}));

    // A start that fails makes RunConfigProgram report failure.
    runner.startResult = false;
    EXPECT_FALSE(kernel.RunConfigProgram());
}

TEST_F(ScrKernelTest, AScreenBeyondAnyDisplayGetsNoFrame)
{
    const auto kernel = KernelWithPictures(1, CChangeOrder::SEQUENTIAL);
    kernel->ProgramOptions.ScrTransitionEffectSwitches = kNoTransition;
    const std::atomic<bool> stop{false};
    // Oversized or zero-width screens: neither ShowNextImage nor PaintPreview may produce a frame.
    for (const QSize size : {QSize(65535, 65535), QSize(20000, 10), QSize(0, 100)}) {
        CScrBackBuffer screen;
        screen.SetSize(size);
        kernel->ShowNextImage(screen, stop);
        kernel->PaintPreview(screen);
        EXPECT_TRUE(screen.Snapshot().isNull()) << size.width() << " x " << size.height();
    }
    // The largest screens still work.
    CScrBackBuffer screen;
    // An 8K screen must still get a full frame.
    screen.SetSize(QSize(7680, 4320));
    kernel->ShowNextImage(screen, stop);
    EXPECT_EQ(screen.Snapshot().size(), QSize(7680, 4320));
}
