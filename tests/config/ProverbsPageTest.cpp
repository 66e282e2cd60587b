// The Proverbs page: proverb schemes with their boxes, the proverb list and
// memos, the transfers of the proverb options, their reset and the preview.
//
// Scheme files live in the program folder's "proverbs/" (the test program's
// folder). Each test holds the lock on the program's files, starts with the
// folder empty and leaves it as it found it.

#include "config/ProverbOptionsTab.h"
#include "config/ProverbsPage.h"
#include "engine/ProverbRender.h"
#include "model/PrjEnv.h"

#include "../support/ProgramFolderGuards.h"
#include "../support/Controls.h"
#include "../support/QtApplication.h"
#include "RecordingFrame.h"
#include "SchemeWriteCases.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

using platform::EBeep;
using platform::EMsgButtons;
using platform::EMsgResult;
using platform::EMsgType;
using Proverbs = std::vector<std::pair<std::string, std::string>>;

using CProverbDialogs = config_test::CPageDialogs;

// The path is taken as the environment singleton gives it. SchemeFile appends the name directly,
// so the path ends in a separator, and an empty name gives the bare ".pbs".
std::string SchemeFolder() { return CPrjEnv::GetInstance()->GetProverbSchemePath(); }
// "Alpha" becomes the folder's path followed by "Alpha.pbs"; no trimming or case change is applied
// here.
std::string SchemeFile(const std::string& name) { return SchemeFolder() + name + ".pbs"; }

// The guard of the program's files puts back what was there before.
void EmptySchemeFolder()
{
    QDir folder(QString::fromStdString(SchemeFolder()));
    // QDir::Hidden also takes names that start with a dot, such as ".hidden.pbs", where the system
    // hides them. Subfolders are left alone.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) folder.remove(name);
}

// An ASSERT inside a helper returns only from the helper, but the failure still marks the test.
void WriteScheme(const std::string& name, const Proverbs& proverbs)
{
    CProverbSet set;
    for (const auto& proverb : proverbs) set.Add(CProverbRec(proverb.first, proverb.second));
    ASSERT_TRUE(set.SaveToXMLFile(SchemeFile(name))) << name;
}

Proverbs ReadScheme(const std::string& name)
{
    CProverbSet set;
    // The function returns a value, so it cannot ASSERT; it throws instead, and gtest reports the
    // uncaught exception as a failure of the test.
    if (!set.LoadFromXMLFile(SchemeFile(name))) throw std::runtime_error("unreadable scheme " + name);
    Proverbs proverbs;
    // Rows come out as (text, origin) pairs, in the order the set holds them.
    for (int i = 0; i < set.GetCount(); ++i) proverbs.emplace_back(set.GetAt(i)->Text, set.GetAt(i)->Origin);
    return proverbs;
}

bool SchemeExists(const std::string& name) { return QFile::exists(QString::fromStdString(SchemeFile(name))); }

const Proverbs kAlpha = {{"Alpha one", "A"}, {"Alpha two", "B"}};
const Proverbs kDefault = {{"Default one", "D1"}, {"Default two", "D2"}, {"Default three", "D3"}};

class ProverbsPageTest : public ::testing::Test {
protected:
    // The QApplication is made sure of once, before the suite's first test, so every test can
    // build widgets.
    static void SetUpTestSuite() { test_support::EnsureApplication<QApplication>(); }

    void SetUp() override
    {
        // mkpath comes first because the folder may not exist yet. Emptying it then means the
        // combo lists only the schemes a test writes.
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(SchemeFolder())));
        EmptySchemeFolder();
    }
    // Destroys the page while the models, frame, dialogs and file guard it was built over still
    // exist.
    void TearDown() override { page.reset(); }

    // A page over two schemes, "Alpha" and "Default", showing the one the options name.
    void OpenWithSchemes(const std::string& current = "Default")
    {
        // Both files are written before Open, so the combo lists them when the page fills its
        // controls.
        WriteScheme("Alpha", kAlpha);
        WriteScheme("Default", kDefault);
        models.ProverbOptions.SchemeName = current;
        Open();
    }
    void Open()
    {
        // make_unique builds the new page before the assignment releases any earlier one.
        page = std::make_unique<TProverbsPage>(models, frame, nullptr);
        // Filling the controls from the options is when the combo gets listed and the named scheme
        // is loaded, as the first test below shows.
        page->ProverbOptionsToControls();
    }

    template <class T> T& Child(const char* name) const { return test_support::ControlOf<T>(*page, name); }
    QComboBox& SchemeCombo() const { return Child<QComboBox>("PvbSchemeCB"); }
    QTreeWidget& List() const { return Child<QTreeWidget>("PvbListView"); }
    QPlainTextEdit& TextMemo() const { return Child<QPlainTextEdit>("PvbTextMemo"); }
    QPlainTextEdit& OriginMemo() const { return Child<QPlainTextEdit>("PvbOriginMemo"); }

    std::vector<std::string> SchemeEntries() const { return test_support::ComboItems(SchemeCombo()); }
    // Column 0 of each row holds the proverb text and column 1 its origin.
    Proverbs ListRows() const
    {
        Proverbs rows;
        for (int i = 0; i < List().topLevelItemCount(); ++i)
            rows.emplace_back(List().topLevelItem(i)->text(0).toStdString(), List().topLevelItem(i)->text(1).toStdString());
        return rows;
    }
    // Returns -1 when nothing is selected; otherwise the row of the first selected item.
    int SelectedRow() const
    {
        const QList<QTreeWidgetItem*> selected = List().selectedItems();
        return selected.isEmpty() ? -1 : List().indexOfTopLevelItem(selected.first());
    }
    std::pair<std::string, std::string> Memos() const
    {
        return {TextMemo().toPlainText().toStdString(), OriginMemo().toPlainText().toStdString()};
    }
    // As the user types into the memos.
    void Type(const std::string& text, const std::string& origin)
    {
        TextMemo().setPlainText(QString::fromStdString(text));
        // Each document is marked modified, as typing would leave it; Modify refuses to update
        // without such a change.
        TextMemo().document()->setModified(true);
        OriginMemo().setPlainText(QString::fromStdString(origin));
        OriginMemo().document()->setModified(true);
    }
    // As the user picks a row.
    void ClickRow(int row) { List().setCurrentItem(List().topLevelItem(row)); }
    test_support::CProgramFilesGuard programFiles;
    CSettingsModels models;
    config_test::CRecordingFrame frame;
    // Before an action a test queues names, answers, a font and a colour here; afterwards it reads
    // the boxes, beeps, queries and offered values recorded. Nothing is cleared between the loop
    // turns of one test, so loops clear what they check.
    CProverbDialogs dialogs;
    std::unique_ptr<TProverbsPage> page;
};

// ---------------------------------------------------------------- schemes

