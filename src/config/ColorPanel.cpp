#include "config/ColorPanel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QStyleOptionFrame>

CColorPanel::CColorPanel(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The colour is the window colour of the palette, not a button's.
    setBackgroundRole(QPalette::Window);
}

void CColorPanel::setFrameShape(QFrame::Shape shape)
{
    m_frameShape = shape;
    update();
}

void CColorPanel::setFrameShadow(QFrame::Shadow shadow)
{
    m_frameShadow = shadow;
    update();
}

QSize CColorPanel::sizeHint() const { return QSize(48, 20); }

void CColorPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));

    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.frameShape = m_frameShape;
    if (m_frameShadow == QFrame::Sunken) frame.state |= QStyle::State_Sunken;
    if (m_frameShadow == QFrame::Raised) frame.state |= QStyle::State_Raised;
    frame.lineWidth = 1;
    frame.midLineWidth = 0;
    style()->drawControl(QStyle::CE_ShapedFrame, &frame, &painter, this);

    if (!text().isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    if (hasFocus()) {
        // The style's focus frame is faint over a strong colour: a dotted line
        // in black or white, whichever stands out from the colour, shows it.
        const QColor color = palette().color(QPalette::Window);
        painter.setPen(QPen(color.lightness() > 127 ? Qt::black : Qt::white, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void CColorPanel::keyPressEvent(QKeyEvent* event)
{
    // Space is the button's own; Enter and Return click as on a push button.
    if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
        if (!event->isAutoRepeat()) click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
