// The Images page: image schemes with their boxes, the picture list, the
// transfers of the image options through both tabs, their reset, the wallpaper
// preview and the Apply and Clear commands.
//
// Every test works in a program folder of its own (a fresh temporary folder
// with "config/", "glasspanes/" and "pictures/"), handed to the page.

#include "config/ColorPanel.h"
#include "config/ImageOptionsTab.h"
#include "config/ImagesPage.h"
#include "config/SettingsModels.h"
#include "config/WallpaperPreview.h"
#include "engine/pictures/BmpWriter.h"
#include "model/CommandObject.h"
#include "model/PrjEnv.h"
#include "modules/gr32/Color32.h"
#include "modules/xUtils/XUtils.h"

#include "../pictures/PictureFixtures.h"
#include "../support/QtApplication.h"
#include "../support/Controls.h"
#include "../support/TestFolders.h"
#include "RecordingFrame.h"
#include "SchemeWriteCases.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

using platform::EBeep;
using platform::EMsgButtons;
using platform::EMsgResult;
using platform::EMsgType;
using test_support::ReadBytes;
using test_support::WriteBytes;
using Files = std::vector<std::string>;

// Google Test cases for the images settings page and for the wallpaper preview composition. The
// fixture makes a temporary program folder, writes small bitmap pictures and ".ims" scheme files
// into it, and builds a TImagesPage over the shared models, a recording frame and a CPrjEnv. Tests
// drive the page through its click handlers, combo signals and key or drop events. They script
// dialog answers through CImageDialogs and collect the commands run through CCommandFrame. They
// then compare the listed records, the scheme file bytes, the box texts and the command
// parameters. The WallpaperPreviewTest cases call ComposeWallpaperPreview and CWallpaperPreview
// directly on an 800 x 600 desktop. kRemoveQuestion is the exact text of the remove confirmation,
// which the tests expect to be asked only once per page, even when cancelled.
const char kRemoveQuestion[] = "Remove current selected image from the list?\n\n(This reminder will show only once)";

// The page dialogs plus the folder the open dialog starts in, and a scripted
// folder dialog.
class CImageDialogs : public config_test::CPageDialogs {
public:
    // Records the folder the open dialog would start in, then lets the base class give the
    // scripted answer. This is how tests see the start folder follow the default image folder and
    // then the folder of the last choice.
    bool OpenFiles(const std::string& caption, const std::string& folder, const std::string& filter,
                   Files& files) override
    {
        openFolders.push_back(folder);
        return CPageDialogs::OpenFiles(caption, folder, filter, files);
    }
    // Records the folder offered to the browse dialog. With chosenFolder empty it behaves as a
    // cancel: it returns false and leaves the folder untouched. Otherwise it writes the scripted
    // choice back.
    bool BrowseForFolder(const std::string&, std::string& folder) override
    {
        offeredFolders.push_back(folder);
        if (!chosenFolder) return false;
        folder = *chosenFolder;
        return true;
    }

    // One entry per OpenFiles call, in call order, even when the scripted choice is empty.
    Files openFolders;
    // Empty means the next browse is cancelled. A test resets it to switch from choosing to
    // cancelling.
    std::optional<std::string> chosenFolder;
    Files offeredFolders;
};

// Tells when a widget has painted.
class CPaintWatch : public QObject {
public:
    // Installs the filter at construction and removes it in the destructor. The watch must
    // therefore not outlive the widget or the flag, both of which are held by reference.
    CPaintWatch(QWidget& widget, bool& painted) : m_widget(widget), m_painted(painted)
    {
        m_widget.installEventFilter(this);
    }
    ~CPaintWatch() override { m_widget.removeEventFilter(this); }
    // Only sets the flag. It returns false so the paint event still reaches the widget and the
    // page really paints.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) m_painted = true;
        return false;
    }

private:
    // Not owned. Both references belong to the caller's stack frame in ShowAndPaint.
    QWidget& m_widget;
    bool& m_painted;
};

// Keeps every command the page runs, with its parameters in order.
class CCommandFrame : public config_test::CRecordingFrame {
public:
    // A copy of one run command. The CCommandObject is only lent for the duration of
    // RunSingleCommand, so its name and parameters are copied out.
    struct Command {
        std::string name;
        std::vector<std::pair<std::string, std::string>> parameters;
        bool minimizeAll;
    };
    // Copies the parameters by index, so the order the page added them in is kept. The Apply test
    // compares that exact sequence: IMAGE, then STYLE, then BKGCOLOR.
    void RunSingleCommand(const CCommandObject& command, bool minimizeAll) override
    {
        Command copy{command.Command, {}, minimizeAll};
        for (int i = 0; i < command.Parameters.GetCount(); ++i)
            copy.parameters.emplace_back(command.Parameters.KeyAt(i), command.Parameters.ValueAt(i));
        commands.push_back(copy);
    }
    // Appended in run order. Tests clear it before each action whose commands they count.
    std::vector<Command> commands;
};

class ImagesPageTest : public ::testing::Test {
protected:
    // One QApplication for the whole suite, created before any widget is built.
    static void SetUpTestSuite() { test_support::EnsureApplication<QApplication>(); }

    // A failing ASSERT inside the loop ends SetUp early, and gtest then skips the test body. The
    // env is built on a file path inside the temporary folder, and SchemeFile derives every scheme
    // path from it.
    void SetUp() override
    {
        for (const char* folder : {"config", "glasspanes", "pictures"})
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(program.File(folder))));
        env = std::make_unique<CPrjEnv>(program.File("daltocfg"));
    }
    // Destroys the page before the models, frame and env it was built on. Since page is also the
    // last member, reverse destruction order would destroy it first anyway.
    void TearDown() override { page.reset(); }

    // The new page is constructed before the previous one is released by the assignment.
    // ImageOptionsToControls then fills the controls from models.ImageOptions, which loads the
    // scheme named there into the list.
    void Open()
    {
        page = std::make_unique<TImagesPage>(models, frame, nullptr, env.get());
        page->ImageOptionsToControls();
    }
    // Two schemes, each with two pictures; the options name the current one.
    void OpenWithSchemes(const std::string& current = "Summer")
    {
        // Full paths are stored, so these schemes list exactly the names they were written with.
        // The combo is expected to sort them, Summer before Winter.
        WriteScheme("Summer", {Picture("beach.bmp"), Picture("sun.bmp")});
        WriteScheme("Winter", {Picture("snow.bmp"), Picture("ice.bmp")});
        models.ImageOptions.SchemeName = current;
        Open();
    }

    // Ends in a slash so that file names can be appended directly.
    std::string PictureFolder() const { return program.File("pictures") + "/"; }
    // A plain bitmap file of the given size and colour in the pictures folder.
    std::string Picture(const std::string& name, int width = 40, int height = 30, TColor32 color = Color32(200, 0, 0))
    {
        // Writes a plain 32-bit bitmap of the given size, filled with one colour; the defaults are
        // 40 x 30 and red. It returns the full path, which tests use both as a scheme entry and as
        // the expected list entry.
        const std::string path = PictureFolder() + name;
        TBitmap32 bitmap;
        bitmap.SetSize(width, height);
        bitmap.Clear(color);
        std::string reason;
        // Throws rather than ASSERTs, because gtest's ASSERT macros work only in functions
        // returning void. An uncaught exception is reported as a test failure.
        if (!SaveBitmapToBmpFile(bitmap, path, reason)) throw std::runtime_error(reason);
        return path;
    }
    // The extension is lower-case ".ims". A file saved as "Upper.IMS" therefore is not found under
    // this name on a case-sensitive file system.
    std::string SchemeFile(const std::string& name) const { return env->GetImageSchemePath() + name + ".ims"; }
    void WriteScheme(const std::string& name, const Files& files)
    {
        CImageSet set;
        for (const std::string& file : files) set.Add(CImageRec(file));
        // An ASSERT here only returns from this helper. The calling test carries on and fails on
        // later expectations.
        ASSERT_TRUE(set.SaveToXMLFile(SchemeFile(name))) << name;
    }
    Files ReadScheme(const std::string& name) const
    {
        CImageSet set;
        // Throws for an unreadable file, so a test never compares against a half-read list.
        if (!set.LoadFromXMLFile(SchemeFile(name))) throw std::runtime_error("unreadable scheme " + name);
        return FilesOf(set);
    }
    static Files FilesOf(const CImageSet& set)
    {
        Files files;
        // Keeps the names exactly as stored, relative, dotted or full. Tests use this to check
        // that the page keeps the names a scheme file gave.
        for (int i = 0; i < set.GetCount(); ++i) files.push_back(set.GetAt(i)->ImageFileName);
        return files;
    }
    bool SchemeExists(const std::string& name) const { return QFile::exists(QString::fromStdString(SchemeFile(name))); }

    // Looks a control up by its object name, the same names the page gives its widgets.
    template <class T> T& Child(const char* name) const { return test_support::ControlOf<T>(*page, name); }
    QComboBox& SchemeCombo() const { return Child<QComboBox>("ImgSchemeCB"); }
    QTreeWidget& List() const { return Child<QTreeWidget>("ImgListView"); }
    QLabel& PreviewImage() const { return Child<QLabel>("PreviewImage"); }

    std::vector<std::string> SchemeEntries() const { return test_support::ComboItems(SchemeCombo()); }
    // The pictures of the list's records, in the list's order.
    Files Listed() const
    {
        // Reads the record attached to each item rather than the item's text, so the comparison is
        // on ImageFileName. For pictures found in the program folder that is the full name. An
        // item without a record shows as "(no record)", which makes a mismatch readable instead of
        // dereferencing null.
        Files files;
        for (int i = 0; i < List().topLevelItemCount(); ++i) {
            const CImageRec* record = ListViewManager<CImageRec>::RecordOf(List().topLevelItem(i));
            files.push_back(record != nullptr ? record->ImageFileName : "(no record)");
        }
        return files;
    }
    int SelectedRow() const
    {
        // -1 when nothing is selected; otherwise the first selected item's row.
        const QList<QTreeWidgetItem*> selected = List().selectedItems();
        return selected.isEmpty() ? -1 : List().indexOfTopLevelItem(selected.first());
    }
    // setCurrentItem selects the row as a click would and fires the page's selection handlers. An
    // out-of-range row passes a null item.
    void ClickRow(int row) { List().setCurrentItem(List().topLevelItem(row)); }
    // As the user picks an entry of the combo.
    void ChooseScheme(const std::string& name)
    {
        // setCurrentIndex does not emit activated, which Qt emits only on user interaction. The
        // signal is emitted by hand so that the page runs its scheme-switch path. An unknown name
        // gives index -1 and clears the combo.
        SchemeCombo().setCurrentIndex(SchemeCombo().findText(QString::fromStdString(name)));
        emit SchemeCombo().activated(SchemeCombo().currentIndex());
    }
    // Uses isHidden rather than isVisible, because in most tests the page itself is never shown.
    // isHidden reports only an explicit hide of the label.
    bool PreviewShown() const { return !PreviewImage().isHidden(); }
    // Runs the calls the page queued until done() holds (10 s at most).
    static void WaitUntil(const std::function<bool()>& done)
    {
        // Processes events in 10 ms slices until done() holds or 10 s pass. A timeout does not
        // fail by itself; the expectations that follow do. The final processEvents runs whatever
        // the last slice queued.
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
    }
    // Shows the page, lets it paint, and runs the calls it queued then.
    void ShowAndPaint()
    {
        // The watch is installed before show() so that the first paint cannot be missed. The wait
        // is capped at 5 s, then one more round of events runs the calls the page queued for after
        // its first paint.
        bool painted = false;
        CPaintWatch watch(*page, painted);
        page->show();
        QElapsedTimer clock;
        clock.start();
        while (!painted && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
    }

    // Each test gets a fresh folder, so scheme files and pictures never leak between tests.
    test_support::TempFolder program;
    std::unique_ptr<CPrjEnv> env;
    // Shared with the page. Tests set ImageOptions before Open and read it back after
    // ControlsToImageOptions or ListViewToImageSet.
    CSettingsModels models;
    CCommandFrame frame;
    CImageDialogs dialogs;
    // Declared last, so it is destroyed before everything it refers to.
    std::unique_ptr<TImagesPage> page;
};

// ---------------------------------------------------------------------------
// Schemes

