#include "platform/gui/Dialogs.h"

#include "platform/Font.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

// Last: Xlib's macros would clash with the headers above.
#include "../support/WindowManagerTest.h"

namespace {

using DialogsTest = test_support::TWindowManagerTest<>;

// The font dialog as a person sees it: its font lists inside the one dialog
// window with the colour button, and the font chosen there is the one returned.
TEST_F(DialogsTest, FontDialogShowsItsListsAndReturnsTheChosenFont)
{
    bool listsShown = false;
    QTimer::singleShot(0, [&] {
        test_support::ProcessEventsUntil([] { return QApplication::activeModalWidget() != nullptr; });
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* fonts = dialog->findChild<QFontDialog*>();
        if (!fonts) {
            dialog->reject();
            return;
        }
        listsShown = fonts->isVisible() && fonts->window() == dialog && fonts->height() > 100;
        QFont chosen = fonts->currentFont();
        chosen.setPointSize(20);
        fonts->setCurrentFont(chosen);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    TFont font;
    font.Name = "DejaVu Sans";
    font.Size = 8;
    EXPECT_TRUE(platform::Dialogs().ChooseFont(font));
    EXPECT_TRUE(listsShown);
    EXPECT_EQ(font.Size, 20);
}

} // namespace
