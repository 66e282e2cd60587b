/*
 * Drives the settings window, TMainForm, on a desktop with a real window manager, and checks what
 * it loads, saves, asks and shows. The FrameTest fixture points the XDG folders into a temporary
 * folder and guards the program folders. It sets a recording desktop icon backend and records
 * message boxes through CRecordingDialogs. Each test makes a window with Open and clicks its
 * controls by object name, then reads back the files, registry values and recorded boxes. SetUp
 * resets the window's static first-run flags and saves the current folder, which opening the
 * window changes; TearDown destroys the window, clears the icon backend finder and restores the
 * folder.
 */
#include "config/MainForm.h"

#include "config/ColorPanel.h"
#include "config/OptionsPage.h"
#include "engine/ChangeLock.h"
#include "engine/DesktopCtrl.h"
#include "engine/ShellLink.h"
#include "model/PrjEnv.h"
#include "platform/ExePath.h"
#include "platform/Registry.h"

#include "../support/FileLock.h"
#include "../support/FileSizeLimit.h"
#include "../support/ProgramFolderGuards.h"
#include "../support/Controls.h"
#include "../support/QtApplication.h"
#include "../support/RecordingDialogs.h"
#include "../support/RecordingIconBackend.h"
#include "../support/TestFolders.h"
#include "RecordingFrame.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "../support/WindowManagerTest.h"
#include "../support/X11Probe.h"

namespace {

using platform::EMsgResult;
using test_support::CRecordingDialogs;
using test_support::ScopedEnv;
using test_support::TempFolder;

// Key under the current user where the busy Save & Preview test seeds LastChgImgIndex and later
// reads it back, expecting it unchanged.
const char kStateKey[] = "Software\\Morvale\\Dalto\\CommandLauncher";

bool Exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

void WriteText(const std::string& path, const std::string& text)
{
    // The parent folders are made first, so a file can be placed in an autostart or scheme folder
    // that does not exist yet; a stream that fails to open writes nothing and reports nothing.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    std::ofstream(path) << text;
}

// The settings window runs on a desktop with a window manager: activation and
// focus come and go as they do for a person.
// Boxes as real modal windows, which the window manager activates; each is
// answered as soon as it is active, as a person pressing OK. Past kShownAtMost
// boxes they are only recorded, so a window that loops on its boxes still lets
// the test end.
class CModalBoxes : public config_test::CPageDialogs {
public:
    platform::EMsgResult MessageBox(platform::EMsgType type, const std::string& caption, const std::string& text,
                                    platform::EMsgButtons buttons) override
    {
        // The answer comes from the base class, so a test still chooses Yes or No; the real box
        // only mirrors the message, and its own OK result is dropped.
        const platform::EMsgResult answer = CPageDialogs::MessageBox(type, caption, text, buttons);
        // The size is read after the base call. With kShownAtMost at 4, any box that leaves more
        // than 4 entries in boxes is returned at once without a window.
        if (boxes.size() > kShownAtMost) return answer;
        QMessageBox box(QMessageBox::Information, QString::fromStdString(caption), QString::fromStdString(text),
                        QMessageBox::Ok);
        QElapsedTimer shown;
        shown.start();
        // Polled every 20 ms, the box is closed once the window manager has made it active, as a
        // person pressing OK would. After 3000 ms it is closed anyway, so a box that is never
        // activated cannot hang the test.
        QTimer answerWhenActive;
        QObject::connect(&answerWhenActive, &QTimer::timeout, &box, [&] {
            if (box.isActiveWindow() || shown.elapsed() > 3000) box.done(QMessageBox::Ok);
        });
        answerWhenActive.start(20);
        // open counts boxes currently inside exec; the hint-box test waits for it to reach zero
        // before it judges the window settled.
        ++open;
        // exec runs a nested event loop, so the settings window keeps receiving events, such as
        // being activated again, while the box is up.
        box.exec();
        --open;
        return answer;
    }

    static constexpr size_t kShownAtMost = 4;
    int open = 0;
};

// Fixture whose members redirect the configuration folders and record dialogs and icon calls for
// each test; the window itself is made by Open and destroyed in TearDown.
class FrameTest : public test_support::TWindowManagerTest<> {
protected:
    void SetUp() override
    {
        TWindowManagerTest::SetUp();
        // When the window manager base skipped the test or failed, the rest is left out;
        // m_savedFolder then stays empty, so TearDown changes no folder.
        if (IsSkipped() || HasFatalFailure()) return;
        // Opening the window changes the current folder to the install path, so the folder is
        // saved here for TearDown. A path longer than the buffer leaves it empty, and nothing is
        // restored.
        if (!::getcwd(m_savedFolder, sizeof m_savedFolder)) m_savedFolder[0] = '\0';
        // Both flags are static in TMainForm and would carry from one test to the next. Clearing
        // them starts every test as a first run with no reminders counted.
        TMainForm::ActivateHintShown = false;
        TMainForm::SelectReminderCount = 0;
        UseDesktop(true);
        // The program folders are made before any window opens, while programFiles guards them.
        for (const std::string& folder : test_support::CProgramFilesGuard::Folders())
            QDir().mkpath(QString::fromStdString(folder));
    }

    void TearDown() override
    {
        // The window goes first, before the icon backend finder is cleared and the desktop control
        // instance released, so neither is torn down under a live window.
        window.reset();
        platform::SetDesktopIconBackendFinder(nullptr);
        CDesktopCtrl::ReleaseInstance();
        // Only a folder saved in SetUp is restored, and a failed chdir fails the test.
        if (*m_savedFolder) {
            EXPECT_EQ(::chdir(m_savedFolder), 0);
        }
    }

    // With a desktop the icon options can be applied; without one they show as N/A.
    void UseDesktop(bool present)
    {
        // The current instance is released first, so the next one is built after the new finder is
        // in place.
        CDesktopCtrl::ReleaseInstance();
        platform::SetDesktopIconBackendFinder([this, present] {
            std::unique_ptr<platform::IDesktopIconBackend> backend;
            // Without a desktop the finder returns an empty pointer; with one it returns a
            // recording backend that appends each call to iconCalls.
            if (present) backend.reset(new test_support::CRecordingIconBackend(iconCalls));
            return backend;
        });
    }

    TMainForm& Open()
    {
        // Replacing the pointer destroys any earlier window. Boxes and beeps are cleared after the
        // new window is built, so whatever its constructor showed is not counted.
        window = std::make_unique<TMainForm>();
        dialogs.boxes.clear();
        dialogs.beeps.clear();
        return *window;
    }

    // Looks up a child of the window by type and object name.
    template <class T> T* Find(const char* name) const { return test_support::FindControl<T>(*window, name); }

    // The six option files named by the project environment; the scheme files are not among them.
    static std::vector<std::string> OptionFiles()
    {
        const CPrjEnv& env = *CPrjEnv::GetInstance();
        return {env.GetImgOptsFileName(), env.GetPvbOptsFileName(),     env.GetCldOptsFileName(),
                env.GetEmlAcntsFileName(), env.GetEmlChkOptsFileName(), env.GetDaltoOptsFileName()};
    }
    // Removing them makes the window start from its defaults, and lets a test tell which files a
    // save wrote.
    static void RemoveOptionFiles()
    {
        for (const std::string& file : OptionFiles()) QFile::remove(QString::fromStdString(file));
    }

