// The entry point of daltocfg: the settings window without arguments, one run
// of a command list with them. Each mode keeps a single instance of itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCommandList;
class CImageSchemeRead;
class QWidget;

// Makes the settings window of the settings mode, given the read of the image
// scheme the options name, started before the toolkit (null without a scheme).
// The window lives in a library built on top of the engine, so the program
// hands its maker in before RunDaltoCfg; without one the settings mode ends at
// once.
using SettingsWindowFactory = std::function<std::unique_ptr<QWidget>(std::unique_ptr<CImageSchemeRead> schemeRead)>;
void SetSettingsWindowFactory(SettingsWindowFactory factory);

// Turns the first argument into a command list; only "-ChangeNow" (exactly) is
// known. An unknown word shows the error box, its text also on stderr, and
// gives false.
bool BuildCommandList(const std::vector<std::string>& arguments, CCommandList& list);

// Runs the mode the arguments ask for; returns the process's exit code, an
// EExitStatus. Every code but 0 comes with one line on stderr.
int RunDaltoCfg(int argc, char** argv);
