/*
 * Exercises TEmailCheckerPage: an account list mirroring the records of models.EmailAcntSet, with
 * edits and buttons to add, update, remove and reorder accounts, and an options tab with the check
 * method, the actions and the sound choice. Tests load the model with EmailAcntSetToListView or
 * EmailChkOptionsToControls, act on controls found by object name, then save with
 * ListViewToEmailAcntSet or ControlsToEmailChkOptions and compare the model. Boxes, beeps and file
 * choices go to the scripted CPageDialogs, hints and reminders to the recording frame, and sounds
 * to a stub player that only records paths. EmailSoundTest also fills the shared sound folder with
 * placeholder files while holding a file lock.
 */
#include "config/EmailCheckerPage.h"

#include "config/SettingsModels.h"
#include "model/PrjEnv.h"

#include "../support/FileLock.h"
#include "../support/Controls.h"
#include "../support/QtApplication.h"
#include "RecordingFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using config_test::CPageDialogs;
using config_test::CRecordingFrame;
using platform::EMsgResult;

// The reminder the frame gets when a button needs a selected account and none is selected.
const char kSelectHint[] = "Hint:\nPlease select an email account in the list!";
// Asked before the first removal only; later removals go ahead without it.
const char kRemoveQuestion[] = "Remove current selected email account from the list?\n\n(This reminder will show only once)";

// A plain copy of an account record's fields, so whole account lists can be compared with == and
// printed in failure messages.
struct Account {
    std::string title, server, user, password;
    int32_t port;
    bool enabled;
};

Account AccountOf(const CEmailAcntRec& record)
{
    return {record.Title, record.POP3Server, record.UserID, record.Password, record.Port, record.Enabled};
}

// Declared in the same anonymous namespace as Account, so EXPECT_EQ finds it and the printer below
// through argument-dependent lookup.
bool operator==(const Account& a, const Account& b)
{
    return a.title == b.title && a.server == b.server && a.user == b.user && a.password == b.password
           && a.port == b.port && a.enabled == b.enabled;
}

std::ostream& operator<<(std::ostream& out, const Account& a)
{
    return out << "{" << a.title << ", " << a.server << ", " << a.user << ", " << a.password << ", " << a.port
               << ", " << a.enabled << "}";
}

class EmailCheckerPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::EnsureApplication<QApplication>(); }

    // The stub player records each path and reports success, so tests can check which sounds would
    // play without playing any.
    void SetUp() override
    {
        page = std::make_unique<TEmailCheckerPage>(models, frame, nullptr);
        page->SetSoundPlayer([this](const std::string& path) {
            played.push_back(path);
            return true;
        });
        // Looked up once here, since the list view is the same widget for the whole test.
        view = Find<QTreeWidget>("EMCListView");
    }

    template <class T> T* Find(const char* name) const { return test_support::FindControl<T>(*page, name); }

    void Click(const char* name) { Find<QAbstractButton>(name)->click(); }

    // As the user types: the edit's "modified" mark is set.
    void Type(const char* name, const std::string& text)
    {
        QLineEdit* edit = Find<QLineEdit>(name);
        edit->setText(QString::fromStdString(text));
        // The modified mark is what Update uses to detect a change; setText alone clears it, so it
        // is set again by hand.
        edit->setModified(true);
        emit edit->textEdited(edit->text());
    }

    void FocusEvent(const char* name, QEvent::Type type)
    {
        QFocusEvent event(type, Qt::TabFocusReason);
        QCoreApplication::sendEvent(Find<QWidget>(name), &event);
    }

    // An empty port argument means the account's own port is typed, so an empty port text cannot
    // be entered through this helper.
    void Enter(const Account& account, const std::string& port = "")
    {
        Type("EMCTitleEdit", account.title);
        Type("EMCPOP3ServerEdit", account.server);
        Type("EMCUserIDEdit", account.user);
        Type("EMCPasswordEdit", account.password);
        Type("EMCPortEdit", port.empty() ? std::to_string(account.port) : port);
    }

    void Load(const std::vector<Account>& accounts)
    {
        // The set is cleared first, so Load replaces the accounts rather than adding to them.
        models.EmailAcntSet.Clear();
        for (const Account& a : accounts) {
            models.EmailAcntSet.Add(CEmailAcntRec(a.title, a.server, a.user, a.password, a.port, a.enabled));
        }
        page->EmailAcntSetToListView();
    }

    std::vector<Account> Saved()
    {
        // Writes the list back into the model first, so the result reflects the list's current
        // rows and check marks.
        page->ListViewToEmailAcntSet();
        std::vector<Account> accounts;
        for (int i = 0; i < models.EmailAcntSet.GetCount(); ++i)
            accounts.push_back(AccountOf(*models.EmailAcntSet.GetAt(i)));
        return accounts;
    }

    int SelectedRow() const
    {
        const QList<QTreeWidgetItem*> selected = view->selectedItems();
        // Gives -1 when nothing is selected, so tests can check that there is no selection.
        return selected.isEmpty() ? -1 : view->indexOfTopLevelItem(selected.first());
    }

    std::string Text(const char* name) const { return Find<QLineEdit>(name)->text().toStdString(); }

    CPageDialogs dialogs;
    CSettingsModels models;
    CRecordingFrame frame;
    std::unique_ptr<TEmailCheckerPage> page;
    QTreeWidget* view = nullptr;
    std::vector<std::string> played;
};

