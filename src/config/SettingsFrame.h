// What the pages of the settings window use of the window around them.
#pragma once

#include <QComboBox>

#include <functional>
#include <string>

class CCommandObject;
class QAbstractButton;

class ISettingsFrame {
public:
    virtual ~ISettingsFrame() = default;

    // Runs one wallpaper command in-process through a command launcher,
    // minimising all windows first when asked.
    virtual void RunSingleCommand(const CCommandObject& command, bool minimizeAll) = 0;
    // A hint box, then the button flashes red three times while the window is disabled.
    virtual void ShowHintAndFlashBtn(QAbstractButton* button, const std::string& text) = 0;
    // Shows the reminder box from the fourth request of the run on.
    virtual void ShowSelectItemReminder(const std::string& text) = 0;
    // False while the window loads everything or a page refills its controls.
    virtual bool ControlsReady() const = 0;
    virtual void SetControlsReady(bool ready) = 0;
};

// Fills the box with the names (extension removed) of the entries of folder
// matching "*" + extension in letter case too, hidden ones included, sorted by
// name (a directory listing has no order of its own here); an entry that is
// the bare extension is left out. "(None)" comes first when asked. Then it
// selects nameToSelect (without regard to case; item 0 when absent). The box's
// signals are blocked meanwhile; afterwards refilled is called once, so a page
// can tell a refill from a choice of the user.
void FillComboWithFileNames(QComboBox& box, const std::string& extension, const std::string& folder,
                            bool noneFirst, const std::string& nameToSelect, const std::function<void()>& refilled);
