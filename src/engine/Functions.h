// Small functions over platform services that the rest of the system shares.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

// The exclamation beep when asked, then a modal error box with one OK button.
void ShowErrorMsg(const std::string& text, bool beep = true);

// Waits the given milliseconds while the thread's pending events are processed,
// so windows stay responsive (and event handlers of the caller may run inside).
// The time is measured on the monotonic clock. Only 0 to 999 are accepted, as a
// time of day encodes them: a larger value raises platform::ConvertError
// "Invalid argument to time encode".
void WaitMSec(uint16_t milliseconds);

// Starts the program of a Windows-style command line (split by
// platform::SplitCommandLine) with its arguments directly, never through a shell,
// and does not wait for it. False when the line names no program or the program
// cannot be started.
bool RunCommandLine(const std::string& commandLine);

// Starts the default mail program. A command stored under HKEY_CLASSES_ROOT
// "mailto\shell\open\command" is started without its arguments (see
// MailClientCommandLine); otherwise the desktop's default mailto handler is
// started as the desktop starts it (platform::FindDefaultSchemeProgram). When
// there is none, or it cannot be started, one line on stderr says so.
void LaunchDefaultEMailClient();

// Opens the address with the desktop's default web program, "http://" put before
// an address that does not begin with "http://" or "https://" and something after
// it. When the desktop refuses, the registered command of "http" (HKEY_CLASSES_ROOT
// "http\shell\open\command") up to its last double quote is started with the
// address as one more argument. The parent window is not used.
void OpenURL(const std::string& address, QWidget* parent = nullptr);

// Opens the mail link ("mailto:" put before an address that does not begin with
// "mailto:" and something after it) with the desktop's default mail program.
void OpenMailTo(const std::string& address, QWidget* parent = nullptr);

// The program part of a registered mail command, quoted and ready for
// RunCommandLine; empty when the command is empty. programFilesPath, when found in
// the program part, is replaced by programFilesDir (both must be non-empty).
std::string MailClientCommandLine(const std::string& registeredCommand, const std::string& programFilesPath,
                                  const std::string& programFilesDir);
