/*
 * Shared helpers that start programs and open links. Command lines are split and started detached,
 * without a shell. The default mail program comes from the stored mailto command when one exists,
 * and otherwise from the desktop. Links go to the desktop opener, with the stored http command as
 * the fallback. Registry reads turn a missing key or a RegistryError into empty text, so callers
 * only check for empty.
 */
#include "engine/Functions.h"

#include "platform/CommandLine.h"
#include "platform/Conversions.h"
#include "platform/DefaultApps.h"
#include "platform/Registry.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ProcessRunner.h"
#include "platform/gui/UrlOpener.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr uint16_t kMaxWaitMSec = 999;
const char* const kMailCommandKey = "\\mailto\\shell\\open\\command";
const char* const kHttpCommandKey = "\\http\\shell\\open\\command";
const char* const kCurrentVersionKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// The first value of a key as text, trimmed; empty when the key, its values or a
// text value are missing.
std::string ReadFirstValueText(platform::RootKey root, const std::string& path)
{
    platform::CRegistry registry;
    if (!registry.OpenKeyReadOnly(root, path)) return std::string();
    try {
        const std::vector<std::string> names = registry.GetValueNames();
        // Only the first listed value counts, whatever its name, and its text is trimmed.
        return names.empty() ? std::string() : platform::Trim(registry.ReadString(names.front()));
    } catch (const platform::RegistryError&) {
        return std::string();
    }
}

std::string ReadValueText(platform::CRegistry& registry, const std::string& name)
{
    try {
        return registry.ReadString(name);
    } catch (const platform::RegistryError&) {
        return std::string();
    }
}

bool BeginsWithAndLonger(const std::string& text, const std::string& prefix)
{
    return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool StartProgram(const std::vector<std::string>& commandLine)
{
    // The first element is the program and the rest are its arguments; an empty list or an empty
    // program name gives false without starting anything.
    if (commandLine.empty() || commandLine.front().empty()) return false;
    const std::vector<std::string> arguments(commandLine.begin() + 1, commandLine.end());
    return platform::ProcessRunner().StartDetached(commandLine.front(), arguments);
}

// Where the program part of a mail command ends (its length); whole when the
// rules find no sensible end.
size_t ProgramPartLength(const std::string& command)
{
    const size_t whole = command.size();
    size_t end = whole;
    if (command.find_first_of("\\.:") != std::string::npos) {
        const size_t last = command.find_last_of("\\.:");
        const size_t blank = command.find(' ', last + 1);
        if (blank != std::string::npos) end = blank;
    } else {
        const size_t blank = command.find(' ');
        if (blank != std::string::npos) end = blank;
    }
    // A zero length would leave no program at all, so the whole command is kept instead.
    return end == 0 ? whole : end;
}

std::string MailProgramPart(std::string command)
{
    // Needs a non-empty command, which MailClientCommandLine ensures. For "C:\A B\x.exe" %1 the
    // text between the quotes, C:\A B\x.exe, is the program; with no closing quote, or one right
    // after the opening quote, everything after the opening quote is kept.
    if (command[0] == '"') {
        command.erase(0, 1);
        const size_t quote = command.find('"');
        return quote == std::string::npos || quote == 0 ? command : command.substr(0, quote);
    }
    return command.substr(0, ProgramPartLength(command));
}

void ReadProgramFilesFolders(std::string& programFilesPath, std::string& programFilesDir)
{
    platform::CRegistry registry;
    // When the key cannot be opened, both outputs stay as the caller passed them, here empty, and
    // no folder is replaced.
    if (!registry.OpenKeyReadOnly(platform::RootKey::HKEY_LOCAL_MACHINE, kCurrentVersionKey)) return;
    programFilesPath = ReadValueText(registry, "ProgramFilesPath");
    programFilesDir = ReadValueText(registry, "ProgramFilesDir");
}

void TellMailProgramNotStarted(const std::string& why)
{
    std::fprintf(stderr, "The default email client is not started: %s.\n", why.c_str());
}

// The desktop's default mail program, started as the desktop starts it.
void LaunchDesktopMailProgram()
{
    const std::vector<std::string> program = platform::FindDefaultSchemeProgram("mailto");
    if (program.empty()) TellMailProgramNotStarted("no default mail program is set (x-scheme-handler/mailto)");
    else if (!StartProgram(program)) TellMailProgramNotStarted(program.front() + " cannot be started");
}

// A command of the store, not the desktop's answer in its place.
bool MailCommandIsStored()
{
    platform::CRegistry registry;
    // A key the registry layer marks as the desktop's does not count as stored, so the desktop
    // route is taken.
    return registry.OpenKeyReadOnly(platform::RootKey::HKEY_CLASSES_ROOT, kMailCommandKey) &&
           !registry.IsDesktopKey();
}

} // namespace

