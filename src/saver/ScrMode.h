// The mode of one run of the screen saver, chosen by its command line.
#pragma once

#include <cstdint>

enum TScrMode : uint8_t {
    smNone = 0,           // an unknown switch: nothing runs
    smConfigure = 1,      // no argument, or c: the settings program
    smChangePassword = 2, // a: change the saver's password
    smPreview = 3,        // p or l: a preview inside another program's window
    smSaver = 4,          // s: full screen
};
