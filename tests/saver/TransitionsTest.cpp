/*
 * Tests the screen transitions listed by Transitions() by running each one on in-memory images
 * through a TTransitionContext whose callbacks count presents, record waits, and log seeding and
 * random draws. TRun owns the images, the stop flag and the counters. Its Run method builds the
 * context, so a test sets its onPresent, onWait or random hooks first and then calls Run. The
 * parameterised tests check every transition for the final image, clipping and stopping. The table
 * tests pin step counts, delays and the exact pieces revealed on a 1024 x 768 screen and on small
 * areas.
 */
#include "saver/Transitions.h"

#include <QImage>
#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace {

// Must match the size of the Transitions() table, which the first test asserts.
constexpr int kCount = 15;

// What the screen shows before the transition: every pixel differs from the picture's.
QImage OldScreen(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    // Pixels are always set in RGB32 and only converted at the end, so every format variant
    // carries the same pattern.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 10));
    // For RGB32 the blue channel is 10 here and 200 in Picture, so every pixel differs; after a
    // lossy conversion such as Mono that may not hold.
    return image.convertToFormat(format);
}

// Position-dependent, so a piece copied from the wrong place shows.
QImage Picture(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((3 * y + x / 256) % 256, (5 * x) % 256, 200));
    return image.convertToFormat(format);
}

// Pixels of `rect` where `actual` differs from `expected`.
int Differences(const QImage& actual, const QImage& expected, const QRect& rect)
{
    int count = 0;
    // QRect's bottom() and right() are inclusive. rect must lie inside both images, and pixel()
    // yields ARGB values, so images of different formats compare by colour.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += actual.pixel(x, y) != expected.pixel(x, y);
    return count;
}

// Pixels outside `area` where `actual` differs from `expected`.
int DifferencesOutside(const QImage& actual, const QImage& expected, const QRect& area)
{
    int count = 0;
    // Walks the size of actual, so expected must be at least as large.
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (!area.contains(x, y))
                count += actual.pixel(x, y) != expected.pixel(x, y);
    return count;
}

// A stand-in for the C run-time generator (0 to 32767).
class CLinearRandom {
public:
    int operator()()
    {
        // One linear congruential step on unsigned arithmetic, which wraps modulo 2^32.
        m_state = m_state * 1103515245u + 12345u;
        // Keeps bits 16 to 30. From state 1 the first value is 1103527590 / 65536 = 16838.
        return static_cast<int>((m_state / 65536u) % 32768u);
    }

private:
    // Starting at 1 gives the same sequence on every run, so tests that rely on it are repeatable.
    unsigned m_state = 1;
};

// One transition run with recording callbacks.
struct TRun {
    QImage screen;
    QImage picture;
    QRect area;
    // Shared with the routine through the context; a test sets it before Run or from a hook to end
    // the transition early.
    std::atomic<bool> stop{false};
    // Replaced per case in PiecesRevealedByAStep before Run. The lambda built in Run reads this
    // member at each call.
    std::function<int()> random = CLinearRandom();
    std::function<void(TRun&)> onPresent = [](TRun&) {};
    std::function<void(TRun&)> onWait = [](TRun&) {};

    int presents = 0;
    std::vector<int> waits;
    // Its first character shows whether seeding came before any draw.
    std::string calls; // 's' per seed, 'r' per random number

    TRun(QImage screenImage, QImage pictureImage, const QRect& where)
        : screen(std::move(screenImage)), picture(std::move(pictureImage)), area(where)
    {
    }

    void Run(void (*routine)(TTransitionContext&))
    {
        // The fields go in aggregate order: images, area, stop, then present, wait, random and
        // seed callbacks. Every lambda captures this, so the TRun must outlive the call to
        // routine.
        TTransitionContext context{screen,
                                   picture,
                                   area,
                                   stop,
                                   [this] {
                                       // The count is raised before the hook, so onPresent sees 1
                                       // on the first present.
                                       ++presents;
                                       onPresent(*this);
                                   },
                                   [this](int ms) {
                                       // The delay is recorded before onWait runs, so a hook that
                                       // sets stop is counted as one wait.
                                       waits.push_back(ms);
                                       onWait(*this);
                                   },
                                   [this] {
                                       calls += 'r';
                                       return random();
                                   },
                                   [this] { calls += 's'; }};
        routine(context);
    }

    int Seeds() const { return static_cast<int>(std::count(calls.begin(), calls.end(), 's')); }
};