TEST_F(ImagesPageTest, OptionsFillTheSchemeComboAndShowTheNamedSchemeWithItsLastPictureSelected)
{
    // Expected: the combo lists both schemes sorted, the named one is shown, its last row is
    // selected and previewed, and no box appears.
    OpenWithSchemes("Winter");

    EXPECT_EQ(SchemeEntries(), (std::vector<std::string>{"Summer", "Winter"}));
    EXPECT_EQ(SchemeCombo().currentText(), "Winter");
    EXPECT_EQ(Listed(), (Files{PictureFolder() + "snow.bmp", PictureFolder() + "ice.bmp"}));
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_TRUE(PreviewShown());
    EXPECT_EQ(page->Preview().LoadedFile(), PictureFolder() + "ice.bmp");
    EXPECT_TRUE(dialogs.boxes.empty());
}

// Covers name resolution against the program folder. It also checks that the missing-picture
// warning is not repeated when another scheme with missing pictures is chosen later on the same
// page.
TEST_F(ImagesPageTest, RelativePathsAreFoundUnderTheProgramFolderAndMissingPicturesWarnOncePerRun)
{
    Picture("near.bmp");
    // Four entries: a relative name that exists, a full name that does not, a relative ".jpg" that
    // does not exist, and a name whose final extension is ".txt". Only the first is expected in
    // the list, with a single warning box.
    WriteScheme("Mixed", {"pictures/near.bmp", PictureFolder() + "gone1.bmp", "pictures/gone2.jpg",
                          PictureFolder() + "near.BMP.txt"});
    WriteScheme("Other", {PictureFolder() + "gone3.bmp"});
    models.ImageOptions.SchemeName = "Mixed";
    Open();

    EXPECT_EQ(Listed(), (Files{PictureFolder() + "near.bmp"}));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Warning);
    EXPECT_EQ(dialogs.boxes[0].buttons, EMsgButtons::Ok);
    EXPECT_EQ(dialogs.boxes[0].text, "One or more wallpaper images are missing, they are removed from the list.");

    // The set gets back the relative name the scheme gave, not the full name the list resolved it
    // to.
    page->ListViewToImageSet();
    EXPECT_EQ(FilesOf(models.ImageSet), (Files{"pictures/near.bmp"}));

    // Switching away saves Mixed. The expected file shows the dropped entries removed while the
    // kept one keeps its relative form.
    ChooseScheme("Other");
    EXPECT_EQ(dialogs.boxes.size(), 1u) << "the warning shows once per run";
    EXPECT_EQ(ReadScheme("Mixed"), (Files{"pictures/near.bmp"}))
        << "the switch dropped the missing pictures and kept the name the file gave";
}

// The same name in another letter case is left out silently; the same picture
// by another path only once its full form is known, with the duplicates box.
TEST_F(ImagesPageTest, ASchemeNamingAPictureTwiceListsItOnce)
{
    // NEAR.bmp is written as a real file, so leaving it out rests on comparing names, not on the
    // file being absent. The "./near.bmp" entry is caught only after normalising and brings the
    // duplicates box. The scheme "Once" has only the case variant, so switching to it expects no
    // box.
    const std::string near = Picture("near.bmp");
    const std::string upper = Picture("NEAR.bmp");
    WriteScheme("Twice", {near, upper, PictureFolder() + "./near.bmp", Picture("far.bmp")});
    WriteScheme("Once", {near, upper, PictureFolder() + "far.bmp"});
    models.ImageOptions.SchemeName = "Twice";
    Open();
    EXPECT_EQ(Listed(), (Files{near, PictureFolder() + "far.bmp"}));
    EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>{"Find duplicate images, they are not added."}));

    dialogs.boxes.clear();
    ChooseScheme("Once");
    EXPECT_EQ(Listed(), (Files{near, PictureFolder() + "far.bmp"}));
    EXPECT_TRUE(dialogs.boxes.empty());
}

// The same for names relative to the current folder (the program folder, as
// in the window): one spelt as another in another letter case is left out
// silently, one spelt as the other's full form with the duplicates box.
TEST_F(ImagesPageTest, ASchemeNamingAPictureTwiceRelativeToTheCurrentFolderListsItOnce)
{
    // Each entry is a path relative to the current folder, which is set to the program folder.
    // listed is taken from QDir::currentPath after the switch, so it uses the same form Qt reports
    // for the folder.
    const std::string near = Picture("near.bmp");
    Picture("NEAR.bmp");
    const std::string started = QDir::currentPath().toStdString();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(program.Path())));
    const std::string listed = QDir::currentPath().toStdString() + "/pictures/near.bmp";
    // Each case pairs a scheme's entries with whether the duplicates box is expected. Only the
    // case-variant pair goes silent. Every case rewrites the same scheme and reopens the page, and
    // the list must always come out as the single full name.
    const std::vector<std::pair<Files, bool>> cases = {
        {{"pictures/near.bmp", "pictures/NEAR.bmp"}, false},
        {{"pictures/near.bmp", "./pictures/near.bmp"}, true},
        {{"pictures/near.bmp", listed}, true},
        {{listed, "pictures/near.bmp"}, true},
    };
    for (const auto& [entries, told] : cases) {
        SCOPED_TRACE(entries.back());
        WriteScheme("Twice", entries);
        models.ImageOptions.SchemeName = "Twice";
        dialogs.boxes.clear();
        Open();
        EXPECT_EQ(Listed(), Files{listed});
        EXPECT_EQ(dialogs.BoxTexts(), told ? std::vector<std::string>{"Find duplicate images, they are not added."}
                                           : std::vector<std::string>{});
    }
    // Restores the current folder for the tests that follow.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(started)));
}

// Long enough for the look-ups to be spread over threads: the rows keep the
// scheme's order, each picture listed once, the missing ones dropped.
TEST_F(ImagesPageTest, ALongSchemeListsEachFoundPictureOnceInItsOrder)
{
    // Eleven real pictures. Because 7 and 11 share no factor, i * 7 % 11 visits all eleven in a
    // shuffled order: i = 1, 2, 3, 4 give 7, 3, 10, 6. Every fifth entry names a missing file, so
    // 1800 of the 9000 entries are missing and the rest repeat the eleven pictures.
    Files pictures;
    for (int i = 0; i < 11; ++i) pictures.push_back(Picture("p" + std::to_string(i) + ".bmp"));
    Files scheme;
    Files expected;
    for (int i = 0; i < 9000; ++i) {
        if (i % 5 == 0) {
            scheme.push_back(PictureFolder() + "gone" + std::to_string(i) + ".bmp");
        } else {
            scheme.push_back(pictures[static_cast<size_t>(i * 7 % 11)]);
            // expected keeps only the first occurrence of each picture, the order the list must
            // show. Repeats of an identical full name are dropped silently: only the
            // missing-picture warning is expected.
            if (std::find(expected.begin(), expected.end(), scheme.back()) == expected.end())
                expected.push_back(scheme.back());
        }
    }
    // A new picture after all the repeats checks that the very end of a long scheme still arrives
    // in place.
    scheme.push_back(Picture("last.bmp"));
    expected.push_back(scheme.back());
    WriteScheme("Long", scheme);
    models.ImageOptions.SchemeName = "Long";
    Open();
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(dialogs.BoxTexts(),
              (std::vector<std::string>{"One or more wallpaper images are missing, they are removed from the list."}));
}

TEST_F(ImagesPageTest, ChoosingASchemeSavesTheShownListFirstButARefillSavesNothing)
{
    OpenWithSchemes("Summer");
    // The added picture is not yet saved; the scheme file still holds the two original pictures.
    page->AddImageFiles({Picture("shell.bmp")});
    const std::string before = ReadBytes(SchemeFile("Summer"));

    // Refilling the controls must not save the shown list, so the file keeps its bytes.
    page->ImageOptionsToControls();
    EXPECT_EQ(ReadBytes(SchemeFile("Summer")), before) << "a refill of the combo writes nothing";

    // Added again before the switch. The expectation holds shell once in the saved scheme whether
    // or not the refill kept the earlier addition, and the box list is cleared so any duplicates
    // box does not count.
    page->AddImageFiles({Picture("shell.bmp")});
    dialogs.boxes.clear();
    ChooseScheme("Winter");
    EXPECT_EQ(ReadScheme("Summer"),
              (Files{PictureFolder() + "beach.bmp", PictureFolder() + "sun.bmp", PictureFolder() + "shell.bmp"}));
    EXPECT_EQ(Listed(), (Files{PictureFolder() + "snow.bmp", PictureFolder() + "ice.bmp"}));
}

