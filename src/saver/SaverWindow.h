// The screen saver's one window: full screen on the primary screen, or the
// preview inside another program's window. It shows the pictures that the
// worker draws, keeps the timer, and closes on input by the close rules.
#pragma once

#include "saver/ScrBackBuffer.h"
#include "saver/ScrMode.h"
#include "saver/ScrSettings.h"
#include "saver/ScrWorker.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>

class CScrKernel;
class CTimePeriod;
class QWindow;

// What the window takes from its surroundings; tests replace any of it.
struct TSaverEnvironment {
    // Milliseconds of a clock that wraps around at 2^32.
    std::function<uint32_t()> TickCount;
    // The mouse cursor's position on the screen.
    std::function<QPoint()> CursorPos;

    static TSaverEnvironment System();
};

class TSaverWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFirstTickMSec = 300;

    // mode is smSaver or smPreview. The timer starts at once.
    TSaverWindow(TScrMode mode, CScrKernel& kernel, const CScrSettings& settings,
                 TSaverEnvironment environment = TSaverEnvironment::System());
    ~TSaverWindow() override;

    // The timer's period in milliseconds for the configured wait: its amount in
    // seconds, times 60 when its unit is MINUTE, brought into 10 ms to 2^31 - 1 ms
    // (a negative wait counts as the longest).
    static int WaitIntervalMSec(const CTimePeriod& wait);

    // Shows the window full screen on the primary screen, above other windows.
    void ShowFullScreen();
    // Shows the window as a child covering the X11 window parentId; false when
    // there is no such window.
    bool ShowInsideForeignWindow(uint64_t parentId);

    // One timer tick: the preview repaints its picture; full screen, the first
    // tick re-arms the timer to the configured wait, and every tick starts the
    // next picture when the previous one is done.
    void OnTimerTick();

    // Asks the worker to stop and waits at most limit until it has ended; false
    // when it still runs. The window only asks it when it closes.
    bool StopWorkerWithin(std::chrono::milliseconds limit) { return m_worker.StopWithin(limit); }

    // The close rules.
    void RequestClose();
    void BeginPasswordDlg();
    void EndPasswordDlg();

    TScrMode Mode() const { return m_mode; }
    const CScrSettings& Settings() const { return m_settings; }
    const CScrWorker& Worker() const { return m_worker; }
    const CScrBackBuffer& Screen() const { return m_screen; }
    bool TimerActive() const { return m_timer.isActive(); }
    int TimerInterval() const { return m_timer.interval(); }

signals:
    // The window has closed for good: the saver's run is over.
    void Finished();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Full screen with no password dialog open: the close rules are armed.
    bool SaverAndFree() const;
    bool MouseTravelledBeyondThreshold() const;
    bool PasswordDelayPassed() const;
    void UpdateCursor();
    void GrabKeyboardOnServer();
    void RearmToConfiguredWait();
    void FollowForeignParent();
    // Places the window at device, a rectangle in the screen's own pixels.
    void PlaceInDevicePixels(const QRect& device);
    // The client size in the screen's own pixels, which the frames are built in
    // whatever Qt's scaling: the X window's where Qt runs on X11.
    QSize DeviceSize() const;
    // A size in the screen's own pixels as this window's geometry counts it.
    QSize LogicalSize(const QSize& device) const;
    void Destroy();

    TScrMode m_mode;
    CScrKernel& m_kernel;
    CScrSettings m_settings;
    TSaverEnvironment m_environment;
    CScrBackBuffer m_screen;
    QTimer m_timer;
    CScrWorker m_worker;
    bool m_firstTimerTick = true;
    bool m_destroyed = false;
    bool m_keyboardGrabbed = false;
    // The other program's window that holds the preview, and its id.
    QWindow* m_foreignHost = nullptr;
    uint64_t m_foreignParent = 0;
};