TEST_F(ProverbsPageTest, OptionsFillTheSchemeComboAndLoadTheNamedSchemeSilently)
{
    // schemeName goes into the options, selected is the entry the combo must show, and shown is
    // the list expected.
    struct Case {
        std::string schemeName;
        std::string selected;
        Proverbs shown;
    };
    const std::vector<Case> cases = {
        {"Default", "Default", kDefault},
        {"Alpha", "Alpha", kAlpha},
        {"Missing", "Alpha", kAlpha}, // the first entry
    };
    // OpenWithSchemes rewrites both files and builds a new page, so no case depends on the one
    // before it.
    for (const Case& c : cases) {
        OpenWithSchemes(c.schemeName);
        // Both files are listed by name, without the extension.
        EXPECT_EQ(SchemeEntries(), (std::vector<std::string>{"Alpha", "Default"})) << c.schemeName;
        EXPECT_EQ(SchemeCombo().currentText().toStdString(), c.selected) << c.schemeName;
        EXPECT_EQ(ListRows(), c.shown) << c.schemeName;
        // The first row is selected, and its text and origin fill the memos.
        EXPECT_EQ(SelectedRow(), 0) << c.schemeName;
        EXPECT_EQ(Memos(), c.shown.front()) << c.schemeName;
        EXPECT_EQ(page->LastLoadedProverbScheme(), c.selected);
    }
    // Checked across all three cases: no box appears, not even for a name with no file.
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ProverbsPageTest, NamesDifferingInCaseAreDifferentSchemes)
{
    // On a case-sensitive file system the two files coexist, and the combo must keep them apart.
    WriteScheme("alpha", {{"lower", "l"}});
    WriteScheme("Alpha", kAlpha);
    // Listed, it would be opened as "Upper.pbs", which does not exist.
    ASSERT_TRUE(CProverbSet().SaveToXMLFile(SchemeFolder() + "Upper.PBS"));
    models.ProverbOptions.SchemeName = "alpha";
    Open();
    EXPECT_EQ(SchemeCombo().findText("Upper"), -1);
    EXPECT_EQ(SchemeCombo().currentText(), "alpha");
    EXPECT_EQ(ListRows(), (Proverbs{{"lower", "l"}}));
}

// A name starting with a dot names a scheme like any other: listed, chosen,
// loaded and saved. A file that is the bare extension names none.
TEST_F(ProverbsPageTest, SchemeNamesStartingWithADotAreSchemesLikeAnyOther)
{
    WriteScheme(".hidden", {{"Hidden one", "H"}});
    // The empty name makes a file called just ".pbs". It names no scheme and must not be listed.
    WriteScheme("", {{"Nameless", "N"}});
    OpenWithSchemes(".hidden");
    EXPECT_EQ(SchemeEntries(), (std::vector<std::string>{".hidden", "Alpha", "Default"}));
    EXPECT_EQ(SchemeCombo().currentText(), ".hidden");
    EXPECT_EQ(ListRows(), (Proverbs{{"Hidden one", "H"}}));

    // One queued name answers the question that New asks.
    dialogs.names = {std::string(".dot")};
    page->PvbSchemeNewBtnClick();
    EXPECT_EQ(SchemeEntries(), (std::vector<std::string>{".dot", ".hidden", "Alpha", "Default"}));
    EXPECT_EQ(SchemeCombo().currentText(), ".dot");
    EXPECT_EQ(List().topLevelItemCount(), 0);

    Type("Dotted", "D");
    page->PvbAddBtnClick();
    // Storing the controls into the options records the new scheme's name.
    page->ControlsToProverbOptions();
    EXPECT_EQ(models.ProverbOptions.SchemeName, ".dot");
    // Choosing another scheme saves the shown list first; that is what puts the added proverb into
    // ".dot.pbs".
    SchemeCombo().setCurrentIndex(SchemeCombo().findText("Alpha"));
    EXPECT_EQ(ReadScheme(".dot"), (Proverbs{{"Dotted", "D"}}));
    SchemeCombo().setCurrentIndex(SchemeCombo().findText(".dot"));
    EXPECT_EQ(ListRows(), (Proverbs{{"Dotted", "D"}}));
    // "(NoName)" is what the options are given when no scheme exists. No file by that name may
    // appear here.
    EXPECT_FALSE(SchemeExists("(NoName)"));
}

TEST_F(ProverbsPageTest, ChoosingAnotherSchemeSavesTheShownListToItsSchemeFirst)
{
    OpenWithSchemes("Alpha");
    Type("Alpha three", "C");
    // The proverb is added to the list only; no file holds it yet.
    page->PvbAddBtnClick();

    // The switch itself writes Alpha's list before it loads Default.
    SchemeCombo().setCurrentIndex(SchemeCombo().findText("Default"));

    EXPECT_EQ(ReadScheme("Alpha"), (Proverbs{{"Alpha one", "A"}, {"Alpha two", "B"}, {"Alpha three", "C"}}));
    EXPECT_EQ(ListRows(), kDefault);
    EXPECT_EQ(ReadScheme("Default"), kDefault);
    EXPECT_EQ(page->LastLoadedProverbScheme(), "Default");
}

TEST_F(ProverbsPageTest, NewSchemeRefusesEmptyAndNoneNamesThenCreatesAnEmptyScheme)
{
    OpenWithSchemes("Alpha");
    Type("Alpha three", "C");
    page->PvbAddBtnClick();
    // The blank name and "(None)" are refused, and each refusal asks again. The third name is
    // accepted after trimming, so three questions are asked in all.
    dialogs.names = {std::string("   "), std::string("(None)"), std::string("  Fresh ")};

    page->PvbSchemeNewBtnClick();

    ASSERT_EQ(dialogs.queries.size(), 3u);
    EXPECT_EQ(dialogs.queries[0].caption, "Create new proverb scheme...");
    EXPECT_EQ(dialogs.queries[0].prompt, "Enter scheme name below:");
    EXPECT_EQ(dialogs.queries[0].offered, "Scheme2");
    EXPECT_EQ(dialogs.BoxTexts(),
              (std::vector<std::string>{
                  "Invalid scheme name!\nPlease try again.", "Invalid scheme name!\nPlease try again.",
                  "New proverb scheme \"Fresh\" was created.\n\nPlease follow these steps to add new proverb.\n  (1) "
                  "Press \"Reset\" button to clear content.\n  (2) Type in proverb text and origin.\n  (3) Press "
                  "\"Add\" button to add to the list.\n"}));
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Error);
    EXPECT_EQ(dialogs.boxes[2].type, EMsgType::Information);
    EXPECT_EQ(dialogs.boxes[2].buttons, EMsgButtons::Ok);
    // Each refusal beeps Exclamation; the notice of creation gives the default beep.
    EXPECT_EQ(dialogs.beeps, (std::vector<EBeep>{EBeep::Exclamation, EBeep::Exclamation, EBeep::Default}));

    EXPECT_EQ(SchemeEntries(), (std::vector<std::string>{"Alpha", "Default", "Fresh"}));
    EXPECT_EQ(SchemeCombo().currentText(), "Fresh");
    EXPECT_TRUE(ReadScheme("Fresh").empty());
    EXPECT_EQ(ReadScheme("Alpha").size(), 3u) << "the list shown before is saved to its scheme";
    EXPECT_EQ(List().topLevelItemCount(), 0);
    // The memos show the prompt with the whole text selected, so typing replaces it.
    EXPECT_EQ(Memos(), std::make_pair(std::string("Type proverb text here."), std::string()));
    EXPECT_EQ(TextMemo().textCursor().selectedText(), "Type proverb text here.");
}

TEST_F(ProverbsPageTest, NewSchemeWithAnExistingNameSwitchesToIt)
{
    OpenWithSchemes("Alpha");
    Type("Alpha three", "C");
    page->PvbAddBtnClick();
    dialogs.names = {std::string("Default")};

    page->PvbSchemeNewBtnClick();

    EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>{"Scheme already exists!"}));
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Information);
    EXPECT_EQ(dialogs.beeps, (std::vector<EBeep>{EBeep::Default}));
    // An existing name makes no new file; the page switches to that scheme, and the combo keeps
    // its two entries.
    EXPECT_EQ(SchemeCombo().currentText(), "Default");
    EXPECT_EQ(ListRows(), kDefault);
    EXPECT_EQ(SchemeEntries().size(), 2u);
    EXPECT_EQ(ReadScheme("Alpha").size(), 3u) << "the list shown before is saved to its scheme";
}

