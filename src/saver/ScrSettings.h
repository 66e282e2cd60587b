// The screen saver's share of the desktop's screen-saver settings, and the
// state of the close rules that work with them.
#pragma once

#include <QPoint>

#include <cstdint>

class CScrSettings {
public:
    static constexpr uint32_t kDefaultPasswordDelay = 15;
    static constexpr int32_t kDefaultMouseThreshold = 50;

    // Resets the two values to their defaults, then takes each of them from
    // HKEY_CURRENT_USER "Software\Microsoft\Windows\CurrentVersion\Screen Savers"
    // when the value exists and holds at most 4 bytes, whatever its type: its
    // bytes replace the low bytes of the default, least significant first.
    // Clears InPasswordDlg.
    void ReadFromRegistry();

    // Seconds after the start during which closing needs no password.
    uint32_t PasswordDelay = kDefaultPasswordDelay;
    // Mouse travel on either axis, in pixels, beyond which the saver closes.
    int32_t MouseThreshold = kDefaultMouseThreshold;
    // The cursor position against which mouse travel is measured.
    QPoint StartCursorPos;
    // Milliseconds of the tick clock against which the password delay is measured.
    uint32_t StartTick = 0;
    // While a password dialog is open the close rules and the hidden cursor rest.
    bool InPasswordDlg = false;
    // Set when input asked for a close; only then does a close end the saver.
    bool CloseRequested = false;
};
