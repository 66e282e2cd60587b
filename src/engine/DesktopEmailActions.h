// The mail check's actions on the real desktop: the launcher's window owns the
// notice, the sound goes through the platform's player, and waits serve the
// window's events.
#pragma once

#include "engine/EmailChecker.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

class CDesktopEmailActions : public IEmailActions {
public:
    // The two starters are the system's own (LaunchDefaultEMailClient and
    // RunCommandLine); owner owns the notice and may be null.
    CDesktopEmailActions(QWidget* owner, std::function<void()> launchDefaultEMailClient,
                         std::function<bool(const std::string&)> runCommandLine);

    void LaunchDefaultEMailClient() override;
    void RunCommandLine(const std::string& commandLine) override;
    void PlaySoundFile(const std::string& path) override;
    void ShowEMailNotifyDlg() override;
    void ProcessMessages() override;

private:
    QPointer<QWidget> m_owner;
    std::function<void()> m_launchDefaultEMailClient;
    std::function<bool(const std::string&)> m_runCommandLine;
};