// An installed scheme names its pictures relative to the program folder, so
// that the folder can move. Nothing the user did not change rewrites it: its
// file keeps its bytes, while the list shows the full names.
TEST_F(ImagesPageTest, AnUnchangedSchemeKeepsItsFileByteForByte)
{
    // The list shows every picture by its full name, while the installed file below names them in
    // three different ways.
    const Files shown = {PictureFolder() + "Aurora.bmp", PictureFolder() + "Meadow.bmp",
                         PictureFolder() + "Sunset.bmp"};
    for (const std::string& picture : shown) Picture(picture.substr(PictureFolder().size()));
    // As the install lays it out: line feeds, names as written by hand.
    const std::string installed = "<ImageSet Version=\"1\">\n"
                                  "    <ImageRec ImageFileName=\"pictures/Aurora.bmp\" />\n"
                                  "    <ImageRec ImageFileName=\"" + shown[1] + "\" />\n"
                                  "    <ImageRec ImageFileName=\"pictures/../pictures/Sunset.bmp\" />\n"
                                  "</ImageSet>\n";
    // Each case performs an action that must not rewrite Default or Winter, with the boxes it is
    // expected to raise.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> boxes;
    };
    const std::vector<Case> cases = {
        {"New pressed",
         [&] {
             // A fresh name: the page switches away from Default to an empty scheme, and that
             // switch must not save Default.
             dialogs.names = {std::string("Fresh")};
             page->ImgSchemeNewBtnClick();
         },
         {}},
        {"New naming the scheme shown",
         [&] {
             // Naming the shown scheme again raises only the exists box. The scheme is not emptied
             // or rewritten.
             dialogs.names = {std::string("Default")};
             page->ImgSchemeNewBtnClick();
         },
         {"Scheme already exists!"}},
        {"another scheme chosen", [&] { ChooseScheme("Winter"); }, {}},
        {"another scheme chosen and back",
         [&] {
             ChooseScheme("Winter");
             ChooseScheme("Default");
         },
         {}},
        {"a row moved down and up again",
         [&] {
             // Moving a row down and back up restores the order. Saving on the next switch must
             // still leave the file byte-identical.
             ClickRow(0);
             page->ImgDownBtnClick();
             page->ImgUpBtnClick();
             ChooseScheme("Winter");
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed each round, so the New case never finds Fresh already there from an earlier
        // round.
        QFile::remove(QString::fromStdString(SchemeFile("Fresh")));
        // Rewritten each round, so a rewrite in one case cannot hide behind the fresh bytes of the
        // next.
        ASSERT_TRUE(WriteBytes(SchemeFile("Default"), installed));
        WriteScheme("Winter", {Picture("snow.bmp")});
        const std::string winter = ReadBytes(SchemeFile("Winter"));
        models.ImageOptions.SchemeName = "Default";
        Open();
        EXPECT_EQ(Listed(), shown);
        // Column 2 shows the folder of the picture, without the trailing slash.
        EXPECT_EQ(List().topLevelItem(0)->text(2).toStdString(), program.File("pictures"));

        c.act();
        // Switching back forces the page to save whatever it holds for the shown scheme and to
        // reload Default from its file.
        ChooseScheme("Default");
        EXPECT_EQ(Listed(), shown);
        EXPECT_EQ(ReadBytes(SchemeFile("Default")), installed);
        EXPECT_EQ(ReadBytes(SchemeFile("Winter")), winter);
        EXPECT_EQ(dialogs.BoxTexts(), c.boxes);
        dialogs.boxes.clear();
    }
}

// A scheme the user edits is written, each picture by the name it came with:
// the scheme's own names as its file gives them, the added ones in full.
TEST_F(ImagesPageTest, AnEditedSchemeKeepsTheNamesItsFileGivesThePicturesLeftInIt)
{
    Picture("Aurora.bmp");
    Picture("Meadow.bmp");
    Picture("Sunset.bmp");
    const std::string added = Picture("shell.bmp");
    // Two plain relative names and one with a "./" part, which must survive the save as written.
    WriteScheme("Default", {"pictures/Aurora.bmp", "pictures/./Meadow.bmp", "pictures/Sunset.bmp"});
    WriteScheme("Winter", {Picture("snow.bmp")});
    models.ImageOptions.SchemeName = "Default";
    Open();

    // After the add, the move of row 0 down and the removal of row 2 (Sunset), the order is
    // Meadow, Aurora, then the added picture by its full name.
    page->AddImageFiles({added});
    ClickRow(0);
    page->ImgDownBtnClick();
    ClickRow(2);
    // Yes answers the one-time remove question.
    dialogs.answers = {EMsgResult::Yes};
    page->ImgRemoveBtnClick();
    const Files shown = Listed();
    ASSERT_EQ(shown, (Files{PictureFolder() + "Meadow.bmp", PictureFolder() + "Aurora.bmp", added}));

    ChooseScheme("Winter");
    // Each kept picture is saved under its original name, dot included, and the added one in full.
    EXPECT_EQ(ReadScheme("Default"), (Files{"pictures/./Meadow.bmp", "pictures/Aurora.bmp", added}));
    ChooseScheme("Default");
    EXPECT_EQ(Listed(), shown);

    // A sort moves the names with their rows too.
    emit List().header()->sectionClicked(0);
    dialogs.names = {std::string("Copy")};
    page->ImgSchemeSaveBtnClick();
    EXPECT_EQ(ReadScheme("Copy"), (Files{"pictures/Aurora.bmp", "pictures/./Meadow.bmp", added}));
    // The set read back from the list matches what Save as wrote.
    page->ListViewToImageSet();
    EXPECT_EQ(FilesOf(models.ImageSet), ReadScheme("Copy"));
}

// The rows of the scheme shown before are neither selected nor previewed on
// their way out: an unreadable one among them asks nothing.
TEST_F(ImagesPageTest, SwitchingSchemesPreviewsOnlyTheNewScheme)
{
    OpenWithSchemes("Summer");
    // Row 0 of Summer is made unreadable. Switching must not select or preview it on its way out,
    // which would raise a load-error box.
    WriteBytes(PictureFolder() + "beach.bmp", "not a bitmap");
    ChooseScheme("Winter");
    // gtest evaluates the streamed message only when the expectation fails, so front() is read
    // only when boxes is not empty.
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.BoxTexts().front();
    EXPECT_EQ(page->Preview().LoadedFile(), PictureFolder() + "ice.bmp");
}

TEST_F(ImagesPageTest, NewSchemeTrimsTheNameRefusesEmptyOnesAndCreatesAnEmptyScheme)
{
    // The page is shown here. The creation hint is expected to go to the frame at the Add button
    // for the first new scheme.
    OpenWithSchemes("Summer");
    page->show();
    page->AddImageFiles({Picture("shell.bmp")});
    // Three scripted names: one blank after trimming, one holding a slash, and one padded with
    // spaces. The first two are refused, each with an error box and an exclamation beep, and the
    // query repeats.
    dialogs.names = {std::string("   "), std::string("a/b"), std::string("  Autumn  ")};

    page->ImgSchemeNewBtnClick();

    ASSERT_EQ(dialogs.queries.size(), 3u);
    EXPECT_EQ(dialogs.queries[0].caption, "Create new image scheme...");
    EXPECT_EQ(dialogs.queries[0].prompt, "Enter scheme name below:");
    // The first query offers "Scheme2" as the suggested name.
    EXPECT_EQ(dialogs.queries[0].offered, "Scheme2");
    EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>{"Invalid scheme name!\nPlease try again.",
                                                    "Invalid scheme name!\nPlease try again."}));
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Error);
    EXPECT_EQ(dialogs.beeps, (std::vector<EBeep>{EBeep::Exclamation, EBeep::Exclamation}));

    EXPECT_EQ(SchemeEntries(), (std::vector<std::string>{"Autumn", "Summer", "Winter"}));
    EXPECT_EQ(SchemeCombo().currentText(), "Autumn");
    EXPECT_TRUE(ReadScheme("Autumn").empty());
    // The switch to the new scheme saved Summer with the added picture, hence three entries.
    EXPECT_EQ(ReadScheme("Summer").size(), 3u) << "the list shown before was saved to its scheme";
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_FALSE(PreviewShown());
    ASSERT_EQ(frame.hints.size(), 1u);
    EXPECT_EQ(frame.hints[0].button, "ImgAddBtn");
    EXPECT_EQ(frame.hints[0].text,
              "New image scheme \"Autumn\" was created.\n\nPress \"Add\" button to add images to the list.\n");

    // Later new schemes show the hint as a plain information box.
    dialogs.boxes.clear();
    dialogs.names = {std::string("Spring")};
    // A second new scheme on the same page expects its hint as an Information box, with no new
    // frame hint.
    page->ImgSchemeNewBtnClick();
    EXPECT_EQ(frame.hints.size(), 1u);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Information);
    EXPECT_EQ(dialogs.boxes[0].text,
              "New image scheme \"Spring\" was created.\n\nPress \"Add\" button to add images to the list.\n");
}

TEST_F(ImagesPageTest, NewSchemeWithAnExistingNameSwitchesToItAndCancelDoesNothing)
{
    OpenWithSchemes("Summer");
    // nullopt cancels the name query: no scheme, no box.
    dialogs.names = {std::nullopt};
    page->ImgSchemeNewBtnClick();
    EXPECT_EQ(SchemeEntries(), (std::vector<std::string>{"Summer", "Winter"}));
    EXPECT_TRUE(dialogs.boxes.empty());

    page->AddImageFiles({Picture("shell.bmp")});
    dialogs.names = {std::string("Winter")};
    // New with an existing name switches to that scheme. The edited Summer is saved on the way
    // out, and Winter keeps its two pictures.
    page->ImgSchemeNewBtnClick();

    EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>{"Scheme already exists!"}));
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Information);
    EXPECT_EQ(SchemeCombo().currentText(), "Winter");
    EXPECT_EQ(Listed(), (Files{PictureFolder() + "snow.bmp", PictureFolder() + "ice.bmp"}));
    EXPECT_EQ(ReadScheme("Summer").size(), 3u);
    EXPECT_EQ(ReadScheme("Winter").size(), 2u) << "the existing scheme is not emptied";
}

TEST_F(ImagesPageTest, SaveAsWritesTheListUnderTheNameAndAsksBeforeOverwriting)
{
    OpenWithSchemes("Summer");
    page->AddImageFiles({Picture("shell.bmp")});
    const std::string summerBefore = ReadBytes(SchemeFile("Summer"));
    const Files shown = Listed();

    // Save as trims the name. The expectations show the shown list written under the new name, the
    // old scheme left unwritten even though it was edited, and the combo switched to the new name.
    dialogs.names = {std::string(" Beach ")};
    page->ImgSchemeSaveBtnClick();
    EXPECT_EQ(dialogs.queries.back().caption, "Save current image scheme as...");
    EXPECT_EQ(dialogs.queries.back().offered, "Summer");
    EXPECT_EQ(ReadScheme("Beach"), shown);
    EXPECT_EQ(ReadBytes(SchemeFile("Summer")), summerBefore) << "the scheme shown before is not written";
    EXPECT_EQ(SchemeCombo().currentText(), "Beach");
    EXPECT_TRUE(dialogs.boxes.empty());

    const std::string winterBefore = ReadBytes(SchemeFile("Winter"));
    dialogs.names = {std::string("Winter")};
    // Naming an existing scheme asks a Warning with Yes and Cancel. Cancel leaves both the file
    // and the combo as they were.
    dialogs.answers = {EMsgResult::Cancel};
    page->ImgSchemeSaveBtnClick();
    EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>{"Scheme already exist, overwrite?"}));
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Warning);
    EXPECT_EQ(dialogs.boxes[0].buttons, EMsgButtons::YesCancel);
    EXPECT_EQ(ReadBytes(SchemeFile("Winter")), winterBefore);
    EXPECT_EQ(SchemeCombo().currentText(), "Beach");

    dialogs.names = {std::string("Winter")};
    // Yes overwrites Winter with the shown list and switches the combo to it.
    dialogs.answers = {EMsgResult::Yes};
    page->ImgSchemeSaveBtnClick();
    EXPECT_EQ(ReadScheme("Winter"), shown);
    EXPECT_EQ(SchemeCombo().currentText(), "Winter");
}

// New and Save as make the config folder when it is missing, as every save
// does. A scheme whose file still cannot be written is reported with the
// reason, and the list, the combo and the schemes stay as they were; "was
// created" is said only of a scheme whose file exists.
TEST_F(ImagesPageTest, NewAndSaveAsReportASchemeThatCannotBeWrittenAndKeepTheList)
{
    using config_test::ESchemeFolder;
    const std::string config = program.File("config");
    // Each case gives a state of the config folder (present, absent, or a plain file in its
    // place), a name, whether Save as or New is used, and the expected failure reason, which is
    // null when the write succeeds.
    for (const config_test::CSchemeWriteCase& c : config_test::SchemeWriteCases("config/", "Summer")) {
        SCOPED_TRACE(c.what);
        page.reset();
        models.ImageSet.Clear();
        // Both removals run each round, so whatever the previous case left at the config path,
        // folder or file, is gone.
        QDir(QString::fromStdString(config)).removeRecursively();
        QFile::remove(QString::fromStdString(config));
        if (c.folder == ESchemeFolder::AFile) {
            ASSERT_TRUE(WriteBytes(config, "not a folder"));
        }
        if (c.folder == ESchemeFolder::Present) {
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(config)));
            OpenWithSchemes("Summer");
        } else {
            models.ImageOptions.SchemeName = "Summer";
            Open();
        }
        page->show();
        page->AddImageFiles({Picture("shell.bmp")});
        const Files listed = Listed();
        const std::vector<std::string> entries = SchemeEntries();
        // Captured before the action, so a failed New or Save as can be shown to leave the shown
        // scheme's bytes unchanged.
        const std::string summer = ReadBytes(SchemeFile("Summer"));
        dialogs.boxes.clear();
        frame.hints.clear();
        dialogs.names = {c.name};
        dialogs.answers = {EMsgResult::Yes};

        if (c.saveAs) page->ImgSchemeSaveBtnClick();
        else page->ImgSchemeNewBtnClick();

        // Only the frame hints are searched. The expectation says New reports "was created" on
        // success and Save as never does.
        const bool created = std::any_of(frame.hints.begin(), frame.hints.end(), [](const auto& hint) {
            return hint.text.find("was created") != std::string::npos;
        });
        if (c.reason == nullptr) {
            EXPECT_EQ(dialogs.BoxTexts(), std::vector<std::string>{});
            EXPECT_TRUE(SchemeExists(c.name));
            if (SchemeExists(c.name)) {
                EXPECT_EQ(ReadScheme(c.name), c.saveAs ? listed : Files{});
            }
            EXPECT_EQ(SchemeCombo().currentText().toStdString(), c.name);
            EXPECT_EQ(created, !c.saveAs);
            continue;
        }
        // On failure the box must name the scheme file and the reason, and nothing else may
        // change: no file, no hint, the same list and the same combo entries.
        config_test::ExpectWriteFailureBox(dialogs.boxes, SchemeFile(c.name), c.reason);
        EXPECT_FALSE(SchemeExists(c.name));
        EXPECT_FALSE(created);
        EXPECT_EQ(Listed(), listed);
        EXPECT_EQ(SchemeEntries(), entries);
        EXPECT_EQ(ReadBytes(SchemeFile("Summer")), summer) << "the scheme shown is not written either";
    }
}

TEST_F(ImagesPageTest, DeleteAsksForAFilledSchemeAndSelectsTheEntryBefore)
{
    // An empty scheme sorts first. It is used later to show that deleting an empty scheme asks
    // nothing.
    WriteScheme("Autumn", {});
    OpenWithSchemes("Winter");
    ASSERT_EQ(SchemeEntries(), (std::vector<std::string>{"Autumn", "Summer", "Winter"}));

    // Cancel on the delete warning keeps the file.
    dialogs.answers = {EMsgResult::Cancel};
    page->ImgSchemeDeleteBtnClick();
    EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>{"Delete current image scheme \"Winter\"?"}));
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Warning);
    EXPECT_TRUE(SchemeExists("Winter"));

    dialogs.answers = {EMsgResult::Yes};
    // Deleting Winter, the last entry, selects the entry before it and loads its pictures.
    page->ImgSchemeDeleteBtnClick();
    EXPECT_FALSE(SchemeExists("Winter"));
    EXPECT_EQ(SchemeCombo().currentText(), "Summer");
    EXPECT_EQ(Listed(), (Files{PictureFolder() + "beach.bmp", PictureFolder() + "sun.bmp"}));

    // The first entry: the new first one is shown; an empty list goes without a question.
    ChooseScheme("Autumn");
    dialogs.boxes.clear();
    // Autumn is empty, so it is deleted without a question and the new first entry, Summer, is
    // shown.
    page->ImgSchemeDeleteBtnClick();
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(SchemeEntries(), (std::vector<std::string>{"Summer"}));
    EXPECT_EQ(SchemeCombo().currentText(), "Summer");

    dialogs.answers = {EMsgResult::Yes};
    // Deleting the only scheme leaves the combo and list empty and hides the preview. The options
    // then name the scheme "(NoName)".
    page->ImgSchemeDeleteBtnClick();
    EXPECT_EQ(SchemeCombo().count(), 0);
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_FALSE(PreviewShown());
    page->ControlsToImageOptions();
    EXPECT_EQ(models.ImageOptions.SchemeName, "(NoName)");
}

