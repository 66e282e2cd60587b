/*
 * Carries out the mail check's actions on the desktop. It calls the two starters given at
 * construction, the platform's sound player and the mail notice. An empty starter makes its action
 * do nothing.
 */
#include "engine/DesktopEmailActions.h"

#include "engine/EMailNotifyDlgForm.h"
#include "platform/gui/Sound.h"

#include <QCoreApplication>

CDesktopEmailActions::CDesktopEmailActions(QWidget* owner, std::function<void()> launchDefaultEMailClient,
                                           std::function<bool(const std::string&)> runCommandLine)
    : m_owner(owner), m_launchDefaultEMailClient(std::move(launchDefaultEMailClient)),
      m_runCommandLine(std::move(runCommandLine))
{
}

void CDesktopEmailActions::LaunchDefaultEMailClient()
{
    if (m_launchDefaultEMailClient) m_launchDefaultEMailClient();
}

void CDesktopEmailActions::RunCommandLine(const std::string& commandLine)
{
    if (m_runCommandLine) m_runCommandLine(commandLine);
}

void CDesktopEmailActions::PlaySoundFile(const std::string& path) { platform::PlaySoundFile(path); }

// m_owner is a QPointer, so data() gives null once the owner was deleted, and the notice is then
// made without a parent.
void CDesktopEmailActions::ShowEMailNotifyDlg() { ::ShowEMailNotifyDlg(m_owner.data(), m_launchDefaultEMailClient); }

void CDesktopEmailActions::ProcessMessages()
{
    // Without an application object there is no event loop to serve, so the call is skipped.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}
