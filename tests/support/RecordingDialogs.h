// Stand-in dialogs for tests, installed for the life of the object.
#pragma once

#include "platform/gui/Dialogs.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

// One message box as the code under test asked for it.
struct BoxCall {
    platform::EMsgType type;
    std::string caption;
    std::string text;
    platform::EMsgButtons buttons;
};

// Keeps every box, beep and colour dialog in order. Boxes take the scripted
// answers, then Ok; the colour dialog answers with chosenColor unless cancelColor.
class CRecordingDialogs : public platform::IDialogs {
public:
    CRecordingDialogs() { platform::SetDialogs(this); }
    ~CRecordingDialogs() override { platform::SetDialogs(nullptr); }
    CRecordingDialogs(const CRecordingDialogs&) = delete;
    CRecordingDialogs& operator=(const CRecordingDialogs&) = delete;

    platform::EMsgResult MessageBox(platform::EMsgType type, const std::string& caption, const std::string& text,
                                    platform::EMsgButtons buttons) override
    {
        boxes.push_back({type, caption, text, buttons});
        texts.push_back(text);
        types.push_back(type);
        okOnly = okOnly && buttons == platform::EMsgButtons::Ok;
        if (onBox) onBox();
        if (answers.empty()) return platform::EMsgResult::Ok;
        const platform::EMsgResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Beep(platform::EBeep beep) override { beeps.push_back(beep); }
    bool ChooseColor(TColor& color) override
    {
        offeredColors.push_back(color);
        if (cancelColor) return false;
        color = chosenColor;
        return true;
    }

    // The texts of the boxes kept in boxes, in order.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> result;
        for (const BoxCall& box : boxes) result.push_back(box.text);
        return result;
    }

    std::deque<platform::EMsgResult> answers;
    // Runs while a box is up, before it is answered.
    std::function<void()> onBox;
    std::vector<BoxCall> boxes;
    // The boxes' texts and types alone, each list cleared on its own; okOnly:
    // no box offered more than an Ok button.
    std::vector<std::string> texts;
    std::vector<platform::EMsgType> types;
    bool okOnly = true;
    std::vector<platform::EBeep> beeps;
    std::vector<TColor> offeredColors;
    TColor chosenColor = clBlack;
    bool cancelColor = false;
};

} // namespace test_support
