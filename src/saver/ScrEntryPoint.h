// The entry point of DaltoScr: its command line chooses one of four modes.
#pragma once

#include "saver/ScrMode.h"

#include <string>

// What one command line asks for.
struct TScrCommand {
    TScrMode Mode = smNone;
    // The window number after the switch (0 when none or not a number).
    long long ParentWindow = 0;
    // "c" alone: the parent would be the foreground window.
    bool ForegroundParent = false;
    // "p scrprev": the preview would go into the preview tool of the saver kit.
    bool PreviewTool = false;
    // Nothing but blanks: configure, as when the program is opened from a menu.
    bool NoSwitch = false;
};

// How a run of DaltoScr ended, as its exit status.
enum class EScrExit : int {
    // The mode ran: the window was shown until it closed, the settings program
    // started, or the password mode (which has nothing to do) ended.
    Done = 0,
    // No display for a window or the settings program, no window for the
    // preview, the settings program not started, or an error; one line on
    // stderr (an error is also shown in a message box) tells which.
    Failed = 1,
    // An unknown switch: one line on stderr lists the switches.
    UnknownSwitch = 2,
};

// Reads the arguments part of a command line: optional blanks, then one switch
// letter in either case with an optional "/" or "-" before it, then, after any
// run of blanks and colons, its window number read as leading decimal digits
// (s takes none). Nothing at all means configure; an unknown letter means no mode.
TScrCommand ParseScrArguments(const std::string& arguments);

// The program's arguments (program name first) joined by single blanks into
// the arguments part that ParseScrArguments reads.
std::string JoinScrArguments(int argc, char** argv);

// Runs the saver in the mode its arguments ask for; returns the process's exit
// status, an EScrExit value.
int RunDaltoScr(int argc, char** argv);
