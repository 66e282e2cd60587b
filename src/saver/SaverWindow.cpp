#include "saver/SaverWindow.h"

#include "model/TimePeriod.h"
#include "platform/gui/DesktopPixels.h"
#include "saver/ForeignWindow.h"
#include "saver/ScrKernel.h"
#include "saver/ScrPassword.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kMinTimerMSec = 10;
constexpr int64_t kMaxTimerMSec = std::numeric_limits<int>::max();

const char kSaverTitle[] = "SaverWindow";
const char kPreviewTitle[] = "SaverPreview";

Qt::WindowFlags FlagsOf(TScrMode mode)
{
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (mode == smSaver) flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// The keys the system keeps for itself (menu and window commands): Alt alone,
// any key pressed while Alt is held without Ctrl (Alt+F4, Alt+Tab), and F10.
// Ctrl+Alt, as AltGr, types characters like any plain key.
bool IsSystemKey(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_F10) return true;
    const bool alt = event.key() == Qt::Key_Alt || event.modifiers().testFlag(Qt::AltModifier);
    return alt && !event.modifiers().testFlag(Qt::ControlModifier);
}

} // namespace

TSaverEnvironment TSaverEnvironment::System()
{
    TSaverEnvironment environment;
    environment.TickCount = [] {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    };
    environment.CursorPos = [] { return QCursor::pos(); };
    return environment;
}

TSaverWindow::TSaverWindow(TScrMode mode, CScrKernel& kernel, const CScrSettings& settings,
                           TSaverEnvironment environment)
    : QWidget(nullptr, FlagsOf(mode)), m_mode(mode), m_kernel(kernel), m_settings(settings),
      m_environment(std::move(environment)),
      m_worker([this](const std::atomic<bool>& stop) { m_kernel.ShowNextImage(m_screen, stop); })
{
    setWindowTitle(mode == smPreview ? kPreviewTitle : kSaverTitle);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Workers present from their own thread; the repaint is queued to this one.
    m_screen.SetRepaintRequest([this] { QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection); });
    m_screen.SetSize(DeviceSize());

    m_settings.StartCursorPos = m_environment.CursorPos();
    m_settings.StartTick = m_environment.TickCount();
    connect(&m_timer, &QTimer::timeout, this, &TSaverWindow::OnTimerTick);
    m_timer.start(kFirstTickMSec);
    UpdateCursor();
}

TSaverWindow::~TSaverWindow()
{
    m_timer.stop();
    m_worker.Stop();
    if (m_foreignHost) {
        // The host's window object would take ours with it.
        destroy();
        delete m_foreignHost;
    }
}

int TSaverWindow::WaitIntervalMSec(const CTimePeriod& wait)
{
    int64_t seconds = wait.Amount;
    if (wait.Unit.value == CTimeUnit::MINUTE) seconds *= 60;
    const int64_t milliseconds = seconds * 1000;
    // As the system timer takes it: an unsigned count, raised to its minimum.
    if (milliseconds < 0 || milliseconds > kMaxTimerMSec) return static_cast<int>(kMaxTimerMSec);
    if (milliseconds < kMinTimerMSec) return kMinTimerMSec;
    return static_cast<int>(milliseconds);
}

void TSaverWindow::ShowFullScreen()
{
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        setScreen(primary);
        setGeometry(primary->geometry());
    }
    showFullScreen();
    PlaceInDevicePixels(platform::PrimaryScreenDevicePixels());
    activateWindow();
    // Keys reach the saver even where the window manager gives it no focus.
    grabKeyboard();
    GrabKeyboardOnServer();
}

// While the saver holds the keyboard, the window manager's own keys (Alt+Tab,
// Alt+F4) reach the saver, which swallows them, instead of switching or closing
// windows. The X server refuses the grab until the window is mapped, so it is
// asked for again when the window is activated.
void TSaverWindow::GrabKeyboardOnServer()
{
    if (m_mode != smSaver || m_keyboardGrabbed || !windowHandle()) return;
    m_keyboardGrabbed = windowHandle()->setKeyboardGrabEnabled(true);
}

bool TSaverWindow::ShowInsideForeignWindow(uint64_t parentId)
{
    QSize parentSize;
    if (!ForeignWindowSize(parentId, parentSize)) return false;
    QWindow* host = QWindow::fromWinId(static_cast<WId>(parentId));
    if (!host) return false;
    m_foreignHost = host;
    m_foreignParent = parentId;
    createWinId();
    windowHandle()->setParent(host);
    setGeometry(QRect(QPoint(0, 0), LogicalSize(parentSize)));
    show();
    PlaceInDevicePixels(QRect(QPoint(0, 0), parentSize));
    return true;
}

// Qt's geometry counts logical pixels and rounds them: where the scale does not
// divide the screen or the host, the window would come out a pixel larger or
// smaller. On X11 the window then takes the screen's pixels as they are.
void TSaverWindow::PlaceInDevicePixels(const QRect& device)
{
    if (device.isEmpty() || internalWinId() == 0) return;
    if (SetForeignWindowGeometry(internalWinId(), device)) m_screen.SetSize(DeviceSize());
}