    // Lies under the XDG_CONFIG_HOME set below, so the user's autostart folder is inside the
    // temporary folder.
    std::string UserFolder() const { return folder.File("home-config/autostart/"); }
    // With the Startup entry in place, opening asks no question: one box less.
    void PlaceStartupEntry() const
    {
        WriteText(UserFolder() + "Morvale Wallpaper Changer.desktop",
                  "[Desktop Entry]\nType=Application\nName=marker\nExec=marker\n");
    }
    // The common autostart folder, under XDG_CONFIG_DIRS and likewise inside the temporary folder.
    std::string CommonFolder() const { return folder.File("etc-xdg/autostart/"); }
    // Holds the process id, so test processes running at the same time write different scheme
    // files in the shared program folder.
    std::string SchemeName() const { return "frame-test-" + std::to_string(::getpid()); }

    // Members are built in order, so the temporary folder exists before the environment variables
    // point into it; they are undone in reverse when the fixture ends.
    TempFolder folder;
    ScopedEnv configHome{"XDG_CONFIG_HOME", folder.File("home-config")};
    ScopedEnv configDirs{"XDG_CONFIG_DIRS", folder.File("etc-xdg")};
    ScopedEnv dataHome{"XDG_DATA_HOME", folder.File("data")};
    ScopedEnv noWayland{"WAYLAND_DISPLAY", nullptr};
    test_support::CProgramFilesGuard programFiles;
    CRecordingDialogs dialogs;
    std::vector<std::string> iconCalls;
    std::unique_ptr<TMainForm> window;

private:
    // Filled by getcwd in SetUp; an empty string means there is nothing to restore.
    char m_savedFolder[4096] = {};
};

TEST_F(FrameTest, SaveAllWritesBackWhatLoadAllRead)
{
    const CPrjEnv& env = *CPrjEnv::GetInstance();
    const std::string picture = folder.File("pictures/sea.bmp");
    QDir().mkpath(QString::fromStdString(folder.File("pictures")));
    // A real 8x6 bitmap, so the image record refers to a picture that exists.
    ASSERT_TRUE(QImage(8, 6, QImage::Format_RGB32).save(QString::fromStdString(picture), "BMP"));

    // Each value below is moved off its default, so a value the window failed to carry through
    // shows as a difference.
    CSettingsModels files;
    files.ImageOptions.SchemeName = SchemeName();
    files.ImageOptions.EnableGrayScale = !files.ImageOptions.EnableGrayScale;
    files.ImageOptions.BkgColor = RGBToColor(12, 34, 56);
    // The program folder of the tests holds no glass panes.
    files.ImageOptions.GlassPaneName = "(None)";
    files.ImageSet.Add(CImageRec(picture));
    files.ProverbOptions.SchemeName = SchemeName();
    files.ProverbOptions.ShowOrigin = !files.ProverbOptions.ShowOrigin;
    files.ProverbSet.Add(CProverbRec("Still waters run deep", "Proverb"));
    files.ProverbSet.Add(CProverbRec("Haste makes waste", ""));
    files.CalendarOptions.ShowWeekNumber = !files.CalendarOptions.ShowWeekNumber;
    files.CalendarOptions.TextColor = RGBToColor(200, 10, 10);
    files.EmailAcntSet.Add(CEmailAcntRec("Home", "pop.home.example", "ann", "secret", 110, true));
    files.EmailAcntSet.Add(CEmailAcntRec("Work", "pop.work.example", "bob", "", 995, false));
    files.EmailChkOptions.TimeOut = 45;
    files.EmailChkOptions.EnablePopupMessageDialog = !files.EmailChkOptions.EnablePopupMessageDialog;
    files.ProgramOptions.ShowFlyHint = false;
    files.ProgramOptions.EnableEmailChecker = false;
    files.ProgramOptions.HideDesktopIcons = true;
    files.ProgramOptions.ScrWaitTime.Amount = 20;
    files.ProgramOptions.ScrWaitTime.Unit.value = CTimeUnit::MINUTE;
    files.ProgramOptions.ScrTransitionEffectSwitches = "010101010101010";

    // A scheme file's path is the scheme folder, then the scheme name, then the extension; the
    // options above name this scheme.
    const std::string imageScheme = env.GetImageSchemePath() + SchemeName() + env.GetImageSchemeExt();
    const std::string proverbScheme = env.GetProverbSchemePath() + SchemeName() + env.GetProverbSchemeExt();
    struct Stored {
        IXMLSerializable* model;
        std::string file;
    };
    // The order here matches rereadModels below, which is compared with it index by index.
    const std::vector<Stored> stored = {
        {&files.ImageOptions, env.GetImgOptsFileName()},       {&files.ImageSet, imageScheme},
        {&files.ProverbOptions, env.GetPvbOptsFileName()},     {&files.ProverbSet, proverbScheme},
        {&files.CalendarOptions, env.GetCldOptsFileName()},    {&files.EmailAcntSet, env.GetEmlAcntsFileName()},
        {&files.EmailChkOptions, env.GetEmlChkOptsFileName()}, {&files.ProgramOptions, env.GetDaltoOptsFileName()},
    };
    // Each model is written to the file the window will load when it opens.
    for (const Stored& s : stored) ASSERT_TRUE(s.model->SaveToXMLFile(s.file)) << s.file;

    TMainForm& form = Open();
    EXPECT_EQ(Find<QTreeWidget>("ImgListView")->topLevelItemCount(), 1);
    EXPECT_EQ(Find<QTreeWidget>("PvbListView")->topLevelItemCount(), 2);
    EXPECT_EQ(Find<QTreeWidget>("EMCListView")->topLevelItemCount(), 2);
    EXPECT_FALSE(Find<QCheckBox>("OptMiscShowFlyHintCB")->isChecked());
    EXPECT_TRUE(form.ControlsReady());

    // The files are removed after the window has loaded them, so every file found after
    // SaveAllOptions was written by it.
    for (const Stored& s : stored) ASSERT_TRUE(QFile::remove(QString::fromStdString(s.file))) << s.file;
    form.SaveAllOptions();

    CSettingsModels reread;
    const std::vector<IXMLSerializable*> rereadModels = {
        &reread.ImageOptions,    &reread.ImageSet,     &reread.ProverbOptions,  &reread.ProverbSet,
        &reread.CalendarOptions, &reread.EmailAcntSet, &reread.EmailChkOptions, &reread.ProgramOptions};
    // Each file is loaded into a fresh model, and both models are compared as XML text, which
    // covers every field at once.
    for (size_t i = 0; i < stored.size(); ++i) {
        ASSERT_TRUE(rereadModels[i]->LoadFromXMLFile(stored[i].file)) << stored[i].file;
        EXPECT_EQ(rereadModels[i]->SaveToXMLString(), stored[i].model->SaveToXMLString()) << stored[i].file;
    }
}

TEST_F(FrameTest, SaveAllKeepsASchemeFileThatDidNotLoad)
{
    const CPrjEnv& env = *CPrjEnv::GetInstance();
    CImageOptions imageOptions;
    imageOptions.SchemeName = SchemeName();
    imageOptions.GlassPaneName = "(None)";
    ASSERT_TRUE(imageOptions.SaveToXMLFile(env.GetImgOptsFileName()));
    CProverbOptions proverbOptions;
    proverbOptions.SchemeName = SchemeName();
    ASSERT_TRUE(proverbOptions.SaveToXMLFile(env.GetPvbOptsFileName()));
    // Cut off inside an element, so loading either scheme fails.
    const std::string damaged = "<ImageSet Version=\"1\"><ImageRec FileName=\"/a.jpg\"";
    const std::string imageScheme = env.GetImageSchemePath() + SchemeName() + env.GetImageSchemeExt();
    const std::string proverbScheme = env.GetProverbSchemePath() + SchemeName() + env.GetProverbSchemeExt();
    WriteText(imageScheme, damaged);
    WriteText(proverbScheme, damaged);

    // Both schemes failed to load. The save must leave their files as they were rather than
    // replace them with the empty lists the window shows.
    Open().SaveAllOptions();

    for (const std::string& file : {imageScheme, proverbScheme}) {
        QFile stored(QString::fromStdString(file));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << file;
        EXPECT_EQ(stored.readAll().toStdString(), damaged) << file;
    }
}

// An image scheme as installed names its pictures relative to the program
// folder; a save of the window with the scheme left as it was keeps its file
// as it is.
TEST_F(FrameTest, SaveAllLeavesAnImageSchemeTheUserDidNotChangeAsItIs)
{
    const CPrjEnv& env = *CPrjEnv::GetInstance();
    // A path relative to the install folder, as an installed scheme has it; the picture is made
    // there, so the window finds it and lists one item.
    const std::string relativePicture = "config/" + SchemeName() + ".bmp";
    ASSERT_TRUE(QImage(8, 6, QImage::Format_RGB32)
                    .save(QString::fromStdString(env.GetInstallPath() + relativePicture), "BMP"));
    CImageOptions options;
    options.SchemeName = SchemeName();
    options.GlassPaneName = "(None)";
    ASSERT_TRUE(options.SaveToXMLFile(env.GetImgOptsFileName()));
    const std::string imageScheme = env.GetImageSchemePath() + SchemeName() + env.GetImageSchemeExt();
    const std::string installed =
        "<ImageSet Version=\"1\">\n    <ImageRec ImageFileName=\"" + relativePicture + "\" />\n</ImageSet>\n";
    WriteText(imageScheme, installed);

    TMainForm& form = Open();
    ASSERT_EQ(Find<QTreeWidget>("ImgListView")->topLevelItemCount(), 1);
    // No failure is expected, and the scheme file must then match the installed text byte for
    // byte, relative path and layout included.
    EXPECT_TRUE(form.SaveAllOptions().empty());
    QFile stored(QString::fromStdString(imageScheme));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll().toStdString(), installed);
}

