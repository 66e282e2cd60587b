/*
 * Tests CEmailChecker against scripted fake POP3 servers and, where it is installed, a real
 * dovecot. TCheck bundles a CTestClock, a CRecordingActions that logs each action with that
 * clock's time, and a checker whose waits go by the same clock. Time-outs, slow servers and the
 * sound wait can therefore be measured without real time passing. Options and Account build the
 * inputs. Each test then checks which servers were contacted, which actions were recorded in what
 * order, and how far the clock moved. The dovecot suite starts one server for all its tests, skips
 * when dovecot is missing, and fails with the start reason when it cannot start.
 */
#include "engine/EmailChecker.h"

#include "DovecotServer.h"
#include "FakePop3Server.h"
#include "TestClock.h"
#include "model/PrjEnv.h"
#include "../support/Requirement.h"
#include "../support/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Appears in the expected "run " call.
const char kProgram[] = "mailer --check";
const char kSound[] = "Chime";

// Records the actions, each with the time of the test clock.
class CRecordingActions : public IEmailActions {
public:
    explicit CRecordingActions(CTestClock& clock) : m_clock(clock) {}

    void LaunchDefaultEMailClient() override { Record("launch"); }
    void RunCommandLine(const std::string& commandLine) override { Record("run " + commandLine); }
    void PlaySoundFile(const std::string& path) override { Record("sound " + path); }
    void ShowEMailNotifyDlg() override { Record("notice"); }
    // Each pass costs passTime on the test clock, and the time it began is stored in passes.
    void ProcessMessages() override
    {
        passes.push_back(m_clock.Now());
        m_clock.Advance(passTime);
    }

    // The time of the first call of that name.
    Clock::time_point TimeOf(const std::string& prefix) const
    {
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].compare(0, prefix.size(), prefix) == 0) return times[i];
        return {};
    }

    std::vector<std::string> calls;
    std::vector<Clock::time_point> times;
    // The times of the passes over the window's events.
    std::vector<Clock::time_point> passes;
    // How long a pass takes on the test clock: by default one waiting slice of
    // the POP3 client, which makes a pass between its slices.
    Clock::duration passTime = CPop3Client::kWaitSlice;

private:
    void Record(const std::string& call)
    {
        calls.push_back(call);
        times.push_back(m_clock.Now());
    }

    CTestClock& m_clock;
};

// A check whose waits go by a test clock: the sound wait takes no real time,
// and a server counts as slow or silent by that clock alone.
struct TCheck {
    // The order of the members matters: actions and checker are built from clock, which must be
    // constructed first.
    CTestClock clock;
    CRecordingActions actions{clock};
    CEmailChecker checker{actions, CEmailChecker::kSoundWait, clock.Wait()};
};

// The field order matches the order of AllActionCalls and of the mapping in Options.
struct TSwitches {
    bool launch, run, sound, notice;
};
const TSwitches kAllActions{true, true, true, true};

// A time-out that a test not about time-outs never meets, however busy the
// machine: a server thread that is not run for so long is no server at all.
const int32_t kPatientTimeOutSeconds = 60;

// Defaults to CHECKACT and the patient time-out, so only tests that pass a short one meet it.
CEmailChkOptions Options(TSwitches actions, int32_t method = CEmailChkMethod::CHECKACT,
                         int32_t timeOut = kPatientTimeOutSeconds)
{
    CEmailChkOptions options;
    options.CheckMethod.value = method;
    options.TimeOut = timeOut;
    options.SpecifiedProgram = kProgram;
    options.SoundName = kSound;
    options.EnableLaunchDefaultEmailClient = actions.launch;
    options.EnableLaunchSpecifiedProgram = actions.run;
    options.EnablePlaySound = actions.sound;
    options.EnablePopupMessageDialog = actions.notice;
    return options;
}

// Every account is named "Account" and points at loopback; only the port, the user, the password
// and the switch differ.
CEmailAcntRec Account(int port, const std::string& user = "user", const std::string& password = "secret",
                      bool enabled = true)
{
    return CEmailAcntRec("Account", "127.0.0.1", user, password, port, enabled);
}

// Built the way PlaySoundFile records it, from CEmailChecker::SoundFile.
std::string SoundCall() { return "sound " + CEmailChecker::SoundFile(kSound); }