TEST_F(ProverbsPageTest, CancelledSchemeQuestionsChangeNothing)
{
    OpenWithSchemes("Alpha");
    // No names are queued, so both questions come back cancelled and nothing follows from either.
    page->PvbSchemeNewBtnClick();
    page->PvbSchemeSaveAsBtnClick();
    EXPECT_EQ(dialogs.queries.size(), 2u);
    EXPECT_EQ(dialogs.queries[1].caption, "Save current proverb scheme as...");
    // Save as offers the current scheme's name.
    EXPECT_EQ(dialogs.queries[1].offered, "Alpha");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(SchemeEntries(), (std::vector<std::string>{"Alpha", "Default"}));
    EXPECT_EQ(SchemeCombo().currentText(), "Alpha");
}

TEST_F(ProverbsPageTest, SaveAsWritesTheListUnderTheNewNameAndAcceptsNone)
{
    OpenWithSchemes("Alpha");
    Type("Alpha three", "C");
    page->PvbAddBtnClick();
    // "(None)", refused by New, is accepted by Save as.
    dialogs.names = {std::string("(None)")};

    page->PvbSchemeSaveAsBtnClick();

    EXPECT_TRUE(dialogs.boxes.empty());
    // The new file holds three rows: Alpha's two and the one added.
    EXPECT_EQ(ReadScheme("(None)").size(), 3u);
    EXPECT_EQ(ReadScheme("Alpha"), kAlpha) << "the scheme shown before is not written";
    EXPECT_EQ(SchemeCombo().currentText(), "(None)");
    EXPECT_EQ(page->LastLoadedProverbScheme(), "(None)");
    EXPECT_EQ(ListRows().size(), 3u);
}

TEST_F(ProverbsPageTest, SaveAsOverAnExistingSchemeAsksFirst)
{
    struct Case {
        EMsgResult answer;
        Proverbs defaultAfterwards;
        std::string current;
    };
    // Cancel leaves Default's file and the combo as they were. Yes writes Alpha's list over
    // Default and then shows Default.
    const std::vector<Case> cases = {
        {EMsgResult::Cancel, kDefault, "Alpha"},
        {EMsgResult::Yes, kAlpha, "Default"},
    };
    for (const Case& c : cases) {
        OpenWithSchemes("Alpha");
        // dialogs outlives each turn, so what the opening recorded is cleared before the action.
        dialogs.boxes.clear();
        dialogs.beeps.clear();
        dialogs.names = {std::string("Default")};
        dialogs.answers = {c.answer};

        page->PvbSchemeSaveAsBtnClick();

        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text, "Scheme already exists, overwrite?");
        EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Warning);
        EXPECT_EQ(dialogs.boxes[0].buttons, EMsgButtons::YesCancel);
        EXPECT_EQ(dialogs.beeps, (std::vector<EBeep>{EBeep::Question}));
        EXPECT_EQ(ReadScheme("Default"), c.defaultAfterwards);
        EXPECT_EQ(SchemeCombo().currentText().toStdString(), c.current);
    }
}

// New and Save as make the proverbs folder when it is missing, as every save
// does. A scheme whose file still cannot be written is reported with the
// reason, and the list, the combo and the schemes stay as they were; "was
// created" is said only of a scheme whose file exists.
TEST_F(ProverbsPageTest, NewAndSaveAsReportASchemeThatCannotBeWrittenAndKeepTheList)
{
    using config_test::ESchemeFolder;
    // The folder's own name, without its trailing "/".
    const QString folder = QDir::cleanPath(QString::fromStdString(SchemeFolder()));
    // Each case gives the folder's state, the name typed, whether Save as or New is pressed, and
    // the reason expected, which is null when the write should succeed. SCOPED_TRACE labels every
    // failure with the case's what.
    for (const config_test::CSchemeWriteCase& c : config_test::SchemeWriteCases("proverbs/", "Fresh")) {
        SCOPED_TRACE(c.what);
        // The page is dropped and the shared set emptied, so each case starts fresh over the same
        // models.
        page.reset();
        models.ProverbSet.Clear();
        EmptySchemeFolder();
        // rmdir removes only an empty folder, which this one now is; the case then decides whether
        // the folder exists.
        QDir().rmdir(folder);
        if (c.folder == ESchemeFolder::AFile) {
            // A plain file takes the folder's path, so mkpath cannot make the folder and no scheme
            // can be written under it.
            QFile file(folder);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // With the folder present both schemes are written; otherwise the page opens naming Alpha
        // with no file behind it.
        if (c.folder == ESchemeFolder::Present) {
            ASSERT_TRUE(QDir().mkpath(folder));
            OpenWithSchemes("Alpha");
        } else {
            models.ProverbOptions.SchemeName = "Alpha";
            Open();
        }
        // An unsaved row that must survive a failed write.
        Type("Unsaved", "U");
        page->PvbAddBtnClick();
        const Proverbs rows = ListRows();
        const std::vector<std::string> entries = SchemeEntries();
        dialogs.boxes.clear();
        dialogs.names = {c.name};

        if (c.saveAs) page->PvbSchemeSaveAsBtnClick();
        else page->PvbSchemeNewBtnClick();

        const std::vector<std::string> texts = dialogs.BoxTexts();
        // A scheme counts as created when any box contains "was created".
        const bool created = std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
            return text.find("was created") != std::string::npos;
        });
        if (c.reason == nullptr) {
            // On success, New shows its one notice and Save as shows nothing. The file then holds
            // the list for Save as, and nothing for New.
            EXPECT_EQ(texts.size(), c.saveAs ? 0u : 1u);
            EXPECT_EQ(created, !c.saveAs);
            EXPECT_TRUE(SchemeExists(c.name));
            // The file is read only if it exists, so a missing file fails the EXPECT above instead
            // of throwing here.
            if (SchemeExists(c.name)) {
                EXPECT_EQ(ReadScheme(c.name), c.saveAs ? rows : Proverbs{});
            }
            EXPECT_EQ(SchemeCombo().currentText().toStdString(), c.name);
        } else {
            // On failure the box must name the file and the reason, and the list and the entries
            // must stay as they were.
            config_test::ExpectWriteFailureBox(dialogs.boxes, SchemeFile(c.name), c.reason);
            EXPECT_FALSE(created);
            EXPECT_FALSE(SchemeExists(c.name));
            EXPECT_EQ(ListRows(), rows);
            EXPECT_EQ(SchemeEntries(), entries);
            // Alpha's file exists only in the cases where the folder was present.
            if (c.folder == ESchemeFolder::Present) {
                EXPECT_EQ(ReadScheme("Alpha"), kAlpha) << "the scheme shown is not written either";
            }
        }
        // The blocking file is removed, so the next case starts without it.
        if (c.folder == ESchemeFolder::AFile) QFile::remove(folder);
    }
    // The folder is left in place, as SetUp made it.
    ASSERT_TRUE(QDir().mkpath(folder));
}

TEST_F(ProverbsPageTest, SchemeNamesWithASlashAreRefused)
{
    OpenWithSchemes("Alpha");
    // The nullopt cancels the question asked again after the refusal, which makes two questions.
    dialogs.names = {std::string("../config/PvbOpts"), std::nullopt};
    page->PvbSchemeSaveAsBtnClick();
    EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>{"Invalid scheme name!\nPlease try again."}));
    EXPECT_EQ(dialogs.queries.size(), 2u);
    // Nothing may be written outside the scheme folder through the relative path.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(SchemeFolder() + "../config/PvbOpts.pbs")));
}

