// Finding a page's controls by the names their forms give them.
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QObject>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

// The control of that name under parent; a test expectation fails when there is none.
template <class T> T* FindControl(const QObject& parent, const char* name)
{
    T* control = parent.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << "no control " << name;
    return control;
}

// The control of that name under parent; throws when there is none.
template <class T> T& ControlOf(const QObject& parent, const char* name)
{
    T* control = parent.findChild<T*>(name);
    if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return *control;
}

// The texts of a combo box's items, in order.
inline std::vector<std::string> ComboItems(const QComboBox& box)
{
    std::vector<std::string> items;
    for (int i = 0; i < box.count(); ++i) items.push_back(box.itemText(i).toStdString());
    return items;
}

// What a screen reader or switch access does to a checkable button: its
// accessible "Toggle" action, which changes the checked state without a click.
inline void ToggleAsScreenReader(QAbstractButton& button)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
    QAccessibleActionInterface* actions = accessible ? accessible->actionInterface() : nullptr;
    ASSERT_NE(actions, nullptr) << button.objectName().toStdString();
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()))
        << button.objectName().toStdString();
    actions->doAction(QAccessibleActionInterface::toggleAction());
}

} // namespace test_support
