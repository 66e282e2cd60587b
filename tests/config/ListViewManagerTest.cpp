/*
 * Tests the list-view layer. A generic manager attaches to a QTreeWidget and sets captions, widths
 * and check boxes for each record type. It turns records into column texts, sorts when a header is
 * clicked, and keeps one record behind each row. Free helpers move, select and delete rows, and
 * small helpers handle colours and error dialogs. Each test builds its own widget and creates the
 * manager with new without ever deleting it. The counted-destruction test shows that records are
 * freed with their rows. The selection tests connect to itemSelectionChanged to prove that a
 * helper has finished with a row before any handler runs.
 */
#include "config/ListViewManager.h"

#include "../support/QtApplication.h"
#include "../support/RecordingDialogs.h"

#include <QApplication>
#include <QFrame>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using test_support::CRecordingDialogs;

// Fixture that starts one application object for the whole suite and offers a way to read a column
// of the view.
class ListViewManagerTest : public ::testing::Test {
protected:
    // Widgets cannot exist without an application object, so this runs once before the suite's
    // first test creates a QTreeWidget.
    static void SetUpTestSuite() { test_support::EnsureApplication<QApplication>(); }

    // Collects one column's text from every top-level row in view order, so a test can compare the
    // whole order with one assertion; child rows are not visited.
    static std::vector<std::string> ColumnTexts(const QTreeWidget& view, int column)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < view.topLevelItemCount(); ++row)
            texts.push_back(view.topLevelItem(row)->text(column).toStdString());
        return texts;
    }
};

// Counts its own destructions, to prove each record is freed exactly once.
class CCountedImageRec : public CImageRec {
public:
    // Keeps a reference to a counter owned by the test, so that counter must outlive every record
    // made with it.
    CCountedImageRec(const std::string& name, int& deletions) : CImageRec(name), m_deletions(deletions) {}
    // The override means the base destructor is virtual, so this counts even when the owner
    // deletes the record through a CImageRec pointer.
    ~CCountedImageRec() override { ++m_deletions; }

private:
    int& m_deletions;
};

// Name is the file part before its last dot, type is the upper-cased extension and location is the
// directory without a trailing slash. For example "/sea.bmp" gives "sea", "BMP" and "/".
// "relative.gif" has no directory, so its location is empty. A dot in a directory name is never
// taken as an extension.
TEST_F(ListViewManagerTest, ImageColumnsSplitThePath)
{
    struct Case {
        std::string path;
        std::string name, type, location;
    };
    const std::vector<Case> cases = {
        {"/home/ann/Pictures/Sea.View.jpeg", "Sea.View", "JPEG", "/home/ann/Pictures"},
        {"/home/ann/Pictures/README", "README", "", "/home/ann/Pictures"},
        {"/sea.bmp", "sea", "BMP", "/"},
        {"/home/ann/.jpg", "", "JPG", "/home/ann"},
        {"/home/ann.d/noext", "noext", "", "/home/ann.d"},
        {"relative.gif", "relative", "GIF", ""},
    };
    for (const Case& c : cases) {
        const CImageRec record(c.path);
        EXPECT_EQ(GetColumnText(record, 0), c.name) << c.path;
        EXPECT_EQ(GetColumnText(record, 1), c.type) << c.path;
        EXPECT_EQ(GetColumnText(record, 2), c.location) << c.path;
        // A column past the three the image layout defines yields empty text rather than failing.
        EXPECT_EQ(GetColumnText(record, 3), "") << c.path;
    }
}

// Each record type gets its own default layout from the one-argument constructor, and only the
// account list is checkable.
TEST_F(ListViewManagerTest, LayoutsGiveCaptionsAndCheckBoxesPerList)
{
    QTreeWidget images, proverbs, accounts;
    auto* imageMgr = new ListViewManager<CImageRec>(images);
    auto* proverbMgr = new ListViewManager<CProverbRec>(proverbs);
    auto* accountMgr = new ListViewManager<CEmailAcntRec>(accounts);

    EXPECT_EQ(images.headerItem()->text(2), "Location");
    EXPECT_EQ(images.header()->sectionSize(0), 172);
    EXPECT_EQ(proverbs.headerItem()->text(0), "Proverb text");
    EXPECT_EQ(accounts.headerItem()->text(1), "POP3 Server");

    QTreeWidgetItem* picture = imageMgr->AddItem(CImageRec("/p/a.jpg"));
    QTreeWidgetItem* proverb = proverbMgr->AddItem(CProverbRec("Look before you leap", "Folk"));
    QTreeWidgetItem* account = accountMgr->AddItem(CEmailAcntRec("Home", "pop.example", "ann", "pw", 110, true));
    // An invalid CheckStateRole value means the row has no check box at all, which is not the same
    // as an unchecked one.
    EXPECT_FALSE(picture->data(0, Qt::CheckStateRole).isValid());
    EXPECT_FALSE(proverb->data(0, Qt::CheckStateRole).isValid());
    EXPECT_EQ(account->checkState(0), Qt::Unchecked);
    EXPECT_EQ(proverb->text(1), "Folk");
    EXPECT_EQ(account->text(2), "ann");
    // An empty unique_ptr adds no row and returns nullptr, so the view still holds just the one
    // picture.
    EXPECT_EQ(imageMgr->AddItem(std::unique_ptr<CImageRec>()), nullptr);
    EXPECT_EQ(images.topLevelItemCount(), 1);
}

