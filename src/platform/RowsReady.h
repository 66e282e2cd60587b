// A picture that may still be drawn on another thread while it is read: a
// reader asks for the rows it needs before it reads them.
#pragma once

#include <functional>

namespace platform {

// Blocks until rows [0, rows) of the picture are final; false when they never
// will be (the drawing failed). A null function: the whole picture is final.
using TRowsReady = std::function<bool(int rows)>;

inline bool RowsReady(const TRowsReady& ready, int rows) { return !ready || ready(rows); }

} // namespace platform
