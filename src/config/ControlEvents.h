// Events that Qt widgets do not offer as signals but the settings pages react
// to: the keyboard focus entering or leaving a control, a click on a plain
// control such as a link label, and a key released on a control.
#pragma once

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QWidget;

// Called when the focus moves into (out of) the widget from another control of
// the window. A window that merely loses or regains activation, or a pop-up
// taking the focus, does not count: the focus then stays where the user left it.
void OnFocusEnter(QWidget& widget, std::function<void()> handler);
void OnFocusLeave(QWidget& widget, std::function<void()> handler);

// Called when the left mouse button is released over the widget.
void OnClick(QWidget& widget, std::function<void()> handler);

// Called with the key (Qt::Key) whenever a key is released on the widget.
void OnKeyUp(QWidget& widget, std::function<void(int key)> handler);

// Called when a button of the group (the button) becomes checked, however it
// does: a click, the keyboard, a screen reader's "Toggle" action or the code.
void OnChecked(QButtonGroup& group, std::function<void()> handler);
void OnChecked(QAbstractButton& button, std::function<void()> handler);