TEST_F(ImagesPageTest, AnUnreadableSchemeIsNotOverwrittenWithTheSchemeShownBefore)
{
    // Cut off mid-element, so the XML cannot be read.
    WriteBytes(SchemeFile("Broken"), "<ImageSet Version=\"1\"><Image");
    OpenWithSchemes("Summer");
    const std::string broken = ReadBytes(SchemeFile("Broken"));

    ChooseScheme("Broken");
    // The load error is reported as an error box, and the list and the set both stay empty.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Error);
    EXPECT_TRUE(dialogs.beeps.empty()) << "the load error comes without a beep";
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_EQ(models.ImageSet.GetCount(), 0);

    ChooseScheme("Winter");
    // Leaving the unreadable scheme with nothing added must not write the empty list over its
    // file.
    EXPECT_EQ(ReadBytes(SchemeFile("Broken")), broken);

    // Pictures the user puts into that scheme are kept in it.
    ChooseScheme("Broken");
    // Once the user adds a picture, the switch saves the scheme even though its file could not be
    // read.
    page->AddImageFiles({Picture("shell.bmp")});
    ChooseScheme("Summer");
    EXPECT_EQ(ReadScheme("Broken"), (Files{PictureFolder() + "shell.bmp"}));
}

// A JPEG file cut short or damaged after its header is as unreadable as any
// other picture that does not load: no part of it is previewed.
TEST_F(ImagesPageTest, DamagedJpegPicturesOfferTheirRemovalAsAnyUnreadablePicture)
{
    using namespace picturefixtures;
    OpenWithSchemes("Summer");
    // A real JPEG of a generated photo, damaged in two ways: cut to its first half and scrambled
    // past a point.
    const Bytes photo = JpegFile(PhotoPicture(256, 256), JpegKind::Rgb);
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"cut.jpg", FirstHalf(photo)},
        {"scrambled.jpg", JpegScrambled(photo, 2048)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteFile(PictureFolder() + name, bytes);
        page->AddImageFiles({PictureFolder() + name});
        // Row 0 (beach) is readable, so the preview is shown before the damaged row is chosen.
        ClickRow(0);
        ASSERT_TRUE(PreviewShown());
        dialogs.boxes.clear();
        // No keeps the row. The expectation is the load-error box and a hidden preview, with
        // nothing of the damaged file drawn.
        dialogs.answers = {EMsgResult::No};
        ClickRow(List().topLevelItemCount() - 1);
        EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>{"Image loading error, remove this item from list?"}));
        EXPECT_FALSE(PreviewShown());
    }
}

// A scheme read ahead while the window is built, or started before the page
// (before the toolkit), fills the list and previews its picture just as one
// read when the list is filled, error boxes included; a read ahead of another
// scheme is dropped. The preview, with its boxes, waits until the page has
// first been painted.
TEST_F(ImagesPageTest, ASchemeReadAheadListsWhatAReadAtOnceLists)
{
    // Four schemes cover the cases: two plain ones, one unreadable file, and one whose second
    // picture cannot be decoded.
    WriteScheme("Summer", {Picture("beach.bmp"), Picture("sun.bmp")});
    WriteScheme("Winter", {Picture("snow.bmp")});
    WriteBytes(SchemeFile("Broken"), "<ImageSet Version=\"1\"><Image");
    WriteBytes(PictureFolder() + "bad.jpg", "not a picture");
    WriteScheme("Bad", {Picture("shell.bmp"), PictureFolder() + "bad.jpg"});
    // A snapshot of everything a read ahead could change: the listed files, the box texts, preview
    // visibility, the loaded file and the decoded size.
    const auto state = [&] {
        return std::make_tuple(Listed(), dialogs.BoxTexts(), PreviewShown(), page->Preview().LoadedFile(),
                               page->Preview().DecodedSize());
    };
    // The state right after the page is built, and once it has been painted.
    const auto open = [&](const std::string& readAhead, const std::string& shown, bool startedBefore = false) {
        // Each call rebuilds the page from scratch. With startedBefore the read is created before
        // the page exists; otherwise StartReadingScheme gets an empty pointer. A readAhead of ""
        // asks for no read ahead.
        page.reset();
        dialogs.boxes.clear();
        models.ImageSet.Clear();
        models.ImageOptions.SchemeName = shown;
        std::unique_ptr<CImageSchemeRead> started;
        if (startedBefore) started = std::make_unique<CImageSchemeRead>(SchemeFile(readAhead));
        page = std::make_unique<TImagesPage>(models, frame, nullptr, env.get());
        page->StartReadingScheme(readAhead, std::move(started));
        page->ImageOptionsToControls();
        // Taken before showing, to prove the preview and its boxes wait for the first paint.
        const auto built = state();
        ShowAndPaint();
        return std::make_pair(built, state());
    };
    const auto summer = open("Summer", "Summer");
    // The rows are already listed before the paint, but nothing is previewed and no file is
    // loaded.
    EXPECT_EQ(std::get<0>(summer.first).size(), 2u);
    EXPECT_FALSE(std::get<2>(summer.first)) << "nothing previewed before the first paint";
    EXPECT_EQ(std::get<3>(summer.first), "");
    EXPECT_TRUE(std::get<2>(summer.second));
    EXPECT_EQ(std::get<3>(summer.second), PictureFolder() + "sun.bmp");
    const auto bad = open("Bad", "Bad");
    // The bad picture is the last row and would be previewed first, but its load-error box appears
    // only after painting.
    EXPECT_TRUE(std::get<1>(bad.first).empty()) << "no box before the first paint";
    EXPECT_EQ(std::get<1>(bad.second), (std::vector<std::string>{"Image loading error, remove this item from list?"}));
    EXPECT_FALSE(std::get<2>(bad.second));
    EXPECT_EQ(std::get<1>(open("", "Broken").second).size(), 1u);
    for (const std::string shown : {"Summer", "Broken", "Bad"}) {
        const auto atOnce = open("", shown);
        // Every read-ahead variant must give the same before-paint and after-paint state as
        // reading at once: the same scheme read ahead, read ahead from before the page, and a read
        // ahead of Winter, which is dropped.
        EXPECT_EQ(open(shown, shown), atOnce) << shown;
        EXPECT_EQ(open(shown, shown, true), atOnce) << shown << ", started before";
        EXPECT_EQ(open("Winter", shown), atOnce) << shown;
        EXPECT_EQ(open("Winter", shown, true), atOnce) << shown << ", Winter started before";
    }
}

// The first preview of a picture of every format, decoded on a thread of its
// own from the scheme read ahead, as the window opens.
TEST_F(ImagesPageTest, TheFirstPreviewShowsAPictureOfEveryFormat)
{
    using namespace picturefixtures;
    // Stretch fills the whole desktop, so a quarter and three quarters of the way down sample the
    // red top half and the blue bottom half of each picture.
    models.ImageOptions.WallpaperStyle.value = CWallpaperStyleEx::STRETCH;
    models.ImageOptions.SchemeName = "Formats";
    // Compares the three colour bytes within the format's tolerance and ignores the top byte.
    const auto near = [](TColor32 shown, TColor32 expected, int tolerance) {
        for (const int shift : {0, 8, 16})
            if (std::abs(int((shown >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > tolerance) return false;
        return true;
    };
    for (const FormatFile& format : RedOverBlueInEveryFormat()) {
        SCOPED_TRACE(format.name);
        const std::string path = PictureFolder() + format.name;
        // The window lists no .dib files.
        if (!TImagesPage::IsSupportedImageFile(path)) continue;
        WriteFile(path, format.bytes);
        WriteScheme("Formats", {path});
        page.reset();
        models.ImageSet.Clear();
        page = std::make_unique<TImagesPage>(models, frame, nullptr, env.get());
        // Reads ahead from a CImageSchemeRead created before the first preview, as the window does
        // when it opens.
        page->StartReadingScheme("Formats", std::make_unique<CImageSchemeRead>(SchemeFile("Formats")));
        page->ImageOptionsToControls();
        ShowAndPaint();
        // The previews read plain bitmap files only: the compressed container
        // is refused as an unreadable picture.
        if (format.name == "compressed.bmp") {
            EXPECT_FALSE(PreviewShown());
            continue;
        }
        EXPECT_TRUE(PreviewShown());
        // The file must be previewed from the read-ahead path, and its colours must land where the
        // stretched picture puts them.
        EXPECT_EQ(page->Preview().LoadedFile(), path);
        const TBitmap32& desktop = page->Preview().Desktop();
        ASSERT_FALSE(desktop.Empty());
        const int x = desktop.Width() / 2;
        EXPECT_TRUE(near(desktop.Pixel(x, desktop.Height() / 4), kRed, format.tolerance))
            << std::hex << desktop.Pixel(x, desktop.Height() / 4);
        EXPECT_TRUE(near(desktop.Pixel(x, desktop.Height() * 3 / 4), kBlue, format.tolerance))
            << std::hex << desktop.Pixel(x, desktop.Height() * 3 / 4);
    }
}

// The picture the list will preview first is decoded while the page is built,
// whether the scheme names it in full or relative to the program folder, and
// serves the preview only when it was read from the file the list shows: a
// relative name found in the current folder names another file.
TEST_F(ImagesPageTest, TheFirstPreviewDecodedAheadServesOnlyTheFileTheListShows)
{
    const TColor32 blue = Color32(0, 0, 200), red = Color32(200, 0, 0);
    // The same relative name resolves to a blue picture under the program folder and to a red one
    // under the other folder. The colour at the centre shows which file was drawn.
    Picture("sea.bmp", 40, 30, blue);
    test_support::TempFolder elsewhere;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(elsewhere.File("pictures"))));
    TBitmap32 redPicture;
    redPicture.SetSize(40, 30);
    redPicture.Clear(red);
    std::string reason;
    ASSERT_TRUE(SaveBitmapToBmpFile(redPicture, elsewhere.File("pictures") + "/sea.bmp", reason)) << reason;
    const std::string started = QDir::currentPath().toStdString();
    struct Case {
        const char* name;
        std::string entry;
        std::string currentFolder;
        std::string listed;
        bool takenOver;
        TColor32 shown;
    };
    // Each case gives the scheme entry, the current folder to use, the expected listed file,
    // whether the trace should report the ahead-decoded picture as taken over, and the colour
    // expected at the centre.
    const std::vector<Case> cases = {
        {"full name", PictureFolder() + "sea.bmp", started, PictureFolder() + "sea.bmp", true, blue},
        {"relative to the program folder", "pictures/sea.bmp", started, PictureFolder() + "sea.bmp", true, blue},
        {"found in the current folder", "pictures/sea.bmp", elsewhere.Path(), elsewhere.File("pictures") + "/sea.bmp",
         false, red},
    };
    models.ImageOptions.WallpaperStyle.value = CWallpaperStyleEx::STRETCH;
    models.ImageOptions.SchemeName = "Sea";
    // Tracing is switched on for the loop so the page's stderr tells whether the decoded-ahead
    // picture was used. stderr is captured around the build and first paint of each page.
    const test_support::ScopedEnv trace("DALTO_TRACE", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteScheme("Sea", {c.entry});
        // Set before the page is built, so both the read ahead and the list resolve the relative
        // name against this folder.
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(c.currentFolder)));
        page.reset();
        models.ImageSet.Clear();
        testing::internal::CaptureStderr();
        page = std::make_unique<TImagesPage>(models, frame, nullptr, env.get());
        page->StartReadingScheme("Sea", std::make_unique<CImageSchemeRead>(SchemeFile("Sea")));
        page->ImageOptionsToControls();
        ShowAndPaint();
        const std::string errors = testing::internal::GetCapturedStderr();
        // Restored before the expectations, so a failing ASSERT below leaves later cases in the
        // usual folder.
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(started)));

        EXPECT_EQ(Listed(), Files{c.listed});
        ASSERT_TRUE(PreviewShown());
        EXPECT_EQ(errors.find("First preview decoded ahead taken over") != std::string::npos, c.takenOver) << errors;
        const TBitmap32& desktop = page->Preview().Desktop();
        ASSERT_FALSE(desktop.Empty());
        // Only the colour bytes are compared, because the top byte of the pixel is not part of the
        // expected colour.
        EXPECT_EQ(desktop.Pixel(desktop.Width() / 2, desktop.Height() / 2) & 0xFFFFFF, c.shown & 0xFFFFFF);
    }
}

