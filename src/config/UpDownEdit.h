// An edit with up-down arrows beside it, as the settings pages use for small
// numbers: the arrows (a QSpinBox that shows only its buttons) hold the
// position within their range, the edit shows it and takes free typing. A
// number typed into the edit becomes the position at once, without the edit's
// text being rewritten while the user types; the typed text is checked when the
// user leaves the edit (TakeEditText).
#pragma once

#include <QObject>

#include <cstdint>

class QLineEdit;
class QSpinBox;

class CUpDownEdit : public QObject {
public:
    // Both controls must outlive this object, which lives as a child of the edit.
    CUpDownEdit(QLineEdit& edit, QSpinBox& upDown);

    int Position() const;
    // Brought into the arrows' range; the edit shows the result.
    void SetPosition(int position);

    // The edit's text as a decimal integer becomes the position. A text that is
    // no integer shows "Invalid input, please try again.", puts fallback back as
    // the position and returns the focus to the edit; the result is then false.
    bool TakeEditText(int32_t fallback);

private:
    void ShowPosition();

    QLineEdit& m_edit;
    QSpinBox& m_upDown;
};