std::string TestName(const ::testing::TestParamInfo<int>& info)
{
    // Test names accept no spaces, so "Dissolve Large" becomes "DissolveLarge".
    std::string name = Transitions()[info.param].Name;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

TEST(TransitionsTable, ListsTheFifteenInSwitchOrder)
{
    const std::vector<std::string> expected = {
        "Dissolve Large", "Dissolve Medium", "Dissolve Small", "Line Horizontal", "Line Vertical",
        "Zoom In",        "Zoom Out",        "Sparkle Down",   "Sparkle Up",      "Sparkle Right",
        "Sparkle Left",   "Slide Down",      "Slide Up",       "Slide Right",     "Slide Left"};
    ASSERT_EQ(Transitions().size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(Transitions()[k].Name, expected[k]) << "switch " << k;
        // Index k is the transition's switch number, which the other tables use as k.
        EXPECT_NE(Transitions()[k].Run, nullptr) << "switch " << k;
    }
}

class EachTransition : public ::testing::TestWithParam<int> {
protected:
    const TTransition& Transition() const { return Transitions()[GetParam()]; }
};

INSTANTIATE_TEST_SUITE_P(Transitions, EachTransition, ::testing::Range(0, kCount), TestName);

TEST_P(EachTransition, EndsWithThePictureInTheAreaAndNothingOutside)
{
    const QRect area(13, 7, 300, 200);
    const QImage before = OldScreen(340, 230);
    TRun run(before, Picture(340, 230), area);
    int writesOutside = 0;
    // Checked at every present, so a stray write outside the area fails even if it is later
    // undone.
    run.onPresent = [&](TRun& r) { writesOutside += DifferencesOutside(r.screen, before, area); };

    run.Run(Transition().Run);

    // Even the quickest transition must present at least once.
    EXPECT_GE(run.presents, 1);
    EXPECT_EQ(writesOutside, 0);
    EXPECT_EQ(Differences(run.screen, run.picture, area), 0);
    EXPECT_EQ(DifferencesOutside(run.screen, before, area), 0);
}

TEST_P(EachTransition, StopSetDuringAWaitEndsItBeforeTheNextStep)
{
    TRun run(OldScreen(320, 240), Picture(320, 240), QRect(0, 0, 320, 240));
    // Stopping from inside the first wait shows the routine checks stop after each wait, before
    // drawing again.
    run.onWait = [](TRun& r) { r.stop = true; };

    run.Run(Transition().Run);

    EXPECT_EQ(run.presents, 1);
    EXPECT_EQ(run.waits.size(), 1u);
}

TEST_P(EachTransition, StopSetBeforeTheStartDrawsNothing)
{
    const QImage before = OldScreen(320, 240);
    TRun run(before, Picture(320, 240), QRect(0, 0, 320, 240));
    // Set before Run, so the routine must check stop before its first draw.
    run.stop = true;

    run.Run(Transition().Run);

    EXPECT_EQ(run.presents, 0);
    EXPECT_EQ(run.screen, before);
}

// Inputs a caller might pass by mistake: the transition clips, never crashes,
// and still ends with whatever part of the picture lies in the area.
struct TOddInput {
    const char* what;
    QImage screen;
    QImage picture;
    QRect area;
    QRect shown; // where the screen must end up equal to the picture (converted to its format)
};

TEST_P(EachTransition, ClipsOddInputs)
{
    const std::vector<TOddInput> cases = {
        {"area larger than the screen", OldScreen(60, 40), Picture(60, 40), QRect(-20, -10, 500, 300),
         QRect(0, 0, 60, 40)},
        {"area under 25 pixels wide", OldScreen(60, 40), Picture(60, 40), QRect(5, 5, 10, 3), QRect(5, 5, 10, 3)},
        {"area one pixel", OldScreen(60, 40), Picture(60, 40), QRect(59, 39, 1, 1), QRect(59, 39, 1, 1)},
        {"empty area", OldScreen(60, 40), Picture(60, 40), QRect(10, 10, 0, 0), QRect()},
        {"area off the screen", OldScreen(60, 40), Picture(60, 40), QRect(100, 100, 20, 20), QRect()},
        {"picture smaller than the screen", OldScreen(60, 40), Picture(30, 20), QRect(0, 0, 60, 40),
         QRect(0, 0, 30, 20)},
        {"null picture", OldScreen(60, 40), QImage(), QRect(0, 0, 60, 40), QRect()},
        {"null screen", QImage(), Picture(60, 40), QRect(0, 0, 60, 40), QRect()},
        {"other picture format", OldScreen(60, 40, QImage::Format_ARGB32_Premultiplied),
         Picture(60, 40, QImage::Format_RGB888), QRect(3, 2, 50, 30), QRect(3, 2, 50, 30)},
        {"grey screen", OldScreen(60, 40, QImage::Format_Grayscale8), Picture(60, 40), QRect(3, 2, 50, 30),
         QRect(3, 2, 50, 30)},
        {"two-colour screen", OldScreen(60, 40, QImage::Format_Mono), Picture(60, 40), QRect(3, 2, 50, 30),
         QRect(3, 2, 50, 30)},
    };
    for (const TOddInput& c : cases) {
        SCOPED_TRACE(c.what);
        // TRun copies the case's images, so every transition starts from the same untouched
        // screen.
        TRun run(c.screen, c.picture, c.area);
        run.Run(Transition().Run);

        // A null screen is only run to show it does not crash; there is nothing to compare.
        if (c.screen.isNull())
            continue;
        const QImage expected =
            c.picture.isNull() ? QImage() : c.picture.convertToFormat(c.screen.format(), c.screen.colorTable());
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(Differences(run.screen, expected, c.shown), 0);
        }
        // Only area, screen and picture together may change. For the smaller picture this is (0,
        // 0, 30, 20). For a null picture the rectangle is empty, so the whole screen must stay as
        // it was.
        const QRect changeable = c.area.intersected(c.screen.rect()).intersected(c.picture.rect());
        EXPECT_EQ(DifferencesOutside(run.screen, c.screen, changeable), 0);
    }
}