// A page may pass its own layout and text function instead of the defaults for the record type.
TEST_F(ListViewManagerTest, PageMayChooseItsOwnColumns)
{
    QTreeWidget view;
    // One column captioned "File"; the trailing true makes rows checkable, as the check state
    // below confirms, and the lambda supplies every cell's text.
    CListLayout layout{{{"File", 0, 0}}, true};
    auto* mgr = new ListViewManager<CImageRec>(view, layout,
                                               [](const CImageRec& r, int) { return "<" + r.ImageFileName + ">"; });
    QTreeWidgetItem* item = mgr->AddItem(CImageRec("/x.png"));
    EXPECT_EQ(view.columnCount(), 1);
    EXPECT_EQ(item->text(0), "</x.png>");
    EXPECT_EQ(item->checkState(0), Qt::Unchecked);
}

// RefreshItem reads the texts again from the record behind a row, so edits made through RecordOf
// show only after it is called.
TEST_F(ListViewManagerTest, RefreshItemRewritesTextsFromTheRecord)
{
    QTreeWidget view;
    auto* mgr = new ListViewManager<CEmailAcntRec>(view);
    QTreeWidgetItem* item = mgr->AddItem(CEmailAcntRec("Home", "pop.a", "ann", "", 110, true));
    // RecordOf hands back the row's own record, not a copy, so this edit changes what RefreshItem
    // will read.
    mgr->RecordOf(item)->SetTitle("Work");
    mgr->RefreshItem(item);
    EXPECT_EQ(item->text(0), "Work");

    // A row this manager never added has no record behind it, so RefreshItem must leave its text
    // alone; a null row must be ignored too.
    QTreeWidgetItem foreign(QStringList{"keep"});
    mgr->RefreshItem(&foreign);
    mgr->RefreshItem(nullptr);
    EXPECT_EQ(foreign.text(0), "keep");
}

TEST_F(ListViewManagerTest, ColumnClicksSortAscendingThenDescendingInTurn)
{
    QTreeWidget view;
    auto* mgr = new ListViewManager<CImageRec>(view);
    std::vector<int> afterSort;
    // The callback runs after each sort with the clicked column, and all three rows must still be
    // there when it does.
    mgr->SavedOnColumnClick = [&](int column) {
        afterSort.push_back(column);
        EXPECT_EQ(view.topLevelItemCount(), 3);
    };
    for (const char* path : {"/b/beta.png", "/a/Alpha.jpg", "/c/gamma.bmp"}) mgr->AddItem(CImageRec(path));

    struct Step {
        int column;
        std::vector<std::string> names;
        int lastSortColumn;
    };
    // The first click on a column sorts ascending and records the column; a second click on the
    // same column sorts descending and sets -1, so a third click starts ascending again. Names
    // compare without regard to case, so "Alpha" comes before "beta". Column 1 sorts by type (BMP,
    // JPG, PNG), which gives gamma, Alpha, beta.
    const std::vector<Step> steps = {
        {0, {"Alpha", "beta", "gamma"}, 0},
        {0, {"gamma", "beta", "Alpha"}, -1},
        {0, {"Alpha", "beta", "gamma"}, 0},
        {1, {"gamma", "Alpha", "beta"}, 1},  // BMP, JPG, PNG
        {0, {"Alpha", "beta", "gamma"}, 0},
        {0, {"gamma", "beta", "Alpha"}, -1},
        {1, {"gamma", "Alpha", "beta"}, 1},  // after a descending sort, another column starts ascending
        {7, {"Alpha", "beta", "gamma"}, 0},  // an unknown column counts as the first
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        mgr->ListViewColumnClick(steps[i].column);
        EXPECT_EQ(ColumnTexts(view, 0), steps[i].names) << "step " << i;
        EXPECT_EQ(mgr->LastSortColumn(), steps[i].lastSortColumn) << "step " << i;
    }
    // One callback per click, including the click on the unknown column.
    EXPECT_EQ(afterSort.size(), steps.size());

    // Later rows are appended, not sorted in.
    mgr->AddItem(CImageRec("/0/aaa.png"));
    // "aaa" would sort first, yet it lands at index 3 because adding a row never re-sorts.
    EXPECT_EQ(view.topLevelItem(3)->text(0), "aaa");
}

