/*
 * Runs the mail step at the end of a change. CheckEmail picks the method, and CountWaitingMessages
 * asks the POP3 accounts through one client. RunNewMailActions then runs the switched-on actions
 * through the IEmailActions interface. Every wait goes through the injected TWaitClock, and the
 * client's own waiting calls back into ProcessMessages so the window keeps responding.
 */
#include "engine/EmailChecker.h"

#include "engine/Pop3Client.h"
#include "model/PrjEnv.h"

#include <algorithm>
#include <thread>
#include <utility>

TWaitClock TWaitClock::System()
{
    // The real steady clock and a real sleep; tests pass their own pair, so no real time passes.
    return {std::chrono::steady_clock::now, [](std::chrono::steady_clock::duration pause) {
                std::this_thread::sleep_for(pause);
            }};
}

// Only a reference to actions is kept, so the actions object has to outlive the checker.
CEmailChecker::CEmailChecker(IEmailActions& actions, std::chrono::milliseconds soundWait, TWaitClock clock)
    : m_actions(actions), m_soundWait(soundWait), m_clock(std::move(clock))
{
}

bool CEmailChecker::CheckEmail(bool enableEmailChecker, const CEmailChkOptions& options,
                               const CEmailAcntSet& accounts)
{
    if (!enableEmailChecker) return false;
    // NOCHECKACT starts the mail program without asking any server.
    if (options.CheckMethod.value == CEmailChkMethod::NOCHECKACT) {
        m_actions.LaunchDefaultEMailClient();
        return true;
    }
    if (options.CheckMethod.value != CEmailChkMethod::CHECKACT) return false;

    if (CountWaitingMessages(options, accounts) != 0) RunNewMailActions(options);
    return true;
}

int32_t CEmailChecker::CountWaitingMessages(const CEmailChkOptions& options, const CEmailAcntSet& accounts)
{
    int32_t total = 0;
    try {
        CPop3Client client;
        client.TimeOut = ClientTimeOut(options.TimeOut);
        client.WhileWaiting = [this] { m_actions.ProcessMessages(); };
        client.Now = m_clock.Now;
        for (int i = 0; i < accounts.GetCount() && total == 0; ++i) {
            const CEmailAcntRec& account = *accounts.GetAt(i);
            // One client serves every account, with only host, user, password and port changing
            // between them; disabled accounts are skipped without connecting.
            if (!account.Enabled) continue;
            client.Host = account.POP3Server;
            client.UserID = account.UserID;
            client.Password = account.Password;
            client.Port = account.Port;
            client.Connect();
            total += client.GetMailCount();
            client.Disconnect();
        }
    } catch (...) {
        // Mail that cannot be asked for is no reason to disturb the user.
    }
    return total;
}

void CEmailChecker::RunNewMailActions(const CEmailChkOptions& options)
{
    if (options.EnableLaunchDefaultEmailClient) m_actions.LaunchDefaultEMailClient();
    if (options.EnableLaunchSpecifiedProgram) m_actions.RunCommandLine(options.SpecifiedProgram);
    if (options.EnablePlaySound) PlaySoundAndWait(SoundFile(options.SoundName));
    // The modal notice comes last, so it opens only after every other switched-on action,
    // including the whole sound wait.
    if (options.EnablePopupMessageDialog) m_actions.ShowEMailNotifyDlg();
}

int64_t CEmailChecker::ClientTimeOut(int32_t seconds)
{
    // A hand-edited file may hold 0 or less, which would either fail every
    // check at once or wait for ever.
    const int64_t positive = seconds > 0 ? seconds : kDefaultTimeOutSeconds;
    // Worked: 30 gives 30000; 0 or -5 fall back to 60 and give 60000.
    return positive * 1000;
}

std::string CEmailChecker::SoundFile(const std::string& soundName)
{
    const CPrjEnv& env = *CPrjEnv::GetInstance();
    return env.GetSoundPath() + soundName + env.GetSoundExt();
}

void CEmailChecker::PlaySoundAndWait(const std::string& path)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = m_clock.Now();
    m_actions.PlaySoundFile(path);
    // Short pauses between the rounds spare the processor a busy wait.
    const auto pause = std::chrono::milliseconds(10);
    for (;;) {
        // Each round runs five event passes, then pauses for 10 ms or the time left, whichever is
        // shorter. With the 2000 ms default that is about two hundred rounds, and a zero wait
        // leaves after one round without any pause.
        for (int pass = 0; pass < 5; ++pass) m_actions.ProcessMessages();
        const Clock::duration elapsed = m_clock.Now() - started;
        if (elapsed >= m_soundWait) break;
        m_clock.Pause(std::min<Clock::duration>(pause, m_soundWait - elapsed));
    }
}
