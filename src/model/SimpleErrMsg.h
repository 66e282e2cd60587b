// The text of the last error of the object that owns it.
#pragma once

#include <string>

class CSimpleErrMsg {
public:
    void SetErrMsg(const std::string& text) { m_text = text; }
    const std::string& GetErrMsg() const { return m_text; }
    // Stores the text and returns false, so a failing operation ends in one step.
    bool ReturnErrMsg(const std::string& text)
    {
        m_text = text;
        return false;
    }

private:
    std::string m_text;
};
