#include "platform/gui/Dialogs.h"

#include "platform/Font.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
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
#include "../support/X11Probe.h"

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
            const QPointer<QDialog> shown(dialog);
            stillOpen = !test_support::ProcessEventsUntil([&shown] { return !shown || !shown->isVisible(); });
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

const char kStartupQuestion[] =
    "There is no shortcut for \"Morvale wallpaper changer\" in the log-in (autostart) entries,\n"
    "this will make the program no chance to change your wallpaper at startup.\n\n"
    "Do you wish to add the shortcut to fix the problem now?";

// Shows a box or dialog through the platform's dialogs (open), and once the
// window manager has taken it in, lets look see it with the actions the window
// manager offers for it; then closes it.
void LookAtDialog(const std::function<void()>& open,
                  const std::function<void(QDialog&, const std::vector<std::string>& actions)>& look)
{
    bool looked = false;
    QTimer::singleShot(0, [&] {
        test_support::ProcessEventsUntil([] { return QApplication::activeModalWidget() != nullptr; });
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        const test_support::CX11Probe probe(std::getenv("DISPLAY"));
        std::vector<std::string> actions;
        test_support::ProcessEventsUntil([&] {
            actions = probe.AtomNames(dialog->winId(), "_NET_WM_ALLOWED_ACTIONS");
            return !actions.empty();
        });
        // What the dialog asked for of itself on showing (a layout request)
        // comes first; a window's new size holds once the server has made it.
        QApplication::sendPostedEvents();
        test_support::ProcessEventsUntil([dialog] {
            return dialog->minimumSize() != dialog->maximumSize() || dialog->size() == dialog->minimumSize();
        });
        look(*dialog, actions);
        looked = true;
        dialog->reject();
    });
    open();
    EXPECT_TRUE(looked) << "no dialog showed";
}

// The width of a title in a title bar's bold font, with room for the window's
// icon and at least three buttons beside it.
int TitleBarWidth(const QString& title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 4 * metrics.height();
}

// The label of the dialog that shows text; null when none does.
QLabel* LabelShowing(const QDialog& dialog, const QString& text)
{
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == text) return label;
    }
    return nullptr;
}

// Boxes and dialogs open over an active window of the program, as the settings
// window's do.
class BoxesTest : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        owner = std::make_unique<QWidget>();
        owner->resize(400, 300);
        ASSERT_TRUE(test_support::ShowActive(*owner));
    }

    std::unique_ptr<QWidget> owner;
};

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Boxes and dialogs keep their size: no maximise button in their window hints,
// and the window manager offers no maximising.
TEST_F(BoxesTest, BoxesAndDialogsOfferNoMaximising)
{
    using platform::EMsgButtons;
    using platform::EMsgType;
    struct Case {
        const char* what;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"error box",
         [] { platform::Dialogs().MessageBox(EMsgType::Error, "", "Invalid scheme name!\nPlease try again.", EMsgButtons::Ok); }},
        {"question with long lines",
         [] { platform::Dialogs().MessageBox(EMsgType::Warning, "", kStartupQuestion, EMsgButtons::YesNo); }},
        {"input box",
         [] {
             std::string name = "Scheme1";
             platform::Dialogs().InputQuery("Create new image scheme...", "Enter scheme name below:", name);
         }},
        {"font dialog",
         [] {
             TFont font;
             platform::Dialogs().ChooseFont(font);
         }},
        {"colour dialog",
         [] {
             TColor color = clNavy;
             platform::Dialogs().ChooseColor(color);
         }},
    };
    for (const Case& c : cases) {
        LookAtDialog(c.open, [&c](QDialog& dialog, const std::vector<std::string>& actions) {
            EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint) << c.what;
            EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << c.what << ": it can be resized";
            EXPECT_FALSE(Contains(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ")) << c.what;
            EXPECT_FALSE(Contains(actions, "_NET_WM_ACTION_MAXIMIZE_VERT")) << c.what;
            EXPECT_TRUE(Contains(actions, "_NET_WM_ACTION_CLOSE")) << c.what;
        });
    }
}