TEST_F(ProverbsPageTest, DeleteAsksForAFilledSchemeAndShowsTheEntryBefore)
{
    struct Case {
        std::string current;
        EMsgResult answer;
        bool deleted;
        std::string shownAfterwards;
    };
    // Deleting Default shows the entry before it, Alpha. Alpha has no entry before it, so Default,
    // now first, is shown.
    const std::vector<Case> cases = {
        {"Default", EMsgResult::Cancel, false, "Default"},
        {"Default", EMsgResult::Yes, true, "Alpha"},
        {"Alpha", EMsgResult::Yes, true, "Default"}, // the first entry: the new first one
    };
    for (const Case& c : cases) {
        OpenWithSchemes(c.current);
        // What the opening recorded is cleared, leaving only the delete question to check.
        dialogs.boxes.clear();
        dialogs.beeps.clear();
        dialogs.answers = {c.answer};

        page->PvbSchemeDeleteBtnClick();

        EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>{"Delete current proverb scheme \"" + c.current + "\"?"}));
        EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Warning);
        EXPECT_EQ(dialogs.boxes[0].buttons, EMsgButtons::YesCancel);
        EXPECT_EQ(dialogs.beeps, (std::vector<EBeep>{EBeep::Question}));
        EXPECT_EQ(SchemeExists(c.current), !c.deleted) << c.current;
        EXPECT_EQ(SchemeCombo().currentText().toStdString(), c.shownAfterwards);
        EXPECT_EQ(ListRows(), c.shownAfterwards == "Alpha" ? kAlpha : kDefault);
        EXPECT_EQ(ReadScheme(c.shownAfterwards), c.shownAfterwards == "Alpha" ? kAlpha : kDefault)
            << "nothing is saved on the way";
    }
}

TEST_F(ProverbsPageTest, DeletingAnEmptySchemeDoesNotAskAndTheLastLeavesNothing)
{
    WriteScheme("Empty", {});
    models.ProverbOptions.SchemeName = "Empty";
    Open();

    // An empty scheme is deleted without a question.
    page->PvbSchemeDeleteBtnClick();

    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_FALSE(SchemeExists("Empty"));
    EXPECT_EQ(SchemeCombo().count(), 0);
    EXPECT_EQ(List().topLevelItemCount(), 0);
    // With no scheme left, nothing counts as loaded.
    EXPECT_EQ(page->LastLoadedProverbScheme(), "");
    page->PvbSchemeDeleteBtnClick(); // nothing left: nothing happens
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ProverbsPageTest, AnUnreadableSchemeIsNeverOverwrittenWithAnotherSchemesProverbs)
{
    OpenWithSchemes("Alpha");
    // XML cut off in the middle of an element, which the page cannot load as a scheme.
    const std::string broken = "<ProverbSet Version=\"1\"><ProverbRec><Text>cut off";
    {
        QFile file(QString::fromStdString(SchemeFile("Broken")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(broken.c_str());
    }
    page->ProverbOptionsToControls(); // the combo learns the new file

    SchemeCombo().setCurrentIndex(SchemeCombo().findText("Broken"));
    // An unreadable scheme shows an empty list and an empty set, raises the flag and shows no box.
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_EQ(models.ProverbSet.GetCount(), 0);
    EXPECT_TRUE(page->SchemeFileUnreadable());
    EXPECT_TRUE(dialogs.boxes.empty());

    // Switching away saves the shown list to the scheme left, except for an unreadable one, so the
    // file must stay byte for byte as written.
    SchemeCombo().setCurrentIndex(SchemeCombo().findText("Default"));
    QFile file(QString::fromStdString(SchemeFile("Broken")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), broken);
    // A readable load clears the flag.
    EXPECT_FALSE(page->SchemeFileUnreadable());
}

TEST_F(ProverbsPageTest, WithoutSchemeFilesTheComboAndListStayEmpty)
{
    // A record left in the shared set must be cleared when there is no scheme file.
    models.ProverbSet.Add(CProverbRec("left over", ""));
    Open();
    EXPECT_EQ(SchemeCombo().count(), 0);
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_EQ(models.ProverbSet.GetCount(), 0);
    page->ControlsToProverbOptions();
    // With no schemes, the options are given "(NoName)".
    EXPECT_EQ(models.ProverbOptions.SchemeName, "(NoName)");
}

// ---------------------------------------------------------------- proverbs

TEST_F(ProverbsPageTest, AddWithoutTextPromptsAndThePromptCanBeStored)
{
    OpenWithSchemes("Alpha");
    // Reset puts the prompt text into the text memo.
    page->PvbResetBtnClick();

    // Adding the untouched prompt is refused, and the prompt is selected so that typing replaces
    // it.
    page->PvbAddBtnClick();
    EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>{"Proverb text can't be empty."}));
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Error);
    EXPECT_EQ(dialogs.beeps, (std::vector<EBeep>{EBeep::Exclamation}));
    EXPECT_EQ(TextMemo().toPlainText(), "Type proverb text here.");
    EXPECT_EQ(TextMemo().textCursor().selectedText(), "Type proverb text here.");
    EXPECT_EQ(List().topLevelItemCount(), 2);

    // A second Add goes on to the origin question, and Yes stores the prompt text as a proverb.
    dialogs.answers = {EMsgResult::Yes};
    page->PvbAddBtnClick();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].text, "Proverb origin is missing.\n\nDo you wish to add this proverb without origin?");
    EXPECT_EQ(dialogs.boxes[1].type, EMsgType::Confirmation);
    EXPECT_EQ(dialogs.boxes[1].buttons, EMsgButtons::YesNo);
    EXPECT_EQ(dialogs.beeps.back(), EBeep::Question);
    EXPECT_EQ(ListRows().back(), std::make_pair(std::string("Type proverb text here."), std::string()));
    // The new third row is the selected one.
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_EQ(Memos(), std::make_pair(std::string(), std::string())) << "the memos are emptied after adding";
}

TEST_F(ProverbsPageTest, AddChecksTheMemos)
{
    struct Case {
        const char* label;
        std::string text, origin;
        std::vector<EMsgResult> answers;
        std::optional<std::pair<std::string, std::string>> added;
        std::vector<std::string> boxes;
        size_t hints;
        std::string originMemoAfter;
    };
    const std::string originQuestion = "Proverb origin is missing.\n\nDo you wish to add this proverb without origin?";
    // "first\nsecond" is stored as "first\r second". A blank origin brings up a question, and No
    // leaves the origin prompt in its memo. A duplicate of "Alpha one" adds nothing and sends a
    // hint instead of a box, and a difference in case is no duplicate.
    const std::vector<Case> cases = {
        {"trimmed", "\t New one \n", " Someone ", {}, std::make_pair("New one", "Someone"), {}, 0, ""},
        {"line break", "first\nsecond", "x", {}, std::make_pair("first\r second", "x"), {}, 0, ""},
        {"blank origin, Yes", "Lone", "   ", {EMsgResult::Yes}, std::make_pair("Lone", ""), {originQuestion}, 0, ""},
        {"blank origin, No", "Lone", "\n", {EMsgResult::No}, std::nullopt, {originQuestion}, 0,
         "Type proverb origin here."},
        {"duplicate", "Alpha one", "A", {}, std::nullopt, {}, 1, "A"},
        {"case differs", "alpha one", "A", {}, std::make_pair("alpha one", "A"), {}, 0, ""},
    };
    for (const Case& c : cases) {
        OpenWithSchemes("Alpha");
        dialogs.boxes.clear();
        // The frame's hints pile up across cases, so each case counts only the ones it adds.
        const size_t hintsBefore = frame.hints.size();
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        Type(c.text, c.origin);

        page->PvbAddBtnClick();

        EXPECT_EQ(dialogs.BoxTexts(), c.boxes) << c.label;
        EXPECT_EQ(frame.hints.size() - hintsBefore, c.hints) << c.label;
        if (c.added) {
            EXPECT_EQ(ListRows().size(), 3u) << c.label;
            EXPECT_EQ(ListRows().back(), *c.added) << c.label;
        } else {
            EXPECT_EQ(ListRows(), kAlpha) << c.label;
        }
        EXPECT_EQ(OriginMemo().toPlainText().toStdString(), c.originMemoAfter) << c.label;
    }
    // Over all six cases only the duplicate produced a hint, and it points at the Reset button.
    ASSERT_EQ(frame.hints.size(), 1u);
    EXPECT_EQ(frame.hints[0].button, "PvbResetBtn");
    EXPECT_EQ(frame.hints[0].text,
              "This proverb already exist in the list.\n\nIf you want to add a new proverb, please follow these "
              "steps:\n  (1) Press \"Reset\" button to clear content.\n  (2) Type in proverb text and its "
              "origin.\n  (3) Press \"Add\" button to add the new proverb.\n");
}

