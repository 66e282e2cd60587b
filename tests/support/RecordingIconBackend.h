// A desktop icon view that writes each call into a shared log.
#pragma once

#include "platform/gui/DesktopIconBackend.h"

#include <string>
#include <vector>

namespace test_support {

// Each call as "<name> <value>", the value as std::to_string gives it.
class CRecordingIconBackend : public platform::IDesktopIconBackend {
public:
    explicit CRecordingIconBackend(std::vector<std::string>& log) : m_log(log) {}
    void ShowIcons(bool show) override { m_log.push_back("ShowIcons " + std::to_string(show)); }
    void ShowDesktop(bool show) override { m_log.push_back("ShowDesktop " + std::to_string(show)); }
    void SetIconTextColor(TColor color) override { m_log.push_back("SetIconTextColor " + std::to_string(color)); }
    void SetIconTextBkColor(TColor color) override { m_log.push_back("SetIconTextBkColor " + std::to_string(color)); }
    void SetIconTextTransparent(bool on) override { m_log.push_back("SetIconTextTransparent " + std::to_string(on)); }

private:
    std::vector<std::string>& m_log;
};

} // namespace test_support
