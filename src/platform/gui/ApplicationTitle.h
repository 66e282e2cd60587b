// The application's title: the name the desktop groups the program's windows
// under (their window class), never part of a window's own caption.
#pragma once

#include <string>

namespace platform {

// Names the running Qt application. Qt would append a display name to every
// window title on X11 ("Error — Program"); none is set, so each window shows
// its caption alone.
void SetApplicationTitle(const std::string& title);

} // namespace platform
