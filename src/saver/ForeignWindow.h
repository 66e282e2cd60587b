// Another program's X11 window, as the host of the preview window.
#pragma once

#include <QSize>

#include <cstdint>

// The size of the X11 window with that id on the display Qt runs on. False when
// Qt does not run on X11 or no such window exists (any more).
bool ForeignWindowSize(uint64_t windowId, QSize& size);
