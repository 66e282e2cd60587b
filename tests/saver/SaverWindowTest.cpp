/*
 * Tests the saver window's timer, its rules for closing, its password handling and its preview
 * mode, against a kernel built on a temporary program folder. Each fixture test builds a
 * TSaverWindow through Window(), which counts Finished signals and feeds the window a fake clock
 * and cursor that the test moves. The test then drives the window by calling OnTimerTick or by
 * sending Qt events synchronously, and settles the event queue before it checks the counter,
 * Settings() and the timer. Tests that rely on the worker thread or on real painting poll with
 * ProcessEventsUntil under a long limit.
 */
#include "saver/SaverWindow.h"

#include "model/ChangeOrder.h"
#include "model/TimeUnit.h"
#include "model/WallpaperStyleEx.h"
#include "saver/ScrKernel.h"
#include "saver/ScrPreviewImage.h"

#include "../support/QtApplication.h"
#include "SaverTestSupport.h"

#include <QApplication>

#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using saver_test::CProgramFolder;
using saver_test::PictureColour;
using saver_test::ProcessEventsUntil;
using saver_test::SameColour;

namespace {

// Fifteen '0' switches, unlike the "001" that later tests use for Dissolve Large; the fixture
// gives every kernel this string unless a test overrides it.
const std::string kNoTransition(15, '0');
// Pictures load and transitions run on a worker, which a loaded machine slows.
constexpr std::chrono::milliseconds kSlowLimit(20000);

// A clock and a cursor that the test moves.
struct TFakeInput {
    // Starts at 1000, so a test can put a tick such as 5000 or 16000 after it and read the
    // difference.
    uint32_t tick = 1000;
    QPoint cursor{100, 100};

    TSaverEnvironment Environment()
    {
        TSaverEnvironment environment;
        // Both lambdas capture this, so the window reads the fields live: a test changes tick or
        // cursor between calls, and the TFakeInput must outlive every window built from it.
        environment.TickCount = [this] { return tick; };
        environment.CursorPos = [this] { return cursor; };
        return environment;
    }
};

// Members are built in declaration order: locations needs folder's program file and kernel needs
// locations, so reordering them would hand CPrjEnv a path into an unbuilt folder.
class SaverWindowTest : public ::testing::Test {
protected:
    // Widgets need a QApplication, made once per suite; the global environment in
    // QtApplicationEnvironment.cpp resets it after all tests.
    static void SetUpTestSuite() { test_support::EnsureApplication<QApplication>(); }

    SaverWindowTest()
    {
        kernel.ProgramOptions.ScrTransitionEffectSwitches = kNoTransition;
        // Every fixture kernel uses Stretch, and the full-screen test checks both window corners
        // against 40 by 30 test pictures.
        kernel.ImageOptions.WallpaperStyle.value = CWallpaperStyleEx::STRETCH;
    }

    std::unique_ptr<TSaverWindow> Window(TScrMode mode = smSaver)
    {
        // The window gets the fake environment, so its clock and cursor are the test's input
        // fields.
        auto window = std::make_unique<TSaverWindow>(mode, kernel, settings, input.Environment());
        QObject::connect(window.get(), &TSaverWindow::Finished, [this] { ++finished; });
        // A fixed 160 by 120 size, which the preview test expects back from its snapshot.
        window->resize(160, 120);
        return window;
    }

    void MoveMouse(TSaverWindow& window, QPoint to)
    {
        // Set before sending, so the environment's CursorPos and the event's global position both
        // report the target point.
        input.cursor = to;
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(to), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &move);
    }

    // Lets a posted close run.
    static void Settle()
    {
        // Five passes of processEvents let a close posted by an input handler run and emit
        // Finished before the test counts it.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    CProgramFolder folder;
    CPrjEnv locations{folder.ProgramFile()};
    CScrKernel kernel{locations};
    CScrSettings settings;
    TFakeInput input;
    int finished = 0;
};

} // namespace

