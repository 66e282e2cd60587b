// What a run of daltocfg ends with, as its exit status; scripts go by it (the
// README has the table). Every status but Done comes with one line on stderr
// that says what was not done and why.
#pragma once

#include <string>

enum class EExitStatus {
    // What the run was due to do is done: the change was made, or none was due
    // (the wallpaper changer off); a second command-mode run of the session
    // leaves the change to the first. The settings window was closed.
    Done = 0,
    // A change that was due was not made (no display, no picture, a picture
    // that does not load, a wallpaper that could not be written or shown, a
    // lock file refused), or the settings window could not open.
    NotDone = 1,
    // The first argument names no command.
    UnknownCommand = 2,
    // Another change held the change lock past the wait: this one was skipped,
    // and the next run makes it.
    Busy = 3,
};

// The trace's last line for a run that ends with status.
std::string ExitStatusTrace(EExitStatus status);
