// Small functions over platform services that the rest of the system shares.
#pragma once

#include <string>

// The exclamation beep when asked, then a modal error box with one OK button.
void ShowErrorMsg(const std::string& text, bool beep = true);
