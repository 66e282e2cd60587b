// The colour swatch of the settings pages that opens the colour dialog: a
// framed rectangle in its colour (the palette's window colour, as
// ControlColor and SetControlColor read and set it), optionally with a short
// text across it. It is a button to the keyboard and to assistive technology:
// Tab reaches it, Space, Enter and Return click it, and a screen reader's
// "Press" action clicks it, so all of them run the page's clicked handler, the
// one the mouse runs.
#pragma once

#include <QAbstractButton>
#include <QFrame>

class CColorPanel : public QAbstractButton {
    Q_OBJECT

public:
    explicit CColorPanel(QWidget* parent = nullptr);

    // The frame drawn around the colour, as a QFrame of that shape and shadow.
    void setFrameShape(QFrame::Shape shape);
    void setFrameShadow(QFrame::Shadow shadow);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFrame::Shape m_frameShape = QFrame::Box;
    QFrame::Shadow m_frameShadow = QFrame::Plain;
};