void TSaverWindow::OnTimerTick()
{
    if (m_destroyed) return;
    // A hidden window gets its resize events only when shown.
    m_screen.SetSize(DeviceSize());
    if (m_mode == smPreview) {
        FollowForeignParent();
        if (!m_destroyed) m_kernel.PaintPreview(m_screen);
        return;
    }
    if (m_firstTimerTick) RearmToConfiguredWait();
    m_worker.OnTimerTick();
}

void TSaverWindow::RearmToConfiguredWait()
{
    m_settings.StartTick = m_environment.TickCount();
    m_timer.start(WaitIntervalMSec(m_kernel.ProgramOptions.ScrWaitTime));
    m_firstTimerTick = false;
}

// The preview lives as long as its host window and keeps its size.
void TSaverWindow::FollowForeignParent()
{
    if (!m_foreignParent) return;
    QSize parentSize;
    if (!ForeignWindowSize(m_foreignParent, parentSize)) {
        close();
        return;
    }
    if (DeviceSize() == parentSize) return;
    resize(LogicalSize(parentSize));
    PlaceInDevicePixels(QRect(QPoint(0, 0), parentSize));
}

QSize TSaverWindow::DeviceSize() const
{
    QSize device;
    if (internalWinId() != 0 && ForeignWindowSize(internalWinId(), device)) return device;
    return size() * devicePixelRatioF();
}

QSize TSaverWindow::LogicalSize(const QSize& device) const { return device / devicePixelRatioF(); }

bool TSaverWindow::SaverAndFree() const
{
    return m_mode == smSaver && !m_settings.InPasswordDlg;
}

void TSaverWindow::UpdateCursor()
{
    setCursor(SaverAndFree() ? Qt::BlankCursor : Qt::ArrowCursor);
}

void TSaverWindow::RequestClose()
{
    m_settings.CloseRequested = true;
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void TSaverWindow::BeginPasswordDlg()
{
    m_settings.InPasswordDlg = true;
    UpdateCursor();
}

void TSaverWindow::EndPasswordDlg()
{
    m_settings.InPasswordDlg = false;
    UpdateCursor();
    m_settings.StartCursorPos = m_environment.CursorPos();
}

bool TSaverWindow::MouseTravelledBeyondThreshold() const
{
    const QPoint now = m_environment.CursorPos();
    const int64_t dx = std::llabs(int64_t(now.x()) - m_settings.StartCursorPos.x());
    const int64_t dy = std::llabs(int64_t(now.y()) - m_settings.StartCursorPos.y());
    return dx > m_settings.MouseThreshold || dy > m_settings.MouseThreshold;
}

bool TSaverWindow::PasswordDelayPassed() const
{
    const uint32_t elapsed = m_environment.TickCount() - m_settings.StartTick;
    return uint64_t(elapsed) > uint64_t(m_settings.PasswordDelay) * 1000;
}

bool TSaverWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && isVisible()) GrabKeyboardOnServer();
    if (event->type() == QEvent::WindowDeactivate && SaverAndFree()) RequestClose();
    return QWidget::event(event);
}

void TSaverWindow::keyPressEvent(QKeyEvent* event)
{
    if (SaverAndFree() && !IsSystemKey(*event)) RequestClose();
    QWidget::keyPressEvent(event);
}

void TSaverWindow::mousePressEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    if (SaverAndFree() && (button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton))
        RequestClose();
    QWidget::mousePressEvent(event);
}

void TSaverWindow::mouseMoveEvent(QMouseEvent* event)
{
    // The cursor is read afresh rather than taken from the event, as the close
    // rule measures screen positions.
    if (SaverAndFree() && MouseTravelledBeyondThreshold()) RequestClose();
    QWidget::mouseMoveEvent(event);
}

// Full screen, only a close that input asked for ends the saver (the window
// manager's close and other programs' requests are refused); after the password
// delay the password is checked first. The preview closes as asked.
void TSaverWindow::closeEvent(QCloseEvent* event)
{
    if (m_mode == smSaver) {
        event->ignore();
        if (!m_settings.CloseRequested || m_settings.InPasswordDlg) return;
        bool ok = true;
        if (PasswordDelayPassed()) {
            BeginPasswordDlg();
            ok = CheckScrPassword(this);
            EndPasswordDlg();
        }
        if (!ok) return;
    }
    Destroy();
    event->accept();
}

// The window leaves the screen at once; a worker deep in a picture is only
// asked to stop, so that closing never waits for it.
void TSaverWindow::Destroy()
{
    if (m_destroyed) return;
    m_destroyed = true;
    m_timer.stop();
    hide();
    // Sent to the display now, not when the event loop next waits.
    QGuiApplication::sync();
    m_worker.RequestStop();
    emit Finished();
}

void TSaverWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSize device = m_screen.Size();
    m_screen.Paint([&](const QImage& shown) {
        if (shown.size() != device) painter.fillRect(rect(), Qt::black);
        // One pixel of the picture on each pixel of the screen.
        const double ratio = devicePixelRatioF();
        if (!shown.isNull())
            painter.drawImage(QRectF(0, 0, shown.width() / ratio, shown.height() / ratio), shown, shown.rect());
    });
}

void TSaverWindow::resizeEvent(QResizeEvent* event)
{
    m_screen.SetSize(DeviceSize());
    QWidget::resizeEvent(event);
}