TEST_F(ImagesPageTest, SchemeNamesDifferingInCaseAreDifferentSchemes)
{
    // Listed, it would be opened as "Upper.ims", which does not exist.
    CImageSet upper;
    // A scheme file whose extension is upper-case: the test expects the combo not to list it.
    ASSERT_TRUE(upper.SaveToXMLFile(env->GetImageSchemePath() + "Upper.IMS"));
    OpenWithSchemes("Summer");
    EXPECT_EQ(SchemeCombo().findText("Upper"), -1);
    dialogs.names = {std::string("summer")};
    // "summer" differs from "Summer" only in case. It must make a new empty scheme with no
    // overwrite question and leave the existing Summer untouched.
    page->ImgSchemeNewBtnClick();

    EXPECT_TRUE(dialogs.boxes.empty()) << "no overwrite question for another file";
    EXPECT_EQ(SchemeCombo().currentText(), "summer");
    EXPECT_EQ(ReadScheme("Summer").size(), 2u);
    EXPECT_TRUE(ReadScheme("summer").empty());
}

// A name starting with a dot names a scheme like any other: listed, chosen,
// loaded and saved. A file that is the bare extension names none.
TEST_F(ImagesPageTest, SchemeNamesStartingWithADotAreSchemesLikeAnyOther)
{
    WriteScheme(".hidden", {Picture("shell.bmp")});
    // An empty name writes a file that is nothing but ".ims", and the test expects no combo entry
    // for it.
    WriteScheme("", {Picture("sand.bmp")});
    OpenWithSchemes(".hidden");
    EXPECT_EQ(SchemeEntries(), (std::vector<std::string>{".hidden", "Summer", "Winter"}));
    EXPECT_EQ(SchemeCombo().currentText(), ".hidden");
    EXPECT_EQ(Listed(), (Files{PictureFolder() + "shell.bmp"}));

    dialogs.names = {std::string(".dot")};
    // A new scheme whose name starts with a dot sorts first and opens empty.
    page->ImgSchemeNewBtnClick();
    EXPECT_EQ(SchemeEntries(), (std::vector<std::string>{".dot", ".hidden", "Summer", "Winter"}));
    EXPECT_EQ(SchemeCombo().currentText(), ".dot");
    EXPECT_EQ(List().topLevelItemCount(), 0);

    page->AddImageFiles({Picture("sea.bmp")});
    // The options must name ".dot", not "(NoName)". The final expectation checks that no
    // "(NoName)" scheme file was written.
    page->ControlsToImageOptions();
    EXPECT_EQ(models.ImageOptions.SchemeName, ".dot");
    ChooseScheme("Summer");
    EXPECT_EQ(ReadScheme(".dot"), (Files{PictureFolder() + "sea.bmp"}));
    ChooseScheme(".dot");
    EXPECT_EQ(Listed(), (Files{PictureFolder() + "sea.bmp"}));
    EXPECT_FALSE(SchemeExists("(NoName)"));
}

// ---------------------------------------------------------------------------
// The picture list

TEST_F(ImagesPageTest, SupportedPictureFilesGoByTheirExtension)
{
    // Extensions are matched without regard to case, and only the last path component counts.
    // ".dib" and ".png" are refused, and a name that is only ".jpg" is accepted.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"a.bmp", true},  {"a.JPG", true},  {"a.jpeg", true},       {"a.Gif", true},   {"a.wmf", true},
        {"a.emf", true},  {"a.pcx", true},  {"a.dib", false},       {"a.png", false},  {"a", false},
        {"a.bmp.txt", false}, {"dir.jpg/a", false}, {".jpg", true},
    };
    for (const auto& [name, supported] : cases) EXPECT_EQ(TImagesPage::IsSupportedImageFile(name), supported) << name;
}

TEST_F(ImagesPageTest, AddTakesSupportedPicturesOnceAndStartsInTheDefaultFolder)
{
    OpenWithSchemes("Summer");
    // The default folder edit decides where the first open dialog starts.
    Child<QLineEdit>("ImgOptDefaultImageFolderEdit").setText(QString::fromStdString(PictureFolder()));
    const std::string shell = Picture("shell.bmp");
    const std::string wave = Picture("wave.bmp");
    const std::string summer = Picture("\xC3\x89t\xC3\xA9.bmp");  // "Été.bmp"
    WriteBytes(PictureFolder() + "notes.txt", "text");
    // Duplicates by letter case (also beyond ASCII) and by "." and ".." parts.
    dialogs.chosenFiles = {shell, PictureFolder() + "notes.txt", PictureFolder() + "BEACH.BMP",
                           PictureFolder() + "old.dib", shell, wave, PictureFolder() + "../pictures/./SHELL.bmp",
                           summer, PictureFolder() + "\xC3\xA9T\xC3\x89.bmp"};

    page->ImgAddBtnClick();

    EXPECT_EQ(dialogs.openFolders, (Files{PictureFolder()}));
    EXPECT_EQ(Listed(), (Files{PictureFolder() + "beach.bmp", PictureFolder() + "sun.bmp", shell, wave, summer}));
    EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>{"Find duplicate images, they are not added."}));
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Information);
    // The last picture added is selected and previewed.
    EXPECT_EQ(SelectedRow(), 4);
    EXPECT_EQ(page->Preview().LoadedFile(), summer);

    // The next dialog starts where the last choice came from.
    const std::string otherFolder = program.File("more") + "/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(otherFolder)));
    // x.bmp is never created; only the folder it names matters for the next dialog.
    dialogs.chosenFiles = {otherFolder + "x.bmp"};
    page->ImgAddBtnClick();
    dialogs.chosenFiles = {};
    page->ImgAddBtnClick();
    // Recorded starts: the default folder, then again the pictures folder the first batch came
    // from, then the folder of x.bmp. The empty choice still opens a dialog, so it is recorded
    // too.
    EXPECT_EQ(dialogs.openFolders, (Files{PictureFolder(), PictureFolder(), otherFolder}));
}

TEST_F(ImagesPageTest, DroppedFilesAddOnlyLocalPictures)
{
    OpenWithSchemes("Summer");
    const std::string shell = Picture("shell.bmp");
    // Among the dropped URLs only the local supported picture is added. The text file, the ".dib"
    // and the remote URL are skipped with no box.
    page->WMDropFiles({QUrl::fromLocalFile(QString::fromStdString(shell)),
                       QUrl::fromLocalFile(QString::fromStdString(PictureFolder() + "notes.txt")),
                       QUrl::fromLocalFile(QString::fromStdString(PictureFolder() + "old.dib")),
                       QUrl("http://example.com/remote.jpg")});

    EXPECT_EQ(Listed(), (Files{PictureFolder() + "beach.bmp", PictureFolder() + "sun.bmp", shell}));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ImagesPageTest, RemoveAsksOnceAndSelectsTheItemThatTookThePlace)
{
    WriteScheme("Four", {Picture("a.bmp"), Picture("b.bmp"), Picture("c.bmp"), Picture("d.bmp")});
    models.ImageOptions.SchemeName = "Four";
    Open();

    // Row 1 (b) is chosen. Cancel leaves all four rows but still uses up the one-time question.
    ClickRow(1);
    dialogs.answers = {EMsgResult::Cancel};
    page->ImgRemoveBtnClick();
    EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>{kRemoveQuestion}));
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Warning);
    EXPECT_EQ(dialogs.boxes[0].buttons, EMsgButtons::YesCancel);
    EXPECT_EQ(List().topLevelItemCount(), 4);

    // The second removal asks nothing. It removes b, selects the row that took its place (c) and
    // previews it.
    page->ImgRemoveBtnClick();
    EXPECT_EQ(dialogs.boxes.size(), 1u) << "a cancelled question still counts as shown";
    EXPECT_EQ(Listed(), (Files{PictureFolder() + "a.bmp", PictureFolder() + "c.bmp", PictureFolder() + "d.bmp"}));
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(page->Preview().LoadedFile(), PictureFolder() + "c.bmp");

    ClickRow(2);
    // Removing the last row selects the new last one.
    page->ImgRemoveBtnClick();
    EXPECT_EQ(SelectedRow(), 1) << "removing the last row selects the new last one";

    page->ImgRemoveBtnClick();
    page->ImgRemoveBtnClick();
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_FALSE(PreviewShown());

    // With an empty list, Remove, Up and Down each send the same reminder to the frame instead of
    // acting.
    page->ImgRemoveBtnClick();
    page->ImgUpBtnClick();
    page->ImgDownBtnClick();
    EXPECT_EQ(frame.reminders, (std::vector<std::string>(3, "Hint:\nPlease select an image in the list!")));
}

TEST_F(ImagesPageTest, RemoveAllAsksAndEmptiesTheList)
{
    OpenWithSchemes("Summer");
    // Cancel keeps both rows. Yes empties the list and hides the preview. A third call on the
    // empty list adds no box.
    dialogs.answers = {EMsgResult::Cancel};
    page->ImgRemoveAllBtnClick();
    EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>{"Are you sure to remove all images from the list?"}));
    EXPECT_EQ(List().topLevelItemCount(), 2);

    dialogs.answers = {EMsgResult::Yes};
    page->ImgRemoveAllBtnClick();
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_FALSE(PreviewShown());

    page->ImgRemoveAllBtnClick();
    EXPECT_EQ(dialogs.boxes.size(), 2u) << "an empty list asks nothing";
}

TEST_F(ImagesPageTest, TheSetTakesTheOrderTheListShowsAfterMovesAndSorts)
{
    WriteScheme("Three", {Picture("b.bmp"), Picture("c.bmp"), Picture("a.bmp")});
    models.ImageOptions.SchemeName = "Three";
    Open();

    ClickRow(0);
    // Moving row 0 down gives c, b, a, and the selection follows the moved row.
    page->ImgDownBtnClick();
    EXPECT_EQ(SelectedRow(), 1);
    page->ListViewToImageSet();
    EXPECT_EQ(FilesOf(models.ImageSet),
              (Files{PictureFolder() + "c.bmp", PictureFolder() + "b.bmp", PictureFolder() + "a.bmp"}));

    // A header click sorts by column 0, and the set follows the sorted order.
    emit List().header()->sectionClicked(0);
    page->ListViewToImageSet();
    EXPECT_EQ(FilesOf(models.ImageSet),
              (Files{PictureFolder() + "a.bmp", PictureFolder() + "b.bmp", PictureFolder() + "c.bmp"}));
}

TEST_F(ImagesPageTest, AListWithPicturesAlwaysKeepsASelection)
{
    OpenWithSchemes("Summer");
    ClickRow(0);
    // Clearing the selection must leave row 0 selected.
    List().clearSelection();
    EXPECT_EQ(SelectedRow(), 0);
}

// ---------------------------------------------------------------------------
// Image options

