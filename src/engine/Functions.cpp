#include "engine/Functions.h"

#include "platform/gui/Dialogs.h"

void ShowErrorMsg(const std::string& text, bool beep)
{
    platform::IDialogs& dialogs = platform::Dialogs();
    if (beep) dialogs.Beep(platform::EBeep::Exclamation);
    dialogs.MessageBox(platform::EMsgType::Error, "", text, platform::EMsgButtons::Ok);
}
