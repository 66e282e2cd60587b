#include "platform/gui/Dialogs.h"

#include "platform/Font.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A key pressed on the dialog's control that has the focus (before Xlib names KeyPress).
void PressKey(QDialog& dialog, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QWidget* focused = dialog.focusWidget();
    QApplication::sendEvent(focused ? focused : &dialog, &event);
}

} // namespace

// Last: Xlib's macros would clash with the headers above.
#include "../support/WindowManagerTest.h"

namespace {

using DialogsTest = test_support::TWindowManagerTest<>;

// Opens the font dialog on font and, once it shows, notes whether its font
// lists show inside it, sets the size and presses OK.
bool ChooseFontAtSize(TFont& font, int size, bool& listsShown)
{
    listsShown = false;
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
        chosen.setPointSize(size);
        fonts->setCurrentFont(chosen);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    return platform::Dialogs().ChooseFont(font);
}

// The font dialog as a person sees it: its font lists inside the one dialog
// window with the colour button; OK returns the font it was opened on, in its
// own style, with the size chosen.
TEST_F(DialogsTest, FontDialogShowsItsListsAndKeepsTheStyleOnOk)
{
    QWidget owner;
    owner.resize(400, 300);
    ASSERT_TRUE(test_support::ShowActive(owner));
    const std::vector<TFontStyles> styles = {
        TFontStyles(),
        TFontStyles(TFontStyle::fsBold),
        TFontStyles(TFontStyle::fsItalic),
        TFontStyles(TFontStyle::fsBold) | TFontStyles(TFontStyle::fsItalic),
    };
    for (const TFontStyles& style : styles) {
        SCOPED_TRACE("bold " + std::to_string(style.Contains(TFontStyle::fsBold)) + ", italic "
                     + std::to_string(style.Contains(TFontStyle::fsItalic)));
        TFont font;
        font.Name = "DejaVu Sans";
        font.Size = 8;
        font.Style = style;
        bool listsShown = false;
        EXPECT_TRUE(ChooseFontAtSize(font, 20, listsShown));
        EXPECT_TRUE(listsShown);
        EXPECT_EQ(font.Name, "DejaVu Sans");
        EXPECT_EQ(font.Size, 20);
        EXPECT_EQ(font.Style, style);
    }
}

// What a person does in the open font dialog, and what the settings get.
TEST_F(DialogsTest, FontDialogAnswersKeysAndKeepsAFontConfirmedAsShown)
{
    const auto press = [](int key) {
        return [key](QDialog& dialog) { PressKey(dialog, key); };
    };
    const auto clickOk = [](QDialog& dialog) {
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    const auto clickOkWithSize20 = [&clickOk](QDialog& dialog) {
        auto* fonts = dialog.findChild<QFontDialog*>();
        QFont chosen = fonts->currentFont();
        chosen.setPointSize(20);
        fonts->setCurrentFont(chosen);
        clickOk(dialog);
    };
    struct Case {
        const char* what;
        std::function<void(QDialog&)> act;
        bool confirmed;
        int size;
    };
    const std::vector<Case> cases = {
        {"Enter in the lists confirms", press(Qt::Key_Return), true, 16},
        {"Escape in the lists cancels", press(Qt::Key_Escape), false, 16},
        {"OK on a font the machine lacks, as shown", clickOk, true, 16},
        {"OK with only the size changed", clickOkWithSize20, true, 20},
    };
    for (const Case& c : cases) {
        bool stillOpen = false;
        QTimer::singleShot(0, [&] {
            test_support::ProcessEventsUntil([] { return QApplication::activeModalWidget() != nullptr; });
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            test_support::ProcessEventsUntil([dialog] { return dialog->isActiveWindow(); });
            c.act(*dialog);
            test_support::ProcessEventsFor(100);
            stillOpen = dialog->isVisible();
            if (stillOpen) dialog->reject();
        });
        TFont font;
        font.Name = "Comic Sans MS";
        font.Size = 16;
        font.Style.Include(TFontStyle::fsBold);
        font.Color = clYellow;

        EXPECT_EQ(platform::Dialogs().ChooseFont(font), c.confirmed) << c.what;
        EXPECT_FALSE(stillOpen) << c.what << ": the dialog stayed open";
        EXPECT_EQ(font.Name, "Comic Sans MS") << c.what;
        EXPECT_EQ(font.Size, c.size) << c.what;
        EXPECT_TRUE(font.Style.Contains(TFontStyle::fsBold)) << c.what;
        EXPECT_EQ(font.Color, clYellow) << c.what;
    }
}

} // namespace
