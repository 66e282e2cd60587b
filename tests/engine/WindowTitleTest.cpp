// The titles the X server holds for the programs' windows: each window's
// caption alone, whatever the application's own title.
#include "engine/CommandLauncherForm.h"
#include "engine/EMailNotifyDlgForm.h"
#include "platform/gui/ApplicationTitle.h"
#include "platform/gui/Dialogs.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/WindowManagerTest.h"
#include "../support/X11Probe.h"

namespace {

using platform::EMsgButtons;
using platform::EMsgType;

// Reads window titles from the session's X server and shows the platform's message boxes while it
// does so.
class WindowTitleTest : public test_support::TWindowManagerTest<> {
protected:
    // WM_NAME and _NET_WM_NAME of a shown window, once both are set.
    static std::vector<std::string> TitlesOnServer(QWidget& window)
    {
        // The probe opens its own connection to the session's display.
        const test_support::CX11Probe probe(session->DisplayName());
        std::vector<std::string> titles;
        // The title properties reach the server asynchronously, so events are processed until both
        // are set.
        test_support::ProcessEventsUntil([&] {
            titles = {probe.TextProperty(window.winId(), "WM_NAME"),
                      probe.TextProperty(window.winId(), "_NET_WM_NAME")};
            return !titles[0].empty() && !titles[1].empty();
        });
        return titles;
    }

    // The titles of the box the platform shows, read while it is open.
    static std::vector<std::string> BoxTitles(EMsgType type)
    {
        std::vector<std::string> titles;
        // MessageBox blocks in its own modal loop; this zero-delay timer runs inside that loop,
        // finds the box, reads its titles and closes it so MessageBox returns.
        QTimer::singleShot(0, [&] {
            test_support::ProcessEventsUntil([] { return QApplication::activeModalWidget() != nullptr; });
            if (QWidget* box = QApplication::activeModalWidget()) {
                titles = TitlesOnServer(*box);
                box->close();
            }
        });
        platform::Dialogs().MessageBox(type, "", "a message", EMsgButtons::Ok);
        return titles;
    }
};

TEST_F(WindowTitleTest, EveryWindowShowsItsCaptionAlone)
{
    struct Case {
        const char* application;
        std::function<std::vector<std::string>()> titles;
        std::string caption;
    };
    // The window is deleted once its titles have been read.
    const auto shown = [](QWidget* made) {
        const std::unique_ptr<QWidget> window(made);
        window->show();
        return TitlesOnServer(*window);
    };
    // The application title changes between cases, yet each expected caption stays the same.
    const std::vector<Case> cases = {
        {"CommandLaucher", [&] { return shown(new TCommandLauncherForm); }, "Command Launcher"},
        {"CommandLaucher", [&] { return shown(new TEMailNotifyDlgForm(nullptr, [] {})); }, "Notification"},
        {"CommandLaucher", [] { return BoxTitles(EMsgType::Error); }, "Error"},
        {"WallpaperChanger", [] { return BoxTitles(EMsgType::Warning); }, "Warning"},
        {"WallpaperChanger", [] { return BoxTitles(EMsgType::Information); }, "Information"},
    };
    for (const Case& c : cases) {
        platform::SetApplicationTitle(c.application);
        EXPECT_EQ(c.titles(), std::vector<std::string>(2, c.caption)) << c.application << ": " << c.caption;
        // The application name does take the title set; it just never appears in a window's
        // caption.
        EXPECT_EQ(QCoreApplication::applicationName().toStdString(), c.application);
    }
}

} // namespace