// The step counts, delays and seeds on a 1024 x 768 screen.
struct TTiming {
    int k;
    int steps;
    int delayMs;
    int seeds;
};

TEST(TransitionTiming, StepsDelaysAndSeedsOnA1024x768Screen)
{
    const std::vector<TTiming> cases = {
        {0, 16, 20, 1},  {1, 16, 20, 1},  {2, 16, 10, 1},  {3, 16, 30, 1},  {4, 16, 30, 1},
        {5, 52, 1, 0},   {6, 52, 1, 0},   {7, 85, 1, 1},   {8, 85, 1, 1},   {9, 109, 1, 1},
        {10, 109, 1, 1}, {11, 20, 10, 0}, {12, 20, 10, 0}, {13, 20, 10, 0}, {14, 20, 10, 0},
    };
    const QImage screen = OldScreen(1024, 768);
    const QImage picture = Picture(1024, 768);
    for (const TTiming& c : cases) {
        SCOPED_TRACE(Transitions()[c.k].Name);
        TRun run(screen, picture, QRect(0, 0, 1024, 768));
        run.Run(Transitions()[c.k].Run);

        EXPECT_EQ(run.presents, c.steps);
        // Every step waits once, and always for the same delay.
        EXPECT_EQ(run.waits, std::vector<int>(c.steps, c.delayMs));
        EXPECT_EQ(run.Seeds(), c.seeds);
        if (c.seeds > 0) {
            EXPECT_EQ(run.calls.front(), 's') << "seeded before the first random number";
        }
        // Full-image equality: the area covers the whole screen.
        EXPECT_EQ(run.screen, picture);
    }
}

// With a counting random source the random patterns are known, so the pieces
// of one step show the cell size, the orientation and the order of the pattern.
struct TStepPieces {
    int k;
    int width;
    int height;
    std::function<int()> random;
    // The hook compares the screen only at this present; other presents are ignored.
    int present; // after which present (from 1) the screen is checked
    QRegion revealed;
};

std::function<int()> Counting()
{
    // Yields 0, 1, 2, ... so each cell's place in the pattern follows its draw order.
    return [n = 0]() mutable { return n++; };
}

std::function<int()> Constant(int value)
{
    return [value] { return value; };
}

// Example: Strips(true, 2, 32, 7, 100) gives 2-pixel columns at x = 0, 32, ..., 192, each 100
// high.
QRegion Strips(bool vertical, int thickness, int period, int count, int length)
{
    QRegion region;
    for (int m = 0; m < count; ++m)
        region += vertical ? QRect(m * period, 0, thickness, length) : QRect(0, m * period, length, thickness);
    return region;
}

