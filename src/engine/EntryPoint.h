// The entry point of daltocfg: the settings window without arguments, one run
// of a command list with them. Each mode keeps a single instance of itself.
#pragma once

#include <string>
#include <vector>

class CCommandList;

// Turns the first argument into a command list; only "-ChangeNow" (exactly) is
// known. An unknown word shows the error box and gives false.
bool BuildCommandList(const std::vector<std::string>& arguments, CCommandList& list);

// arguments excludes the program name. Returns the process's exit code, 0 on
// every path.
int RunDaltoCfg(int argc, char** argv);
