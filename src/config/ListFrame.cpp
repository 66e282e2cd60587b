#include "config/ListFrame.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

namespace {

// The colour the Fusion style draws item view frames in.
QColor FrameColor(const QPalette& palette) { return palette.color(QPalette::Window).darker(140).lighter(108); }

} // namespace

CListFrame::CListFrame(QAbstractScrollArea& view) : QWidget(&view), m_view(view)
{
    view.setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(view.rect());
    raise();
    view.installEventFilter(this);
}

bool CListFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_view) {
        if (event->type() == QEvent::Resize) setGeometry(m_view.rect());
        // A child the view adds later (a scroll bar) stays below the frame.
        if (event->type() == QEvent::ChildAdded) raise();
    }
    return QWidget::eventFilter(watched, event);
}

void CListFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget's area in device pixels: its edges, which may lie inside
    // pixels, rounded as the toolkit rounds a widget's area.
    const QTransform toDevice = painter.deviceTransform();
    const QPoint topLeft = toDevice.map(QPointF(0, 0)).toPoint();
    const QPoint bottomRight = toDevice.map(QPointF(width(), height())).toPoint() - QPoint(1, 1);
    const QRect pixels(topLeft, bottomRight);
    if (pixels.isEmpty()) return;

    painter.setTransform(toDevice.inverted());
    const QColor color = FrameColor(m_view.palette());
    painter.fillRect(QRect(pixels.left(), pixels.top(), pixels.width(), 1), color);
    painter.fillRect(QRect(pixels.left(), pixels.bottom(), pixels.width(), 1), color);
    painter.fillRect(QRect(pixels.left(), pixels.top(), 1, pixels.height()), color);
    painter.fillRect(QRect(pixels.right(), pixels.top(), 1, pixels.height()), color);
}