TEST(SaverWindowWaitTest, TheWaitGivesTheTimerPeriod)
{
    struct TCase {
        int amount;
        int unit;
        int milliseconds;
    };
    // The cases show the rule: MINUTE multiplies by 60000 and every other unit by 1000, zero gives
    // 10, a negative amount gives INT_MAX, and INT_MAX minutes, which would overflow, is clamped
    // to INT_MAX.
    const std::vector<TCase> cases = {
        {8, CTimeUnit::SECOND, 8000},
        {2, CTimeUnit::MINUTE, 120000},
        // Any unit but MINUTE counts seconds.
        {8, CTimeUnit::HOUR, 8000},
        {3, CTimeUnit::MILLISECOND, 3000},
        {0, CTimeUnit::SECOND, 10},
        {-1, CTimeUnit::SECOND, INT_MAX},
        {INT_MAX, CTimeUnit::MINUTE, INT_MAX},
    };
    for (const TCase& c : cases) {
        CTimePeriod wait;
        wait.Amount = c.amount;
        wait.Unit.value = c.unit;
        EXPECT_EQ(TSaverWindow::WaitIntervalMSec(wait), c.milliseconds) << c.amount << " " << c.unit;
    }
}

TEST_F(SaverWindowTest, TheFirstTickRearmsTheTimerToTheWaitAndStartsTheFirstWorker)
{
    kernel.ProgramOptions.ScrWaitTime.Amount = 2;
    kernel.ProgramOptions.ScrWaitTime.Unit.value = CTimeUnit::MINUTE;
    const auto window = Window();
    // Before any tick the timer runs at kFirstTickMSec and no worker has started.
    EXPECT_TRUE(window->TimerActive());
    EXPECT_EQ(window->TimerInterval(), TSaverWindow::kFirstTickMSec);
    EXPECT_FALSE(window->Worker().ThreadRunning());

    // The first tick's clock value becomes StartTick, and the timer takes the wait: 2 minutes
    // gives 120000.
    input.tick = 5000;
    window->OnTimerTick();
    EXPECT_EQ(window->TimerInterval(), 120000);
    EXPECT_EQ(window->Settings().StartTick, 5000u);
    EXPECT_EQ(window->Worker().StartedCount(), 1);

    // Later ticks keep the period and start the next worker once the last is done.
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->Worker().ThreadDone(); }));
    // A later tick at 9000 leaves StartTick at 5000, so it is set only once.
    input.tick = 9000;
    window->OnTimerTick();
    EXPECT_EQ(window->TimerInterval(), 120000);
    EXPECT_EQ(window->Settings().StartTick, 5000u);
    EXPECT_EQ(window->Worker().StartedCount(), 2);
}

// Closing takes the window off the screen at once and only asks the worker to
// stop: here it is in a transition step that does not end on request.
TEST_F(SaverWindowTest, ClosingHidesTheWindowAtOnceWithoutWaitingForTheWorker)
{
    std::atomic<bool> inStep{false};
    std::atomic<bool> letGo{false};
    TScrKernelEnvironment environment = TScrKernelEnvironment::System();
    environment.Wait = [&](int, const std::atomic<bool>&) {
        inStep = true;
        const auto end = std::chrono::steady_clock::now() + kSlowLimit;
        while (!letGo && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    CScrKernel slowKernel(locations, environment);
    slowKernel.ImageSet.Add(CImageRec(folder.WritePicture("step.bmp", PictureColour(0))));
    slowKernel.ProgramOptions.ScrTransitionEffectSwitches = "001"; // Dissolve Large waits between steps
    TSaverWindow window(smSaver, slowKernel, settings, input.Environment());
    QObject::connect(&window, &TSaverWindow::Finished, [this] { ++finished; });
    window.resize(160, 120);
    window.show();
    window.OnTimerTick();
    // Closing is tested only once the worker is inside the blocked step.
    ASSERT_TRUE(ProcessEventsUntil([&] { return inStep.load(); }, kSlowLimit));

    window.RequestClose();
    Settle();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.TimerActive());
    // The worker is still held in Wait, so a close that joined the thread would have blocked
    // before this line.
    EXPECT_FALSE(window.Worker().ThreadDone()) << "closing waited for the worker";

    // Releasing the step lets the worker finish, so StopWorkerWithin can return true.
    letGo = true;
    EXPECT_TRUE(window.StopWorkerWithin(kSlowLimit));
    EXPECT_FALSE(window.Worker().ThreadRunning());
}

TEST_F(SaverWindowTest, MouseTravelBeyondTheThresholdCloses)
{
    struct TCase {
        QPoint to;
        bool closes;
    };
    // Start at (100, 100), threshold 50.
    const std::vector<TCase> cases = {
        {{150, 150}, false}, {{50, 50}, false}, {{151, 100}, true}, {{100, 49}, true}, {{49, 151}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.to.x()) + ", " + std::to_string(c.to.y()));
        input.cursor = {100, 100};
        finished = 0;
        const auto window = Window();
        MoveMouse(*window, c.to);
        Settle();
        EXPECT_EQ(finished, c.closes ? 1 : 0);
        EXPECT_EQ(window->Settings().CloseRequested, c.closes);
    }
}

