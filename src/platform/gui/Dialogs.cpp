#include "platform/gui/Dialogs.h"

#include "platform/Replaceable.h"
#include "platform/gui/X11ScreenSize.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

const char* StandardCaption(EMsgType type)
{
    switch (type) {
    case EMsgType::Error: return "Error";
    case EMsgType::Warning: return "Warning";
    case EMsgType::Information: return "Information";
    default: return "Confirm";
    }
}

EMsgResult SafeAnswer(EMsgButtons buttons)
{
    switch (buttons) {
    case EMsgButtons::YesNo: return EMsgResult::No;
    case EMsgButtons::YesCancel:
    case EMsgButtons::OkCancel: return EMsgResult::Cancel;
    default: return EMsgResult::Ok;
    }
}

// A title bar shows the window's icon and three buttons beside the title, each
// about as wide as a line of the title font is high, with some room between.
constexpr int kTitleBarLinesBesideTitle = 6;
// Room a box keeps to the screen's edges.
constexpr int kScreenMargin = 32;

// The width a window needs for the window manager to show its title whole.
int WidthForTitle(const QString& title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + kTitleBarLinesBesideTitle * metrics.height();
}

int ScreenWidth(const QWidget& window)
{
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry().width() - 2 * kScreenMargin : QWIDGETSIZE_MAX;
}

// A box or dialog keeps the size of what it shows, widened for its title:
// window managers then offer no maximising, and the title shows whole.
void FixSizeForTitle(QDialog& dialog)
{
    // A QInputDialog builds its layout only when first asked for its size,
    // and that layout would set the window's least and greatest size itself.
    dialog.adjustSize();
    if (dialog.layout() != nullptr) dialog.layout()->setSizeConstraint(QLayout::SetNoConstraint);
    const int width = std::min(std::max(dialog.width(), WidthForTitle(dialog.windowTitle())), ScreenWidth(dialog));
    dialog.setFixedSize(width, dialog.height());
}

// The widest a message box makes itself on a screen of that width; wider
// text it breaks anywhere (QMessageBox's own limit).
int MessageBoxWidthLimit(int screenWidth)
{
    return screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
}