TEST_F(ProverbsPageTest, AStoredLineBreakShowsAsALineBreakAndSurvivesAnUpdate)
{
    WriteScheme("Breaks", {{"first\r second", "o"}});
    models.ProverbOptions.SchemeName = "Breaks";
    Open();
    // The stored "\r " shows as a line break in the memo.
    EXPECT_EQ(TextMemo().toPlainText(), "first\nsecond");
    OriginMemo().setPlainText("other");
    OriginMemo().document()->setModified(true);

    // Only the origin was typed; the text is written back in its stored form.
    page->PvbModifyBtnClick();

    EXPECT_EQ(page->PvbListViewMgr().RecordAt(0)->Text, "first\r second");
    EXPECT_EQ(page->PvbListViewMgr().RecordAt(0)->Origin, "other");
}

TEST_F(ProverbsPageTest, UpdateNeedsATypedChangeAndRefreshesTheRow)
{
    OpenWithSchemes("Alpha");
    ClickRow(1);
    // Clicking a row fills the memos from it.
    EXPECT_EQ(Memos(), kAlpha[1]);

    // Without a typed change, Modify only shows an information box.
    page->PvbModifyBtnClick();
    EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>{"No modification detected.\n\nPlease modify current proverb text "
                                                    "&& its origin\nand then press this button to update.\n"}));
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Information);
    EXPECT_EQ(dialogs.beeps, (std::vector<EBeep>{EBeep::Default}));

    // Surrounding spaces are trimmed before the row is updated.
    Type(" Alpha 2 ", "B2");
    page->PvbModifyBtnClick();
    EXPECT_EQ(ListRows(), (Proverbs{kAlpha[0], {"Alpha 2", "B2"}}));
    EXPECT_EQ(Memos(), std::make_pair(std::string("Alpha 2"), std::string("B2")));
    // The modified flag is cleared after the update, so the next Modify needs new typing.
    EXPECT_FALSE(TextMemo().document()->isModified());

    Type("Alpha 2", "B2"); // typed, but the same as before: the duplicate hint
    page->PvbModifyBtnClick();
    EXPECT_EQ(frame.hints.size(), 1u);
}

TEST_F(ProverbsPageTest, RemoveAsksOnceAndKeepsASelection)
{
    WriteScheme("Four", {{"p0", ""}, {"p1", ""}, {"p2", ""}, {"p3", ""}});
    models.ProverbOptions.SchemeName = "Four";
    Open();

    ClickRow(3);
    dialogs.answers = {EMsgResult::Cancel};
    page->PvbRemoveBtnClick(); // the reminder, answered Cancel: nothing removed
    EXPECT_EQ(dialogs.BoxTexts(),
              (std::vector<std::string>{"Remove current selected proverb from the list?\n\n(This reminder will show only once)"}));
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Warning);
    EXPECT_EQ(dialogs.boxes[0].buttons, EMsgButtons::YesCancel);
    EXPECT_EQ(dialogs.beeps, (std::vector<EBeep>{EBeep::Question}));
    EXPECT_EQ(List().topLevelItemCount(), 4);

    page->PvbRemoveBtnClick(); // no more questions; the last row goes, the new last is selected
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(ListRows().size(), 3u);
    // Row 3 was the last, so the new last row, index 2, is selected and shown.
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_EQ(Memos().first, "p2");

    ClickRow(0);
    page->PvbRemoveBtnClick(); // the row at the same index is selected
    EXPECT_EQ(ListRows(), (Proverbs{{"p1", ""}, {"p2", ""}}));
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(Memos().first, "p1");

    // Two more removals empty the list, which clears the memos.
    page->PvbRemoveBtnClick();
    page->PvbRemoveBtnClick();
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_EQ(Memos(), std::make_pair(std::string(), std::string()));

    // With the list empty, Remove, Up and Down each send the frame a reminder instead of a box:
    // three in all.
    page->PvbRemoveBtnClick();
    page->PvbUpBtnClick();
    page->PvbDownBtnClick();
    EXPECT_EQ(frame.reminders, std::vector<std::string>(3, "Hint:\nPlease select a proverb in the list!"));
}

TEST_F(ProverbsPageTest, RemoveAllAsksWhenThereIsSomethingToRemove)
{
    OpenWithSchemes("Alpha");
    // Cancel answers the first question and Yes the second.
    dialogs.answers = {EMsgResult::Cancel, EMsgResult::Yes};
    page->PvbRemoveAllBtnClick();
    EXPECT_EQ(List().topLevelItemCount(), 2);
    page->PvbRemoveAllBtnClick();
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_EQ(Memos(), std::make_pair(std::string(), std::string()));
    // A third call on an empty list asks nothing, so there are two boxes in all.
    page->PvbRemoveAllBtnClick();

    EXPECT_EQ(dialogs.BoxTexts(), std::vector<std::string>(2, "Are you sure to remove all proverb items from the list?"));
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Warning);
    EXPECT_EQ(dialogs.boxes[0].buttons, EMsgButtons::YesCancel);
    EXPECT_EQ(dialogs.beeps, std::vector<EBeep>(2, EBeep::Question));
}

TEST_F(ProverbsPageTest, TheListKeepsItsOrderThroughMovesAndSortsIntoTheSet)
{
    OpenWithSchemes("Default");
    // Row 2 holds "Default three", which Up moves to row 1.
    ClickRow(2);
    page->PvbUpBtnClick();
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(Memos().first, "Default three");
    page->PvbListViewMgr().ListViewColumnClick(0); // by text, ascending
    page->PvbListViewMgr().ListViewColumnClick(0); // and descending

    // The set takes its order from the list.
    page->ListViewToProverbSet();

    Proverbs stored;
    for (int i = 0; i < models.ProverbSet.GetCount(); ++i)
        stored.emplace_back(models.ProverbSet.GetAt(i)->Text, models.ProverbSet.GetAt(i)->Origin);
    // Sorted descending by text, "two" comes before "three" and "three" before "one", so the
    // earlier move does not survive the sort.
    EXPECT_EQ(stored, (Proverbs{{"Default two", "D2"}, {"Default three", "D3"}, {"Default one", "D1"}}));
    EXPECT_EQ(stored, ListRows());
}

TEST_F(ProverbsPageTest, AListWithItemsAlwaysKeepsASelection)
{
    OpenWithSchemes("Default");
    ClickRow(2);
    // Clearing the selection still leaves row 2 selected.
    List().clearSelection();
    EXPECT_EQ(SelectedRow(), 2);
}

