// The script sent to Plasma's shell, run against a stand-in of the shell's
// scripting interface: a few desktops that record what is written to them.
#include "platform/gui/DesktopWallpaper.h"

#include "../support/QtApplication.h"
#include "../support/RecordingRunner.h"
#include "../support/TestFolders.h"

#include <QJSEngine>
#include <QJSValue>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::EWallpaperPlacement;
using test_support::CRecordingRunner;
using test_support::ScopedEnv;
using test_support::TempFolder;
using test_support::WriteBytes;

namespace {

const int kDesktops = 3;

// desktops() gives kDesktops desktops, each with the plug-in %2; writeConfig
// records each key under the configuration group chosen at that moment.
const char kShell[] = R"(
function StandInDesktop() {
    this.wallpaperPlugin = "%2";
    this.currentConfigGroup = [];
    this.written = {};
}
StandInDesktop.prototype.writeConfig = function (key, value) {
    this.written[this.currentConfigGroup.concat([key]).join("/")] = String(value);
};
var standInDesktops = [];
for (var n = 0; n < %1; n++) standInDesktops.push(new StandInDesktop());
function desktops() { return standInDesktops; }
)";

// What one desktop holds after the script ran: its plug-in and the two image settings, empty where
// nothing was written.
struct TDesktopState {
    std::string plugin;
    std::string image;    // written to Wallpaper/org.kde.image/General/Image
    std::string fillMode; // written to Wallpaper/org.kde.image/General/FillMode

    // Equality and the printer below let EXPECT_EQ compare vectors of states and print them on
    // failure.
    bool operator==(const TDesktopState& other) const
    {
        return plugin == other.plugin && image == other.image && fillMode == other.fillMode;
    }
};

std::ostream& operator<<(std::ostream& out, const TDesktopState& state)
{
    return out << "{" << state.plugin << ", " << state.image << ", " << state.fillMode << "}";
}

// The members clear DISPLAY, give a session-bus address and set XDG_CURRENT_DESKTOP to KDE, so a
// change takes the Plasma way and is recorded by runner instead of being run.
class DesktopWallpaperPlasmaTest : public test_support::TQtApplicationTest<QCoreApplication> {
protected:
    // Runs the one script the last change sent on desktops showing plugin,
    // and reads every desktop back; a script the engine refuses fails the test.
    std::vector<TDesktopState> RunSentScript(const char* plugin)
    {
        std::vector<TDesktopState> states;
        // Anything but one command is reported, and an empty list is returned, which then fails
        // the caller's comparison.
        if (runner.commands.size() != 1) {
            ADD_FAILURE() << "expected one command, got " << runner.commands.size();
            return states;
        }
        // The script travels as the last argument in dbus-send's "string:" form; the prefix is
        // stripped before evaluation.
        const std::string& argument = runner.commands[0].arguments.back();
        const std::string prefix = "string:";
        if (argument.compare(0, prefix.size(), prefix) != 0) {
            ADD_FAILURE() << "no script: " << argument;
            return states;
        }
        QJSEngine engine;
        // %1 becomes the desktop count and %2 the plug-in every desktop starts with, so a script
        // that leaves the plug-in alone is caught.
        const QJSValue shell = engine.evaluate(QString(kShell).arg(kDesktops).arg(plugin));
        EXPECT_FALSE(shell.isError()) << shell.toString().toStdString();
        const QJSValue result = engine.evaluate(QString::fromStdString(argument.substr(prefix.size())));
        if (result.isError()) {
            ADD_FAILURE() << "the script fails: " << result.toString().toStdString() << "\n" << argument;
            return states;
        }
        const QJSValue desktops = engine.globalObject().property("standInDesktops");
        for (int i = 0; i < kDesktops; ++i) {
            const QJSValue desktop = desktops.property(quint32(i));
            const QJSValue written = desktop.property("written");
            const auto key = [&written](const char* name) {
                const QJSValue value = written.property(QString("Wallpaper/org.kde.image/General/") + name);
                // A key never written reads as an empty string, matching the empty fields of an
                // expected state.
                return value.isUndefined() ? std::string() : value.toString().toStdString();
            };
            states.push_back({desktop.property("wallpaperPlugin").toString().toStdString(), key("Image"),
                              key("FillMode")});
        }
        return states;
    }

    TempFolder folder;
    CRecordingRunner runner;
    ScopedEnv display{"DISPLAY", nullptr};
    ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
    ScopedEnv desktop{"XDG_CURRENT_DESKTOP", "KDE"};
};

TEST_F(DesktopWallpaperPlasmaTest, EveryDesktopGetsThePictureAndItsMode)
{
    struct TCase {
        EWallpaperPlacement placement;
        const char* fillMode;
    };
    // Plasma's fill mode per placement: Center and Span both give 6, Tile gives 3 and Stretch 0.
    const std::vector<TCase> cases = {
        {EWallpaperPlacement::Center, "6"},
        {EWallpaperPlacement::Tile, "3"},
        {EWallpaperPlacement::Stretch, "0"},
        {EWallpaperPlacement::Span, "6"},
    };
    const std::string file = folder.File("Wallpaper.BMP");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.fillMode);
        WriteBytes(file, "picture");
        runner.commands.clear();
        ASSERT_TRUE(platform::SetDesktopSettingWallpaper(file, c.placement));
        const TDesktopState expected{"org.kde.image", "file://" + folder.File("Wallpaper-1.BMP"), c.fillMode};
        // Each desktop starts on the colour plug-in, so finding the image plug-in on all three
        // shows the script switched every one.
        EXPECT_EQ(RunSentScript("org.kde.color"), std::vector<TDesktopState>(kDesktops, expected));
        // Removing the copy lets the next round's copy get number 1 again.
        std::remove(folder.File("Wallpaper-1.BMP").c_str());
    }
}

TEST_F(DesktopWallpaperPlasmaTest, ClearingShowsAPlainColourOnEveryDesktop)
{
    ASSERT_TRUE(platform::ClearDesktopSettingWallpaper());
    // Starting from the image plug-in, clearing must switch every desktop to the colour plug-in
    // and write no image or fill mode.
    EXPECT_EQ(RunSentScript("org.kde.image"), std::vector<TDesktopState>(kDesktops, TDesktopState{"org.kde.color", "", ""}));
}

} // namespace