int WidestLine(const QLabel& label)
{
    const QFontMetrics metrics(label.font());
    int widest = 0;
    for (const QString& line : label.text().split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// A message box breaks lines wider than about half the screen, yet the texts
// shown here are broken where they should be. Once the box has sized itself
// its text label asks for the width of the longest line and of the title, as
// far as the box may grow; the box then sizes itself anew.
class CMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        KeepLinesAndTitleWhole();
    }

private:
    void KeepLinesAndTitleWhole()
    {
        auto* label = findChild<QLabel*>("qt_msgbox_label");
        if (label == nullptr || layout() == nullptr || screen() == nullptr) return;
        // The box has just taken its size; its label may not be placed in it yet.
        layout()->setGeometry(rect());
        const int besideLabel = width() - label->width();
        const int forLines = besideLabel + (label->width() - label->contentsRect().width()) + WidestLine(*label);
        const int limit = MessageBoxWidthLimit(screen()->availableGeometry().width());
        const int wanted = std::min(std::max(forLines, WidthForTitle(windowTitle())), limit);
        if (wanted <= width()) return;
        label->setMinimumWidth(wanted - besideLabel);
        // The box sizes itself anew on a layout request.
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
};

class CConsoleDialogs : public IDialogs {
public:
    EMsgResult MessageBox(EMsgType type, const std::string& caption, const std::string& text,
                          EMsgButtons buttons) override
    {
        std::fprintf(stderr, "[%s] %s\n", caption.empty() ? StandardCaption(type) : caption.c_str(), text.c_str());
        return SafeAnswer(buttons);
    }
    void Beep(EBeep) override {}
};

class CQtDialogs : public IDialogs {
public:
    EMsgResult MessageBox(EMsgType type, const std::string& caption, const std::string& text,
                          EMsgButtons buttons) override
    {
        CMessageBox box(Icon(type), QString::fromStdString(caption.empty() ? StandardCaption(type) : caption),
                        QString::fromStdString(text), Buttons(buttons));
        switch (box.exec()) {
        case QMessageBox::Yes: return EMsgResult::Yes;
        case QMessageBox::No: return EMsgResult::No;
        case QMessageBox::Cancel: return EMsgResult::Cancel;
        default: return EMsgResult::Ok;
        }
    }
    void Beep(EBeep) override { QApplication::beep(); }

    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override
    {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(QString::fromStdString(caption));
        dialog.setLabelText(QString::fromStdString(prompt));
        dialog.setTextValue(QString::fromStdString(value));
        FixSizeForTitle(dialog);
        if (dialog.exec() != QDialog::Accepted) return false;
        value = dialog.textValue().toStdString();
        return true;
    }

    bool OpenFiles(const std::string& caption, const std::string& folder, const std::string& filter,
                   std::vector<std::string>& files) override
    {
        // The list of file types shows each filter's name alone, not the
        // patterns that follow it, which are longer than the list is wide.
        const QStringList chosen = QFileDialog::getOpenFileNames(
            QApplication::activeWindow(), QString::fromStdString(caption), QString::fromStdString(folder),
            QString::fromStdString(filter), nullptr, QFileDialog::HideNameFilterDetails);
        if (chosen.isEmpty()) return false;
        files.clear();
        for (const QString& file : chosen) files.push_back(file.toStdString());
        return true;
    }

    bool BrowseForFolder(const std::string& caption, std::string& folder) override
    {
        const QString chosen = QFileDialog::getExistingDirectory(
            QApplication::activeWindow(), QString::fromStdString(caption), QString::fromStdString(folder));
        if (chosen.isEmpty()) return false;
        folder = chosen.toStdString();
        if (folder.back() != '/') folder += '/';
        return true;
    }

    bool ChooseColor(TColor& color) override
    {
        const QColor chosen = QColorDialog::getColor(QColor(GetRValue(color), GetGValue(color), GetBValue(color)),
                                                     QApplication::activeWindow());
        if (!chosen.isValid()) return false;
        color = RGBToColor(uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue()));
        return true;
    }

    bool ChooseFont(TFont& font) override
    {
        QDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle("Font");
        auto* fonts = new QFontDialog(ToQFont(font), &dialog);
        // A dialog is a window of its own even with a parent; as a plain widget
        // its lists show inside this dialog, beside the colour button.
        fonts->setWindowFlags(Qt::Widget);
        fonts->setOptions(QFontDialog::NoButtons);
        fonts->setSizeGripEnabled(false);
        QColor color(GetRValue(font.Color), GetGValue(font.Color), GetBValue(font.Color));
        auto* colorButton = new QPushButton("&Color...", &dialog);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        buttons->addButton(colorButton, QDialogButtonBox::ActionRole);
        QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&] {
            const QColor chosen = QColorDialog::getColor(color, &dialog);
            if (chosen.isValid()) color = chosen;
        });
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        // Enter and Escape in the lists end the chooser; they answer the whole
        // dialog rather than leave it empty.
        QObject::connect(fonts, &QDialog::finished, &dialog, &QDialog::done);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(fonts);
        layout->addWidget(buttons);
        FixSizeForTitle(dialog);
        const QFont shown = fonts->currentFont();
        if (dialog.exec() != QDialog::Accepted) return false;
        TakeChosenFont(shown, fonts->currentFont(), font);
        font.Color = RGBToColor(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
        return true;
    }

    static QFont ToQFont(const TFont& font)
    {
        QFont result(QString::fromStdString(font.Name), font.Size > 0 ? font.Size : 8);
        result.setBold(font.Style.Contains(TFontStyle::fsBold));
        result.setItalic(font.Style.Contains(TFontStyle::fsItalic));
        result.setUnderline(font.Style.Contains(TFontStyle::fsUnderline));
        result.setStrikeOut(font.Style.Contains(TFontStyle::fsStrikeout));
        NameMatchedStyle(result);
        return result;
    }

    // The font dialog selects a style by its name and otherwise falls back to
    // the family's first style (for some families an oblique one, which OK then
    // returns). So the style is named after the face that the font matches.
    static void NameMatchedStyle(QFont& font)
    {
        const QString matched = QFontInfo(font).styleName();
        if (QFontDatabase::styles(font.family()).contains(matched)) font.setStyleName(matched);
    }

    // A font this machine lacks shows as a stand-in family without its bold
    // or italic style; whatever the user left as shown keeps the font's own.
    static void TakeChosenFont(const QFont& shown, const QFont& chosen, TFont& font)
    {
        const TFont original = font;
        FromQFont(chosen, font);
        if (chosen.family() == shown.family()) font.Name = original.Name;
        if (chosen.bold() != shown.bold() || chosen.italic() != shown.italic()) return;
        for (const TFontStyle style : {TFontStyle::fsBold, TFontStyle::fsItalic}) {
            if (original.Style.Contains(style)) font.Style.Include(style);
            else font.Style.Exclude(style);
        }
    }

    static void FromQFont(const QFont& chosen, TFont& font)
    {
        font.Name = chosen.family().toStdString();
        if (chosen.pointSize() > 0) font.Size = chosen.pointSize();
        TFontStyles styles;
        if (chosen.bold()) styles.Include(TFontStyle::fsBold);
        if (chosen.italic()) styles.Include(TFontStyle::fsItalic);
        if (chosen.underline()) styles.Include(TFontStyle::fsUnderline);
        if (chosen.strikeOut()) styles.Include(TFontStyle::fsStrikeout);
        font.Style = styles;
    }