TEST_F(ProverbsPageTest, InsertClearsTheMemosAndDeleteRemoves)
{
    OpenWithSchemes("Alpha");
    // Yes answers the one-time remove question that Delete brings up.
    dialogs.answers = {EMsgResult::Yes};
    // Key releases are what the list reacts to here, and they are sent to it directly.
    QKeyEvent insertUp(QEvent::KeyRelease, Qt::Key_Insert, Qt::NoModifier);
    QCoreApplication::sendEvent(&List(), &insertUp);
    EXPECT_EQ(Memos(), std::make_pair(std::string(), std::string()));

    QKeyEvent deleteUp(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(&List(), &deleteUp);
    // Row 0, selected on opening, is removed.
    EXPECT_EQ(ListRows(), (Proverbs{kAlpha[1]}));
}

// ---------------------------------------------------------------- options

// Options whose every field differs from the defaults.
CProverbOptions Changed(int32_t frequencyType)
{
    // Every field differs from its default, so a field lost between the options and the controls
    // shows up in the XML comparison. frequencyType picks which frequency radio button is on.
    CProverbOptions options;
    options.SchemeName = "Alpha";
    options.AntiAlias = false;
    options.ShowOrigin = false;
    options.Position.value = CSquarePosition::LEFTBOTTOM;
    options.RectWidth = 333;
    options.Margin = 17;
    options.ReservedBottomMargin = 55;
    options.TextFont = {"DejaVu Sans", 20, TFontStyle::fsItalic, clRed};
    options.OriginFont = {"DejaVu Serif", 9, TFontStyles(), clLime};
    options.TextAlignment.value = CRowAlignment::RIGHT;
    options.OriginAlignment.value = CRowAlignment::CENTER;
    options.ChangeOrder.value = CChangeOrder::RANDOM;
    options.ProverbEffect.Type = CProverbEffect::NONE;
    options.ProverbEffect.ShadowEffect.ShadowDistance = 7;
    options.ProverbEffect.ShadowEffect.ShadowColor = clNavy;
    options.ChangeFrequency.Type = frequencyType;
    options.ChangeFrequency.TimePeriod.Amount = 12;
    options.ChangeFrequency.TimePeriod.Unit.value = CTimeUnit::MONTH;
    options.ChangeFrequency.SpecifiedDay.Unit.value = CTimeUnit::MONTH;
    options.ChangeFrequency.SpecifiedDay.DayCount = 21;
    return options;
}

TEST_F(ProverbsPageTest, OptionsGoThroughTheControlsUnchanged)
{
    WriteScheme("Alpha", kAlpha);
    const std::vector<std::pair<int32_t, const char*>> types = {
        {CChangeFrequency::STARTUP, "PvbOptStartupRB"},
        {CChangeFrequency::PERIODICAL, "PvbOptPeriodicalRB"},
        {CChangeFrequency::SPECIFIEDDAY, "PvbOptSpecifiedDayRB"},
        {CChangeFrequency::SAMEASIMAGE, "PvbOptSameAsImgRB"},
    };
    for (const auto& [type, radio] : types) {
        // The options are loaded, Open fills the controls, and the model is reset to defaults, so
        // ControlsToProverbOptions must rebuild every field from the controls alone.
        const CProverbOptions original = Changed(type);
        models.ProverbOptions.Assign(original);
        Open();
        models.ProverbOptions.Assign(CProverbOptions());

        page->ControlsToProverbOptions();

        EXPECT_EQ(models.ProverbOptions.SaveToXMLString(), original.SaveToXMLString()) << type;
        EXPECT_TRUE(Child<QRadioButton>(radio).isChecked()) << radio;
        // Each date-unit combo is enabled only for its own frequency type.
        EXPECT_EQ(Child<QComboBox>("PvbOptPeriodicalDateUnitCB").isEnabled(), type == CChangeFrequency::PERIODICAL);
        EXPECT_EQ(Child<QComboBox>("PvbOptSpecifiedDayDateUnitCB").isEnabled(), type == CChangeFrequency::SPECIFIEDDAY);
    }
}

TEST_F(ProverbsPageTest, TheEffectKindEnablesTheShadowControls)
{
    for (const int32_t type : {CProverbEffect::NONE, CProverbEffect::SHADOW}) {
        models.ProverbOptions.ProverbEffect.Type = type;
        Open();
        const bool shadowed = type == CProverbEffect::SHADOW;
        EXPECT_EQ(Child<QRadioButton>("PvbOptEffectTypeShadowedRB").isChecked(), shadowed);
        // All five shadow controls follow the effect together.
        for (const char* name : {"PvbOptShadowDistanceLabel", "PvbOptShadowDistanceEdit", "PvbOptShadowDistanceUD",
                                 "PvbOptShadowColorLeftLabel", "PvbOptShadowColorPanel"}) {
            EXPECT_EQ(Child<QWidget>(name).isEnabled(), shadowed) << name;
        }
    }
}

TEST_F(ProverbsPageTest, NumberInputsTakeNumbersWithinTheirRangeAndRefuseOtherText)
{
    struct Case {
        const char* edit;
        const char* upDown;
        std::string typed;
        int expected;
        bool refused;
    };
    // The held values: those of the options last loaded.
    models.ProverbOptions.ChangeFrequency.TimePeriod.Amount = 5;
    models.ProverbOptions.ChangeFrequency.SpecifiedDay.DayCount = 3;
    models.ProverbOptions.ProverbEffect.ShadowEffect.ShadowDistance = 4;
    models.ProverbOptions.RectWidth = 500;
    models.ProverbOptions.Margin = 9;
    models.ProverbOptions.ReservedBottomMargin = 20;
    // Out-of-range numbers are clamped: the unit count 250 becomes 100 and 0 becomes 1, the day 9
    // becomes 7, the distance -3 becomes 0, the width 50 becomes 100 and the bottom margin 91
    // becomes 90. Text that is not a whole number, including "" and "2.5", is refused.
    const std::vector<Case> cases = {
        {"PvbOptPeriodicalUnitCountEdit", "PvbOptPeriodicalUnitCountUD", "250", 100, false},
        {"PvbOptPeriodicalUnitCountEdit", "PvbOptPeriodicalUnitCountUD", "0", 1, false},
        {"PvbOptPeriodicalUnitCountEdit", "PvbOptPeriodicalUnitCountUD", "1x", 5, true},
        {"PvbOptSpecifiedDaySpecifiedDayEdit", "PvbOptSpecifiedDaySpecifiedDayUD", "9", 7, false},
        {"PvbOptSpecifiedDaySpecifiedDayEdit", "PvbOptSpecifiedDaySpecifiedDayUD", "", 3, true},
        {"PvbOptShadowDistanceEdit", "PvbOptShadowDistanceUD", "-3", 0, false},
        {"PvbOptShadowDistanceEdit", "PvbOptShadowDistanceUD", "2.5", 4, true},
        {"PvbOptRectWidthEdit", "PvbOptRectWidthUD", "50", 100, false},
        {"PvbOptRectWidthEdit", "PvbOptRectWidthUD", "640", 640, false},
        {"PvbOptRectWidthEdit", "PvbOptRectWidthUD", "wide", 500, true},
        {"PvbOptMarginEdit", "PvbOptMarginUD", "99", 99, false},
        {"PvbOptMarginEdit", "PvbOptMarginUD", "-", 9, true},
        {"PvbOptReservedBottomMarginEdit", "PvbOptReservedBottomMarginUD", "91", 90, false},
        {"PvbOptReservedBottomMarginEdit", "PvbOptReservedBottomMarginUD", "a", 20, true},
    };
    // The page is built after the model's values are set, so these are the values held.
    Open();
    TProverbOptionsTab& tab = page->OptionsTab();
    // Maps each edit to its exit handler, which is called directly, as leaving the edit would call
    // it.
    const std::map<std::string, void (TProverbOptionsTab::*)()> exits = {
        {"PvbOptPeriodicalUnitCountEdit", &TProverbOptionsTab::PvbOptPeriodicalUnitCountEditExit},
        {"PvbOptSpecifiedDaySpecifiedDayEdit", &TProverbOptionsTab::PvbOptSpecifiedDaySpecifiedDayEditExit},
        {"PvbOptShadowDistanceEdit", &TProverbOptionsTab::PvbOptShadowDistanceEditExit},
        {"PvbOptRectWidthEdit", &TProverbOptionsTab::PvbOptRectWidthEditExit},
        {"PvbOptMarginEdit", &TProverbOptionsTab::PvbOptMarginEditExit},
        {"PvbOptReservedBottomMarginEdit", &TProverbOptionsTab::PvbOptReservedBottomMarginEditExit},
    };
    // The cases share one page and run in order. A refused entry still goes back to the loaded
    // value: "1x" right after "0" set 1 gives back 5, not 1.
    for (const Case& c : cases) {
        dialogs.boxes.clear();
        dialogs.beeps.clear();
        Child<QLineEdit>(c.edit).setText(QString::fromStdString(c.typed));
        (tab.*exits.at(c.edit))();
        const std::string label = std::string(c.edit) + " '" + c.typed + "'";
        EXPECT_EQ(Child<QSpinBox>(c.upDown).value(), c.expected) << label;
        // The edit is rewritten to the value kept.
        EXPECT_EQ(Child<QLineEdit>(c.edit).text().toStdString(), std::to_string(c.expected)) << label;
        EXPECT_EQ(dialogs.BoxTexts(), c.refused ? std::vector<std::string>{"Invalid input, please try again."}
                                        : std::vector<std::string>{})
            << label;
        // A refusal is an error box with an Exclamation beep.
        if (c.refused) {
            EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Error);
            EXPECT_EQ(dialogs.beeps, (std::vector<EBeep>{EBeep::Exclamation}));
        }
    }
}