TEST_F(FrameTest, CancelWritesNothingAndSaveAndExitWritesEveryOptionFile)
{
    // With no option files present, any file found after a click was written by that click.
    RemoveOptionFiles();
    Open().show();
    // Cancel hides the window and writes nothing.
    Find<QAbstractButton>("CancelBtn")->click();
    EXPECT_FALSE(window->isVisible());
    for (const std::string& file : OptionFiles()) EXPECT_FALSE(Exists(file)) << file;

    // A fresh window: Save & Exit writes all six files and shows no box.
    Open().show();
    Find<QAbstractButton>("SaveAndExitBtn")->click();
    EXPECT_FALSE(window->isVisible());
    for (const std::string& file : OptionFiles()) EXPECT_TRUE(Exists(file)) << file;
    EXPECT_TRUE(dialogs.boxes.empty());
}

// The program folder's "config" made a plain file for the life of the object:
// no file can be made in it.
class CConfigAsPlainFile {
public:
    // Moves the real config folder aside under a name holding the process id, then writes a plain
    // file at its name, so any path through config fails with "Not a directory".
    CConfigAsPlainFile()
        : m_folder(WithoutSlash(CPrjEnv::GetInstance()->GetConfigPath())),
          m_away(m_folder + ".away-" + std::to_string(::getpid()))
    {
        // The destructor moves the folder back only when this rename worked.
        m_moved = QDir().rename(QString::fromStdString(m_folder), QString::fromStdString(m_away));
        WriteText(m_folder, "not a folder");
    }
    ~CConfigAsPlainFile()
    {
        // The plain file goes first, so the folder can take its name again.
        QFile::remove(QString::fromStdString(m_folder));
        if (m_moved) QDir().rename(QString::fromStdString(m_away), QString::fromStdString(m_folder));
    }
    CConfigAsPlainFile(const CConfigAsPlainFile&) = delete;
    CConfigAsPlainFile& operator=(const CConfigAsPlainFile&) = delete;

private:
    // Drops the last character, so it expects GetConfigPath to end in a separator.
    static std::string WithoutSlash(const std::string& folder) { return folder.substr(0, folder.size() - 1); }
    std::string m_folder;
    std::string m_away;
    bool m_moved = false;
};

// A save that cannot write a file names each such file with the reason in one
// error box, writes the others, and keeps the window open with its edits, for
// the same button to save them once the files can be written.
TEST_F(FrameTest, ASaveThatCannotWriteNamesEachFileAndKeepsTheWindowOpen)
{
    struct Case {
        const char* name;
        const char* button;
        // A shared_ptr<void> keeps the deleter of the type it was made with, so releasing it runs
        // the guard's destructor and saving works again.
        std::function<std::shared_ptr<void>()> breakSaving;
        const char* reason;
        bool proverbSchemeWritten;
    };
    // In the config cases the proverb scheme is expected to be written, so its file lies outside
    // config. The one-byte size limit keeps any file from growing, the scheme included.
    const std::vector<Case> cases = {
        {"config is a plain file", "SaveAndExitBtn", [] { return std::make_shared<CConfigAsPlainFile>(); },
         "Not a directory", true},
        {"config is a plain file, preview", "SaveAndPreviewBtn",
         [] { return std::make_shared<CConfigAsPlainFile>(); }, "Not a directory", true},
        {"no file may grow", "SaveAndExitBtn", [] { return std::make_shared<test_support::CFileSizeLimit>(1); },
         "File too large", false},
    };
    // The startup entry and the hint flag keep the startup question and the first-run hint away,
    // so the save error is the only box left.
    PlaceStartupEntry();
    TMainForm::ActivateHintShown = true;
    const CPrjEnv& env = *CPrjEnv::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveOptionFiles();
        Open().show();
        QCheckBox& flyHint = *Find<QCheckBox>("OptMiscShowFlyHintCB");
        // The flipped check box shows whether the edit survives the failed save and reaches the
        // file on the second one.
        const bool edited = !flyHint.isChecked();
        flyHint.setChecked(edited);
        const QString shownScheme = Find<QComboBox>("PvbSchemeCB")->currentText();
        // The expected proverb scheme file; an empty scheme box is expected to give the name
        // "(NoName)".
        const std::string proverbScheme = env.GetProverbSchemePath()
                                          + (shownScheme.isEmpty() ? "(NoName)" : shownScheme.toStdString())
                                          + env.GetProverbSchemeExt();
        // Removed first, so Exists afterwards tells whether this save wrote it.
        QFile::remove(QString::fromStdString(proverbScheme));
        {
            // The guard lives only for the click; leaving the block restores saving before the
            // checks run.
            const std::shared_ptr<void> broken = c.breakSaving();
            Find<QAbstractButton>(c.button)->click();
        }
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(flyHint.isChecked(), edited);
        ASSERT_EQ(dialogs.boxes.size(), 1u) << testing::PrintToString(dialogs.texts);
        EXPECT_EQ(dialogs.boxes[0].type, platform::EMsgType::Error);
        const std::string& text = dialogs.boxes[0].text;
        // rfind from position 0 tests that the text starts with the heading.
        EXPECT_EQ(text.rfind("These files could not be saved:\n", 0), 0u) << text;
        for (const std::string& file : OptionFiles())
            EXPECT_NE(text.find("\n" + file + ": " + c.reason + "\n"), std::string::npos) << file << "\n" << text;
        EXPECT_EQ(Exists(proverbScheme), c.proverbSchemeWritten) << "the others are written";
        for (const std::string& file : OptionFiles()) EXPECT_FALSE(Exists(file)) << file;

        // With saving restored, the same window saves the edits it kept and closes without a
        // second box.
        Find<QAbstractButton>("SaveAndExitBtn")->click();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(dialogs.boxes.size(), 1u);
        CDaltoOptions saved;
        ASSERT_TRUE(saved.LoadFromXMLFile(env.GetDaltoOptsFileName()));
        EXPECT_EQ(saved.ShowFlyHint, edited);
    }
}

