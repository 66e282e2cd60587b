// The D-Bus session bus the program and the tools it runs may use: only the one
// named in the environment.
//
// Without $DBUS_SESSION_BUS_ADDRESS, libdbus and GDBus "autolaunch" a bus of
// their own (dbus-launch --autolaunch) on first use, and that bus and its
// launcher outlive the program: Qt's accessibility bridge alone does it at the
// first label shown, and so would every desktop tool run without a bus.
#pragma once

namespace platform {

// Where the environment names no session bus, names one that no library can
// reach nor launch, for this process and every program it starts. Call it
// before the application object is created.
void ForbidSessionBusAutolaunch();

// Whether the environment names a session bus (not the one that
// ForbidSessionBusAutolaunch put there).
bool HasSessionBus();

} // namespace platform
