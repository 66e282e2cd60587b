// The size of the desktop the X display's monitors make, asked without the toolkit.
#pragma once

namespace platform {

// The size in pixels of the box around the monitors of the default screen of
// the X display in $DISPLAY (RandR 1.5 monitors, as the toolkit sizes its
// virtual desktop), else of the screen itself; asked over a connection of its
// own that ends at once, usable on any thread, also before the toolkit starts.
// False without a display.
bool DefaultX11ScreenSize(int& width, int& height);

} // namespace platform
