// The frame of the settings window's lists, whole at any scale factor.
//
// The style draws an item view's frame as a pen line along the view's edge,
// in logical pixels. Where a fractional scale factor (1.25, 1.5) puts that
// edge inside a device pixel, the line lands on a pixel outside the view's
// clip, or under the viewport, and the left, right or bottom line is lost.
// This frame is a widget of its own above the view's children that fills the
// outermost device pixels of the view's area.
#pragma once

#include <QWidget>

class QAbstractScrollArea;

class CListFrame : public QWidget {
public:
    // Replaces the view's own frame; a child of the view, gone with it.
    explicit CListFrame(QAbstractScrollArea& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QAbstractScrollArea& m_view;
};
