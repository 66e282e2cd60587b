#include "saver/ScrEntryPoint.h"

#include "model/PrjEnv.h"
#include "platform/SessionBus.h"
#include "platform/gui/ApplicationTitle.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/X11ScreenSize.h"
#include "saver/SaverWindow.h"
#include "saver/ScrKernel.h"
#include "saver/ScrPassword.h"
#include "saver/ScrSettings.h"

#include <QApplication>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>

namespace {

const char kApplicationTitle[] = "Dalto! ScreenSaver";
// How long the program waits, once its window has closed, for a worker that
// was asked to stop.
constexpr std::chrono::milliseconds kWorkerEndWait(100);

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

size_t SkipBlanks(const std::string& text, size_t at)
{
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at;
}

size_t SkipBlanksAndColons(const std::string& text, size_t at)
{
    while (at < text.size() && (IsBlank(text[at]) || text[at] == ':')) ++at;
    return at;
}

// As the C run-time reads a long: white space, an optional sign, then decimal
// digits; 0 without digits. Too many digits stop at the largest value.
long long ReadWindowNumber(const std::string& text, size_t at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    constexpr long long kLimit = std::numeric_limits<long long>::max();
    long long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        const int digit = text[at] - '0';
        value = value > (kLimit - digit) / 10 ? kLimit : value * 10 + digit;
    }
    return negative ? -value : value;
}

bool NamesPreviewTool(const std::string& rest)
{
    return rest == "scrprev" || rest == "ScrPrev" || rest == "SCRPREV";
}

void ShowException(const std::string& message)
{
    platform::Dialogs().MessageBox(platform::EMsgType::Error, "", message, platform::EMsgButtons::Ok);
}

// One line on stderr: what a script that runs the saver reads beside the status.
void Tell(const std::string& text)
{
    std::fprintf(stderr, "DaltoScr: %s\n", text.c_str());
    std::fflush(stderr);
}

void TellUsage(const std::string& arguments)
{
    Tell("unknown switch \"" + arguments +
         "\"; the switches are /s (full screen), /p WINDOW (preview inside the X11 window WINDOW), /c (settings) "
         "and /a (password), each also with \"-\"; without one the settings open.");
}

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