TEST_F(SaverWindowTest, PlainKeysAndTheThreeMouseButtonsClose)
{
    struct TCase {
        const char* what;
        std::function<void(QWidget&)> send;
        bool closes;
    };
    const auto press = [](Qt::MouseButton button) {
        return [button](QWidget& window) {
            QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
        };
    };
    const auto key = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        return [key, modifiers](QWidget& window) {
            QKeyEvent event(QEvent::KeyPress, key, modifiers);
            QCoreApplication::sendEvent(&window, &event);
        };
    };
    // Alt, Alt+F4, Alt+Tab, F10 and the back button leave the saver open; other keys, including
    // Ctrl+Alt combinations, the left, right and middle buttons, and losing activation close it.
    const std::vector<TCase> cases = {
        {"key", key(Qt::Key_Shift, Qt::NoModifier), true},
        {"Ctrl+Alt types a character, like AltGr", key(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier), true},
        {"Alt", key(Qt::Key_Alt, Qt::NoModifier), false},
        {"Alt+F4", key(Qt::Key_F4, Qt::AltModifier), false},
        {"Alt+Tab", key(Qt::Key_Tab, Qt::AltModifier), false},
        {"F10", key(Qt::Key_F10, Qt::NoModifier), false},
        {"left", press(Qt::LeftButton), true},
        {"right", press(Qt::RightButton), true},
        {"middle", press(Qt::MiddleButton), true},
        {"back button", press(Qt::BackButton), false},
        {"losing activation", [](QWidget& window) {
             QEvent event(QEvent::WindowDeactivate);
             QCoreApplication::sendEvent(&window, &event);
         }, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        finished = 0;
        const auto window = Window();
        c.send(*window);
        Settle();
        EXPECT_EQ(finished, c.closes ? 1 : 0);
    }
}

TEST_F(SaverWindowTest, FullScreenACloseNotAskedForByInputIsRefused)
{
    const auto window = Window();
    // close() called directly returns false; the timer keeps running and CloseRequested stays
    // false.
    EXPECT_FALSE(window->close());
    Settle();
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(window->TimerActive());
    EXPECT_FALSE(window->Settings().CloseRequested);
}

TEST_F(SaverWindowTest, AfterThePasswordDelayTheCheckRunsAndTheMouseIsMeasuredAfresh)
{
    settings.PasswordDelay = 15;
    for (const bool delayPassed : {false, true}) {
        SCOPED_TRACE(delayPassed ? "after the delay" : "within the delay");
        finished = 0;
        input.tick = 1000;
        input.cursor = {100, 100};
        const auto window = Window();
        window->OnTimerTick(); // the delay counts from the first tick
        // PasswordDelay 15 gives 15000: a close at exactly 15000 after the first tick is still
        // within the delay, and only at 15001 has the delay passed.
        input.tick += delayPassed ? 15001 : 15000;
        input.cursor = {400, 300};
        window->RequestClose();
        Settle();
        // The desktop's locker owns the password, so the check lets the saver close.
        EXPECT_EQ(finished, 1);
        // After the delay the cursor at close time becomes the new start, here (400, 300); within
        // the delay the start stays (100, 100).
        EXPECT_EQ(window->Settings().StartCursorPos, delayPassed ? QPoint(400, 300) : QPoint(100, 100));
        EXPECT_FALSE(window->Settings().InPasswordDlg);
    }
}

