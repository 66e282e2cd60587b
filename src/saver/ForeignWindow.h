// The size of an X11 window in the screen's pixels: the preview's host, another
// program's, or a saver window's own, which is also placed in them.
#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>

// The size of the X11 window with that id on the display Qt runs on. False when
// Qt does not run on X11 or no such window exists (any more).
bool ForeignWindowSize(uint64_t windowId, QSize& size);

// Moves and sizes the X11 window with that id, on the display Qt runs on, to
// geometry in the screen's pixels (relative to its parent), exactly where Qt's
// logical geometry would round. False when Qt does not run on X11 or the server
// refused.
bool SetForeignWindowGeometry(uint64_t windowId, const QRect& geometry);