// Save & Preview while a scheduled change holds the change lock: the window is
// still served while the change waits, which then says the change is busy;
// the schedule stays as it was.
TEST_F(FrameTest, SaveAndPreviewWhileAnotherRunChangesSaysBusyWithoutFreezing)
{
    PlaceStartupEntry();
    {
        // Seeded with 3, so the test can show afterwards that the skipped change left the index
        // alone.
        platform::CRegistry registry;
        ASSERT_TRUE(registry.OpenKey(platform::RootKey::HKEY_CURRENT_USER, kStateKey, true));
        registry.WriteInteger("LastChgImgIndex", 3);
    }
    // No first-run hint box.
    TMainForm::ActivateHintShown = true;
    Open().show();
    Find<QCheckBox>("OptMinimizeAllWhenPreviewCB")->setChecked(false);
    // The change waits at most 500 ms for the lock before giving up.
    const ScopedEnv wait("DALTO_CHANGE_LOCK_WAIT_MS", "500");
    // Holds the program folder's change lock, taken without waiting, as another running instance
    // would hold it.
    const test_support::CFileLock otherRun(CChangeLock::ProgramFolderLock(CPrjEnv::GetInstance()->GetInstallPath()),
                                           test_support::CFileLock::EWait::No);
    ASSERT_TRUE(otherRun.Held());
    // A 20 ms timer counts its ticks during the click; any tick shows that the event loop ran
    // while the change waited for the lock.
    int served = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++served; });
    tick.start(20);
    Find<QAbstractButton>("SaveAndPreviewBtn")->click();
    tick.stop();
    EXPECT_GT(served, 0) << "no event was served while the change waited";
    // Exactly one box is expected: an error saying the change is skipped, with the window left
    // open.
    ASSERT_EQ(dialogs.texts.size(), 1u) << testing::PrintToString(dialogs.texts);
    EXPECT_NE(dialogs.texts[0].find("The wallpaper change is skipped."), std::string::npos) << dialogs.texts[0];
    EXPECT_EQ(dialogs.types[0], platform::EMsgType::Error);
    EXPECT_TRUE(window->isVisible());
    platform::CRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(platform::RootKey::HKEY_CURRENT_USER, kStateKey));
    EXPECT_EQ(registry.ReadInteger("LastChgImgIndex"), 3);
}

TEST_F(FrameTest, UnsupportedDesktopOverridesTheFileAndIsSavedSo)
{
    // The file asks for desktop options, hidden icons and a disabled desktop.
    CDaltoOptions options;
    options.EnableDesktopOptions = true;
    options.HideDesktopIcons = true;
    options.EnableDesktop = false;
    ASSERT_TRUE(options.SaveToXMLFile(CPrjEnv::GetInstance()->GetDaltoOptsFileName()));

    // With a desktop the window shows the file's values and leaves the colour panels blank.
    UseDesktop(true);
    EXPECT_FALSE(Open().DesktopOptionsUnsupported());
    EXPECT_TRUE(Find<QCheckBox>("OptHideAllIconsCB")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("OptHideAllIconsCB")->isEnabled());
    EXPECT_EQ(Find<CColorPanel>("OptIconTxtForColorPanel")->text(), "");

    // Without a desktop the window overrides the file: desktop options are off and disabled, icons
    // are shown, the desktop is enabled and the colour panels read N/A.
    UseDesktop(false);
    TMainForm& form = Open();
    EXPECT_TRUE(form.DesktopOptionsUnsupported());
    EXPECT_FALSE(Find<QCheckBox>("OptEnableDesktopOptionsCB")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("OptHideAllIconsCB")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("OptEnableDesktopCB")->isChecked());
    EXPECT_EQ(Find<CColorPanel>("OptIconTxtForColorPanel")->text(), "N/A");
    EXPECT_EQ(Find<CColorPanel>("OptIconTxtBkgColorPanel")->text(), "N/A");

    // The save writes the overridden values, not the ones first read from the file.
    form.SaveAllOptions();
    CDaltoOptions saved;
    ASSERT_TRUE(saved.LoadFromXMLFile(CPrjEnv::GetInstance()->GetDaltoOptsFileName()));
    EXPECT_FALSE(saved.EnableDesktopOptions);
    EXPECT_FALSE(saved.HideDesktopIcons);
    EXPECT_TRUE(saved.EnableDesktop);
}