void ShowErrorMsg(const std::string& text, bool beep)
{
    platform::IDialogs& dialogs = platform::Dialogs();
    if (beep) dialogs.Beep(platform::EBeep::Exclamation);
    dialogs.MessageBox(platform::EMsgType::Error, "", text, platform::EMsgButtons::Ok);
}

void WaitMSec(uint16_t milliseconds)
{
    if (milliseconds > kMaxWaitMSec) throw platform::ConvertError("Invalid argument to time encode");
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        // Without an application object it simply sleeps out the time in steps of at most 1 ms.
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
        // A short nap instead of spinning: events wait at most a millisecond.
        std::this_thread::sleep_for(std::min<Clock::duration>(end - Clock::now(), std::chrono::milliseconds(1)));
    }
}

bool RunCommandLine(const std::string& commandLine)
{
    return StartProgram(platform::SplitCommandLine(commandLine));
}

std::string MailClientCommandLine(const std::string& registeredCommand, const std::string& programFilesPath,
                                  const std::string& programFilesDir)
{
    const std::string command = platform::Trim(registeredCommand);
    if (command.empty()) return std::string();
    std::string program = MailProgramPart(command);
    if (!programFilesPath.empty() && !programFilesDir.empty()) {
        const size_t found = program.find(programFilesPath);
        // Only the first occurrence is replaced, and only when both folder values were read.
        if (found != std::string::npos) program.replace(found, programFilesPath.size(), programFilesDir);
    }
    // The program part is always quoted, so a path with blanks stays one argument for
    // RunCommandLine; the stored command's own arguments are dropped.
    std::string result = "\"" + program + "\"";
    const std::string upper = platform::UpperCase(result);
    // The match is made on upper-cased text, so any letter case of those names adds the -mail
    // argument.
    if (upper.find("NETSCP.EXE") != std::string::npos || upper.find("NETSCAPE") != std::string::npos)
        result += " -mail";
    return result;
}

void LaunchDefaultEMailClient()
{
    // A stored command takes precedence over the desktop's handler; the desktop route is used only
    // when no stored key exists or the key belongs to the desktop.
    if (!MailCommandIsStored()) {
        LaunchDesktopMailProgram();
        return;
    }
    const std::string command = ReadFirstValueText(platform::RootKey::HKEY_CLASSES_ROOT, kMailCommandKey);
    if (command.empty()) {
        TellMailProgramNotStarted("no default mail program is set");
        return;
    }
    std::string programFilesPath, programFilesDir;
    ReadProgramFilesFolders(programFilesPath, programFilesDir);
    const std::string commandLine = MailClientCommandLine(command, programFilesPath, programFilesDir);
    if (!RunCommandLine(commandLine)) TellMailProgramNotStarted(commandLine + " cannot be started");
}

void OpenURL(const std::string& address, QWidget*)
{
    const std::string target = BeginsWithAndLonger(address, "http://") || BeginsWithAndLonger(address, "https://")
                                   ? address
                                   : "http://" + address;
    if (platform::UrlOpener().OpenUrl(target)) return;
    const std::string command = ReadFirstValueText(platform::RootKey::HKEY_CLASSES_ROOT, kHttpCommandKey);
    // Worked: for "C:\B\b.exe" %1 the text up to the last quote is "C:\B\b.exe". That splits into
    // the program alone, and the address is appended as its argument. A command without any quote
    // starts nothing.
    const size_t lastQuote = command.rfind('"');
    if (lastQuote == std::string::npos) return;
    // The address goes on as one argument of its own, never split into several.
    std::vector<std::string> commandLine = platform::SplitCommandLine(command.substr(0, lastQuote + 1));
    if (commandLine.empty() || commandLine.front().empty()) return;
    commandLine.push_back(target);
    StartProgram(commandLine);
}

void OpenMailTo(const std::string& address, QWidget*)
{
    // There is no stored-command fallback here, and the opener's result is ignored.
    platform::UrlOpener().OpenUrl(BeginsWithAndLonger(address, "mailto:") ? address : "mailto:" + address);
}
