#include "platform/gui/Dialogs.h"

#include <QApplication>
#include <QMessageBox>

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
        QMessageBox box(Icon(type), QString::fromStdString(caption.empty() ? StandardCaption(type) : caption),
                        QString::fromStdString(text), Buttons(buttons));
        switch (box.exec()) {
        case QMessageBox::Yes: return EMsgResult::Yes;
        case QMessageBox::No: return EMsgResult::No;
        case QMessageBox::Cancel: return EMsgResult::Cancel;
        default: return EMsgResult::Ok;
        }
    }
    void Beep(EBeep) override { QApplication::beep(); }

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

IDialogs* g_replacement = nullptr;

} // namespace

bool HasInteractiveDisplay()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

IDialogs& Dialogs()
{
    static CConsoleDialogs console;
    static CQtDialogs qt;
    if (g_replacement) return *g_replacement;
    if (HasInteractiveDisplay()) return qt;
    return console;
}

void SetDialogs(IDialogs* dialogs) { g_replacement = dialogs; }

} // namespace platform