TEST_F(ImagesPageTest, OptionsGoThroughTheControlsOfBothTabs)
{
    // An empty Winter scheme and an empty Frost pane file exist, so both names can be chosen in
    // the combos.
    WriteScheme("Winter", {});
    WriteBytes(program.File("glasspanes/Frost.jpg"), "");
    struct Case {
        const char* name;
        std::function<void(CImageOptions&)> stored;
        std::function<void(CImageOptions&)> expected;
    };
    // For cases whose stored options must come back unchanged.
    const auto same = [](CImageOptions&) {};
    // The cases and their expected results: thickness is clamped to 0..255; SAMEASIMAGE comes back
    // as STARTUP; a YEAR period unit becomes DAY and a DAY specified-day unit becomes WEEK; 5000
    // becomes 999 and day 31 of a month becomes 30; unknown scheme and pane names become Winter
    // and "(None)".
    const std::vector<Case> cases = {
        {"every field",
         [](CImageOptions& o) {
             o.SchemeName = "Winter";
             o.WallpaperStyle.value = CWallpaperStyleEx::BESTFIT;
             o.BkgColor = RGBToColor(0x12, 0x34, 0x56);
             o.ChangeOrder.value = CChangeOrder::RANDOM;
             o.DefaultImageFolder = "/srv/pictures/";
             o.EnableGrayScale = true;
             o.GlassPaneName = "Frost";
             o.Alpha = 200;
             o.ChangeFrequency.Type = CChangeFrequency::PERIODICAL;
             o.ChangeFrequency.TimePeriod.Amount = 12;
             o.ChangeFrequency.TimePeriod.Unit.value = CTimeUnit::MONTH;
             o.ChangeFrequency.SpecifiedDay.Unit.value = CTimeUnit::MONTH;
             o.ChangeFrequency.SpecifiedDay.DayCount = 25;
         },
         same},
        {"specified day of the week",
         [](CImageOptions& o) {
             o.WallpaperStyle.value = CWallpaperStyleEx::TILE;
             o.ChangeFrequency.Type = CChangeFrequency::SPECIFIEDDAY;
             o.ChangeFrequency.SpecifiedDay.Unit.value = CTimeUnit::WEEK;
             o.ChangeFrequency.SpecifiedDay.DayCount = 6;
         },
         same},
        {"thickness above the bar", [](CImageOptions& o) { o.Alpha = 300; }, [](CImageOptions& o) { o.Alpha = 255; }},
        {"thickness below the bar", [](CImageOptions& o) { o.Alpha = -5; }, [](CImageOptions& o) { o.Alpha = 0; }},
        {"same as image",
         [](CImageOptions& o) { o.ChangeFrequency.Type = CChangeFrequency::SAMEASIMAGE; },
         [](CImageOptions& o) { o.ChangeFrequency.Type = CChangeFrequency::STARTUP; }},
        {"a unit the page cannot show",
         [](CImageOptions& o) {
             o.ChangeFrequency.TimePeriod.Unit.value = CTimeUnit::YEAR;
             o.ChangeFrequency.SpecifiedDay.Unit.value = CTimeUnit::DAY;
         },
         [](CImageOptions& o) {
             o.ChangeFrequency.TimePeriod.Unit.value = CTimeUnit::DAY;
             o.ChangeFrequency.SpecifiedDay.Unit.value = CTimeUnit::WEEK;
         }},
        {"numbers out of range",
         [](CImageOptions& o) {
             o.ChangeFrequency.TimePeriod.Amount = 5000;
             o.ChangeFrequency.SpecifiedDay.Unit.value = CTimeUnit::MONTH;
             o.ChangeFrequency.SpecifiedDay.DayCount = 31;
         },
         [](CImageOptions& o) {
             o.ChangeFrequency.TimePeriod.Amount = 999;
             o.ChangeFrequency.SpecifiedDay.DayCount = 30;
         }},
        {"names not in the folders",
         [](CImageOptions& o) {
             o.SchemeName = "Gone";
             o.GlassPaneName = "Gone";
         },
         [](CImageOptions& o) {
             o.SchemeName = "Winter";
             o.GlassPaneName = "(None)";
         }},
    };
    // Each case starts from default options naming Winter and no pane, applies its change, and
    // builds the expected options from a copy.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageOptions stored;
        stored.SchemeName = "Winter";
        stored.GlassPaneName = "(None)";
        c.stored(stored);
        CImageOptions expected;
        expected.Assign(stored);
        c.expected(expected);

        models.ImageOptions.Assign(stored);
        Open();
        // The models are reset to defaults before reading back, so every field in the result must
        // come from the controls.
        models.ImageOptions.Assign(CImageOptions());
        page->ControlsToImageOptions();
        // Compared as serialised XML, so every field counts, including those no case changed.
        EXPECT_EQ(models.ImageOptions.SaveToXMLString(), expected.SaveToXMLString());
    }
}

TEST_F(ImagesPageTest, ResetPutsTheDefaultsIntoBothTabsAfterConfirmation)
{
    // A Default scheme and the "Rnd - Navy" pane are written, so the default options name a scheme
    // and a pane that can be shown.
    WriteScheme("Default", {Picture("home.bmp")});
    WriteScheme("Winter", {Picture("snow.bmp")});
    QImage pane(16, 16, QImage::Format_RGB32);
    pane.fill(Qt::darkBlue);
    ASSERT_TRUE(pane.save(QString::fromStdString(program.File("glasspanes/Rnd - Navy.jpg"))));
    models.ImageOptions.SchemeName = "Winter";
    models.ImageOptions.WallpaperStyle.value = CWallpaperStyleEx::TILE;
    models.ImageOptions.Alpha = 10;
    models.ImageOptions.GlassPaneName = "(None)";
    models.ImageOptions.ChangeFrequency.Type = CChangeFrequency::PERIODICAL;
    Open();

    // Cancel: one Confirmation with Yes and Cancel, one default beep, and nothing changed.
    dialogs.answers = {EMsgResult::Cancel};
    page->OptionsTab().ImgOptResetToDefaultBtnClick();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Are you sure to reset all image options to default?");
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Confirmation);
    EXPECT_EQ(dialogs.boxes[0].buttons, EMsgButtons::YesCancel);
    EXPECT_EQ(dialogs.beeps, (std::vector<EBeep>{EBeep::Default}));
    EXPECT_EQ(SchemeCombo().currentText(), "Winter");
    EXPECT_EQ(models.ImageOptions.Alpha, 10);

    dialogs.answers = {EMsgResult::Yes};
    // Yes: the models equal the default options, and the controls of both tabs are expected to
    // show them. That means the Default scheme and its picture, Auto style, the Navy pane with its
    // bitmap, thickness 80, Startup, and a disabled period edit.
    page->OptionsTab().ImgOptResetToDefaultBtnClick();
    EXPECT_EQ(models.ImageOptions.SaveToXMLString(), models.DefImageOptions.SaveToXMLString());
    EXPECT_EQ(SchemeCombo().currentText(), "Default");
    EXPECT_EQ(Listed(), (Files{PictureFolder() + "home.bmp"}));
    EXPECT_TRUE(Child<QRadioButton>("ImgWSAutoRB").isChecked());
    EXPECT_EQ(Child<QComboBox>("ImgOptGlassPaneCB").currentText(), "Rnd - Navy");
    EXPECT_FALSE(page->OptionsTab().GlassPaneBmp().isNull());
    EXPECT_EQ(Child<QLabel>("ImgOptAlphaPositionLabel").text(), "80");
    EXPECT_TRUE(Child<QRadioButton>("ImgOptStartupRB").isChecked());
    EXPECT_FALSE(Child<QLineEdit>("ImgOptPeriodicalUnitCountEdit").isEnabled());

    // Reading the controls back gives the defaults again.
    page->ControlsToImageOptions();
    EXPECT_EQ(models.ImageOptions.SaveToXMLString(), models.DefImageOptions.SaveToXMLString());
}

TEST_F(ImagesPageTest, NumberInputsAreBroughtIntoRangeAndNonNumbersRestoreTheStoredValue)
{
    // Stored values 14 and 25 are what a non-number restores.
    models.ImageOptions.ChangeFrequency.Type = CChangeFrequency::SPECIFIEDDAY;
    models.ImageOptions.ChangeFrequency.TimePeriod.Amount = 14;
    models.ImageOptions.ChangeFrequency.SpecifiedDay.Unit.value = CTimeUnit::MONTH;
    models.ImageOptions.ChangeFrequency.SpecifiedDay.DayCount = 25;
    Open();
    TImageOptionsTab& tab = page->OptionsTab();
    QLineEdit& amount = Child<QLineEdit>("ImgOptPeriodicalUnitCountEdit");
    QLineEdit& day = Child<QLineEdit>("ImgOptSpecifiedDaySpecifiedDayEdit");
    QComboBox& dayUnit = Child<QComboBox>("ImgOptSpecifiedDayDateUnitCB");

    // Typed text and what the edit must show after leaving it. 0 and -3 become 1, "$1F" is read as
    // hexadecimal 31, and non-numbers restore 14. Only the two non-numbers raise the error box.
    const std::vector<std::pair<std::string, std::string>> amounts = {
        {"0", "1"}, {"-3", "1"}, {"7", "7"}, {"$1F", "31"}, {"abc", "14"}, {"", "14"}};
    for (const auto& [typed, shown] : amounts) {
        amount.setText(QString::fromStdString(typed));
        tab.ImgOptPeriodicalUnitCountEditExit();
        EXPECT_EQ(amount.text().toStdString(), shown) << typed;
    }
    EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>(2, "Invalid input, please try again.")));
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Error);

    // Switching the day unit to Week clamps 25 to 7. Switching back to Month keeps 7.
    dayUnit.setCurrentText("Week");
    tab.ImgOptSpecifiedDayDateUnitCBChange();
    EXPECT_EQ(day.text(), "7");
    dayUnit.setCurrentText("Month");
    tab.ImgOptSpecifiedDayDateUnitCBChange();
    EXPECT_EQ(day.text(), "7");
    // 45 clamps to 30, and "x" restores the stored 25.
    day.setText("45");
    tab.ImgOptSpecifiedDaySpecifiedDayEditExit();
    EXPECT_EQ(day.text(), "30");
    day.setText("x");
    tab.ImgOptSpecifiedDaySpecifiedDayEditExit();
    EXPECT_EQ(day.text(), "25");

    // The last values shown, 14 and 25, are what is read back.
    page->ControlsToImageOptions();
    EXPECT_EQ(models.ImageOptions.ChangeFrequency.TimePeriod.Amount, 14);
    EXPECT_EQ(models.ImageOptions.ChangeFrequency.SpecifiedDay.DayCount, 25);
}

// Each number is one edit with arrows beside it, and each frequency row one line.
TEST_F(ImagesPageTest, FrequencyRowsShowEachNumberOnceOnOneLine)
{
    Open();
    // Shows the second tab at a fixed size so the frequency rows are laid out.
    Child<QTabWidget>("ImagesPageControl").setCurrentIndex(1);
    page->resize(660, 470);
    page->show();
    QApplication::processEvents();
    const std::vector<std::vector<const char*>> rows = {
        {"ImgOptPeriodicalRB", "ImgOptPeriodicalUnitCountEdit", "ImgOptPeriodicalUnitCountUD",
         "ImgOptPeriodicalDateUnitCB", "Label5"},
        {"ImgOptSpecifiedDayRB", "ImgOptSpecifiedDayDateUnitCB", "Label6", "ImgOptSpecifiedDaySpecifiedDayEdit",
         "ImgOptSpecifiedDaySpecifiedDayUD", "Label7"},
    };
    for (const auto& row : rows) {
        const QWidget& first = Child<QWidget>(row[0]);
        // Each control's box must contain the vertical centre of the row's first control.
        const int line = first.mapTo(page.get(), first.rect().center()).y();
        for (const char* name : row) {
            const QWidget& control = Child<QWidget>(name);
            const QRect box(control.mapTo(page.get(), QPoint(0, 0)), control.size());
            EXPECT_TRUE(box.top() <= line && line <= box.bottom()) << name;
        }
    }
    for (const char* name : {"ImgOptPeriodicalUnitCountUD", "ImgOptSpecifiedDaySpecifiedDayUD"}) {
        const auto& upDown = Child<QSpinBox>(name);
        const auto* number = upDown.findChild<QLineEdit*>();
        ASSERT_NE(number, nullptr);
        // The spin box's own number field must be narrower than one digit, so only its arrows show
        // beside the separate edit.
        EXPECT_LT(number->width(), number->fontMetrics().horizontalAdvance("0")) << name << ": the arrows alone";
    }
}

