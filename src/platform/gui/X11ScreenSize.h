// The size of the X screen, asked without the toolkit.
#pragma once

namespace platform {

// The size in pixels of the default screen of the X display in $DISPLAY, asked
// over a connection of its own that ends at once; usable on any thread, also
// before the toolkit starts. False without a display.
bool DefaultX11ScreenSize(int& width, int& height);

} // namespace platform