TEST_F(FrameTest, StartupShortcutIsKeptInPlace)
{
    TMainForm& form = Open();
    const std::string oldName = "Dalto! changer.desktop";
    const std::string newName = "Morvale Wallpaper Changer.desktop";
    // Each case places old and new autostart entries in the user and common folders, sets the
    // answer to a possible question, and states whether a question and a new shortcut are
    // expected. Per the table, an old entry is always removed and is replaced by a new user entry
    // only when no new entry exists. The question comes only when neither entry is present.
    struct Case {
        const char* what;
        bool oldInUser, oldInCommon, newInUser, newInCommon;
        EMsgResult answer;
        bool asked;
        bool created;
    };
    const std::vector<Case> cases = {
        {"nothing there, No", false, false, false, false, EMsgResult::No, true, false},
        {"nothing there, Yes", false, false, false, false, EMsgResult::Yes, true, true},
        {"old one in the user's folder", true, false, false, false, EMsgResult::No, false, true},
        {"old one in the common folder", false, true, false, false, EMsgResult::No, false, true},
        {"new one in the common folder", false, false, false, true, EMsgResult::Yes, false, false},
        {"new common one, old user one", true, false, false, true, EMsgResult::Yes, false, false},
        {"new one in the user's folder", false, false, true, false, EMsgResult::Yes, false, false},
    };
    for (const Case& c : cases) {
        // Both folders are emptied, so each case starts with only what it places.
        QDir(QString::fromStdString(UserFolder())).removeRecursively();
        QDir(QString::fromStdString(CommonFolder())).removeRecursively();
        const std::string marker = "[Desktop Entry]\nType=Application\nName=marker\nExec=marker\n";
        if (c.oldInUser) WriteText(UserFolder() + oldName, marker);
        if (c.oldInCommon) WriteText(CommonFolder() + oldName, marker);
        if (c.newInUser) WriteText(UserFolder() + newName, marker);
        if (c.newInCommon) WriteText(CommonFolder() + newName, marker);
        dialogs.boxes.clear();
        // One queued answer, read only when the question is asked.
        dialogs.answers = {c.answer};

        form.CheckStartupShortcut();

        // Old-named entries are gone from both folders in every case.
        EXPECT_FALSE(Exists(UserFolder() + oldName)) << c.what;
        EXPECT_FALSE(Exists(CommonFolder() + oldName)) << c.what;
        ASSERT_EQ(dialogs.boxes.size(), c.asked ? 1u : 0u) << c.what;
        if (c.asked) {
            EXPECT_EQ(dialogs.boxes[0].type, platform::EMsgType::Warning);
            EXPECT_EQ(dialogs.boxes[0].buttons, platform::EMsgButtons::YesNo);
            EXPECT_EQ(dialogs.boxes[0].text, TMainForm::kStartupQuestion);
        }
        CShellLink link;
        link.SetLinkFile(UserFolder() + "Morvale Wallpaper Changer.lnk");
        // Where nothing is created, a user entry exists only if the case placed one.
        if (!c.created) {
            // Either absent or the one that was there already.
            EXPECT_EQ(Exists(UserFolder() + newName), c.newInUser) << c.what;
            continue;
        }
        ASSERT_TRUE(link.LoadLinkFile()) << c.what;
        EXPECT_EQ(link.TargetPath, platform::GetExeFileName()) << c.what;
        EXPECT_EQ(link.Arguments, "-ChangeNow") << c.what;
        // GetExeFolder ends with a separator, which the stored working directory leaves off.
        std::string exeFolder = platform::GetExeFolder();
        exeFolder.pop_back();
        EXPECT_EQ(link.WorkingDirectory, exeFolder) << c.what;
    }
    // The question is pinned word for word, since the hint-box test also expects it as a box's
    // text.
    EXPECT_EQ(std::string(TMainForm::kStartupQuestion),
              "There is no shortcut for \"Morvale wallpaper changer\" in the log-in (autostart) entries,\n"
              "this will make the program no chance to change your wallpaper at startup.\n\n"
              "Do you wish to add the shortcut to fix the problem now?");
}

TEST_F(FrameTest, OpeningWritesTheProgramFolderToTheRegistry)
{
    {
        platform::CRegistry registry;
        ASSERT_TRUE(registry.OpenKey(platform::RootKey::HKEY_LOCAL_MACHINE, "Software\\Morvale\\Dalto", true));
        // An outdated install path, which opening the window must overwrite.
        registry.WriteString("InstallPath", "/somewhere/old/");
    }
    Open();
    platform::CRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(platform::RootKey::HKEY_LOCAL_MACHINE, "Software\\Morvale\\Dalto"));
    // The stored path is the executable's folder, and the current folder becomes the install path;
    // QDir gives the current path without a trailing separator, hence the added "/".
    EXPECT_EQ(registry.ReadString("InstallPath"), platform::GetExeFolder());
    EXPECT_EQ(QDir::currentPath().toStdString() + "/", CPrjEnv::GetInstance()->GetInstallPath());
}

TEST_F(FrameTest, SelectItemReminderShowsFromTheFourthRequestOn)
{
    TMainForm& form = Open();
    const std::vector<std::string> texts = {"Hint:\nPlease select an image in the list!",
                                            "Hint:\nPlease select a proverb in the list!",
                                            "Hint:\nPlease select an email account in the list!",
                                            "Hint:\nPlease select an image in the list!",
                                            "Hint:\nPlease select a proverb in the list!"};
    // The first three requests only raise SelectReminderCount from 0 to 3. The fourth and fifth
    // each show an Information box with a default beep, and the count stays at 3.
    for (const std::string& text : texts) form.ShowSelectItemReminder(text);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].text, texts[3]);
    EXPECT_EQ(dialogs.boxes[1].text, texts[4]);
    EXPECT_EQ(dialogs.boxes[0].type, platform::EMsgType::Information);
    EXPECT_EQ(dialogs.beeps, std::vector<platform::EBeep>(2, platform::EBeep::Default));
    EXPECT_EQ(TMainForm::SelectReminderCount, 3);
}

TEST_F(FrameTest, SideButtonsSwitchPageAndTitle)
{
    Open();
    auto* pages = Find<QStackedWidget>("MainPageControl");
    auto* title = Find<QLabel>("TitlePanel");
    // The Images page and its button are current when the window opens.
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(title->text(), "Images");
    EXPECT_TRUE(Find<QAbstractButton>("SpeedButton1")->isChecked());

    struct Case {
        const char* button;
        const char* caption;
        int index;
        const char* title;
    };
    // Page indices do not follow button numbers: SpeedButton5 shows page 3 and SpeedButton2 shows
    // page 4.
    const std::vector<Case> cases = {
        {"SpeedButton5", "Email CHK", 3, "Email Checker"}, {"SpeedButton4", "Proverbs", 1, "Proverbs"},
        {"SpeedButton6", "Calendar", 2, "Calendar"},       {"SpeedButton2", "Options", 4, "Options"},
        {"SpeedButton3", "About", 5, "About"},             {"SpeedButton1", "Images", 0, "Images"},
    };
    for (const Case& c : cases) {
        QAbstractButton* button = Find<QAbstractButton>(c.button);
        EXPECT_EQ(button->text(), c.caption);
        button->click();
        EXPECT_EQ(pages->currentIndex(), c.index) << c.button;
        EXPECT_EQ(title->text(), c.title) << c.button;
        EXPECT_TRUE(button->isChecked()) << c.button;
    }

    // Each action a screen reader or switch access offers on a side button does what its click does.
    for (const Case& c : cases) {
        QAbstractButton* button = Find<QAbstractButton>(c.button);
        QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(button)->actionInterface();
        ASSERT_NE(actions, nullptr) << c.button;
        ASSERT_FALSE(actions->actionNames().isEmpty()) << c.button;
        for (const QString& action : actions->actionNames()) {
            // The focus action only moves the focus, so it is not expected to switch pages.
            if (action == QAccessibleActionInterface::setFocusAction()) continue;
            // Another page is shown first, About for the Images button and Images for the rest, so
            // each action must switch back to be seen working.
            Find<QAbstractButton>(c.index == 0 ? "SpeedButton3" : "SpeedButton1")->click();
            actions->doAction(action);
            EXPECT_EQ(pages->currentIndex(), c.index) << c.button << " " << action.toStdString();
            EXPECT_EQ(title->text(), c.title) << c.button << " " << action.toStdString();
            EXPECT_TRUE(button->isChecked()) << c.button << " " << action.toStdString();
        }
    }

    // Only side buttons switch pages.
    window->PageImagesBtnClick(Find<QAbstractButton>("SaveAndExitBtn"));
    // A null sender is ignored as well, leaving the Images page that the accessibility loop showed
    // last.
    window->PageImagesBtnClick(nullptr);
    EXPECT_EQ(pages->currentIndex(), 0);

    // In a button text "&&" shows one ampersand, and "&x" makes Alt+X the mnemonic.
    EXPECT_EQ(Find<QAbstractButton>("SaveAndExitBtn")->text(), "Save && E&xit");
    EXPECT_EQ(Find<QAbstractButton>("SaveAndPreviewBtn")->toolTip(), "Save changes and preview");
    EXPECT_EQ(Find<QAbstractButton>("CancelBtn")->toolTip(), "Discard changes and exit");
    EXPECT_EQ(window->windowTitle(), "Morvale WallpaperChanger");
}

