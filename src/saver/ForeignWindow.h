// The size of an X11 window: the preview's host, another program's, or a
// saver window's own in the screen's pixels.
#pragma once

#include <QSize>

#include <cstdint>

// The size of the X11 window with that id on the display Qt runs on. False when
// Qt does not run on X11 or no such window exists (any more).
bool ForeignWindowSize(uint64_t windowId, QSize& size);
