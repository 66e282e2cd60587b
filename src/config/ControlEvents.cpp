/*
 * Gives widgets callbacks for focus in and out, left-button clicks, key releases and a button
 * becoming checked. The focus, click and key callbacks work through an event filter object that is
 * created as a child of the watched widget. It passes each event on unchanged and runs its
 * callback as a side effect. The checked callbacks wrap Qt's toggled signals and drop the uncheck
 * half.
 */
#include "config/ControlEvents.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include <utility>

namespace {

// Lives as a child of the widget it watches, so it goes with it.
class CEventWatcher : public QObject {
public:
    using Filter = std::function<void(QEvent&)>;

    // Parenting to the widget ties the watcher's lifetime to it, so callers need not keep or
    // delete the object.
    CEventWatcher(QWidget& widget, Filter filter) : QObject(&widget), m_filter(std::move(filter))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only events for the parent reach the callback.
        if (watched == parent() && event != nullptr) m_filter(*event);
        // Returning false lets every event reach the widget as usual; the watcher only observes.
        return false;
    }

private:
    Filter m_filter;
};

bool MovedBetweenControls(const QFocusEvent& event)
{
    // Window activation and pop-ups move the focus without the user moving between controls, so
    // those reasons are ignored.
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

void OnFocusEvent(QWidget& widget, QEvent::Type type, std::function<void()> handler)
{
    new CEventWatcher(widget, [type, handler = std::move(handler)](QEvent& event) {
        if (event.type() == type && MovedBetweenControls(static_cast<QFocusEvent&>(event))) handler();
    });
}

} // namespace

void OnFocusEnter(QWidget& widget, std::function<void()> handler)
{
    OnFocusEvent(widget, QEvent::FocusIn, std::move(handler));
}

void OnFocusLeave(QWidget& widget, std::function<void()> handler)
{
    OnFocusEvent(widget, QEvent::FocusOut, std::move(handler));
}

void OnClick(QWidget& widget, std::function<void()> handler)
{
    QWidget* watched = &widget;
    new CEventWatcher(widget, [watched, handler = std::move(handler)](QEvent& event) {
        if (event.type() != QEvent::MouseButtonRelease) return;
        const auto& mouse = static_cast<QMouseEvent&>(event);
        // The release must land inside the widget: pressing on the label and dragging off before
        // letting go runs no handler.
        if (mouse.button() == Qt::LeftButton && watched->rect().contains(mouse.position().toPoint())) handler();
    });
}

void OnKeyUp(QWidget& widget, std::function<void(int key)> handler)
{
    new CEventWatcher(widget, [handler = std::move(handler)](QEvent& event) {
        if (event.type() == QEvent::KeyRelease) handler(static_cast<QKeyEvent&>(event).key());
    });
}

void OnChecked(QButtonGroup& group, std::function<void()> handler)
{
    // Radio groups toggle twice per change, off for the old button and on for the new one; only
    // the on half runs the handler, so it runs once per change.
    QObject::connect(&group, &QButtonGroup::idToggled, &group, [handler = std::move(handler)](int, bool checked) {
        // The context object is the group, so the connection ends when the group is destroyed.
        if (checked) handler();
    });
}

void OnChecked(QAbstractButton& button, std::function<void()> handler)
{
    QObject::connect(&button, &QAbstractButton::toggled, &button, [handler = std::move(handler)](bool checked) {
        if (checked) handler();
    });
}
