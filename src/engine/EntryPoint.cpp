#include "engine/EntryPoint.h"

#include "engine/CommandLauncherForm.h"
#include "engine/ExitStatus.h"
#include "engine/Functions.h"
#include "engine/WallpaperBuildAhead.h"
#include "model/CommandList.h"
#include "model/CommandObject.h"
#include "model/ImageSchemeRead.h"
#include "platform/FileLock.h"
#include "platform/SessionBus.h"
#include "platform/StepTrace.h"
#include "platform/gui/ApplicationTitle.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/SingleInstance.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>
#include <unistd.h>

namespace {

const char kSettingsMutex[] = "DALTOCFGQTRMWKZE030312";
const char kCommandMutex[] = "CMDLCRQTRMWKZE030309";
const char kSettingsTitle[] = "WallpaperChanger";
const char kCommandTitle[] = "CommandLaucher";

// The exit status, told as the trace's last line.
int Ended(EExitStatus status)
{
    platform::TraceStep(ExitStatusTrace(status));
    return int(status);
}

// Everything the command wrote is in its files and on the display: the process
// ends without the teardown of the window, the big bitmaps and the toolkit,
// whose memory and connections the system takes back at once.
[[noreturn]] void EndProcessNow(EExitStatus status)
{
    const int code = Ended(status);
    std::fflush(nullptr);
    ::_exit(code);
}

// A box's text is also the run's line on stderr. Without a display the box
// itself prints it.
void PrintUnlessTheBoxDoes(const std::string& text)
{
    if (platform::HasInteractiveDisplay()) std::fprintf(stderr, "%s\n", text.c_str());
}

// The second run of a mode in the same session ends at once; in command mode,
// where no window comes to the front, it says so.
void TellCommandModeIsRunning()
{
    std::fprintf(stderr,
                 "Another command-mode run of daltocfg in this session holds %s: "
                 "this run ends without doing anything.\n",
                 platform::CFileLock::RuntimeLockPath(kCommandMutex).c_str());
}

void ShowException(const std::string& message)
{
    PrintUnlessTheBoxDoes(message);
    platform::Dialogs().MessageBox(platform::EMsgType::Error, "", message, platform::EMsgButtons::Ok);
}

// The first run at work makes the change: a second one has done its part.
EExitStatus RunCommandMode(const std::vector<std::string>& arguments, std::unique_ptr<CImageSchemeRead> schemeRead,
                           std::shared_ptr<CWallpaperBuildAhead> buildAhead)
{
    if (platform::IsInstanceRunning(kCommandMutex)) {
        TellCommandModeIsRunning();
        platform::ActivateRunningInstance(kCommandTitle);
        return EExitStatus::Done;
    }
    platform::SetApplicationTitle(kCommandTitle);
    platform::CActivationServer activation(kCommandTitle);
    CCommandList list;
    if (!BuildCommandList(arguments, list)) return EExitStatus::UnknownCommand;
    TCommandLauncherForm launcher;
    launcher.UseImageSchemeReadAhead(std::move(schemeRead));
    launcher.UseWallpaperBuildAhead(buildAhead);
    activation.SetWindow(&launcher);
    launcher.ExecuteCommandList(list);
    // The threads started ahead end before the process does: a read not
    // taken, then a build cancelled.
    launcher.UseImageSchemeReadAhead(nullptr);
    if (buildAhead) buildAhead->Close();
    EndProcessNow(launcher.ExitStatus());
}

SettingsWindowFactory& SettingsWindowMaker()
{
    static SettingsWindowFactory factory;
    return factory;
}

// Without a display no window would ever show: the run ends at once.
EExitStatus RunSettingsMode(std::unique_ptr<CImageSchemeRead> schemeRead)
{
    if (!platform::HasInteractiveDisplay()) {
        std::fprintf(stderr, "The settings window is not opened: %s.\n", platform::NoDisplayReason().c_str());
        return EExitStatus::NotDone;
    }
    if (platform::IsInstanceRunning(kSettingsMutex)) {
        platform::ActivateRunningInstance(kSettingsTitle);
        return EExitStatus::Done;
    }
    platform::SetApplicationTitle(kSettingsTitle);
    platform::CActivationServer activation(kSettingsTitle);
    const SettingsWindowFactory& makeWindow = SettingsWindowMaker();
    if (!makeWindow) return EExitStatus::Done;
    const std::unique_ptr<QWidget> window = makeWindow(std::move(schemeRead));
    if (!window) return EExitStatus::Done;
    activation.SetWindow(window.get());
    window->show();
    if (platform::StepTraceEnabled()) {
        window->repaint();
        platform::TraceStep("Settings window shown");
    }
    // For whole-program timings of the window's opening only.
    if (std::getenv("DALTO_QUIT_WHEN_SHOWN")) return EExitStatus::Done;
    QApplication::exec();
    return EExitStatus::Done;
}

} // namespace

void SetSettingsWindowFactory(SettingsWindowFactory factory) { SettingsWindowMaker() = std::move(factory); }

bool BuildCommandList(const std::vector<std::string>& arguments, CCommandList& list)
{
    const std::string& first = arguments.at(0);
    if (first != "-ChangeNow") {
        const std::string text = "Unrecogonized command: '" + first + "'.";
        PrintUnlessTheBoxDoes(text);
        ShowErrorMsg(text, true);
        return false;
    }
    CCommandObject command;
    command.SetCommand("ChangeNow");
    list.Add(command);
    return true;
}

int RunDaltoCfg(int argc, char** argv)
{
    // Taken before QApplication removes the options it knows ("-reverse",
    // "-platform", ...): the mode goes by the arguments as they were given.
    const std::vector<std::string> arguments = argc > 1 ? std::vector<std::string>(argv + 1, argv + argc)
                                                        : std::vector<std::string>();
    // Without any display the program still runs: boxes then print to stderr.
    platform::UseOffscreenWithoutDisplay();
    platform::ForbidSessionBusAutolaunch();
    // The settings window and a scheduled change read the image scheme while
    // the toolkit starts; the change also starts decoding the picture it will
    // likely choose, unless that decoding needs the toolkit.
    const bool changeNow = !arguments.empty() && arguments.front() == "-ChangeNow";
    std::shared_ptr<CWallpaperBuildAhead> buildAhead = changeNow ? std::make_shared<CWallpaperBuildAhead>() : nullptr;
    std::unique_ptr<CImageSchemeRead> schemeRead =
        arguments.empty() || changeNow ? TCommandLauncherForm::ReadImageSchemeAhead(buildAhead) : nullptr;
    // Here, before the toolkit connects to the display, never at the same time.
    if (buildAhead && schemeRead) buildAhead->MeasureScreen();
    QApplication application(argc, argv);
    try {
        return Ended(arguments.empty() ? RunSettingsMode(std::move(schemeRead))
                                       : RunCommandMode(arguments, std::move(schemeRead), std::move(buildAhead)));
    } catch (const std::exception& error) {
        ShowException(error.what());
    } catch (...) {
        ShowException("Unhandled exception.");
    }
    return Ended(EExitStatus::NotDone);
}
