#include "config/UpDownEdit.h"

#include "config/ListHelpers.h"
#include "platform/Conversions.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>

namespace {

// The width of the spin box's arrows with the frame to their right: at that
// width its own number field has no room, so the number shows once, in the edit.
int ArrowsWidth(const QSpinBox& upDown)
{
    QStyleOptionSpinBox option;
    option.initFrom(&upDown);
    option.rect = QRect(QPoint(0, 0), upDown.sizeHint());
    option.frame = upDown.hasFrame();
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    const QRect up = upDown.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &upDown);
    return option.rect.width() - up.left();
}

} // namespace

CUpDownEdit::CUpDownEdit(QLineEdit& edit, QSpinBox& upDown) : QObject(&edit), m_edit(edit), m_upDown(upDown)
{
    m_upDown.setFocusPolicy(Qt::NoFocus);
    m_upDown.setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m_upDown.setFixedWidth(ArrowsWidth(m_upDown));
    connect(&m_upDown, qOverload<int>(&QSpinBox::valueChanged), this, [this] { ShowPosition(); });
    connect(&m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        int32_t value = 0;
        if (!platform::TryStrToInt(text.toStdString(), value)) return;
        const QSignalBlocker blocker(m_upDown);
        m_upDown.setValue(value);
    });
    ShowPosition();
}

int CUpDownEdit::Position() const { return m_upDown.value(); }

void CUpDownEdit::SetPosition(int position)
{
    m_upDown.setValue(position);
    // Also when the position stays: the edit may hold another text.
    ShowPosition();
}

bool CUpDownEdit::TakeEditText(int32_t fallback)
{
    int32_t value = 0;
    if (platform::TryStrToInt(m_edit.text().toStdString(), value)) {
        SetPosition(value);
        return true;
    }
    ShowErrorDlg("Invalid input, please try again.");
    SetPosition(fallback);
    // The focus is still on its way out of the edit; send it back afterwards.
    QTimer::singleShot(0, &m_edit, [edit = &m_edit] { edit->setFocus(Qt::OtherFocusReason); });
    return false;
}

void CUpDownEdit::ShowPosition() { m_edit.setText(QString::number(m_upDown.value())); }