// Three accounts with distinct ports and kB disabled, so both check mark states and the port
// column are covered.
const Account kA{"Home", "pop.home.example", "ann", "s3cret", 110, true};
const Account kB{"Work", "mail.work.example", "ann.b", "pw", 995, false};
const Account kC{"Club", "pop.club.example", "a1", "x y", 1100, true};

TEST_F(EmailCheckerPageTest, LoadedAccountsShowWithTheirMarksAndSaveBackUnchanged)
{
    Load({kA, kB, kC});
    ASSERT_EQ(view->topLevelItemCount(), 3);
    EXPECT_EQ(view->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(view->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(view->topLevelItem(2)->checkState(0), Qt::Checked);
    EXPECT_EQ(view->topLevelItem(1)->text(1).toStdString(), kB.server);
    // Loading selects the first row and fills the edits from it, with the password kept in the
    // masked edit.
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(Text("EMCPOP3ServerEdit"), kA.server);
    EXPECT_EQ(Text("EMCPasswordEdit"), kA.password);
    EXPECT_EQ(Find<QLineEdit>("EMCPasswordEdit")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Text("EMCPortEdit"), "110");
    EXPECT_EQ(Saved(), (std::vector<Account>{kA, kB, kC}));

    // The check mark in the list is the account's Enabled flag.
    view->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    Account disabled = kA;
    disabled.enabled = false;
    EXPECT_EQ(Saved(), (std::vector<Account>{disabled, kB, kC}));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(EmailCheckerPageTest, AnEmptySetLeavesTheListWithoutSelection)
{
    Load({kA});
    // Loading an empty set after a full one must clear the edits too, while the port edit falls
    // back to 110.
    Load({});
    EXPECT_EQ(view->topLevelItemCount(), 0);
    EXPECT_EQ(SelectedRow(), -1);
    EXPECT_EQ(Text("EMCPOP3ServerEdit"), "");
    EXPECT_EQ(Text("EMCPortEdit"), "110");
    EXPECT_TRUE(Saved().empty());
}

TEST_F(EmailCheckerPageTest, AddStoresTrimmedFieldsAndRefusesDuplicates)
{
    Load({kA});
    // Spaces around each field are typed on purpose: the stored account must hold the trimmed
    // values.
    Enter({"  Work ", " mail.work.example ", "ann.b", " pw ", 995, true});
    Click("EMCAddBtn");
    const Account added{"Work", "mail.work.example", "ann.b", "pw", 995, true};
    EXPECT_EQ(Saved(), (std::vector<Account>{kA, added}));
    EXPECT_EQ(SelectedRow(), 1);
    // After a successful add the edits are emptied, the port back to 110, and the new row is
    // selected.
    EXPECT_EQ(Text("EMCPOP3ServerEdit"), "") << "the edits are emptied for the next account";
    EXPECT_EQ(Text("EMCPortEdit"), "110");

    // The same account after trimming is not added again; the existing one is selected.
    Enter({"Home ", "pop.home.example", " ann", "s3cret", 110, true});
    Click("EMCAddBtn");
    EXPECT_EQ(view->topLevelItemCount(), 2);
    EXPECT_EQ(SelectedRow(), 0);
    ASSERT_EQ(frame.hints.size(), 1u);
    EXPECT_EQ(frame.hints[0].button, "EMCResetBtn");
    EXPECT_EQ(frame.hints[0].text.rfind("Email account already exist in the list.\n\n", 0), 0u);

    // Another port makes another account.
    Enter(kA, "111");
    Click("EMCAddBtn");
    EXPECT_EQ(view->topLevelItemCount(), 3);
    EXPECT_EQ(AccountOf(*page->EMCListViewMgr().RecordAt(2)).port, 111);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(EmailCheckerPageTest, AddChecksTheInputInOrder)
{
    struct Case {
        Account input;
        std::string port;
        std::string expectedBox; // empty: accepted
        const char* focused;
    };
    // The checks run in order: angle brackets anywhere, then server, user, password, title and
    // port. A blank server is therefore reported before a blank title, and " s " passes as a
    // server because it is trimmed. Ports 0 and -110 are refused, while 65536 and the largest int
    // are both accepted.
    const std::vector<Case> cases = {
        {{"T", "s<erver", "u", "p", 0, true}, "110", "You can not use '<' or '>' in all these fields.", nullptr},
        {{"T>", "", "", "", 0, true}, "110", "You can not use '<' or '>' in all these fields.", nullptr},
        {{"", "", "u", "", 0, true}, "110", "POP3 server is missing.", "EMCPOP3ServerEdit"},
        {{"", " s ", "", "p", 0, true}, "110", "User ID is missing.", "EMCUserIDEdit"},
        {{"", "s", "u", "  ", 0, true}, "110", "Password is missing.", "EMCPasswordEdit"},
        {{"", "s", "u", "p", 0, true}, "110", "Title is missing.", "EMCTitleEdit"},
        {{"T", "s", "u", "p", 0, true}, "0", "Invalid port number.", "EMCPortEdit"},
        {{"T", "s", "u", "p", 0, true}, "-110", "Invalid port number.", "EMCPortEdit"},
        {{"T", "s", "u", "p", 0, true}, "1x", "'1x' is not a valid integer value", "EMCPortEdit"},
        {{"T", "s", "u", "p", 0, true}, "65536", "", nullptr},
        {{"T", "s", "u", "p2", 0, true}, "2147483647", "", nullptr},
    };
    // The page is shown for the focus checks below, which look at the page's focusWidget after
    // each refusal.
    page->show();
    int accounts = 0;
    for (const Case& c : cases) {
        dialogs.boxes.clear();
        dialogs.beeps.clear();
        Enter(c.input, c.port);
        Click("EMCAddBtn");
        // An accepted case adds a row and shows no box; the running count follows the rows through
        // the refused cases between them.
        if (c.expectedBox.empty()) {
            EXPECT_TRUE(dialogs.boxes.empty()) << c.port;
            EXPECT_EQ(view->topLevelItemCount(), ++accounts) << c.port;
            continue;
        }
        EXPECT_EQ(dialogs.BoxTexts(), std::vector<std::string>{c.expectedBox}) << c.expectedBox;
        EXPECT_EQ(dialogs.boxes.at(0).type, platform::EMsgType::Error);
        EXPECT_EQ(dialogs.beeps, std::vector<platform::EBeep>{platform::EBeep::Exclamation});
        EXPECT_EQ(view->topLevelItemCount(), accounts) << c.expectedBox;
        if (c.focused) {
            EXPECT_EQ(page->focusWidget(), Find<QWidget>(c.focused)) << c.expectedBox;
        }
    }
    EXPECT_EQ(AccountOf(*page->EMCListViewMgr().RecordAt(1)).port, 2147483647);
}

TEST_F(EmailCheckerPageTest, AddWithNothingEnteredAsksForTheServer)
{
    // Every field is blank after trimming, which is told apart from the single missing server case
    // above and answered with an information box.
    Enter({" ", "", "", "", 0, true}, "110");
    Click("EMCAddBtn");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].type, platform::EMsgType::Information);
    EXPECT_EQ(dialogs.boxes[0].text.rfind("Can't add empty email account.\n\n", 0), 0u);
    // The server edit is given hint text in place of the missing address.
    EXPECT_EQ(Text("EMCPOP3ServerEdit"), "Input POP3 server address here.");
    EXPECT_EQ(view->topLevelItemCount(), 0);

    // What the user types next replaces the hint rather than being appended to it.
    QLineEdit* server = Find<QLineEdit>("EMCPOP3ServerEdit");
    // Real key presses are sent, because the replacement of the hint must happen on actual typing,
    // not through setText.
    for (const QChar c : QString("10.0.0.5")) {
        QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(server, &press);
    }
    EXPECT_EQ(Text("EMCPOP3ServerEdit"), "10.0.0.5");
}

TEST_F(EmailCheckerPageTest, UpdateChangesOnlyTheSelectedRecord)
{
    Load({kA, kB, kC});
    // Selecting row 1 loads kB into the edits, so the port edit holds 995 before it is changed.
    view->topLevelItem(1)->setSelected(true);
    ASSERT_EQ(Text("EMCPortEdit"), "995");
    Type("EMCPortEdit", "996");
    Type("EMCPOP3ServerEdit", "  pop.new.example ");
    Click("EMCModifyBtn");
    Account changed = kB;
    changed.port = 996;
    changed.server = "pop.new.example";
    EXPECT_EQ(Saved(), (std::vector<Account>{kA, changed, kC}));
    EXPECT_EQ(view->topLevelItem(1)->text(1).toStdString(), "pop.new.example");
    EXPECT_EQ(Text("EMCPOP3ServerEdit"), "pop.new.example");
    // A successful update clears the modified marks, which is why a second Update at once reports
    // no modification.
    EXPECT_FALSE(Find<QLineEdit>("EMCPortEdit")->isModified());
    EXPECT_TRUE(dialogs.boxes.empty());

    // Nothing modified since: the user is told so.
    Click("EMCModifyBtn");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text.rfind("No modification detected.\n\n", 0), 0u);
    EXPECT_EQ(Saved(), (std::vector<Account>{kA, changed, kC}));
}

TEST_F(EmailCheckerPageTest, UpdateWithEverythingEmptiedOffersToRemove)
{
    Load({kA, kB});
    // The first answer declines removal of an emptied entry and the second accepts it. answers is
    // set again on every pass, so a Yes left over from the No pass is dropped.
    for (const EMsgResult answer : {EMsgResult::No, EMsgResult::Yes}) {
        dialogs.boxes.clear();
        Enter({"", "", "", "", 0, true}, "110");
        dialogs.answers = {answer, EMsgResult::Yes};
        Click("EMCModifyBtn");
        ASSERT_GE(dialogs.boxes.size(), 1u);
        // The question must come with Yes and No buttons, whatever answer it gets.
        EXPECT_EQ(dialogs.boxes[0].text.rfind("You inputed nothing, and this operation will going\n", 0), 0u);
        EXPECT_EQ(dialogs.boxes[0].buttons, platform::EMsgButtons::YesNo);
    }
    // The Yes went on to the removal, which asked its own first question.
    EXPECT_EQ(dialogs.BoxTexts().back(), kRemoveQuestion);
    // Only kA, the row selected after Load, is removed, and only on the Yes pass.
    EXPECT_EQ(Saved(), std::vector<Account>{kB});
}

TEST_F(EmailCheckerPageTest, RemoveKeepsASelectionAndAsksOnlyOnce)
{
    Load({kA, kB, kC});
    view->topLevelItem(2)->setSelected(true);
    // Cancel still uses up the one-time question, so the next click removes without asking.
    dialogs.answers = {EMsgResult::Cancel};
    Click("EMCRemoveBtn");
    EXPECT_EQ(dialogs.BoxTexts(), std::vector<std::string>{kRemoveQuestion});
    EXPECT_EQ(dialogs.boxes[0].type, platform::EMsgType::Warning);
    EXPECT_EQ(view->topLevelItemCount(), 3);

    // The question came once, cancelled or not.
    Click("EMCRemoveBtn");
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(Saved(), (std::vector<Account>{kA, kB}));
    // Removing the last row selects the new last row and loads it into the edits.
    EXPECT_EQ(SelectedRow(), 1) << "the new last item";
    EXPECT_EQ(Text("EMCPOP3ServerEdit"), kB.server);

    view->topLevelItem(0)->setSelected(true);
    Click("EMCRemoveBtn");
    // Removing the first row selects the row that moved into its place.
    EXPECT_EQ(SelectedRow(), 0) << "the item that took the removed one's place";
    EXPECT_EQ(Text("EMCTitleEdit"), kB.title);

    Click("EMCRemoveBtn");
    EXPECT_EQ(view->topLevelItemCount(), 0);
    EXPECT_EQ(SelectedRow(), -1);
    EXPECT_EQ(Text("EMCTitleEdit"), "");

    // With the list empty a remove click only sends the reminder to the frame; no box is added.
    Click("EMCRemoveBtn");
    EXPECT_EQ(frame.reminders, std::vector<std::string>{kSelectHint});
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(EmailCheckerPageTest, MovingKeepsEachMarkWithItsAccount)
{
    Load({kA, kB, kC});
    view->topLevelItem(2)->setSelected(true);
    Click("EMCUpBtn");
    // Copies so the expected orders read as names rather than constants.
    Account b = kB, c = kC;
    EXPECT_EQ(Saved(), (std::vector<Account>{kA, c, b}));
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(Text("EMCTitleEdit"), kC.title);
    Click("EMCDownBtn");
    // Moving down from the last row is a no-op rather than a wrap.
    Click("EMCDownBtn"); // already last: nothing changes
    EXPECT_EQ(Saved(), (std::vector<Account>{kA, b, c}));

    // The page brings the selection back after it is cleared, so row 2 counts as selected again.
    view->clearSelection(); // selection is kept: the last selected row comes back
    EXPECT_EQ(SelectedRow(), 2);
}

TEST_F(EmailCheckerPageTest, MovingWithoutSelectionRemindsTheUser)
{
    // With no accounts loaded there is no selection, so each move sends the reminder once.
    Click("EMCUpBtn");
    Click("EMCDownBtn");
    EXPECT_EQ(frame.reminders, (std::vector<std::string>{kSelectHint, kSelectHint}));
}

TEST_F(EmailCheckerPageTest, KeysOnTheListResetOrRemove)
{
    Load({kA, kB});
    // Insert, sent as a key release on the list, resets the edits; Delete removes the selected row
    // after the one-time question, answered Yes here.
    QKeyEvent insert(QEvent::KeyRelease, Qt::Key_Insert, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &insert);
    EXPECT_EQ(Text("EMCTitleEdit"), "");
    dialogs.answers = {EMsgResult::Yes};
    QKeyEvent del(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &del);
    EXPECT_EQ(Saved(), std::vector<Account>{kB});
}

TEST_F(EmailCheckerPageTest, TitleIsFilledFromUserAndServerWhenEmpty)
{
    struct Case {
        std::string title, user, server;
        std::string expected;
    };
    // The title is filled as "user - server" from the trimmed values, only when the title is empty
    // and both parts are not. A single space counts as a title and is kept.
    const std::vector<Case> cases = {
        {"", "u1", "s1", "u1 - s1"},
        {"", " u1 ", "s1 ", "u1 - s1"},
        {"", "u1", "", ""},
        {"", "", "s1", ""},
        {" ", "u1", "s1", " "},
        {"Mine", "u1", "s1", "Mine"},
    };
    for (const Case& c : cases) {
        Type("EMCTitleEdit", c.title);
        Type("EMCUserIDEdit", c.user);
        Type("EMCPOP3ServerEdit", c.server);
        // The fill happens when the title edit gains focus, so FocusIn is sent directly.
        FocusEvent("EMCTitleEdit", QEvent::FocusIn);
        EXPECT_EQ(Text("EMCTitleEdit"), c.expected) << c.user << "/" << c.server;
    }
}

TEST_F(EmailCheckerPageTest, PortTextThatIsNoNumberBecomes110)
{
    // An empty port counts as no number too, so it is replaced by 110 and reported like letters.
    for (const std::string port : {"abc", "", "995"}) {
        dialogs.boxes.clear();
        Type("EMCPortEdit", port);
        FocusEvent("EMCPortEdit", QEvent::FocusOut);
        const bool valid = port == "995";
        EXPECT_EQ(Text("EMCPortEdit"), valid ? port : "110") << port;
        EXPECT_EQ(dialogs.BoxTexts(), valid ? std::vector<std::string>{}
                                    : std::vector<std::string>{"Invalid input, please try again."})
            << port;
    }
}

TEST_F(EmailCheckerPageTest, AdvancedButtonShowsThePortGroup)
{
    // The port group starts hidden and each click on the button toggles it.
    QGroupBox* advanced = Find<QGroupBox>("EMCAdvancedOptionsGB");
    EXPECT_TRUE(advanced->isHidden());
    Click("EMCShowAdvancedOptionsBtn");
    EXPECT_FALSE(advanced->isHidden());
    Click("EMCShowAdvancedOptionsBtn");
    EXPECT_TRUE(advanced->isHidden());
}

// ---- the options tab ----

TEST_F(EmailCheckerPageTest, OptionsGoToControlsAndBack)
{
    // Each case flips every option from the one before, and the first keeps the spaces around the
    // program path, which must survive the round trip untrimmed.
    struct Case {
        int32_t timeOut;
        int method;
        bool client, program, sound, popup;
        std::string specified;
    };
    const std::vector<Case> cases = {
        {30, CEmailChkMethod::NOCHECKACT, false, true, false, true, " /usr/bin/mail client "},
        {900, CEmailChkMethod::CHECKACT, true, false, true, false, ""},
        {417, CEmailChkMethod::CHECKACT, false, true, true, true, "/opt/x"},
    };
    for (const Case& c : cases) {
        CEmailChkOptions& options = models.EmailChkOptions;
        options.TimeOut = c.timeOut;
        options.CheckMethod.value = c.method;
        options.EnableLaunchDefaultEmailClient = c.client;
        options.EnableLaunchSpecifiedProgram = c.program;
        options.EnablePlaySound = c.sound;
        options.EnablePopupMessageDialog = c.popup;
        options.SpecifiedProgram = c.specified;
        page->EmailChkOptionsToControls();
        EXPECT_EQ(Text("EMCOptTimeOutEdit"), std::to_string(c.timeOut));
        // Choosing not to act on a check hides the whole actions group.
        EXPECT_EQ(Find<QGroupBox>("EMCOptActionsGB")->isHidden(), c.method == CEmailChkMethod::NOCHECKACT);
        // The program edit and browse button follow the launch check box, and the four sound
        // controls follow the play-sound check box.
        EXPECT_EQ(Find<QWidget>("EMCOptSpecifiedProgramEdit")->isEnabled(), c.program);
        EXPECT_EQ(Find<QWidget>("EMCOptBrowseSpecifiedProgramBtn")->isEnabled(), c.program);
        for (const char* name : {"EMCOptSoundPrevBtn", "EMCOptSoundCB", "EMCOptSoundNextBtn", "EMCOptPlaySoundBtn"})
            EXPECT_EQ(Find<QWidget>(name)->isEnabled(), c.sound) << name;

        const std::string expected = options.SaveToXMLString();
        // The model is reset behind the page so that the save must bring back every value from the
        // controls.
        options.Assign(models.DefEmailChkOptions);
        page->ControlsToEmailChkOptions();
        // The sound list follows the program's sound folder; EmailSoundTest covers it.
        options.SoundName = models.DefEmailChkOptions.SoundName;
        EXPECT_EQ(options.SaveToXMLString(), expected) << c.timeOut;
    }
}

TEST_F(EmailCheckerPageTest, TimeOutStaysWithin30To900)
{
    struct Case {
        std::string typed;
        int32_t saved;
        bool refused;
    };
    // Values outside 30 to 900 are clamped on focus out without a box; letters are refused with a
    // box and the model's 75 is kept.
    const std::vector<Case> cases = {
        {"30", 30, false}, {"900", 900, false}, {"29", 30, false}, {"9999", 900, false}, {"x", 75, true},
    };
    for (const Case& c : cases) {
        // Every case starts from 75 in both the model and the controls.
        models.EmailChkOptions.TimeOut = 75;
        page->EmailChkOptionsToControls();
        dialogs.boxes.clear();
        Type("EMCOptTimeOutEdit", c.typed);
        FocusEvent("EMCOptTimeOutEdit", QEvent::FocusOut);
        EXPECT_EQ(dialogs.boxes.size(), c.refused ? 1u : 0u) << c.typed;
        page->ControlsToEmailChkOptions();
        EXPECT_EQ(models.EmailChkOptions.TimeOut, c.saved) << c.typed;
    }
}

TEST_F(EmailCheckerPageTest, MethodChoiceShowsOrHidesTheActions)
{
    page->EmailChkOptionsToControls();
    QGroupBox* actions = Find<QGroupBox>("EMCOptActionsGB");
    Click("EMCOptNoCheckActRB");
    EXPECT_TRUE(actions->isHidden());
    Click("EMCOptCheckActRB");
    EXPECT_FALSE(actions->isHidden());
}

TEST_F(EmailCheckerPageTest, BrowsePutsTheChosenProgramIntoTheEdit)
{
    page->EmailChkOptionsToControls();
    // Ticking the launch check box enables the program edit and browse button; the first browse is
    // cancelled because no file is scripted yet.
    Click("EMCOptLaunchSpecifiedProgramCB");
    Click("EMCOptBrowseSpecifiedProgramBtn"); // cancelled
    EXPECT_EQ(Text("EMCOptSpecifiedProgramEdit"), "");
    dialogs.chosenFiles = {"/usr/bin/thunderbird"};
    Click("EMCOptBrowseSpecifiedProgramBtn");
    EXPECT_EQ(Text("EMCOptSpecifiedProgramEdit"), "/usr/bin/thunderbird");
    page->ControlsToEmailChkOptions();
    EXPECT_EQ(models.EmailChkOptions.SpecifiedProgram, "/usr/bin/thunderbird");
    EXPECT_TRUE(models.EmailChkOptions.EnableLaunchSpecifiedProgram);
}

// The sound folder belongs to the program folder, which every test program of
// the build shares: the sound tests fill it under a lock and empty it again.
class EmailSoundTest : public EmailCheckerPageTest {
protected:
    // The lock is taken before the folder is touched and kept until TearDown, so test programs
    // that share the sound folder do not interleave. The folder must hold no sounds, because the
    // lists checked below assume it holds only the files made here.
    void SetUp() override
    {
        const CPrjEnv& env = *CPrjEnv::GetInstance();
        m_lock = std::make_unique<test_support::CFileLock>(env.GetInstallPath() + ".config-sound-tests.lock");
        m_folder = env.GetSoundPath();
        // mkdir gives 0 only when it creates the folder, so an existing folder is left in place at
        // the end.
        m_madeFolder = ::mkdir(m_folder.c_str(), 0700) == 0;
        ASSERT_TRUE(WavFiles().empty()) << m_folder << " holds sounds of its own";
        EmailCheckerPageTest::SetUp();
    }

    void TearDown() override
    {
        // Only files this test made are removed, then the folder if this test created it, and last
        // the lock is released.
        for (const std::string& name : m_made) ::unlink((m_folder + name).c_str());
        if (m_madeFolder) ::rmdir(m_folder.c_str());
        m_lock.reset();
    }

    void MakeFiles(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            // The files only need to exist with a .wav name; their content is never played, since
            // the player is a stub.
            std::ofstream(m_folder + name) << "RIFF";
            m_made.push_back(name);
        }
    }

    std::vector<std::string> WavFiles() const
    {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(m_folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                // The suffix match is case-sensitive and needs a name before ".wav", so "Loud.WAV"
                // is not counted, and the page's list leaves it out as well.
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0) names.push_back(name);
            }
            ::closedir(dir);
        }
        return names;
    }

    std::vector<std::string> SoundNames() const
    {
        return test_support::ComboItems(*Find<QComboBox>("EMCOptSoundCB"));
    }

    std::string Chosen() const { return Find<QComboBox>("EMCOptSoundCB")->currentText().toStdString(); }
    // Builds the path the page hands to the player for a listed name, used to check each recorded
    // playback.
    std::string PathOf(const std::string& name) const { return m_folder + name + ".wav"; }

