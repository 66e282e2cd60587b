// The screen saver's password: on this desktop the screen locker owns it.
//
// The desktop's locker asks for the password when the session is locked, so the
// saver itself never does: a close is always allowed, and there is no saver
// password to change.
#pragma once

class QWidget;

// Whether the saver may close. Always true: the desktop's locker checks the
// password before the session comes back.
bool CheckScrPassword(QWidget* window);

// Changing the saver's password (the "a" switch) has no meaning here: nothing
// happens.
void ChangeScrPassword(long long parentWindow);
