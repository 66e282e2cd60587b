// The size of the desktop the X display's monitors make, asked without the toolkit.
#pragma once

namespace platform {

// An area of the screen in its own (device) pixels.
struct TX11Desktop {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// The box around the monitors of the default screen of the X display in
// $DISPLAY (RandR 1.5 monitors, as the toolkit sizes its virtual desktop),
// else the screen itself, in the server's pixels whatever the toolkit's
// scaling; asked over a connection of its own that ends at once, usable on any
// thread, also before the toolkit starts. False without a display.
bool DefaultX11Desktop(TX11Desktop& desktop);

// The primary RandR monitor of the same screen (as the toolkit picks its primary
// screen: the one marked primary, else the first listed), else the screen
// itself, in the server's pixels; asked as DefaultX11Desktop asks.
bool DefaultX11PrimaryMonitor(TX11Desktop& monitor);

// Whether the X display in $DISPLAY takes a connection (one of its own, ended
// at once).
bool X11DisplayAnswers();

// The size of DefaultX11Desktop.
bool DefaultX11ScreenSize(int& width, int& height);

} // namespace platform