private:
    std::unique_ptr<test_support::CFileLock> m_lock;
    std::string m_folder;
    bool m_madeFolder = false;
    std::vector<std::string> m_made;
};

TEST_F(EmailSoundTest, SoundListHoldsTheWavNamesWithTheStoredOneChosen)
{
    MakeFiles({"Ding.wav", "YouHaveMail.wav", "Bell.wav", "notes.txt", "Loud.WAV"});
    struct Case {
        std::string stored;
        std::string chosen;
    };
    // The list is sorted with the extension dropped. A stored name is matched ignoring case, and a
    // name with no file falls back to the first entry, Bell.
    for (const Case& c : std::vector<Case>{{"Ding", "Ding"}, {"youhavemail", "YouHaveMail"}, {"Gone", "Bell"}}) {
        models.EmailChkOptions.SoundName = c.stored;
        // With the frame not ready the refill must not play the chosen sound.
        frame.ready = false; // as while the window loads
        page->EmailChkOptionsToControls();
        frame.ready = true;
        EXPECT_EQ(SoundNames(), (std::vector<std::string>{"Bell", "Ding", "YouHaveMail"}));
        EXPECT_EQ(Chosen(), c.chosen) << c.stored;
        page->ControlsToEmailChkOptions();
        EXPECT_EQ(models.EmailChkOptions.SoundName, c.chosen);
    }
    EXPECT_TRUE(played.empty()) << "nothing plays while the controls are filled";
}

