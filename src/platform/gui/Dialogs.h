// The system's message boxes behind one small interface, so tests can answer
// them. Without a display a box prints its text to stderr and takes its safe
// answer (OK, No or Cancel), so an unattended run never waits on a box.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"

#include <string>
#include <vector>

namespace platform {

enum class EMsgType { Error, Warning, Information, Confirmation };
enum class EMsgButtons { Ok, YesNo, YesCancel, OkCancel };
enum class EMsgResult { Ok, Yes, No, Cancel };
// The message beeps of the box kinds: plain, error, question, information.
enum class EBeep { Default, Exclamation, Question, Asterisk };

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // A modal box; caption empty means the standard caption of the box's type.
    virtual EMsgResult MessageBox(EMsgType type, const std::string& caption, const std::string& text,
                                  EMsgButtons buttons) = 0;
    virtual void Beep(EBeep beep) = 0;

    // The dialogs of the settings window; each returns false when cancelled and
    // then leaves its out-value unchanged. Without a person to ask they cancel.
    virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
    // One or more files; filter as Qt writes it ("Pictures (*.jpg *.bmp)"). The
    // dialog lists each filter by its name alone ("Pictures").
    virtual bool OpenFiles(const std::string& caption, const std::string& folder, const std::string& filter,
                           std::vector<std::string>& files);
    // The chosen folder ends in "/".
    virtual bool BrowseForFolder(const std::string& caption, std::string& folder);
    virtual bool ChooseColor(TColor& color);
    // Name, size, styles and colour, as the font dialogs of the settings window offer them.
    virtual bool ChooseFont(TFont& font);
};

// The dialogs in use: Qt's on a display, the console's without one.
IDialogs& Dialogs();
// Replaces the dialogs (tests); null restores the default.
void SetDialogs(IDialogs* dialogs);

// Before the toolkit starts: without a display to use, the toolkit runs off
// screen (boxes then print to stderr). An X display that does not answer (a
// stale DISPLAY) would abort Qt, and Qt's fallback tells of it in lines of its
// own: it is asked first. Should it go away in between, Qt still falls back.
// A platform the environment names is left as it is.
void UseOffscreenWithoutDisplay();
// Whether a box can be shown to a person: a Qt application with a real display.
bool HasInteractiveDisplay();
// Why there is none, in words for a line on stderr: no display named, or the
// one named that could not be opened.
std::string NoDisplayReason();

} // namespace platform
