// Requests to the X11 window manager about other programs' windows.
#pragma once

#include <string>

namespace platform {

// Asks the window manager to iconify every client window it lists in
// _NET_CLIENT_LIST (the EWMH list) on every screen, with the ICCCM
// WM_CHANGE_STATE message. False only when no X display can be opened ($DISPLAY);
// without a list (no EWMH window manager) nothing is asked and the result is true.
bool IconifyAllClientWindows();

// Whether a mapped top-level window of the display in $DISPLAY (inside its
// window manager's frame or not) carries the program name as the instance name
// of its WM_CLASS ("pcmanfm-qt").
bool ProgramShowsWindow(const std::string& instanceName);

} // namespace platform