TEST_F(SaverWindowTest, WhileAPasswordDialogIsOpenInputIsIgnoredAndTheCursorShows)
{
    const auto window = Window();
    // A saver window hides the cursor; BeginPasswordDlg shows the arrow and EndPasswordDlg hides
    // it again.
    EXPECT_EQ(window->cursor().shape(), Qt::BlankCursor);
    window->BeginPasswordDlg();
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    MoveMouse(*window, {400, 400});
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &key);
    Settle();
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(window->Settings().CloseRequested);

    window->EndPasswordDlg();
    EXPECT_EQ(window->cursor().shape(), Qt::BlankCursor);
    // EndPasswordDlg takes the cursor's position at that moment as the start for later mouse
    // checks.
    EXPECT_EQ(window->Settings().StartCursorPos, QPoint(400, 400));
}

TEST_F(SaverWindowTest, ThePreviewRepaintsItsPictureAtEveryTickAndIgnoresInput)
{
    const auto window = Window(smPreview);
    EXPECT_EQ(window->windowTitle(), "SaverPreview");
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    window->OnTimerTick();
    window->OnTimerTick();
    // In preview mode a tick repaints without starting a worker or changing the period.
    EXPECT_EQ(window->TimerInterval(), TSaverWindow::kFirstTickMSec);
    EXPECT_EQ(window->Worker().StartedCount(), 0);
    EXPECT_EQ(window->Screen().Snapshot().size(), QSize(160, 120));

    MoveMouse(*window, {900, 900});
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &key);
    Settle();
    EXPECT_EQ(finished, 0);

    // Its host closing it ends it at once.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(finished, 1);
}

// The saver as it runs: shown, its own timer ticking, the worker loading the
// scheme's pictures and the window painting them.
TEST_F(SaverWindowTest, RunsFullScreenShowingThePicturesOneAfterAnother)
{
    folder.WritePicture("first.bmp", PictureColour(0));
    folder.WritePicture("second.bmp", PictureColour(1));
    kernel.ImageSet.Add(CImageRec(folder.Path() + "first.bmp"));
    kernel.ImageSet.Add(CImageRec(folder.Path() + "second.bmp"));
    kernel.ImageOptions.ChangeOrder.value = CChangeOrder::SEQUENTIAL;
    kernel.ProgramOptions.ScrWaitTime.Amount = 1;
    kernel.ProgramOptions.ScrWaitTime.Unit.value = CTimeUnit::SECOND;
    kernel.ProgramOptions.ScrTransitionEffectSwitches = "001"; // Dissolve Large

    // No environment is passed, so the window uses the real clock and the real cursor.
    TSaverWindow window(smSaver, kernel, settings); // the real clock and cursor
    window.ShowFullScreen();
    const QSize size = window.size();
    ASSERT_FALSE(size.isEmpty());

    // A picture counts as shown only when the grab has the window's size and both the top-left and
    // bottom-right pixels have that picture's colour.
    const auto windowShows = [&](int picture) {
        const QImage painted = window.grab().toImage();
        return painted.size() == size && SameColour(painted.pixel(0, 0), PictureColour(picture)) &&
               SameColour(painted.pixel(size.width() - 1, size.height() - 1), PictureColour(picture));
    };
    // Picture 1 after the first tick (300 ms), picture 0 a second later.
    EXPECT_TRUE(ProcessEventsUntil([&] { return windowShows(1); }, kSlowLimit));
    // After the first tick the period is the 1 second wait.
    EXPECT_EQ(window.TimerInterval(), 1000);
    EXPECT_TRUE(ProcessEventsUntil([&] { return windowShows(0); }, kSlowLimit));
    // At least two, since the real clock may have let further ticks start more workers.
    EXPECT_GE(window.Worker().StartedCount(), 2);

    window.RequestClose();
    Settle();
    EXPECT_FALSE(window.isVisible());
    // The worker is asked to stop but not awaited on close, so the test waits for it before the
    // window is destroyed.
    EXPECT_TRUE(window.StopWorkerWithin(kSlowLimit));
}
