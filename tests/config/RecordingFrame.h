// A settings window for page tests that records what the pages ask of it, and
// recording dialogs that also answer the font, open-file and name dialogs from a script.
#pragma once

#include "config/SettingsFrame.h"

#include "../support/RecordingDialogs.h"

#include <QAbstractButton>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace config_test {

class CRecordingFrame : public ISettingsFrame {
public:
    void RunSingleCommand(const CCommandObject&, bool) override { ++commandsRun; }
    void ShowHintAndFlashBtn(QAbstractButton* button, const std::string& text) override
    {
        hints.push_back({button != nullptr ? button->objectName().toStdString() : std::string(), text});
    }
    void ShowSelectItemReminder(const std::string& text) override { reminders.push_back(text); }
    bool ControlsReady() const override { return ready; }
    void SetControlsReady(bool value) override
    {
        ready = value;
        readyChanges.push_back(value);
    }

    struct Hint {
        std::string button;
        std::string text;
    };
    std::vector<Hint> hints;
    std::vector<std::string> reminders;
    std::vector<bool> readyChanges;
    bool ready = true;
    int commandsRun = 0;
};

// The recording boxes plus scripted font, open-file and name questions.
class CPageDialogs : public test_support::CRecordingDialogs {
public:
    // Answered from names, first to last (nullopt: Cancel); Cancel when none is left.
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override
    {
        queries.push_back({caption, prompt, value});
        if (names.empty()) return false;
        const std::optional<std::string> answer = names.front();
        names.pop_front();
        if (!answer) return false;
        value = *answer;
        return true;
    }
    bool ChooseFont(TFont& font) override
    {
        offeredFonts.push_back(font);
        if (cancelFont) return false;
        font = chosenFont;
        return true;
    }
    bool OpenFiles(const std::string&, const std::string&, const std::string& filter,
                   std::vector<std::string>& files) override
    {
        filters.push_back(filter);
        if (chosenFiles.empty()) return false;
        files = chosenFiles;
        return true;
    }

    struct Query {
        std::string caption;
        std::string prompt;
        std::string offered;
    };
    std::deque<std::optional<std::string>> names;
    std::vector<Query> queries;
    std::vector<TFont> offeredFonts;
    TFont chosenFont;
    bool cancelFont = false;
    std::vector<std::string> filters;
    std::vector<std::string> chosenFiles;
};

} // namespace config_test
