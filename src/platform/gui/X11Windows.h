// Requests to the X11 window manager about other programs' windows.
#pragma once

namespace platform {

// Asks the window manager to iconify every client window it lists in
// _NET_CLIENT_LIST (the EWMH list) on every screen, with the ICCCM
// WM_CHANGE_STATE message. False only when no X display can be opened ($DISPLAY);
// without a list (no EWMH window manager) nothing is asked and the result is true.
bool IconifyAllClientWindows();

} // namespace platform
