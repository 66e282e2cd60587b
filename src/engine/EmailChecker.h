// The mail check that ends a scheduled change: either start the default mail
// program at once, or ask the POP3 accounts in list order how many messages
// wait and, when any do, run the actions the options switch on.
#pragma once

#include "model/EmailAcntSet.h"
#include "model/EmailChkOptions.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// What the check does to the desktop; tests record the calls instead.
class IEmailActions {
public:
    virtual ~IEmailActions() = default;
    virtual void LaunchDefaultEMailClient() = 0;
    // Starts the program and does not wait for it.
    virtual void RunCommandLine(const std::string& commandLine) = 0;
    // Starts playing and returns at once.
    virtual void PlaySoundFile(const std::string& path) = 0;
    // The modal notice; returns when it is closed.
    virtual void ShowEMailNotifyDlg() = 0;
    // One pass over the window's pending events, so that it stays responsive
    // while the check waits.
    virtual void ProcessMessages() = 0;
};

// The clock the check's waits are measured by, and the pause between the
// rounds of the sound wait; tests move time themselves.
struct TWaitClock {
    std::function<std::chrono::steady_clock::time_point()> Now;
    std::function<void(std::chrono::steady_clock::duration)> Pause;

    static TWaitClock System();
};

class CEmailChecker {
public:
    // How long the window is kept responsive after the sound starts, before the
    // notice may open.
    static constexpr std::chrono::milliseconds kSoundWait{2000};
    // The client's time-out for a non-positive option value.
    static constexpr int32_t kDefaultTimeOutSeconds = 60;

    explicit CEmailChecker(IEmailActions& actions, std::chrono::milliseconds soundWait = kSoundWait,
                           TWaitClock clock = TWaitClock::System());

    // True when the step ran (NOCHECKACT, or CHECKACT with or without mail);
    // false when the checker is off or the method is unknown.
    bool CheckEmail(bool enableEmailChecker, const CEmailChkOptions& options, const CEmailAcntSet& accounts);

    // The messages waiting, asking the enabled accounts in list order until one
    // reports any. The first failure ends the asking without a message; what was
    // counted before it stays counted.
    int32_t CountWaitingMessages(const CEmailChkOptions& options, const CEmailAcntSet& accounts);
    // The actions on new mail, in their fixed order, each when switched on.
    void RunNewMailActions(const CEmailChkOptions& options);

    // The option's seconds as the client's milliseconds.
    static int64_t ClientTimeOut(int32_t seconds);
    // The sound file of a sound name: the program's sound folder, the name, ".wav".
    static std::string SoundFile(const std::string& soundName);

private:
    void PlaySoundAndWait(const std::string& path);

    IEmailActions& m_actions;
    std::chrono::milliseconds m_soundWait;
    TWaitClock m_clock;
};