TEST_F(ProverbsPageTest, TheDayUnitSetsTheLargestDay)
{
    Open();
    QComboBox& unit = Child<QComboBox>("PvbOptSpecifiedDayDateUnitCB");
    QLineEdit& day = Child<QLineEdit>("PvbOptSpecifiedDaySpecifiedDayEdit");
    unit.setCurrentText("Month");
    // With Month chosen, 28 is kept as typed.
    day.setText("28");
    page->OptionsTab().PvbOptSpecifiedDaySpecifiedDayEditExit();
    EXPECT_EQ(Child<QSpinBox>("PvbOptSpecifiedDaySpecifiedDayUD").value(), 28);
    // Switching to Week clamps the day to 7 in both the arrows and the edit, without the edit
    // being left.
    unit.setCurrentText("Week");
    EXPECT_EQ(Child<QSpinBox>("PvbOptSpecifiedDaySpecifiedDayUD").value(), 7);
    EXPECT_EQ(day.text(), "7");
}

TEST_F(ProverbsPageTest, FontButtonsChangeTheMemoFontsKeptInTheOptions)
{
    Open();
    dialogs.chosenFont = {"DejaVu Serif", 30, TFontStyle::fsUnderline, clYellow};
    page->PvbTextFontBtnClick();
    // The origin's font dialog is cancelled.
    dialogs.cancelFont = true;
    page->PvbOriginFontBtnClick();
    Child<QToolButton>("PvbOriginAlignLeftBtn").click();

    page->ControlsToProverbOptions();

    ASSERT_EQ(dialogs.offeredFonts.size(), 2u);
    // The text font dialog was preset to the default text font.
    EXPECT_EQ(dialogs.offeredFonts[0], CProverbOptions().TextFont);
    EXPECT_EQ(models.ProverbOptions.TextFont, dialogs.chosenFont);
    // After the cancel, the origin font stays at its default.
    EXPECT_EQ(models.ProverbOptions.OriginFont, CProverbOptions().OriginFont);
    EXPECT_EQ(models.ProverbOptions.OriginAlignment.value, CRowAlignment::LEFT);
    EXPECT_TRUE(Child<QToolButton>("PvbOriginAlignLeftBtn").isChecked());
}

TEST_F(ProverbsPageTest, ResetPutsEveryOptionBackAndReloadsTheDefaultScheme)
{
    WriteScheme("Alpha", kAlpha);
    WriteScheme("Default", kDefault);
    // Changed options with a periodical frequency.
    models.ProverbOptions.Assign(Changed(CChangeFrequency::PERIODICAL));
    Open();
    page->PvbRemoveAllBtnClick(); // answered Ok: kept
    dialogs.answers = {EMsgResult::Yes};
    page->PvbRemoveAllBtnClick();
    dialogs.boxes.clear();
    dialogs.beeps.clear();

    // Cancel leaves every option as it was.
    dialogs.answers = {EMsgResult::Cancel};
    Child<QPushButton>("PvbOptResetToDefaultBtn").click();
    EXPECT_EQ(models.ProverbOptions.SaveToXMLString(), Changed(CChangeFrequency::PERIODICAL).SaveToXMLString());

    dialogs.answers = {EMsgResult::Yes};
    // Yes resets the options.
    Child<QPushButton>("PvbOptResetToDefaultBtn").click();

    EXPECT_EQ(dialogs.BoxTexts(), std::vector<std::string>(2, "Are you sure to reset all proverb options to default?"));
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Confirmation);
    EXPECT_EQ(dialogs.boxes[0].buttons, EMsgButtons::YesCancel);
    EXPECT_EQ(dialogs.beeps, std::vector<EBeep>(2, EBeep::Default));
    EXPECT_EQ(models.ProverbOptions.SaveToXMLString(), CProverbOptions().SaveToXMLString());
    // The default scheme is reloaded, although Alpha was shown before.
    EXPECT_EQ(SchemeCombo().currentText(), "Default");
    EXPECT_EQ(ListRows(), kDefault);
    EXPECT_EQ(ReadScheme("Alpha"), kAlpha) << "the emptied list was dropped, not saved";

    page->ControlsToProverbOptions();
    EXPECT_EQ(models.ProverbOptions.SaveToXMLString(), CProverbOptions().SaveToXMLString());
    // The defaults align the text left and the origin right.
    EXPECT_TRUE(Child<QToolButton>("PvbTextAlignLeftBtn").isChecked());
    EXPECT_TRUE(Child<QToolButton>("PvbOriginAlignRightBtn").isChecked());
}

// ---------------------------------------------------------------- preview

QImage PreviewOf(const TProverbsPage& page) { return page.OptionsTab().ProverbPreviewBmp(); }

// Pixels of exactly the colour inside and outside the block.
std::pair<int, int> CountColour(const QImage& image, QRgb colour, const TRect32& block)
{
    // Only the low 24 bits are compared, so alpha is ignored. The block is half-open: Left and Top
    // count as inside, Right and Bottom as outside. An empty block counts every match as outside.
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF)) continue;
            const bool in = x >= block.Left && x < block.Right && y >= block.Top && y < block.Bottom;
            ++(in ? inside : outside);
        }
    }
    return {inside, outside};
}

// Where the preview puts the sample: the options' position and margin, the
// preview's width as the rectangle and a bottom margin of 2; on a screen
// scaled by scale, in its pixels.
TRect32 ExpectedBlock(const CProverbOptions& options, int scale = 1)
{
    // A copy of the options gets width 431 and bottom margin 2, and is laid out with the sample
    // record on a 431×159 canvas times scale, so scale 2 gives 862×318.
    CProverbOptions preview;
    preview.Assign(options);
    preview.RectWidth = 431;
    preview.ReservedBottomMargin = 2;
    return LayoutProverb(431 * scale, 159 * scale, CProverbRec("Morvale Wallpaper Changer", "Morvale Studio"),
                         preview, scale)
        .Block;
}

TEST_F(ProverbsPageTest, ThePreviewDrawsTheTextColourInsideTheExpectedBlock)
{
    struct Case {
        int32_t position;
        int32_t margin;
    };
    for (const Case& c : std::vector<Case>{{CSquarePosition::RIGHTTOP, 6}, {CSquarePosition::LEFTBOTTOM, 20},
                                           {CSquarePosition::CENTER, 0}}) {
        models.ProverbOptions.Position.value = c.position;
        models.ProverbOptions.Margin = c.margin;
        Open();
        // The preview lies on the options tab, index 1.
        Child<QTabWidget>("ProverbsPageControl").setCurrentIndex(1);

        const QImage preview = PreviewOf(*page);
        ASSERT_EQ(preview.size(), QSize(431, 159));
        // Pure yellow is counted as the text colour.
        const auto [inside, outside] = CountColour(preview, qRgb(255, 255, 0), ExpectedBlock(models.ProverbOptions));
        EXPECT_GT(inside, 50) << c.position;
        EXPECT_EQ(outside, 0) << c.position;
        // The sample bitmap must hold no yellow at all: with the empty block, every yellow pixel
        // would count as outside.
        EXPECT_EQ(CountColour(page->OptionsTab().ProverbSampleBmp(), qRgb(255, 255, 0), {0, 0, 0, 0}).second, 0);
    }
}