private:
    static QMessageBox::Icon Icon(EMsgType type)
    {
        switch (type) {
        case EMsgType::Error: return QMessageBox::Critical;
        case EMsgType::Warning: return QMessageBox::Warning;
        case EMsgType::Information: return QMessageBox::Information;
        default: return QMessageBox::Question;
        }
    }
    static QMessageBox::StandardButtons Buttons(EMsgButtons buttons)
    {
        switch (buttons) {
        case EMsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case EMsgButtons::YesCancel: return QMessageBox::Yes | QMessageBox::Cancel;
        case EMsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        default: return QMessageBox::Ok;
        }
    }
};

CReplaceable<IDialogs> g_dialogs;

} // namespace

bool IDialogs::InputQuery(const std::string&, const std::string&, std::string&) { return false; }
bool IDialogs::OpenFiles(const std::string&, const std::string&, const std::string&, std::vector<std::string>&)
{
    return false;
}
bool IDialogs::BrowseForFolder(const std::string&, std::string&) { return false; }
bool IDialogs::ChooseColor(TColor&) { return false; }
bool IDialogs::ChooseFont(TFont&) { return false; }

void UseOffscreenWithoutDisplay()
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (set("QT_QPA_PLATFORM") || set("WAYLAND_DISPLAY")) return;
    const bool x11 = set("DISPLAY") && X11DisplayAnswers();
    ::setenv("QT_QPA_PLATFORM", x11 ? "xcb;offscreen" : "offscreen", 1);
}

bool HasInteractiveDisplay()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

std::string NoDisplayReason()
{
    const auto value = [](const char* name) {
        const char* text = std::getenv(name);
        return std::string(text ? text : "");
    };
    const std::string x11 = value("DISPLAY"), wayland = value("WAYLAND_DISPLAY");
    if (x11.empty() && wayland.empty()) return "no display is named (DISPLAY and WAYLAND_DISPLAY are not set)";
    return x11.empty() ? "the Wayland display " + wayland + " could not be opened"
                       : "the display " + x11 + " could not be opened";
}

IDialogs& Dialogs()
{
    static CConsoleDialogs console;
    static CQtDialogs qt;
    return g_dialogs.Or(HasInteractiveDisplay() ? static_cast<IDialogs&>(qt) : console);
}

void SetDialogs(IDialogs* dialogs) { g_dialogs.Replace(dialogs); }

} // namespace platform