// An input box is as wide as its title needs in the title bar, and its prompt
// shows whole.
TEST_F(BoxesTest, InputBoxesShowTheirTitleAndPromptWhole)
{
    struct Case {
        const char* caption;
        const char* prompt;
    };
    const std::vector<Case> cases = {
        {"Create new image scheme...", "Enter scheme name below:"},
        {"Save current image scheme as...", "Enter scheme name below:"},
        {"Create new proverb scheme...", "Enter scheme name below:"},
        {"Save current proverb scheme as...", "Enter scheme name below:"},
        {"Name", "Enter the name under which the scheme shall be listed from now on:"},
    };
    for (const Case& c : cases) {
        std::string value = "Scheme1";
        LookAtDialog([&] { platform::Dialogs().InputQuery(c.caption, c.prompt, value); },
                     [&c](QDialog& dialog, const std::vector<std::string>&) {
                         EXPECT_EQ(dialog.windowTitle(), c.caption);
                         EXPECT_GE(dialog.width(), TitleBarWidth(c.caption)) << c.caption;
                         const QLabel* prompt = LabelShowing(dialog, c.prompt);
                         ASSERT_NE(prompt, nullptr) << c.caption;
                         EXPECT_GE(prompt->contentsRect().width(),
                                   QFontMetrics(prompt->font()).horizontalAdvance(c.prompt))
                             << c.prompt;
                     });
    }
}

// A message box shows each line of its text on one line of its own, and its
// title whole.
TEST_F(BoxesTest, MessageBoxesKeepTheirLinesAndTitleWhole)
{
    struct Case {
        const char* caption;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"", kStartupQuestion},
        {"", "Email account already exist in the list.\n\nIf you want to add a new email account, please follow "
             "these steps:\n  (1) Press \"Reset\" button to clear content.\n  (2) Input information for your "
             "email account.\n  (3) Press \"Add\" button to add the new account.\n"},
        {"", "Scheme already exists!"},
        {"Morvale WallpaperChanger - Email Checker", "Done."},
    };
    for (const Case& c : cases) {
        LookAtDialog(
            [&] {
                platform::Dialogs().MessageBox(platform::EMsgType::Information, c.caption, c.text,
                                               platform::EMsgButtons::Ok);
            },
            [&c](QDialog& dialog, const std::vector<std::string>&) {
                EXPECT_GE(dialog.width(), TitleBarWidth(dialog.windowTitle())) << c.text;
                const QLabel* text = LabelShowing(dialog, c.text);
                ASSERT_NE(text, nullptr) << c.text;
                const QFontMetrics metrics(text->font());
                for (const QString& line : QString(c.text).split('\n')) {
                    EXPECT_GE(text->contentsRect().width(), metrics.horizontalAdvance(line))
                        << "broken: " << line.toStdString();
                }
            });
    }
}

// The open dialog lists its file types by name, each short enough to show
// whole in the list of types.
TEST_F(BoxesTest, OpenDialogListsFileTypesByName)
{
    const std::string filter = "All supported image (*.bmp;*.jpg;*.jpeg) (*.bmp *.jpg *.jpeg *.wmf *.gif *.emf "
                               "*.pcx *.BMP *.JPG *.JPEG *.WMF *.GIF *.EMF *.PCX);;Bitmaps (*.bmp) (*.bmp *.BMP)";
    std::vector<std::string> files;
    LookAtDialog([&] { platform::Dialogs().OpenFiles("Open", "/", filter, files); },
                 [](QDialog& dialog, const std::vector<std::string>&) {
                     QComboBox* types = nullptr;
                     for (QComboBox* box : dialog.findChildren<QComboBox*>()) {
                         if (box->count() == 2) types = box;
                     }
                     ASSERT_NE(types, nullptr);
                     EXPECT_EQ(types->itemText(0).toStdString(), "All supported image (*.bmp;*.jpg;*.jpeg)");
                     EXPECT_EQ(types->itemText(1).toStdString(), "Bitmaps (*.bmp)");
                     EXPECT_GE(types->width(), QFontMetrics(types->font()).horizontalAdvance(types->itemText(0)));
                 });
}

} // namespace