TEST_F(ImagesPageTest, GlassPaneStepsRoundAndThicknessShowsThePreviewTab)
{
    // Two black 8 x 8 panes. Grey.JPG is expected not to be listed because of its upper-case
    // extension, leaving three entries with "(None)".
    for (const char* name : {"Amber", "Navy"}) {
        QImage pane(8, 8, QImage::Format_RGB32);
        pane.fill(Qt::black);
        ASSERT_TRUE(pane.save(QString::fromStdString(program.File(std::string("glasspanes/") + name + ".jpg"))));
    }
    // Not a ".jpg" file to the pane loader: not listed.
    WriteBytes(program.File("glasspanes/Grey.JPG"), "");
    models.ImageOptions.GlassPaneName = "Navy";
    Open();
    TImageOptionsTab& tab = page->OptionsTab();
    QComboBox& panes = Child<QComboBox>("ImgOptGlassPaneCB");
    QTabWidget& paneTabs = Child<QTabWidget>("ImgOptGlassPanePageControl");
    ASSERT_EQ(panes.count(), 3);

    // A black pane at full thickness covers the sample; without a pane the sample shows plain.
    Child<QSlider>("ImgOptAlphaTB").setValue(255);
    EXPECT_EQ(paneTabs.currentWidget()->objectName(), "ImgOptGlassPanePreviewTabSheet");
    const QRgb covered = Child<QLabel>("ImgOptGlassPanePreviewImage").pixmap().toImage().pixel(100, 20);
    EXPECT_LE(qRed(covered) + qGreen(covered) + qBlue(covered), 6);

    // Next from the last pane, Navy, wraps round to "(None)", which has no bitmap and draws the
    // plain sample.
    tab.ImgOptGlassPaneNextBtnClick();
    EXPECT_EQ(panes.currentText(), "(None)");
    EXPECT_TRUE(tab.GlassPaneBmp().isNull());
    EXPECT_TRUE(Child<QLabel>("ImgOptGlassPaneImage").pixmap().isNull());
    EXPECT_EQ(Child<QLabel>("ImgOptGlassPanePreviewImage").pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              tab.GlassPaneSampleBmp().convertToFormat(QImage::Format_RGB32));

    // Previous from "(None)" wraps to Navy. Two more steps back pass Amber and return to "(None)".
    tab.ImgOptGlassPanePreviousBtnClick();
    EXPECT_EQ(panes.currentText(), "Navy");
    tab.ImgOptGlassPanePreviousBtnClick();
    tab.ImgOptGlassPanePreviousBtnClick();
    EXPECT_EQ(panes.currentText(), "(None)");

    paneTabs.setCurrentIndex(0);
    // Moving the slider while the first pane tab is shown switches to the preview tab and updates
    // the label.
    Child<QSlider>("ImgOptAlphaTB").setValue(40);
    EXPECT_EQ(paneTabs.currentIndex(), 1);
    EXPECT_EQ(Child<QLabel>("ImgOptAlphaPositionLabel").text(), "40");
}

TEST_F(ImagesPageTest, GrayScaleAndFolderChoiceGoToTheOptions)
{
    Open();
    TImageOptionsTab& tab = page->OptionsTab();
    Child<QCheckBox>("ImgOptGrayScaleCB").setChecked(true);
    const QImage grey = Child<QLabel>("ImgOptImageEffectsPreviewImage").pixmap().toImage();
    // With grey scale on, a sample pixel has equal red, green and blue.
    EXPECT_EQ(qRed(grey.pixel(10, 10)), qGreen(grey.pixel(10, 10)));
    EXPECT_EQ(qGreen(grey.pixel(10, 10)), qBlue(grey.pixel(10, 10)));

    Child<QLineEdit>("ImgOptDefaultImageFolderEdit").setText(QString::fromStdString(PictureFolder()));
    // The first browse offers the existing pictures folder and takes /srv/photos. The second finds
    // that folder absent on disk, so it offers the current folder and is cancelled, keeping
    // /srv/photos.
    dialogs.chosenFolder = "/srv/photos";
    tab.ImgOptBrowseDefaultImageFolderBtnClick();
    dialogs.chosenFolder.reset();
    tab.ImgOptBrowseDefaultImageFolderBtnClick();
    // A folder that is gone opens the dialog in the current folder; a cancel keeps the choice.
    EXPECT_EQ(dialogs.offeredFolders, (Files{PictureFolder(), QDir::currentPath().toStdString()}));

    page->ControlsToImageOptions();
    EXPECT_TRUE(models.ImageOptions.EnableGrayScale);
    // The stored folder gains a trailing slash.
    EXPECT_EQ(models.ImageOptions.DefaultImageFolder, "/srv/photos/");
}

// ---------------------------------------------------------------------------
// The wallpaper preview

TEST(WallpaperPreviewTest, ThePictureLiesWhereTheStyleAndTheAreaRatioPutIt)
{
    const TColor32 red = Color32(255, 0, 0);
    const TColor background = RGBToColor(0, 0, 255);
    struct Case {
        const char* name;
        int style;
        int width, height;
        // Where the picture covers the 800 x 600 desktop; the rest shows the background.
        int left, top, right, bottom;
    };
    // Worked for the 800 x 600 desktop: a centred 200 x 100 picture starts at (800-200)/2 = 300
    // and (600-100)/2 = 250. A 400 x 100 best fit doubles to 800 x 200 from y = 200. For Auto, 800
    // x 360 covers 60 % of the area and stretches, 400 x 420 covers exactly 35 % and is centred,
    // and 400 x 421 covers just over 35 % and is fitted.
    const std::vector<Case> cases = {
        {"centre", CWallpaperStyleEx::CENTER, 200, 100, 300, 250, 500, 350},
        {"centre, wider than the desktop", CWallpaperStyleEx::CENTER, 901, 100, 0, 250, 800, 350},
        {"stretch", CWallpaperStyleEx::STRETCH, 10, 10, 0, 0, 800, 600},
        {"best fit", CWallpaperStyleEx::BESTFIT, 400, 100, 0, 200, 800, 400},
        {"auto, 60 % stretches", CWallpaperStyleEx::AUTO, 800, 360, 0, 0, 800, 600},
        {"auto, 35 % is centred", CWallpaperStyleEx::AUTO, 400, 420, 200, 90, 600, 510},
        {"auto, over 35 % fits", CWallpaperStyleEx::AUTO, 400, 421, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap32 picture;
        ASSERT_TRUE(picture.SetSize(c.width, c.height));
        picture.Clear(red);
        TBitmap32 canvas;
        ASSERT_TRUE(ComposeWallpaperPreview(picture, background, c.style, QSize(800, 600), canvas));
        ASSERT_EQ(canvas.Width(), 800);
        ASSERT_EQ(canvas.Height(), 600);
        // A right edge of 0 marks the fitted case. There the 421-high picture is scaled to the
        // full height and comes out narrower than 800, centred.
        if (c.right == 0) {
            // Fitted to the height: full height, narrower than the desktop, centred.
            EXPECT_EQ(canvas.Pixel(400, 0), red);
            EXPECT_EQ(canvas.Pixel(400, 599), red);
            EXPECT_EQ(canvas.Pixel(0, 300), Color32(background));
            continue;
        }
        // The four corner pixels of the covered rectangle must be red.
        for (int y : {c.top, c.bottom - 1}) {
            for (int x : {c.left, c.right - 1}) EXPECT_EQ(canvas.Pixel(x, y), red) << x << "," << y;
        }
        const TColor32 around = Color32(background);
        // A neighbour outside each edge must be background, except where the picture reaches the
        // canvas edge.
        EXPECT_TRUE(c.left == 0 || canvas.Pixel(c.left - 1, c.top) == around);
        EXPECT_TRUE(c.top == 0 || canvas.Pixel(c.left, c.top - 1) == around);
        EXPECT_TRUE(c.right == 800 || canvas.Pixel(c.right, c.top) == around);
        EXPECT_TRUE(c.bottom == 600 || canvas.Pixel(c.left, c.bottom) == around);
    }
}

TEST(WallpaperPreviewTest, TilesRepeatFromTheTopLeftCorner)
{
    TBitmap32 picture;
    ASSERT_TRUE(picture.SetSize(300, 200));
    picture.Clear(Color32(0, 255, 0));
    // A red marker in the top-left pixel. Tiles of 300 x 200 put it at every multiple of those
    // sizes.
    picture.SetPixel(0, 0, Color32(255, 0, 0));
    TBitmap32 canvas;
    ASSERT_TRUE(ComposeWallpaperPreview(picture, clBlack, CWallpaperStyleEx::TILE, QSize(800, 600), canvas));
    for (int x : {0, 300, 600}) {
        for (int y : {0, 200, 400}) EXPECT_EQ(canvas.Pixel(x, y), Color32(255, 0, 0)) << x << "," << y;
    }
    // 799 - 600 and 599 - 400 are both 199, inside the third tile but not its corner, hence green.
    EXPECT_EQ(canvas.Pixel(799, 599), Color32(0, 255, 0));
}

// Shown at 100 x 75 for an 800 x 600 desktop, the canvas is 200 x 150 and a
// JPEG is decoded no larger than it shows, yet placed by its own size.
TEST(WallpaperPreviewTest, AJpegIsDecodedAsLargeAsItIsShownAndPlacedByItsOwnSize)
{
    const TColor32 red = Color32(255, 0, 0);
    const TColor32 blue = Color32(0, 0, 255);
    struct Case {
        const char* name;
        int width, height, style;
        QSize decoded;
        std::vector<QPoint> red, blue;
    };
    // Centred 400 x 300 on 800 x 600 covers 200..600 by 150..450, which is 50..150 by 37.5..112.5
    // on the 200 x 150 canvas. Fitted 1600 x 600 becomes 800 x 300, and on the canvas 200 x 75
    // from y = 37.5. The red points lie inside and the blue ones just outside.
    const std::vector<Case> cases = {
        // Placed by its decoded size it would cover only (88, 66)-(113, 85).
        {"centred", 400, 300, CWallpaperStyleEx::CENTER, QSize(100, 75), {{52, 40}, {147, 110}}, {{47, 40}, {52, 35}, {152, 110}}},
        {"fitted", 1600, 600, CWallpaperStyleEx::BESTFIT, QSize(200, 75), {{0, 40}, {199, 110}}, {{100, 35}, {100, 115}}},
    };
    test_support::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture(c.width, c.height, QImage::Format_RGB32);
        picture.fill(QColor(255, 0, 0));
        const std::string file = folder.File(std::string(c.name) + ".jpg");
        ASSERT_TRUE(picture.save(QString::fromStdString(file), "JPG", 100));
        CWallpaperPreview preview([] { return QSize(800, 600); });
        preview.SetShownSize(QSize(100, 75));
        ASSERT_TRUE(preview.LoadPicture(file));
        EXPECT_EQ(preview.PictureSize(), QSize(c.width, c.height));
        // The decoded size is a quarter of 400 x 300, or the fitted 200 x 75, never the full
        // picture.
        EXPECT_EQ(preview.DecodedSize(), c.decoded);
        ASSERT_TRUE(preview.Draw(RGBToColor(0, 0, 255), c.style));
        ASSERT_EQ(preview.Desktop().Width(), 200);
        ASSERT_EQ(preview.Desktop().Height(), 150);
        // JPEG colours may drift by a few levels, so red is checked within 8 per channel. The
        // background blue is exact.
        auto near = [](TColor32 got, TColor32 want) {
            for (int shift : {16, 8, 0})
                if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 8) return false;
            return true;
        };
        for (const QPoint& p : c.red) EXPECT_TRUE(near(preview.Desktop().Pixel(p.x(), p.y()), red)) << p.x() << "," << p.y();
        for (const QPoint& p : c.blue) EXPECT_EQ(preview.Desktop().Pixel(p.x(), p.y()), blue) << p.x() << "," << p.y();
    }
}

// A picture decoded ahead serves only the file and sizes it was decoded for.
TEST(WallpaperPreviewTest, AnOfferedPictureServesOnlyItsFileAtItsSizes)
{
    test_support::TempFolder folder;
    const std::string file = folder.File("offered.jpg");
    const std::string other = folder.File("other.jpg");
    const auto save = [](const std::string& path, int width, int height) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(QColor(255, 0, 0));
        return picture.save(QString::fromStdString(path), "JPG", 90);
    };
    ASSERT_TRUE(save(file, 400, 300));
    ASSERT_TRUE(save(other, 400, 300));
    const QSize desktop(800, 600);
    // Decoded for this file, for an 800 x 600 desktop and a 100 x 75 shown size, while the file
    // holds a 400 x 300 picture.
    const CPreviewPicture offered = CWallpaperPreview::DecodePicture(file, desktop, QSize(100, 75));
    ASSERT_TRUE(offered.Loaded);
    // Rewriting the file at 800 x 600 reveals whether LoadPicture used the offer or read the disk.
    ASSERT_TRUE(save(file, 800, 600)); // what is read now differs from the offer
    struct Case {
        const char* name;
        std::string loaded;
        QSize shown, decoded;
    };
    const std::vector<Case> cases = {
        {"taken", file, QSize(100, 75), QSize(100, 75)},
        {"another file", other, QSize(100, 75), QSize(100, 75)},
        {"another shown size", file, QSize(200, 150), QSize(200, 150)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWallpaperPreview preview([&] { return desktop; });
        preview.SetShownSize(c.shown);
        preview.Offer(offered);
        ASSERT_TRUE(preview.LoadPicture(c.loaded));
        EXPECT_EQ(preview.DecodedSize(), c.decoded);
        // Only "taken" keeps the offer's 400 x 300. The same file at another shown size is read
        // again, now 800 x 600, and the other file is read at its own 400 x 300.
        EXPECT_EQ(preview.PictureSize(), c.name == std::string("taken") ? QSize(400, 300)
                                         : c.loaded == file           ? QSize(800, 600)
                                                                      : QSize(400, 300));
    }
}