// The mnemonics (Alt+letter) of what the window shows, each with the controls
// that bear it: buttons, check and radio boxes, group boxes, labels with a
// buddy, and the tabs of tab bars.
std::map<QString, std::vector<std::string>> ShownMnemonics(const QWidget& window)
{
    // Maps each key text, such as "Alt+X", to the name and text of every control bearing it.
    std::map<QString, std::vector<std::string>> shown;
    const auto add = [&shown](const QWidget& control, const QString& text) {
        // QKeySequence::mnemonic gives an empty key for a text without a marked letter.
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty()) shown[key.toString()].push_back(control.objectName().toStdString() + " \"" +
                                                          text.toStdString() + "\"");
    };
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        // Controls hidden on another page or tab are skipped, so only the view in front counts.
        if (!control->isVisibleTo(&window)) continue;
        if (auto* button = qobject_cast<const QAbstractButton*>(control)) add(*button, button->text());
        if (auto* group = qobject_cast<const QGroupBox*>(control)) add(*group, group->title());
        // A label's mnemonic counts only when it has a buddy, the control the key moves the focus
        // to.
        if (auto* label = qobject_cast<const QLabel*>(control); label != nullptr && label->buddy() != nullptr)
            add(*label, label->text());
        if (auto* tabs = qobject_cast<const QTabBar*>(control)) {
            for (int i = 0; i < tabs->count(); ++i) add(*tabs, tabs->tabText(i));
        }
    }
    return shown;
}

// Shows in turn each tab of the page controls inside scope, down to the
// innermost, and runs check with each combination shown.
void ForEachShownTab(const QWidget& window, QWidget& scope, const std::function<void()>& check)
{
    // findChildren searches all descendants and lists a tab widget before those inside it, so the
    // first visible one is the outermost. Each of its tabs is then searched for nested tab widgets
    // of its own.
    for (QTabWidget* tabs : scope.findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(&window)) continue;
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            ForEachShownTab(window, *tabs->widget(i), check);
        }
        // Returning here keeps check from also running for the outer scope, so it runs once per
        // combination of shown tabs.
        return;
    }
    // A scope without a visible tab widget is a single view.
    check();
}

// On every page and every tab, each Alt+letter belongs to one control: none is
// shared with the window's own buttons or another control shown beside it,
// where the keys would only move the focus between them.
TEST_F(FrameTest, EachPageAndTabHasMnemonicsOfItsOwn)
{
    Open();
    auto* pages = Find<QStackedWidget>("MainPageControl");
    int views = 0;
    for (const char* side :
         {"SpeedButton1", "SpeedButton4", "SpeedButton6", "SpeedButton5", "SpeedButton2", "SpeedButton3"}) {
        Find<QAbstractButton>(side)->click();
        ForEachShownTab(*window, *pages->currentWidget(), [&] {
            ++views;
            const auto shown = ShownMnemonics(*window);
            // Save & Preview's key appears once in every view, so the window's own buttons are
            // always counted against each page's controls.
            EXPECT_EQ(shown.count(QKeySequence::mnemonic("Save && &Preview").toString()), 1u) << side;
            for (const auto& [key, controls] : shown) {
                std::string names;
                for (const std::string& control : controls) names += " " + control;
                // Any key borne by two or more controls fails, and the message names them all.
                EXPECT_EQ(controls.size(), 1u) << side << ": " << key.toStdString() << " is shared by" << names;
            }
        });
    }
    // Images with its two tabs, the second's glass pane with two more; Proverbs
    // and Email CHK with two tabs each; Calendar, Options and About.
    EXPECT_EQ(views, 10);
}