// Emitting the header's sectionClicked signal reaches the same sort as a mouse click on column 0.
TEST_F(ListViewManagerTest, HeaderClickSortsAndTextsDifferingInCaseCompareEqual)
{
    QTreeWidget view;
    auto* mgr = new ListViewManager<CProverbRec>(view);
    mgr->AddItem(CProverbRec("b", "x"));
    mgr->AddItem(CProverbRec("A", "y"));
    emit view.header()->sectionClicked(0);
    EXPECT_EQ(ColumnTexts(view, 0), (std::vector<std::string>{"A", "b"}));
    const QTreeWidgetItem& first = *view.topLevelItem(0);
    const QTreeWidgetItem& second = *view.topLevelItem(1);
    // CompareListItems is negative when the first row sorts earlier, positive when later.
    EXPECT_LT(CompareListItems(first, second, 0), 0);
    EXPECT_GT(CompareListItems(second, first, 0), 0);

    QTreeWidgetItem upper(QStringList{"Rain"}), lower(QStringList{"rAIN"});
    // Texts that differ only in case compare equal, which also explains why "A" sorted before "b"
    // above.
    EXPECT_EQ(CompareListItems(upper, lower, 0), 0);
}

// Every record must be freed exactly once, whether its row is deleted on its own, cleared with the
// rest, or destroyed with the view; moving a row must free nothing.
TEST_F(ListViewManagerTest, EachRecordIsFreedExactlyOnceWithItsRow)
{
    int deletions = 0;
    {
        QTreeWidget view;
        auto* mgr = new ListViewManager<CImageRec>(view);
        for (int i = 0; i < 5; ++i)
            mgr->AddItem(std::make_unique<CCountedImageRec>("/p/" + std::to_string(i), deletions));

        // takeTopLevelItem detaches the row and delete frees it; its record goes with it, so the
        // count rises by exactly one.
        delete view.takeTopLevelItem(0);
        EXPECT_EQ(deletions, 1);
        // clear frees the four remaining rows and their records, bringing the total to five.
        view.clear();
        EXPECT_EQ(deletions, 5);

        for (int i = 0; i < 3; ++i)
            mgr->AddItem(std::make_unique<CCountedImageRec>("/q/" + std::to_string(i), deletions));
        // With no current item there is nothing to move, so the helper returns false; ASSERT stops
        // the test here because the next steps depend on it.
        ASSERT_FALSE(MoveListItemDown(view)) << "nothing selected";
        view.setCurrentItem(view.topLevelItem(0));
        EXPECT_TRUE(MoveListItemDown(view));
        // A move takes the row out and puts it back, and the record must stay attached throughout.
        EXPECT_EQ(deletions, 5) << "a move must not free a record";
    }
    // Destroying the view frees the last three rows, giving 5 + 3 deletions.
    EXPECT_EQ(deletions, 8);
}

