/*
 * Gives the desktop's and the primary screen's geometry in device pixels, and a text scale
 * relative to 96 dots per inch. On the xcb platform it asks the X11 helpers first and falls back
 * to Qt's screens scaled by their devicePixelRatio when they fail. Without a QGuiApplication every
 * function gives an empty rectangle or 1.
 */
#include "platform/gui/DesktopPixels.h"

#include "platform/gui/X11ScreenSize.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace platform {

namespace {

constexpr double kBaseDotsPerInch = 96;

QRect ScaledToDevice(const QRect& logical, double ratio)
{
    // Each edge and size is rounded on its own. For example, 1280×720 at ratio 1.5 gives
    // 1920×1080.
    return QRect(int(std::lround(logical.left() * ratio)), int(std::lround(logical.top() * ratio)),
                 int(std::lround(logical.width() * ratio)), int(std::lround(logical.height() * ratio)));
}

} // namespace

QRect DesktopDevicePixels()
{
    // The qobject_cast fails in a process that has only a QCoreApplication, whose screens cannot
    // be asked.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QRect();
    if (QGuiApplication::platformName() == "xcb") {
        TX11Desktop desktop;
        if (DefaultX11Desktop(desktop)) return QRect(desktop.Left, desktop.Top, desktop.Width, desktop.Height);
    }
    QRect all;
    for (const QScreen* screen : QGuiApplication::screens())
        all |= ScaledToDevice(screen->geometry(), screen->devicePixelRatio());
    return all;
}

QRect PrimaryScreenDevicePixels()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QRect();
    if (QGuiApplication::platformName() == "xcb") {
        TX11Desktop monitor;
        if (DefaultX11PrimaryMonitor(monitor)) return QRect(monitor.Left, monitor.Top, monitor.Width, monitor.Height);
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? ScaledToDevice(screen->geometry(), screen->devicePixelRatio()) : QRect();
}

double DesktopTextScale()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 1;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 1;
    // Logical DPI 96 at ratio 2 gives 2.0, and 120 at ratio 1 gives 1.25.
    const double scale = screen->logicalDotsPerInch() * screen->devicePixelRatio() / kBaseDotsPerInch;
    // A zero or negative product is treated as 1.
    return scale > 0 ? scale : 1;
}

} // namespace platform