// The drawn part of an icon shown at size: the box around its visible pixels.
QRect VisibleGlyph(const QIcon& icon, const QSize& size)
{
    // Drawn at device pixel ratio 1.0, so the image is the given size in pixels whatever the
    // screen scale.
    const QImage image = icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Alpha above 32 counts as drawn, which leaves out faint edge pixels; the box grows to
            // take in each drawn one.
            if (qAlpha(image.pixel(x, y)) > 32) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The six side buttons show glyphs of one size, filling the buttons' icon size.
TEST_F(FrameTest, SideButtonGlyphsAreAllOneSize)
{
    Open();
    for (const char* name :
         {"SpeedButton1", "SpeedButton4", "SpeedButton6", "SpeedButton5", "SpeedButton2", "SpeedButton3"}) {
        auto* button = Find<QAbstractButton>(name);
        const QSize size = button->iconSize();
        EXPECT_EQ(size, QSize(32, 32)) << name;
        // The icon must offer the full size rather than a smaller pixmap.
        EXPECT_EQ(button->icon().actualSize(size), size) << name;
        const QRect glyph = VisibleGlyph(button->icon(), size);
        // For the 32-pixel size, the larger side of the glyph must span at least 32 * 3 / 4 = 24
        // pixels.
        EXPECT_GE(std::max(glyph.width(), glyph.height()), size.width() * 3 / 4)
            << name << " (" << button->text().toStdString() << ") draws only " << glyph.width() << "x"
            << glyph.height();
    }
}

// The pages lie alike in the window: those that hold tabs show them flush with
// the page across its whole width, the others keep one margin round their groups.
TEST_F(FrameTest, PagesLieAlikeInTheWindow)
{
    TMainForm::ActivateHintShown = true;
    Open();
    // The window is shown and active, so its layouts give real geometry.
    ASSERT_TRUE(test_support::ShowActive(*window));
    auto* pages = Find<QStackedWidget>("MainPageControl");
    struct Case {
        const char* button;
        const char* topControl;
        bool tabs;
    };
    const std::vector<Case> cases = {
        {"SpeedButton1", "ImagesPageControl", true}, {"SpeedButton4", "ProverbsPageControl", true},
        {"SpeedButton5", "EMChkPageControl", true},  {"SpeedButton6", "CldPositionGB", false},
        {"SpeedButton2", "OptLauncherOptionsGB", false}, {"SpeedButton3", "AbtDaltoPanel", false},
    };
    std::optional<QPoint> margin;
    for (const Case& c : cases) {
        Find<QAbstractButton>(c.button)->click();
        auto* control = Find<QWidget>(c.topControl);
        // A page is laid out once it is shown, so the test waits for its top control to become
        // visible.
        ASSERT_TRUE(test_support::ProcessEventsUntil([control] { return control->isVisible(); })) << c.topControl;
        // The position is taken relative to the page stack.
        const QPoint place = control->mapTo(pages, QPoint(0, 0));
        if (c.tabs) {
            EXPECT_EQ(place, QPoint(0, 0)) << c.topControl;
            EXPECT_EQ(control->width(), pages->width()) << c.topControl;
            continue;
        }
        // The first page without tabs sets the margin, and every later one must match it.
        if (!margin) margin = place;
        EXPECT_EQ(place, *margin) << c.topControl;
    }
    window.reset();
}

TEST_F(FrameTest, FirstActivationHintIsShownOnceOnTheImagesPage)
{
    TMainForm& form = Open();
    // The image list is empty on a first open.
    ASSERT_EQ(Find<QTreeWidget>("ImgListView")->topLevelItemCount(), 0);

    // With the Options page in front, activation shows nothing and leaves the hint pending.
    Find<QAbstractButton>("SpeedButton2")->click();
    form.FormActivate();
    EXPECT_TRUE(dialogs.boxes.empty()) << "another page is in front";
    EXPECT_FALSE(TMainForm::ActivateHintShown);

    Find<QAbstractButton>("SpeedButton1")->click();
    form.FormActivate();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The first line depends on whether any image scheme exists to add pictures to.
    const bool haveSchemes = Find<QComboBox>("ImgSchemeCB")->count() > 0;
    const std::string expected =
        std::string(haveSchemes ? "Press \"Add\" button to add wallpaper images to current scheme.\n"
                                : "Press \"New\" button to create a new image scheme and then add\n"
                                  "wallpaper images to this scheme.\n") +
        "\nHint:\nWhen you add a wallpaper image to Dalto, it only records the\n"
        "absolute path and filename to your source image.\n";
    EXPECT_EQ(dialogs.boxes[0].text, expected);
    EXPECT_TRUE(TMainForm::ActivateHintShown);

    // The flag is now set, so a further activation shows nothing.
    form.FormActivate();
    EXPECT_EQ(dialogs.boxes.size(), 1u) << "once per run";
}

TEST_F(FrameTest, HintFlashesTheButtonRedWhileTheWindowIsDisabled)
{
    TMainForm& form = Open();
    QAbstractButton* button = Find<QAbstractButton>("SaveAndPreviewBtn");
    const QColor original = button->palette().color(QPalette::ButtonText);
    // Sampled all through the flash, so a late timer on a busy machine still sees it.
    bool enabledDuringFlash = false;
    bool redSeen = false;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        // Each sample records whether the form was ever enabled and whether the button text was
        // ever red.
        enabledDuringFlash = enabledDuringFlash || form.isEnabled();
        redSeen = redSeen || button->palette().color(QPalette::ButtonText) == QColor(255, 0, 0);
    });
    sampler.start(10);
    QElapsedTimer timer;
    timer.start();
    form.ShowHintAndFlashBtn(button, "a hint");
    sampler.stop();

    // The call blocks for the whole flash, so the elapsed time measures it.
    EXPECT_GE(timer.elapsed(), 590);
    EXPECT_FALSE(enabledDuringFlash);
    EXPECT_TRUE(redSeen);
    // Afterwards the form is enabled again and the button has its original text colour back.
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), original);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].type, platform::EMsgType::Information);
    EXPECT_EQ(dialogs.boxes[0].text, "a hint");
}