bool HasDisplay()
{
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

// Asked before the toolkit starts, which would print its own complaints about
// an X display that does not answer; a Wayland display is left to the toolkit.
bool DisplayAnswers()
{
    return IsSet("WAYLAND_DISPLAY") || platform::X11DisplayAnswers();
}

// The full screen, the preview and the settings program asked for by its switch
// show windows; the program opened without a switch starts the settings program
// as it would anywhere.
bool NeedsDisplay(const TScrCommand& command)
{
    return command.Mode == smSaver || command.Mode == smPreview || (command.Mode == smConfigure && !command.NoSwitch);
}

[[noreturn]] void EndProcessNow()
{
    std::fflush(nullptr);
    std::_Exit(static_cast<int>(EScrExit::Done));
}

// Why the preview has no window to go into, or empty when it has one.
std::string PreviewHostFailure(const TScrCommand& command, TSaverWindow& window)
{
    // The saver kit's preview tool does not exist here, so "scrprev" gives no window.
    if (command.PreviewTool) return "there is no preview tool \"scrprev\" here to show the preview in.";
    if (command.ParentWindow <= 0 || !window.ShowInsideForeignWindow(static_cast<uint64_t>(command.ParentWindow)))
        return "there is no window " + std::to_string(command.ParentWindow) + " to show the preview in.";
    return std::string();
}

EScrExit RunSaverWindow(const TScrCommand& command, CScrKernel& kernel, const CScrSettings& settings)
{
    TSaverWindow window(command.Mode, kernel, settings);
    QObject::connect(&window, &TSaverWindow::Finished, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    if (command.Mode == smPreview) {
        const std::string failure = PreviewHostFailure(command, window);
        if (!failure.empty()) {
            Tell(failure);
            return EScrExit::Failed;
        }
    } else {
        window.ShowFullScreen();
    }
    QApplication::exec();
    // A worker that cannot stop soon (a picture format decoded whole) must not
    // keep the program alive: the window is gone and the run leaves nothing to
    // save, so the process ends without waiting for it.
    if (!window.StopWorkerWithin(kWorkerEndWait)) EndProcessNow();
    return EScrExit::Done;
}

EScrExit RunConfigProgram(const CScrKernel& kernel)
{
    // The settings program opens as a window of its own; the parent window
    // plays no part in that here.
    if (kernel.RunConfigProgram()) return EScrExit::Done;
    Tell("the settings program \"" + CPrjEnv::GetInstance()->GetConfigProgramFile() + "\" cannot be started.");
    return EScrExit::Failed;
}

EScrExit RunMode(const TScrCommand& command)
{
    CScrSettings settings;
    settings.ReadFromRegistry();
    CScrKernel kernel(*CPrjEnv::GetInstance());
    switch (command.Mode) {
    case smChangePassword:
        ChangeScrPassword(command.ParentWindow);
        return EScrExit::Done;
    case smConfigure:
        return RunConfigProgram(kernel);
    case smPreview:
    case smSaver:
        return RunSaverWindow(command, kernel, settings);
    case smNone:
        break;
    }
    return EScrExit::UnknownSwitch;
}

} // namespace

TScrCommand ParseScrArguments(const std::string& arguments)
{
    TScrCommand command;
    size_t at = SkipBlanks(arguments, 0);
    if (at == arguments.size()) {
        command.Mode = smConfigure;
        command.NoSwitch = true;
        return command;
    }
    if (arguments[at] == '-' || arguments[at] == '/') ++at;
    const char letter = at < arguments.size() ? arguments[at] : '\0';
    const size_t rest = SkipBlanksAndColons(arguments, at + 1);
    switch (letter) {
    case 'p':
    case 'P':
    case 'l':
    case 'L':
        command.Mode = smPreview;
        if (NamesPreviewTool(arguments.substr(rest)))
            command.PreviewTool = true;
        else
            command.ParentWindow = ReadWindowNumber(arguments, rest);
        break;
    case 's':
    case 'S':
        command.Mode = smSaver;
        break;
    case 'c':
    case 'C':
        command.Mode = smConfigure;
        if (rest == arguments.size())
            command.ForegroundParent = true;
        else
            command.ParentWindow = ReadWindowNumber(arguments, rest);
        break;
    case 'a':
    case 'A':
        command.Mode = smChangePassword;
        command.ParentWindow = ReadWindowNumber(arguments, rest);
        break;
    default:
        break;
    }
    return command;
}

std::string JoinScrArguments(int argc, char** argv)
{
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) arguments += ' ';
        arguments += argv[i];
    }
    return arguments;
}

int RunDaltoScr(int argc, char** argv)
{
    // Taken before QApplication removes the options it knows.
    const std::string arguments = JoinScrArguments(argc, argv);
    const TScrCommand command = ParseScrArguments(arguments);
    if (command.Mode == smNone) {
        TellUsage(arguments);
        return static_cast<int>(EScrExit::UnknownSwitch);
    }
    const bool needsDisplay = NeedsDisplay(command);
    if (needsDisplay && !HasDisplay()) {
        Tell("no display to show on: neither DISPLAY nor WAYLAND_DISPLAY is set.");
        return static_cast<int>(EScrExit::Failed);
    }
    if (needsDisplay && !DisplayAnswers()) {
        Tell(std::string("the display \"") + std::getenv("DISPLAY") + "\" cannot be opened.");
        return static_cast<int>(EScrExit::Failed);
    }
    // Without any display the program still configures.
    platform::UseOffscreenWithoutDisplay();
    platform::ForbidSessionBusAutolaunch();
    QApplication application(argc, argv);
    platform::SetApplicationTitle(kApplicationTitle);
    if (needsDisplay && !platform::HasInteractiveDisplay()) {
        Tell("the display cannot be opened.");
        return static_cast<int>(EScrExit::Failed);
    }
    try {
        return static_cast<int>(RunMode(command));
    } catch (const std::exception& error) {
        ShowException(error.what());
    } catch (...) {
        ShowException("Unhandled exception.");
    }
    return static_cast<int>(EScrExit::Failed);
}