TEST_F(EmailSoundTest, SteppingWrapsAndPlaysOnlyWhenControlsAreReady)
{
    MakeFiles({"A.wav", "B.wav", "C.wav"});
    models.EmailChkOptions.SoundName = "A";
    models.EmailChkOptions.EnablePlaySound = true;
    page->EmailChkOptionsToControls();
    played.clear(); // a refill with the controls ready plays the chosen sound

    // Stepping wraps in both directions and plays each new choice: back from A gives C, then
    // forward gives A and B, and Play repeats B.
    Click("EMCOptSoundPrevBtn");
    EXPECT_EQ(Chosen(), "C");
    Click("EMCOptSoundNextBtn");
    Click("EMCOptSoundNextBtn");
    EXPECT_EQ(Chosen(), "B");
    Click("EMCOptPlaySoundBtn");
    EXPECT_EQ(played, (std::vector<std::string>{PathOf("C"), PathOf("A"), PathOf("B"), PathOf("B")}));

    played.clear();
    // While the frame is not ready, a step still changes the choice but neither the step nor Play
    // plays anything.
    frame.ready = false;
    Click("EMCOptSoundNextBtn");
    Click("EMCOptPlaySoundBtn");
    EXPECT_EQ(Chosen(), "C");
    EXPECT_TRUE(played.empty());

    // With the sound switched off the buttons are disabled and a choice plays nothing.
    frame.ready = true;
    // The check box was on, so this click turns the sound off. activated is emitted by hand
    // because setCurrentIndex does not emit it.
    Click("EMCOptPlaySoundCB");
    Find<QComboBox>("EMCOptSoundCB")->setCurrentIndex(0);
    emit Find<QComboBox>("EMCOptSoundCB")->activated(0);
    EXPECT_TRUE(played.empty());
}