TEST_F(ListViewManagerTest, MovesKeepCheckMarksAndRecordsWithTheirRows)
{
    QTreeWidget view;
    auto* mgr = new ListViewManager<CEmailAcntRec>(view);
    const std::vector<std::pair<std::string, bool>> accounts = {{"one", false}, {"two", false}, {"three", true}};
    for (const auto& [title, checked] : accounts) {
        QTreeWidgetItem* item = mgr->AddItem(CEmailAcntRec(title, "pop", "u", "", 110, checked));
        // The check marks are set on the rows directly, so the test decides which row carries one.
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
    int selectCalls = 0, changeCalls = 0;
    QObject::connect(&view, &QTreeWidget::itemSelectionChanged, [&] { ++selectCalls; });
    QObject::connect(&view, &QTreeWidget::itemChanged, [&] { ++changeCalls; });

    view.setCurrentItem(view.topLevelItem(2));
    // Reset after setCurrentItem so that only the selection made by the move is counted.
    selectCalls = 0;
    // Moves "three" from row 2 to row 1; its check mark, its record and the selection must travel
    // with it.
    ASSERT_TRUE(MoveListItemUp(view));

    EXPECT_EQ(ColumnTexts(view, 0), (std::vector<std::string>{"one", "three", "two"}));
    EXPECT_EQ(view.topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(view.topLevelItem(2)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(mgr->RecordAt(1)->Title, "three");
    EXPECT_EQ(view.selectedItems(), QList<QTreeWidgetItem*>{view.topLevelItem(1)});
    // The move announces the new selection exactly once.
    EXPECT_EQ(selectCalls, 1);
    // Restoring the check mark on the moved row must not fire itemChanged.
    EXPECT_EQ(changeCalls, 0);

    struct Case {
        int selected;
        bool up;
        bool moved;
        std::vector<std::string> order;
    };
    // Row 0 cannot move up and the last row cannot move down; both return false and leave the
    // order alone. The other two cases move row 0 and then row 1 down.
    const std::vector<Case> cases = {
        {0, true, false, {"one", "three", "two"}},
        {2, false, false, {"one", "three", "two"}},
        {0, false, true, {"three", "one", "two"}},
        {1, false, true, {"three", "two", "one"}},
    };
    for (const Case& c : cases) {
        view.setCurrentItem(view.topLevelItem(c.selected));
        EXPECT_EQ(c.up ? MoveListItemUp(view) : MoveListItemDown(view), c.moved) << c.selected;
        EXPECT_EQ(ColumnTexts(view, 0), c.order) << c.selected;
        // RecordAt follows the rows, so the record at row 0 always has the title shown at row 0.
        EXPECT_EQ(mgr->RecordAt(0)->Title, c.order[0]);
    }
    EXPECT_EQ(view.topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(changeCalls, 0);
}

// A handler of the selection may remove the row just selected (a page asks
// whether to remove an unreadable item and the answer is Yes), and the row
// selected next, and so on: every helper that selects a row is done with it
// before the handlers run. Run under AddressSanitizer, a row used after its
// removal fails the test.
TEST_F(ListViewManagerTest, ASelectionHandlerMayRemoveTheRowsItIsShown)
{
    using Texts = std::vector<std::string>;
    enum class Op { SelectRow, DeleteSelected, MoveDown, MoveUp };
    struct Case {
        const char* name;
        Texts rows;
        // The selection made before the handler is connected.
        int selectedBefore; // chosen before the handler removes anything
        Op op;
        // Only read by the SelectRow cases.
        int row;            // for SelectRow
        Texts left;
        int selectedAfter;
    };
    // "two in a row" traced: deleting "good" selects "bad1". The handler deletes it, which selects
    // "bad2". The handler deletes that too, leaving "end" alone and selected at row 0. In "all of
    // them" nothing is left, so the expected selection is -1.
    const std::vector<Case> cases = {
        {"two in a row", {"good", "bad1", "bad2", "end"}, 0, Op::DeleteSelected, 0, {"end"}, 0},
        {"three in a row", {"good", "bad1", "bad2", "bad3", "end"}, 0, Op::SelectRow, 1, {"good", "end"}, 1},
        {"at the end", {"good", "bad1", "bad2"}, 0, Op::SelectRow, 2, {"good"}, 0},
        {"the last ones after a removal", {"a", "b", "bad1", "bad2"}, 1, Op::DeleteSelected, 0, {"a"}, 0},
        {"all of them", {"bad1", "bad2", "bad3"}, 0, Op::SelectRow, 2, {}, -1},
        {"moved down", {"a", "bad", "c"}, 1, Op::MoveDown, 0, {"a", "c"}, 1},
        {"moved up", {"a", "bad1", "bad2"}, 2, Op::MoveUp, 0, {"a"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTreeWidget view;
        auto* mgr = new ListViewManager<CProverbRec>(view);
        for (const std::string& text : c.rows) mgr->AddItem(CProverbRec(text, "origin"));
        view.setCurrentItem(view.topLevelItem(c.selectedBefore));
        // Guards the handler until the operation under test is about to run.
        bool armed = false;
        int removals = 0;
        QObject::connect(&view, &QTreeWidget::itemSelectionChanged, [&] {
            QTreeWidgetItem* selected = SelectedListItem(view);
            if (!armed || selected == nullptr || !selected->text(0).startsWith("bad")) return;
            ++removals;
            // Deleting from inside the handler changes the selection again and re-enters this
            // handler, so one operation can remove several rows in a chain.
            DeleteListItemKeepingSelection(view, selected);
        });
        armed = true;
        switch (c.op) {
        case Op::SelectRow: SelectListRow(view, c.row); break;
        case Op::DeleteSelected: DeleteListItemKeepingSelection(view, SelectedListItem(view)); break;
        case Op::MoveDown: MoveListItemDown(view); break;
        case Op::MoveUp: MoveListItemUp(view); break;
        }
        EXPECT_EQ(ColumnTexts(view, 0), c.left);
        QTreeWidgetItem* selected = SelectedListItem(view);
        // -1 stands for "nothing selected" so that the empty case compares like the others.
        EXPECT_EQ(selected ? view.indexOfTopLevelItem(selected) : -1, c.selectedAfter);
        if (selected) {
            // When a row is selected, it must also be the current item.
            EXPECT_EQ(view.currentItem(), selected);
        }
        // Each row whose text starts with "bad" must be removed exactly once: none may be skipped
        // and none removed twice.
        const int badRows = static_cast<int>(std::count_if(c.rows.begin(), c.rows.end(), [](const std::string& text) {
            return text.rfind("bad", 0) == 0;
        }));
        EXPECT_EQ(removals, badRows);
    }
}

// The selection's handlers run once per selection a helper makes, and not for
// a row that was selected already.
TEST_F(ListViewManagerTest, SelectingARowAnnouncesEachNewSelectionOnce)
{
    QTreeWidget view;
    auto* mgr = new ListViewManager<CProverbRec>(view);
    for (const char* text : {"one", "two", "three"}) mgr->AddItem(CProverbRec(text, ""));
    int announced = 0;
    QObject::connect(&view, &QTreeWidget::itemSelectionChanged, [&] { ++announced; });
    // Pairs of (row to select, running total of announcements); selecting row 1 a second time
    // leaves the total at 1.
    const std::vector<std::pair<int, int>> steps = {{1, 1}, {1, 1}, {2, 2}, {0, 3}};
    for (const auto& [row, total] : steps) {
        SelectListRow(view, row);
        EXPECT_EQ(announced, total) << row;
        EXPECT_EQ(view.selectedItems(), QList<QTreeWidgetItem*>{view.topLevelItem(row)});
    }
}

// Constructing the manager alone turns on alternating row colours and sets both palette bases.
TEST_F(ListViewManagerTest, RowsAlternateTheirBackgroundByIndex)
{
    QTreeWidget view;
    new ListViewManager<CImageRec>(view);
    EXPECT_TRUE(view.alternatingRowColors());
    EXPECT_EQ(view.palette().color(QPalette::Base), QColor(255, 250, 245));
    EXPECT_EQ(view.palette().color(QPalette::AlternateBase), QColor(245, 250, 255));
}

// Each occurrence of the character becomes one blank, so the length never changes and an empty
// string stays empty.
TEST_F(ListViewManagerTest, ReplaceCharWithBlankKeepsLength)
{
    struct Case {
        std::string text;
        char character;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"two\nwords", '\n', "two words"},
        {"no break", '\n', "no break"},
        {"\n\n", '\n', "  "},
        {"", '\n', ""},
        {"a-b-c", '-', "a b c"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        ReplaceCharWithBlank(text, c.character);
        EXPECT_EQ(text, c.expected);
    }
}

// ChooseControlColor offers the control's current colour in the dialog and applies the chosen one
// only when the dialog is accepted.
TEST_F(ListViewManagerTest, ChooseControlColorTakesTheChosenColourOnlyOnOk)
{
    // Captures every dialog while it lives; chosenColor and cancelColor script the colour dialog's
    // answer.
    CRecordingDialogs dialogs;
    QFrame panel;
    SetControlColor(panel, RGBToColor(1, 2, 3));
    dialogs.chosenColor = RGBToColor(200, 100, 50);

    EXPECT_TRUE(ChooseControlColor(panel));
    EXPECT_EQ(dialogs.offeredColors.back(), RGBToColor(1, 2, 3));
    EXPECT_EQ(ControlColor(panel), RGBToColor(200, 100, 50));

    // On cancel the call returns false and the scripted red is never applied.
    dialogs.cancelColor = true;
    dialogs.chosenColor = clRed;
    EXPECT_FALSE(ChooseControlColor(panel));
    EXPECT_EQ(ControlColor(panel), RGBToColor(200, 100, 50));
}

// ShowErrorDlg sounds one exclamation beep and then shows one error box with only an OK button,
// carrying the given text.
TEST_F(ListViewManagerTest, ShowErrorDlgBeepsThenShowsAnErrorBox)
{
    CRecordingDialogs dialogs;
    ShowErrorDlg("Invalid input, please try again.");
    ASSERT_EQ(dialogs.beeps, std::vector<platform::EBeep>{platform::EBeep::Exclamation});
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].type, platform::EMsgType::Error);
    EXPECT_EQ(dialogs.boxes[0].buttons, platform::EMsgButtons::Ok);
    EXPECT_EQ(dialogs.boxes[0].text, "Invalid input, please try again.");
}

} // namespace