using ScaledProverbsPageTest = test_support::TScaledQtApplicationTest<QApplication, ProverbsPageTest>;

// On a scaled screen the preview has a pixel for each screen pixel, and the
// text grows as the desktop's.
TEST_F(ScaledProverbsPageTest, ThePreviewDrawsTheTextSharpAtTheDesktopsTextScale)
{
    models.ProverbOptions.Position.value = CSquarePosition::RIGHTTOP;
    Open();
    Child<QTabWidget>("ProverbsPageControl").setCurrentIndex(1);

    // At a ratio of 2, the 862×318 device pixels make up the 431×159 logical preview.
    const QPixmap shown = Child<QLabel>("PvbOptPreviewImage").pixmap();
    EXPECT_EQ(shown.devicePixelRatio(), 2.0);
    EXPECT_EQ(shown.size(), QSize(862, 318));
    const QImage preview = PreviewOf(*page);
    // The layout is computed at scale 2, in screen pixels.
    const TRect32 block = ExpectedBlock(models.ProverbOptions, 2);
    // Italic glyphs may reach a pixel or two past the block.
    const TRect32 reach{block.Left - 2, block.Top, block.Right + 2, block.Bottom};
    const auto [inside, outside] = CountColour(preview, qRgb(255, 255, 0), reach);
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    // The text, above the origin, fills the block laid out at twice the size.
    QRect text;
    // The bounding box of every yellow pixel, built up by union.
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x)
            if ((preview.pixel(x, y) & 0xFFFFFF) == 0xFFFF00) text |= QRect(x, y, 1, 1);
    EXPECT_GT(text.height(), (block.Bottom - block.Top) / 3);
    EXPECT_GT(text.width(), (block.Right - block.Left) * 3 / 4);
}

TEST_F(ProverbsPageTest, ThePreviewFollowsTheEffectButNotTheRectWidthOrTypedNumbers)
{
    Open();
    Child<QTabWidget>("ProverbsPageControl").setCurrentIndex(1);
    const TRect32 whole{0, 0, 431, 159};
    const QImage shadowed = PreviewOf(*page);
    // The default effect draws a black shadow.
    EXPECT_GT(CountColour(shadowed, qRgb(0, 0, 0), whole).first, 0) << "the black shadow";

    Child<QRadioButton>("PvbOptEffectTypeNoneRB").click();
    EXPECT_EQ(CountColour(PreviewOf(*page), qRgb(0, 0, 0), whole).first, 0);
    const QImage plain = PreviewOf(*page);

    // The width is typed and stepped, and the distance is typed, before an explicit redraw. The
    // preview stays equal to the plain image, since it uses its own fixed width and the distance
    // has no effect without a shadow.
    Child<QLineEdit>("PvbOptRectWidthEdit").setText("120");
    page->OptionsTab().PvbOptRectWidthEditExit();
    Child<QSpinBox>("PvbOptRectWidthUD").stepUp();
    Child<QLineEdit>("PvbOptShadowDistanceEdit").setText("9");
    page->OptionsTab().PvbOptShadowDistanceEditExit();
    page->PreviewProverbEffect();
    EXPECT_EQ(PreviewOf(*page), plain);

    // The shadow comes back at the distance 9 typed earlier, so it differs from the first shadowed
    // image.
    Child<QRadioButton>("PvbOptEffectTypeShadowedRB").click();
    const QImage farShadow = PreviewOf(*page);
    EXPECT_NE(farShadow, shadowed) << "the distance typed before";
    Child<QLineEdit>("PvbOptMarginEdit").setText("30");
    // A typed margin is taken on exit but does not redraw.
    page->OptionsTab().PvbOptMarginEditExit();
    EXPECT_EQ(PreviewOf(*page), farShadow) << "a typed number does not redraw";
    // The arrows step 30 to 31, and that redraws.
    Child<QSpinBox>("PvbOptMarginUD").stepUp();
    EXPECT_EQ(Child<QLineEdit>("PvbOptMarginEdit").text(), "31");
    EXPECT_NE(PreviewOf(*page), farShadow) << "an arrow click does";
}

TEST_F(ProverbsPageTest, AChosenShadowColourIsPreviewedAndKept)
{
    Open();
    Child<QTabWidget>("ProverbsPageControl").setCurrentIndex(1);
    const QImage before = PreviewOf(*page);

    // A cancelled dialog leaves the preview unchanged.
    dialogs.cancelColor = true;
    page->OptionsTab().PvbOptShadowColorPanelClick();
    EXPECT_EQ(PreviewOf(*page), before);

    dialogs.cancelColor = false;
    dialogs.chosenColor = clRed;
    page->OptionsTab().PvbOptShadowColorPanelClick();
    // Both dialogs were offered black, since the cancelled one changed nothing.
    EXPECT_EQ(dialogs.offeredColors, (std::vector<TColor>{clBlack, clBlack}));
    EXPECT_GT(CountColour(PreviewOf(*page), qRgb(255, 0, 0), {0, 0, 431, 159}).first, 0);

    page->ControlsToProverbOptions();
    EXPECT_EQ(models.ProverbOptions.ProverbEffect.ShadowEffect.ShadowColor, clRed);
}

TEST_F(ProverbsPageTest, APositionClickRunsTheConflictCheckThenThePreview)
{
    Open();
    std::vector<std::string> calls;
    // Records the buttons' position each time the check runs.
    page->SetPositionConflictCheck([&] {
        calls.push_back("check " + std::to_string(page->ProverbPositionFromButtons()));
    });
    Child<QTabWidget>("ProverbsPageControl").setCurrentIndex(1);
    const QImage before = PreviewOf(*page);

    // One click runs the check once, with 6, and then redraws the preview.
    Child<QToolButton>("PvbOptPosLBBtn").click();

    EXPECT_EQ(calls, (std::vector<std::string>{"check 6"}));
    EXPECT_NE(PreviewOf(*page), before);
    models.ProverbOptions.Position.value = CSquarePosition::CENTER;
    // Refilling from the options moves the buttons without running the check.
    page->ProverbOptionsToControls();
    EXPECT_EQ(calls.size(), 1u) << "a refill is no click";
    EXPECT_EQ(page->ProverbPositionFromButtons(), CSquarePosition::CENTER);

    // A screen reader's action runs the check as a click does.
    const QImage centred = PreviewOf(*page);
    // A screen reader's toggle also runs the check, here with 2.
    test_support::ToggleAsScreenReader(Child<QToolButton>("PvbOptPosRTBtn"));
    EXPECT_EQ(calls, (std::vector<std::string>{"check 6", "check 2"}));
    EXPECT_NE(PreviewOf(*page), centred);
}

TEST_F(ProverbsPageTest, AlignButtonsToggledByAScreenReaderAlignTheMemos)
{
    Open();
    // The buttons are toggled through accessibility, and the stored alignments follow them.
    test_support::ToggleAsScreenReader(Child<QToolButton>("PvbTextAlignRightBtn"));
    test_support::ToggleAsScreenReader(Child<QToolButton>("PvbOriginAlignCenterBtn"));
    page->ControlsToProverbOptions();
    EXPECT_EQ(models.ProverbOptions.TextAlignment.value, CRowAlignment::RIGHT);
    EXPECT_EQ(models.ProverbOptions.OriginAlignment.value, CRowAlignment::CENTER);
}

} // namespace