TEST_F(EmailSoundTest, WithoutSoundsTheListStaysEmptyAndSavesNoName)
{
    // A folder holding no .wav file leaves the list empty; the step and play buttons then do
    // nothing and the saved name is empty.
    MakeFiles({"readme.txt"});
    models.EmailChkOptions.EnablePlaySound = true;
    page->EmailChkOptionsToControls();
    EXPECT_TRUE(SoundNames().empty());
    Click("EMCOptSoundPrevBtn");
    Click("EMCOptSoundNextBtn");
    Click("EMCOptPlaySoundBtn");
    EXPECT_TRUE(played.empty());
    page->ControlsToEmailChkOptions();
    EXPECT_EQ(models.EmailChkOptions.SoundName, "");
}

TEST_F(EmailSoundTest, ResetRestoresTheDefaultsSilently)
{
    MakeFiles({"Alarm.wav", "YouHaveMail.wav"});
    CEmailChkOptions& options = models.EmailChkOptions;
    options.TimeOut = 300;
    options.CheckMethod.value = CEmailChkMethod::NOCHECKACT;
    options.EnableLaunchDefaultEmailClient = false;
    options.EnableLaunchSpecifiedProgram = true;
    options.SpecifiedProgram = "/usr/bin/true";
    options.EnablePopupMessageDialog = true;
    options.SoundName = "Alarm";
    frame.ready = false;
    page->EmailChkOptionsToControls();
    frame.ready = true;
    Load({kA});

    // Cancel keeps both the model and the controls as loaded.
    dialogs.answers = {EMsgResult::Cancel};
    Click("EMCOptResetToDefaultBtn");
    EXPECT_EQ(options.TimeOut, 300);
    EXPECT_EQ(Chosen(), "Alarm");

    dialogs.answers = {EMsgResult::Yes};
    Click("EMCOptResetToDefaultBtn");
    EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>{"Are you sure to reset all email checker options to default?",
                                                    "Are you sure to reset all email checker options to default?"}));
    EXPECT_TRUE(played.empty());
    // Reset marks the frame not ready while it refills the controls and ready again afterwards,
    // which keeps the default sound from playing.
    EXPECT_EQ(frame.readyChanges, (std::vector<bool>{false, true}));
    EXPECT_TRUE(frame.ready);
    EXPECT_EQ(Text("EMCOptTimeOutEdit"), "60");
    EXPECT_TRUE(Find<QRadioButton>("EMCOptCheckActRB")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("EMCOptLaunchEmailClientCB")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("EMCOptLaunchSpecifiedProgramCB")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("EMCOptPlaySoundCB")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("EMCOptPopUpMessageDialogCB")->isChecked());
    EXPECT_EQ(Text("EMCOptSpecifiedProgramEdit"), "");
    // The default sound name is chosen among the listed files.
    EXPECT_EQ(Chosen(), "YouHaveMail");
    page->ControlsToEmailChkOptions();
    EXPECT_EQ(options.SaveToXMLString(), models.DefEmailChkOptions.SaveToXMLString());
    // Reset applies to the options tab only; the loaded account is saved back as it was.
    EXPECT_EQ(Saved(), std::vector<Account>{kA}) << "the accounts are not touched";
}

} // namespace