// The expected order when every action is switched on.
std::vector<std::string> AllActionCalls()
{
    return {"launch", std::string("run ") + kProgram, SoundCall(), "notice"};
}

} // namespace

// In every case the server gets no connection. NOCHECKACT starts the mail program without asking,
// methods 2 and -1 return false, and a disabled checker returns false.
TEST(EmailChecker, SwitchAndMethodDecideWhetherTheStepRuns)
{
    struct Case {
        const char* what;
        bool enabled;
        int32_t method;
        bool result;
        std::vector<std::string> calls;
    } cases[] = {
        {"checker off", false, CEmailChkMethod::CHECKACT, false, {}},
        {"checker off, no check", false, CEmailChkMethod::NOCHECKACT, false, {}},
        {"start the mail program only", true, CEmailChkMethod::NOCHECKACT, true, {"launch"}},
        {"unknown method", true, 2, false, {}},
        {"negative method", true, -1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFakePop3Server server(CFakePop3Server::Maildrop(4));
        CEmailAcntSet accounts;
        accounts.Add(Account(server.Port()));
        TCheck check;
        CRecordingActions& actions = check.actions;
        CEmailChecker& checker = check.checker;
        EXPECT_EQ(checker.CheckEmail(c.enabled, Options(kAllActions, c.method), accounts), c.result);
        EXPECT_EQ(actions.calls, c.calls);
        EXPECT_EQ(server.Connections(), 0);
    }
}

// empty reports 0 and the asking goes on, disabled is skipped, and two reports 2 and ends it, so
// five is never asked. The result is 2.
TEST(EmailChecker, AsksEnabledAccountsInListOrderUntilOneReportsMail)
{
    CFakePop3Server empty(CFakePop3Server::Maildrop(0));
    CFakePop3Server disabled(CFakePop3Server::Maildrop(9));
    CFakePop3Server two(CFakePop3Server::Maildrop(2));
    CFakePop3Server five(CFakePop3Server::Maildrop(5));
    CEmailAcntSet accounts;
    accounts.Add(Account(empty.Port()));
    accounts.Add(Account(disabled.Port(), "user", "secret", false));
    accounts.Add(Account(two.Port()));
    accounts.Add(Account(five.Port()));

    TCheck check;
    CRecordingActions& actions = check.actions;
    CEmailChecker& checker = check.checker;
    EXPECT_EQ(checker.CountWaitingMessages(Options(kAllActions), accounts), 2);
    EXPECT_EQ(empty.Connections(), 1);
    EXPECT_EQ(disabled.Connections(), 0);
    EXPECT_EQ(two.Connections(), 1);
    EXPECT_EQ(five.Connections(), 0);
    // Each account asked was left with a QUIT.
    EXPECT_EQ(two.Commands().back(), "QUIT");
    EXPECT_TRUE(actions.calls.empty());
}

TEST(EmailChecker, AServerAnsweringEachLineWithinTheTimeOutIsHeardOut)
{
    // Greeting, USER, PASS, STAT and QUIT each take most of the one-second
    // time-out, by the check's clock: the mail waiting there is found all the same.
    TCheck check;
    // With passes taking no time, only the server's 900 ms steps move the clock.
    check.actions.passTime = Clock::duration::zero();
    CFakePop3Server slow(CFakePop3Server::SlowMaildrop(2, [&check] { check.clock.Advance(milliseconds(900)); }));
    CEmailAcntSet accounts;
    accounts.Add(Account(slow.Port()));
    EXPECT_TRUE(check.checker.CheckEmail(true, Options(kAllActions, CEmailChkMethod::CHECKACT, 1), accounts));
    EXPECT_EQ(check.actions.calls, AllActionCalls());
    EXPECT_EQ(slow.Commands(), (std::vector<std::string>{"USER user", "PASS secret", "STAT", "QUIT"}));
    // Five waits of 900 ms each, for the greeting, USER, PASS, STAT and QUIT, give 4500 ms. That
    // is past the one-second time-out in total, so the time-out must apply to each reply rather
    // than to the whole check.
    EXPECT_EQ(check.actions.TimeOf("launch") - Clock::time_point(), milliseconds(5 * 900));
}

TEST(EmailChecker, NoMailOrNoEnabledAccountRunsNoAction)
{
    CFakePop3Server empty(CFakePop3Server::Maildrop(0));
    CFakePop3Server full(CFakePop3Server::Maildrop(3));
    CEmailAcntSet noMail, allDisabled, none;
    noMail.Add(Account(empty.Port()));
    allDisabled.Add(Account(full.Port(), "user", "secret", false));
    // none holds no accounts at all; the result is still true, with no actions.
    for (const CEmailAcntSet* accounts : {&noMail, &allDisabled, &none}) {
        TCheck check;
        CRecordingActions& actions = check.actions;
        CEmailChecker& checker = check.checker;
        EXPECT_TRUE(checker.CheckEmail(true, Options(kAllActions), *accounts));
        EXPECT_TRUE(actions.calls.empty());
    }
    // A disabled account is never contacted.
    EXPECT_EQ(full.Connections(), 0);
}

// The check's clock moves one slice at each of the client's waiting slices: a
// failure that ends the asking by itself ends it long before a patient
// time-out, silence at a short time-out.
TEST(EmailChecker, AFailureEndsTheCheckSilentlyWithinTheTimeOut)
{
    // One line of 1 << 20 bytes, 1048576 'x' characters, with no line end inside it.
    const std::string megabyte(1 << 20, 'x');
    struct Case {
        const char* what;
        CFakePop3Server::TScript script; // null: nothing listens
        std::string user;
        bool byTimeOut = false; // the time-out ends it
    } cases[] = {
        {"no server", nullptr, "user"},
        {"silence past the time-out", [](CFakeConnection& c) { c.WaitForClientToLeave(); }, "user", true},
        {"refused password", CFakePop3Server::Maildrop(3, "user", "other"), "user"},
        {"garbage replies", [](CFakeConnection& c) {
             c.SendLine("+OK hi");
             std::string line;
             while (c.ReadLine(line)) c.SendLine("?? what");
         },
         "user"},
        {"1 MiB line", [&megabyte](CFakeConnection& c) { c.SendLine(megabyte); }, "user"},
        {"dropped mid-line", [](CFakeConnection& c) { c.Send("+OK rea"); }, "user"},
        {"empty user id", CFakePop3Server::Maildrop(3, ""), ""},
    };
    // Only the silent server meets this short time-out; every other case gets the patient one.
    const int32_t timeOutSeconds = 1;
    const milliseconds timeOut(timeOutSeconds * 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CFakePop3Server> failing;
        // With a null script no server is made, and Account gets a port from UnusedPort that
        // nothing listens on.
        if (c.script) failing = std::make_unique<CFakePop3Server>(c.script);
        // Holds mail but must get no connection: a failure on the first account ends the asking.
        CFakePop3Server later(CFakePop3Server::Maildrop(5));
        CEmailAcntSet accounts;
        accounts.Add(Account(failing ? failing->Port() : CFakePop3Server::UnusedPort(), c.user));
        accounts.Add(Account(later.Port()));

        TCheck check;
        CRecordingActions& actions = check.actions;
        CEmailChecker& checker = check.checker;
        // Only what ends by the time-out meets a short one.
        const CEmailChkOptions options =
            Options(kAllActions, CEmailChkMethod::CHECKACT, c.byTimeOut ? timeOutSeconds : kPatientTimeOutSeconds);
        // A check that still waits after the hang limit fails; stopping the
        // silent server ends it.
        EXPECT_TRUE(test_support::EndsWithin(
            test_support::kHangLimit, [&] { return checker.CheckEmail(true, options, accounts); },
            [&failing] {
                if (failing) failing->Stop();
            }));
        // Ended by the time-out: at least 1 s and under 2 s by the check's clock. For example,
        // 1000 ms is allowed and 2000 ms is not.
        if (c.byTimeOut) {
            EXPECT_GE(check.clock.Elapsed(), timeOut);
            EXPECT_LT(check.clock.Elapsed(), 2 * timeOut);
        } else {
            EXPECT_LT(check.clock.Elapsed(), std::chrono::seconds(kPatientTimeOutSeconds));
        }
        EXPECT_TRUE(actions.calls.empty());
        EXPECT_EQ(later.Connections(), 0);
        // An empty user id ends the check before any connection to the first server.
        if (c.user.empty()) {
            EXPECT_EQ(failing->Connections(), 0);
        }
    }
}

TEST(EmailChecker, MailCountedBeforeAFailedQuitStillNotifies)
{
    // STAT reports 1 message and QUIT is then refused; the count already taken still runs every
    // action.
    CFakePop3Server server(CFakePop3Server::Maildrop(1, "user", "secret", "-ERR maildrop locked"));
    CFakePop3Server later(CFakePop3Server::Maildrop(5));
    CEmailAcntSet accounts;
    accounts.Add(Account(server.Port()));
    accounts.Add(Account(later.Port()));
    TCheck check;
    CRecordingActions& actions = check.actions;
    CEmailChecker& checker = check.checker;
    EXPECT_TRUE(checker.CheckEmail(true, Options(kAllActions), accounts));
    EXPECT_EQ(actions.calls, AllActionCalls());
    EXPECT_EQ(later.Connections(), 0);
}

TEST(EmailChecker, EachActionRunsOnlyWhenSwitchedOnInItsOrder)
{
    const std::string run = std::string("run ") + kProgram;
    struct Case {
        TSwitches switches;
        std::vector<std::string> calls;
    } cases[] = {
        {{false, false, false, false}, {}},
        {{true, false, false, false}, {"launch"}},
        {{false, true, false, false}, {run}},
        {{false, false, true, false}, {SoundCall()}},
        {{false, false, false, true}, {"notice"}},
        {{false, true, false, true}, {run, "notice"}},
        {kAllActions, AllActionCalls()},
    };
    for (const Case& c : cases) {
        TCheck check;
        CRecordingActions& actions = check.actions;
        CEmailChecker& checker = check.checker;
        // Calls the actions directly; no account is involved.
        checker.RunNewMailActions(Options(c.switches));
        EXPECT_EQ(actions.calls, c.calls);
    }
}

// By the check's clock, with each pass over the window's events taking 1 ms:
// the notice opens within one round of passes and pause after the two seconds.
TEST(EmailChecker, TheNoticeOpensTwoSecondsAfterTheSoundStarted)
{
    TCheck check;
    // The gap must fall between 2000 ms and 2000 + 5 × 1 + 10 = 2015 ms. Successive passes lie at
    // most 10 + 1 = 11 ms apart.
    const milliseconds passTime(1), pause(10);
    check.actions.passTime = passTime;
    check.checker.RunNewMailActions(Options({false, false, true, true}));
    const CRecordingActions& actions = check.actions;
    ASSERT_EQ(actions.calls, (std::vector<std::string>{SoundCall(), "notice"}));
    const auto gap = actions.TimeOf("notice") - actions.TimeOf("sound");
    EXPECT_GE(gap, milliseconds(2000));
    EXPECT_LT(gap, milliseconds(2000) + 5 * passTime + pause);
    // The window was served all along, from the sound on, not only at the end.
    ASSERT_FALSE(actions.passes.empty());
    EXPECT_EQ(actions.passes.front(), actions.TimeOf("sound"));
    for (std::size_t i = 1; i < actions.passes.size(); ++i)
        EXPECT_LE(actions.passes[i] - actions.passes[i - 1], pause + passTime) << i;
    EXPECT_LE(actions.TimeOf("notice") - actions.passes.back(), passTime);
}

TEST(EmailChecker, ClientTimeOutInMilliseconds)
{
    struct Case {
        int32_t seconds;
        int64_t milliseconds;
    } cases[] = {
        {60, 60000}, {30, 30000}, {900, 900000}, {1, 1000}, {0, 60000}, {-5, 60000}, {INT32_MAX, 2147483647000LL},
    };
    // The result is seconds times 1000 as a 64-bit value, and 0 or a negative number gives 60000.
    // INT32_MAX gives 2147483647000, which needs more than 32 bits.
    for (const Case& c : cases) EXPECT_EQ(CEmailChecker::ClientTimeOut(c.seconds), c.milliseconds) << c.seconds;
}

TEST(EmailChecker, SoundFileLiesInTheProgramsSoundFolder)
{
    const CPrjEnv& env = *CPrjEnv::GetInstance();
    // The install path, then sound/, the name and .wav.
    EXPECT_EQ(CEmailChecker::SoundFile("YouHaveMail"), env.GetInstallPath() + "sound/YouHaveMail.wav");
}

// Against a real POP3 server.
class EmailCheckerDovecot : public ::testing::Test {
protected:
    // Runs once for the suite. A failed start resets Server and keeps the reason, so each test
    // fails in SetUp with that reason.
    static void SetUpTestSuite()
    {
        if (!CDovecotServer::IsInstalled()) return;
        Server() = std::make_unique<CDovecotServer>();
        if (!Server()->Start(StartFailure())) Server().reset();
    }
    static void TearDownTestSuite() { Server().reset(); }

    void SetUp() override
    {
        // Without dovecot, each test is skipped rather than failed.
        DALTO_SKIP_UNLESS(CDovecotServer::IsInstalled(), CDovecotServer::kProgram << " is not installed");
        ASSERT_TRUE(Server()) << StartFailure();
    }

    static CEmailAcntRec DovecotAccount(const std::string& user, const std::string& password)
    {
        return CEmailAcntRec(user, "127.0.0.1", user, password, Server()->Port(), true);
    }

    // The server lives for the whole suite and is freed in TearDownTestSuite, whose Stop removes
    // its folder.
    static std::unique_ptr<CDovecotServer>& Server()
    {
        static std::unique_ptr<CDovecotServer> server;
        return server;
    }
    static std::string& StartFailure()
    {
        static std::string reason;
        return reason;
    }
};

TEST_F(EmailCheckerDovecot, MailWaitingForBobRunsTheActionsInOrderAndLeavesTheMaildropWhole)
{
    CEmailAcntSet accounts;
    accounts.Add(DovecotAccount("alice", "apw"));
    accounts.Add(DovecotAccount("bob", "bpw"));
    TCheck check;
    CRecordingActions& actions = check.actions;
    CEmailChecker& checker = check.checker;
    // The count taken with a 10 s time-out: alice reports 0, so bob is asked and reports his
    // three.
    EXPECT_EQ(checker.CountWaitingMessages(Options(kAllActions, CEmailChkMethod::CHECKACT, 10), accounts),
              CDovecotServer::kBobMessages);
    EXPECT_TRUE(checker.CheckEmail(true, Options(kAllActions, CEmailChkMethod::CHECKACT, 10), accounts));
    EXPECT_EQ(actions.calls, AllActionCalls());
    // The maildrop still holds every message after both checks, so checking deleted nothing.
    EXPECT_EQ(Server()->CountMessages("bob"), CDovecotServer::kBobMessages);
    EXPECT_EQ(Server()->CountMessages("alice"), 0);
}

TEST_F(EmailCheckerDovecot, AliceWithoutMailRunsNoAction)
{
    CEmailAcntSet accounts;
    accounts.Add(DovecotAccount("alice", "apw"));
    TCheck check;
    CRecordingActions& actions = check.actions;
    CEmailChecker& checker = check.checker;
    EXPECT_TRUE(checker.CheckEmail(true, Options(kAllActions, CEmailChkMethod::CHECKACT, 10), accounts));
    EXPECT_TRUE(actions.calls.empty());
}

TEST_F(EmailCheckerDovecot, AWrongPasswordEndsTheCheckSilently)
{
    // The second account holds mail, but the failure before it ends the asking.
    CEmailAcntSet accounts;
    // The wrong password comes first, so the check ends before the account with mail is asked.
    accounts.Add(DovecotAccount("bob", "wrong"));
    accounts.Add(DovecotAccount("bob", "bpw"));
    TCheck check;
    CRecordingActions& actions = check.actions;
    CEmailChecker& checker = check.checker;
    EXPECT_TRUE(checker.CheckEmail(true, Options(kAllActions, CEmailChkMethod::CHECKACT, 10), accounts));
    EXPECT_LT(check.clock.Elapsed(), std::chrono::seconds(10)) << "the refusal ends it, not the time-out";
    EXPECT_TRUE(actions.calls.empty());
    EXPECT_EQ(Server()->CountMessages("bob"), CDovecotServer::kBobMessages);
}