TEST(WallpaperPreviewTest, AnEmptyPictureOrCanvasNeverLoops)
{
    TBitmap32 empty;
    TBitmap32 canvas;
    // An empty picture tiled on a 20 x 10 canvas still fills it with the background and returns
    // true. A 0 x 0 canvas returns false and leaves the canvas empty.
    EXPECT_TRUE(ComposeWallpaperPreview(empty, clRed, CWallpaperStyleEx::TILE, QSize(20, 10), canvas));
    EXPECT_EQ(canvas.Pixel(19, 9), Color32(clRed));
    EXPECT_FALSE(ComposeWallpaperPreview(empty, clRed, CWallpaperStyleEx::TILE, QSize(0, 0), canvas));
    EXPECT_TRUE(canvas.Empty());
}

TEST_F(ImagesPageTest, ThePreviewRedrawsOnlyForANewColourOrStyleAndReloadsOnlyForANewFile)
{
    OpenWithSchemes("Summer");
    const std::string sun = PictureFolder() + "sun.bmp";
    ASSERT_EQ(page->Preview().LoadedFile(), sun);
    // Sun is the last row and already previewed. Its file is then made unreadable, so any reload
    // would raise a box.
    const TColor start = ControlColor(Child<CColorPanel>("ImgBkgColorPanel"));
    // The file is now unreadable: redrawing must not read it again.
    WriteBytes(sun, "not a bitmap");

    Child<QRadioButton>("ImgWSTileRB").setChecked(true);
    // The tile style change redraws from the picture already held.
    EXPECT_TRUE(page->Preview().IsDrawn(sun, start, CWallpaperStyleEx::TILE));
    dialogs.chosenColor = RGBToColor(1, 2, 3);
    // Under Tile the background colour is covered, so a colour change alone is expected to leave
    // the drawn state on the old colour.
    page->ImgBkgColorPanelClick();
    EXPECT_TRUE(page->Preview().IsDrawn(sun, start, CWallpaperStyleEx::TILE)) << "Tile hides the colour";

    // Centre uncovers the background. The redraw uses the new colour, seen at the corner outside
    // the 40 x 30 picture, and reads nothing, so no box appears.
    Child<QRadioButton>("ImgWSCenterRB").setChecked(true);
    EXPECT_TRUE(page->Preview().IsDrawn(sun, RGBToColor(1, 2, 3), CWallpaperStyleEx::CENTER));
    EXPECT_EQ(page->Preview().Desktop().Pixel(0, 0), Color32(RGBToColor(1, 2, 3)));
    EXPECT_TRUE(PreviewShown());
    EXPECT_TRUE(dialogs.boxes.empty());
}

using ScaledImagesPageTest = test_support::TScaledQtApplicationTest<QApplication, ImagesPageTest>;

// On a scaled screen the preview is drawn for the desktop's own pixels and has
// a pixel for each screen pixel.
TEST_F(ScaledImagesPageTest, ThePreviewIsSharpOnTheDesktopsPixels)
{
    OpenWithSchemes("Summer");
    ASSERT_EQ(page->Preview().LoadedFile(), PictureFolder() + "sun.bmp");
    QScreen* screen = QGuiApplication::primaryScreen();
    // The expectations assume a scale factor of two: the desktop size is twice the screen's size
    // in device-independent units, and the pixmap has two pixels per label unit.
    EXPECT_EQ(page->Preview().DesktopSize(), screen->size() * 2);
    const QPixmap shown = PreviewImage().pixmap();
    EXPECT_EQ(shown.devicePixelRatio(), 2.0);
    EXPECT_EQ(shown.size(), PreviewImage().size() * 2);
}

TEST_F(ImagesPageTest, PicturesThatAreGoneOrUnreadableOfferTheirRemoval)
{
    OpenWithSchemes("Summer");
    const std::string beach = PictureFolder() + "beach.bmp";
    // The picture is deleted from disk after the page listed it.
    ASSERT_EQ(std::remove(beach.c_str()), 0);

    // No keeps the row but hides the preview, and Apply then runs no command.
    dialogs.answers = {EMsgResult::No};
    ClickRow(0);
    EXPECT_EQ(dialogs.BoxTexts(), (std::vector<std::string>{"Image not exist or invalid file name.\nRemove from list?"}));
    EXPECT_EQ(dialogs.boxes[0].type, EMsgType::Confirmation);
    EXPECT_EQ(dialogs.boxes[0].buttons, EMsgButtons::YesNo);
    EXPECT_FALSE(PreviewShown());
    EXPECT_EQ(List().topLevelItemCount(), 2);

    page->ImgApplyWallpaperBtnClick();
    EXPECT_TRUE(frame.commands.empty()) << "Apply needs a visible preview";

    const std::string bad = Picture("bad.bmp");
    // Begins like a bitmap but cannot be decoded. It takes the load-error path rather than the
    // missing-file one.
    WriteBytes(bad, "BM garbage");
    page->AddImageFiles({bad});
    // Row 1 (sun) is selected first so that choosing row 2 is a real change of selection.
    ClickRow(1);
    dialogs.boxes.clear();
    // Yes to the load error, then Yes to the one-time remove question. The removal is queued,
    // hence the wait until two rows remain. The deleted beach stays because it was answered No.
    dialogs.answers = {EMsgResult::Yes, EMsgResult::Yes};
    ClickRow(2);
    WaitUntil([&] { return List().topLevelItemCount() == 2; });
    EXPECT_EQ(dialogs.BoxTexts(),
              (std::vector<std::string>{"Image loading error, remove this item from list?", kRemoveQuestion}));
    EXPECT_EQ(Listed(), (Files{beach, PictureFolder() + "sun.bmp"}));
}

// Unreadable or missing pictures in a row: each Yes removes one, and the
// picture selected then asks in its turn, until a readable one shows or the
// list is empty. A removal waits until the selection that asked for it is
// complete: run under AddressSanitizer, a row used after its removal fails.
TEST_F(ImagesPageTest, UnreadablePicturesInARowAreRemovedOneAfterAnother)
{
    // Each Yes removes the current bad row. The row selected next then asks in turn, while the
    // remove question is asked only for the first removal.
    const std::string load = "Image loading error, remove this item from list?";
    const std::string gone = "Image not exist or invalid file name.\nRemove from list?";
    struct Case {
        const char* name;
        Files rows; // "bad" pictures are unreadable, "gone" ones missing
        int from;   // the row selected first (a bad one answered No)
        int to;     // the row chosen then
        bool byKey; // reached with the Down key rather than a click
        Files left;
        std::string shown; // empty: no preview
        Files boxes;
    };
    // Worked for "two in a row": after the click on bad1 come the load box, the remove question
    // and removal. bad2 is then selected and asks its load box, and after it is removed good.bmp
    // is previewed. The boxes total three.
    const std::vector<Case> cases = {
        {"two in a row", {"bad1.jpg", "bad2.jpg", "good.bmp"}, 2, 0, false, {"good.bmp"}, "good.bmp",
         {load, kRemoveQuestion, load}},
        {"three in a row", {"bad1.jpg", "bad2.bmp", "bad3.gif", "good.bmp"}, 3, 0, false, {"good.bmp"}, "good.bmp",
         {load, kRemoveQuestion, load, load}},
        {"at the end", {"good.bmp", "bad1.jpg", "bad2.jpg"}, 0, 2, false, {"good.bmp"}, "good.bmp",
         {load, kRemoveQuestion, load}},
        {"all of them", {"bad1.jpg", "bad2.jpg"}, 1, 0, false, {}, "", {load, kRemoveQuestion, load}},
        {"missing, then unreadable", {"gone.bmp", "bad.jpg", "good.bmp"}, 2, 0, false, {"good.bmp"}, "good.bmp",
         {gone, kRemoveQuestion, load}},
        {"by the arrow key", {"good.bmp", "bad1.jpg", "bad2.jpg", "good2.bmp"}, 0, 1, true,
         {"good.bmp", "good2.bmp"}, "good2.bmp", {load, kRemoveQuestion, load}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.reset();
        Open();
        Files paths;
        for (const std::string& row : c.rows) {
            // Good rows are real bitmaps, bad rows hold text under a picture name, and gone rows
            // are never created.
            paths.push_back(row.rfind("good", 0) == 0 ? Picture(row) : PictureFolder() + row);
            if (row.rfind("bad", 0) == 0) WriteBytes(paths.back(), "not a picture");
        }
        // Answers any box the add itself raises with No, keeping every row.
        dialogs.answers = {EMsgResult::No, EMsgResult::No};
        page->AddImageFiles(paths);
        ClickRow(c.from);
        dialogs.boxes.clear();
        // One Yes per expected box, so every question in the chain is answered Yes.
        dialogs.answers.assign(c.boxes.size(), EMsgResult::Yes);
        if (c.byKey) {
            // A Down key sent to the list moves the selection from the good first row to the bad
            // second row.
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(&List(), &down);
        } else {
            ClickRow(c.to);
        }
        // Removals are queued, so the wait lasts until the expected count remains.
        WaitUntil([&] { return static_cast<size_t>(List().topLevelItemCount()) == c.left.size(); });

        Files left;
        for (const std::string& row : c.left) left.push_back(PictureFolder() + row);
        EXPECT_EQ(Listed(), left);
        EXPECT_EQ(dialogs.BoxTexts(), c.boxes);
        EXPECT_EQ(PreviewShown(), !c.shown.empty());
        if (!c.shown.empty()) {
            EXPECT_EQ(page->Preview().LoadedFile(), PictureFolder() + c.shown);
            // When a readable picture ends the chain, it is the last row and is selected.
            EXPECT_EQ(SelectedRow(), List().topLevelItemCount() - 1);
        }
    }
}

TEST_F(ImagesPageTest, ApplyRunsSetWallpaperWithTheCheckedStyleAndClearRunsClearWallpaper)
{
    OpenWithSchemes("Summer");
    const std::string sun = PictureFolder() + "sun.bmp";
    // 0x12, 0xAB, 0x0F is expected in the command as "12AB0F": upper-case hex in red, green, blue
    // order.
    SetControlColor(Child<CColorPanel>("ImgBkgColorPanel"), RGBToColor(0x12, 0xAB, 0x0F));
    const std::vector<std::pair<const char*, const char*>> styles = {
        {"ImgWSCenterRB", "Center"}, {"ImgWSTileRB", "Tile"},   {"ImgWSStretchRB", "Stretch"},
        {"ImgWSBestFitRB", "Bestfit"}, {"ImgWSAutoRB", "Auto"},
    };
    // Each style button gives one SetWallpaper command for the selected picture (sun, the last
    // row), with the style word and the colour, and never minimizes everything.
    for (const auto& [button, word] : styles) {
        Child<QRadioButton>(button).setChecked(true);
        frame.commands.clear();
        page->ImgApplyWallpaperBtnClick();
        ASSERT_EQ(frame.commands.size(), 1u) << word;
        EXPECT_EQ(frame.commands[0].name, "SetWallpaper");
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"IMAGE", sun}, {"STYLE", word}, {"BKGCOLOR", "12AB0F"}};
        EXPECT_EQ(frame.commands[0].parameters, expected);
        EXPECT_FALSE(frame.commands[0].minimizeAll);
    }

    frame.commands.clear();
    // Enter released on the list applies just as the button does.
    page->ImgListViewKeyUp(Qt::Key_Return);
    EXPECT_EQ(frame.commands.size(), 1u) << "Enter on the list applies";

    frame.commands.clear();
    // Clear runs ClearWallpaper with no parameters.
    page->ImgClearWallpaperBtnClick();
    ASSERT_EQ(frame.commands.size(), 1u);
    EXPECT_EQ(frame.commands[0].name, "ClearWallpaper");
    EXPECT_TRUE(frame.commands[0].parameters.empty());
    EXPECT_FALSE(frame.commands[0].minimizeAll);

    dialogs.answers = {EMsgResult::Yes};
    // After emptying the list, Apply has nothing to apply and runs no command.
    page->ImgRemoveAllBtnClick();
    frame.commands.clear();
    page->ImgApplyWallpaperBtnClick();
    EXPECT_TRUE(frame.commands.empty()) << "nothing to apply in an empty list";
}

} // namespace