TEST(TransitionSteps, PiecesRevealedByAStep)
{
    const std::vector<TStepPieces> cases = {
        // 2-pixel cells, pattern (64 i + j) mod 16: every 16th column of cells.
        {2, 200, 100, Counting(), 1, Strips(true, 2, 32, 7, 100)},
        // 2-pixel bands from the width (400 x 0.0025 + 1), every 16th band.
        {3, 400, 100, Counting(), 1, Strips(false, 2, 32, 4, 400)},
        {4, 400, 100, Counting(), 1, Strips(true, 2, 32, 13, 100)},
        // Half cells of 4 pixels (200 x 0.04 + 1 = 9).
        {5, 200, 100, Counting(), 1, QRegion(0, 0, 200, 100) - QRegion(4, 4, 192, 92)},
        {6, 200, 100, Counting(), 1, QRegion(96, 46, 8, 8)},
        // 3-pixel cells; the front reaches the last of its 16 depths first.
        {7, 200, 100, Constant(15), 1, QRegion(0, 0, 200, 3)},
        {8, 200, 100, Constant(0), 1, QRegion(0, 99, 200, 1)},
        {9, 200, 100, Constant(15), 1, QRegion(0, 0, 3, 100)},
        {10, 200, 100, Constant(0), 1, QRegion(198, 0, 2, 100)},
        // Pattern depth = line mod 16: whole lines appear when the front is at a multiple of 16.
        {7, 200, 100, Counting(), 16, QRegion(0, 0, 200, 48)},
        {8, 200, 100, Counting(), 2, QRegion(0, 96, 200, 4)},
        {9, 200, 100, Counting(), 16, QRegion(0, 0, 48, 100)},
        {10, 200, 100, Counting(), 3, QRegion(192, 0, 8, 100)},
    };
    // The offset makes a routine that ignores the area's origin show up; the screen has 5 spare
    // pixels left and right and 3 above and below.
    const QPoint origin(5, 3);
    for (const TStepPieces& c : cases) {
        SCOPED_TRACE(std::string(Transitions()[c.k].Name) + " after present " + std::to_string(c.present));
        const QRect area(origin, QSize(c.width, c.height));
        TRun run(OldScreen(c.width + 10, c.height + 6), Picture(c.width + 10, c.height + 6), area);
        // Assigned after construction, so it replaces the default generator for this run.
        run.random = c.random;
        // Stays -1 when the chosen present never happens, which fails the expectation.
        int wrong = -1;
        run.onPresent = [&](TRun& r) {
            if (r.presents != c.present)
                return;
            wrong = 0;
            const QRegion expected = c.revealed.translated(origin);
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    wrong += (r.screen.pixel(x, y) == r.picture.pixel(x, y)) != expected.contains(QPoint(x, y));
        };
        run.Run(Transitions()[c.k].Run);
        EXPECT_EQ(wrong, 0);
    }
}

// Slide copies an edge strip of the picture to the opposite edge, unscaled.
struct TSlideStep {
    int k;
    QRect target; // in area coordinates
    QPoint source;
};

TEST(TransitionSteps, SlideShowsTheLeadingEdgeOfThePictureFirst)
{
    // Area 200 x 100: 11 pixels per step sideways (200 x 0.05 + 1), 6 up or down.
    const std::vector<TSlideStep> cases = {
        {11, QRect(0, 0, 200, 6), QPoint(0, 94)},
        {12, QRect(0, 94, 200, 6), QPoint(0, 0)},
        {13, QRect(0, 0, 11, 100), QPoint(189, 0)},
        {14, QRect(189, 0, 11, 100), QPoint(0, 0)},
    };
    const QPoint origin(5, 3);
    const QRect area(origin, QSize(200, 100));
    const QImage before = OldScreen(210, 106);
    for (const TSlideStep& c : cases) {
        SCOPED_TRACE(Transitions()[c.k].Name);
        TRun run(before, Picture(210, 106), area);
        QImage first;
        // Keeps the screen as it was after the first step for comparison after Run.
        run.onPresent = [&](TRun& r) {
            if (r.presents == 1)
                first = r.screen;
        };
        run.Run(Transitions()[c.k].Run);
        ASSERT_FALSE(first.isNull());

        const QRect target = c.target.translated(origin);
        // Added to absolute screen points. For Slide Down the shift is (0, 94), so area row 0
        // (screen row 3) must show picture row 97, the picture's bottom edge.
        const QPoint shift = c.source - c.target.topLeft();
        int wrong = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb expected =
                    target.contains(x, y) ? run.picture.pixel(QPoint(x, y) + shift) : before.pixel(x, y);
                wrong += first.pixel(x, y) != expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(DrawPlainly, CopiesTheAreaAtOnce)
{
    const QRect area(10, 5, 50, 40);
    const QImage before = OldScreen(80, 60);
    TRun run(before, Picture(80, 60), area);

    run.Run(DrawPlainly);

    // No waits at all, unlike every table transition.
    EXPECT_EQ(run.presents, 1);
    EXPECT_TRUE(run.waits.empty());
    EXPECT_EQ(Differences(run.screen, run.picture, area), 0);
    EXPECT_EQ(DifferencesOutside(run.screen, before, area), 0);
}

} // namespace