// Each path to a hint box, answered on a desktop whose window manager hands the
// activation back to the settings window when a box closes: each case shows
// exactly its boxes, in order, and the window ends enabled. The activation that
// ends one hint box starts no other.
TEST_F(FrameTest, EachPathToAHintBoxShowsExactlyItsBoxesWhenTheWindowIsActivatedAgain)
{
    const CPrjEnv& env = *CPrjEnv::GetInstance();
    const std::string picture = folder.File("pictures/sea.bmp");
    QDir().mkpath(QString::fromStdString(folder.File("pictures")));
    ASSERT_TRUE(QImage(8, 6, QImage::Format_RGB32).save(QString::fromStdString(picture), "BMP"));
    const std::string imageScheme = env.GetImageSchemePath() + SchemeName() + env.GetImageSchemeExt();
    const std::string newScheme = SchemeName() + "-new";
    const std::string newSchemeFile = env.GetImageSchemePath() + newScheme + env.GetImageSchemeExt();
    const auto useImageScheme = [&] {
        CImageOptions options;
        options.SchemeName = SchemeName();
        options.GlassPaneName = "(None)";
        ASSERT_TRUE(options.SaveToXMLFile(env.GetImgOptsFileName()));
    };
    const auto oneImageInTheScheme = [&] {
        useImageScheme();
        CImageSet images;
        images.Add(CImageRec(picture));
        ASSERT_TRUE(images.SaveToXMLFile(imageScheme));
    };
    const std::string firstRunTail = "\nHint:\nWhen you add a wallpaper image to Dalto, it only records the\n"
                                     "absolute path and filename to your source image.\n";
    const std::string pressNew = "Press \"New\" button to create a new image scheme and then add\n"
                                 "wallpaper images to this scheme.\n" + firstRunTail;
    const std::string pressAdd = "Press \"Add\" button to add wallpaper images to current scheme.\n" + firstRunTail;
    const std::string newSchemeHint =
        "New image scheme \"" + newScheme + "\" was created.\n\nPress \"Add\" button to add images to the list.\n";
    // Probes the session's X display, so the test can wait until the window manager has handled
    // every request for the window.
    test_support::CX11Probe probe(session->DisplayName());
    // Settled means no real box is open, the window is enabled again, and at least one box has
    // been recorded.
    const auto settled = [&](CModalBoxes& boxes) {
        return boxes.open == 0 && window->isEnabled() && !boxes.boxes.empty();
    };
    const auto pressNewScheme = [&](CModalBoxes& boxes) {
        // Queues the name that the New button asks for.
        boxes.names = {newScheme};
        Find<QAbstractButton>("ImgSchemeNewBtn")->click();
    };

    struct Case {
        const char* what;
        bool loginEntry;
        std::function<void()> prepare;
        std::function<void(CModalBoxes&)> act;
        std::vector<std::string> boxes; // each box's text, or its start where it ends in "..."
    };
    // Each case prepares the files, opens a window, acts on it and lists the boxes it expects in
    // order.
    const std::vector<Case> cases = {
        {"first start with an empty list", true, [] {}, [](CModalBoxes&) {}, {pressNew}},
        {"first start without the log-in entry", false, [] {}, [](CModalBoxes&) {},
         {std::string(TMainForm::kStartupQuestion), pressNew}},
        {"new image scheme", true, oneImageInTheScheme, pressNewScheme, {newSchemeHint}},
        {"new image scheme after the first-run hint", true, [] {},
         [&](CModalBoxes& boxes) {
             // The first-run hint is answered and the window manager settled first, so New is
             // pressed in a quiet window rather than during the activation that ended the hint
             // box.
             ASSERT_TRUE(test_support::ProcessEventsUntil([&] { return settled(boxes); }));
             ASSERT_TRUE(test_support::SettleWithWindowManager(probe, window->winId()));
             pressNewScheme(boxes);
         },
         {pressNew, newSchemeHint}},
        {"image scheme that fails to load", true,
         [&] {
             useImageScheme();
             // Cut off inside an element, so loading the scheme fails with a parse error box.
             WriteText(imageScheme, "<ImageSet Version=\"1\"><ImageRec FileName=\"/a.jpg\"");
         },
         [](CModalBoxes&) {}, {"Parse XML error:\n...", pressAdd}},
        {"proverb already in the list", true,
         [&] {
             oneImageInTheScheme();
             CProverbOptions options;
             options.SchemeName = SchemeName();
             ASSERT_TRUE(options.SaveToXMLFile(env.GetPvbOptsFileName()));
             CProverbSet proverbs;
             proverbs.Add(CProverbRec("Still waters run deep", "Proverb"));
             ASSERT_TRUE(proverbs.SaveToXMLFile(env.GetProverbSchemePath() + SchemeName() + env.GetProverbSchemeExt()));
         },
         [&](CModalBoxes&) {
             Find<QAbstractButton>("SpeedButton4")->click();
             Find<QPlainTextEdit>("PvbTextMemo")->setPlainText("Still waters run deep");
             Find<QPlainTextEdit>("PvbOriginMemo")->setPlainText("Proverb");
             Find<QAbstractButton>("PvbAddBtn")->click();
         },
         {"This proverb already exist in the list...."}},
        {"mail account already in the list", true,
         [&] {
             oneImageInTheScheme();
             CEmailAcntSet accounts;
             accounts.Add(CEmailAcntRec("Home", "pop.home.example", "ann", "secret", 110, true));
             ASSERT_TRUE(accounts.SaveToXMLFile(env.GetEmlAcntsFileName()));
         },
         [&](CModalBoxes&) {
             Find<QAbstractButton>("SpeedButton5")->click();
             Find<QLineEdit>("EMCTitleEdit")->setText("Home");
             Find<QLineEdit>("EMCPOP3ServerEdit")->setText("pop.home.example");
             Find<QLineEdit>("EMCUserIDEdit")->setText("ann");
             Find<QLineEdit>("EMCPasswordEdit")->setText("secret");
             Find<QLineEdit>("EMCPortEdit")->setText("110");
             Find<QAbstractButton>("EMCAddBtn")->click();
         },
         {"Email account already exist in the list...."}},
    };
    // A text as a case expects it: whole, or its start up to the "...".
    const auto asExpected = [](const std::string& text, const std::string& expected) {
        // Only an expected text ending in "..." is a prefix. For "Parse XML error:\n..." the dots
        // stand at 17, its size 20 minus 3, so the shown text is cut to its first 17 characters
        // and given the dots; any parser message after that line then matches. Texts ending
        // otherwise are compared whole.
        const size_t dots = expected.size() >= 3 ? expected.rfind("...") : std::string::npos;
        if (dots == std::string::npos || dots != expected.size() - 3) return text;
        return text.substr(0, std::min(dots, text.size())) + "...";
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveOptionFiles();
        // Both scheme files are removed, so no case inherits them from an earlier one.
        for (const std::string& file : {imageScheme, newSchemeFile}) QFile::remove(QString::fromStdString(file));
        // The log-in entry decides whether the startup question comes first.
        if (c.loginEntry) PlaceStartupEntry();
        else QFile::remove(QString::fromStdString(UserFolder() + "Morvale Wallpaper Changer.desktop"));
        TMainForm::ActivateHintShown = false;
        c.prepare();
        CModalBoxes boxes;
        window = std::make_unique<TMainForm>();
        ASSERT_TRUE(test_support::ShowActive(*window));
        c.act(boxes);
        EXPECT_TRUE(test_support::ProcessEventsUntil([&] { return settled(boxes); }));
        // The window manager hands the activation back once more; whatever the
        // window does about it has happened once both have handled all before.
        EXPECT_TRUE(test_support::ProcessEventsUntil([&] { return window->isActiveWindow(); }));
        ASSERT_TRUE(test_support::SettleWithWindowManager(probe, window->winId()));
        EXPECT_TRUE(test_support::ProcessEventsUntil([&] { return settled(boxes); }));

        EXPECT_TRUE(window->isEnabled());
        const std::vector<std::string> texts = boxes.BoxTexts();
        std::vector<std::string> shown;
        // Boxes beyond the expected count are kept whole, so any extra box shows in the failure.
        for (size_t i = 0; i < texts.size(); ++i)
            shown.push_back(i < c.boxes.size() ? asExpected(texts[i], c.boxes[i]) : texts[i]);
        EXPECT_EQ(shown, c.boxes);
        window.reset();
    }
    // The fixture's recorder is set as the dialogs again, since each case's CModalBoxes is gone.
    platform::SetDialogs(&dialogs);
}

// Stepping through the glass panes on the shown window: a pane larger than its
// place shows scaled into it and moves nothing else on the tab.
TEST_F(FrameTest, GlassPanesSteppedThroughKeepTheImageOptionsLayout)
{
    // Under the program folder's lock, gone again whatever the outcome.
    struct CPaneFolder {
        // emptyBefore is true only when the folder could be made and held nothing; the destructor
        // then removes the folder as well as the two panes.
        QDir dir{QString::fromStdString(CPrjEnv::GetInstance()->GetGlassPanePath())};
        bool emptyBefore = QDir().mkpath(dir.path()) && dir.isEmpty();
        ~CPaneFolder()
        {
            for (const char* name : {"Amber.jpg", "Navy.jpg"}) dir.remove(name);
            if (emptyBefore) dir.rmdir(dir.path());
        }
    } paneFolder;
    for (const char* name : {"Amber", "Navy"}) {
        // Panes of 1920x1080, larger than their place on the tab.
        QImage pane(1920, 1080, QImage::Format_RGB32);
        pane.fill(Qt::darkBlue);
        ASSERT_TRUE(pane.save(paneFolder.dir.filePath(QString(name) + ".jpg")));
    }
    PlaceStartupEntry();
    CImageOptions options;
    // Navy is the pane chosen when the window opens.
    options.GlassPaneName = "Navy";
    ASSERT_TRUE(options.SaveToXMLFile(CPrjEnv::GetInstance()->GetImgOptsFileName()));
    TMainForm::ActivateHintShown = true;
    Open();
    ASSERT_TRUE(test_support::ShowActive(*window));
    // The second tab of the images page holds the glass pane controls.
    Find<QTabWidget>("ImagesPageControl")->setCurrentIndex(1);
    // Whatever the window manager does to the new window has reached it, and
    // the layouts are done.
    test_support::CX11Probe probe(session->DisplayName());
    ASSERT_TRUE(test_support::SettleWithWindowManager(probe, window->winId()));
    // Posted events, layout requests among them, are delivered before the reference geometry is
    // read.
    QCoreApplication::sendPostedEvents();
    auto* paneGroup = Find<QWidget>("ImgOptGlassPaneOverlayGB");
    auto* panesBox = Find<QComboBox>("ImgOptGlassPaneCB");
    const QRect place = paneGroup->geometry();

    // One Next press per entry in the box, each checked against the geometry taken before the
    // first press.
    for (int step = 0; step < panesBox->count(); ++step) {
        Find<QAbstractButton>("ImgOptGlassPaneNextBtn")->click();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(paneGroup->geometry(), place) << panesBox->currentText().toStdString();
    }
    window.reset();
}

} // namespace
