/*
 * Runs the settings window: it builds six pages over one shared set of models and switches between
 * them with an exclusive group of side buttons. It also moves every option and scheme between
 * files, models and controls. The constructor sets up the buttons and creates the pages, handing
 * the images page an early scheme read, then wires the handlers and centres the window. FormCreate
 * then writes the program folder to the registry, checks the Startup shortcut and loads all
 * options while m_controlsReady is false. Saving goes from controls to models to files and
 * collects each failed file instead of stopping; the save buttons close or preview only when
 * nothing failed. Window activation may show a once-per-process hint that flashes a button on the
 * images page.
 */
#include "config/MainForm.h"

#include "ui_MainForm.h"

#include "config/AboutPage.h"
#include "config/CalendarPage.h"
#include "config/EmailCheckerPage.h"
#include "config/ListHelpers.h"
#include "config/OptionsPage.h"
#include "config/ImagesPage.h"
#include "config/ProverbsPage.h"
#include "config/SchemeFile.h"
#include "engine/CommandLauncherForm.h"
#include "engine/DesktopCtrl.h"
#include "engine/Functions.h"
#include "engine/ShellLink.h"
#include "engine/ShellUtils.h"
#include "model/CommandList.h"
#include "model/CommandObject.h"
#include "model/PrjEnv.h"
#include "platform/ExePath.h"
#include "platform/Registry.h"
#include "platform/gui/Dialogs.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeData>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <vector>

// Entries under this older shortcut name are deleted from both Startup folders by
// CheckStartupShortcut; only the current name is looked for and created.
const char TMainForm::kOldStartupLinkName[] = "Dalto! changer.lnk";
const char TMainForm::kStartupLinkName[] = "Morvale Wallpaper Changer.lnk";
const char TMainForm::kStartupQuestion[] =
    "There is no shortcut for \"Morvale wallpaper changer\" in the log-in (autostart) entries,\n"
    "this will make the program no chance to change your wallpaper at startup.\n\n"
    "Do you wish to add the shortcut to fix the problem now?";

// Static, so the first-run hint appears at most once per process, even if the window is built
// again.
bool TMainForm::ActivateHintShown = false;
// Counts calls to ShowSelectItemReminder that were swallowed; the box appears only from the fourth
// call on.
int32_t TMainForm::SelectReminderCount = 0;

namespace {

const TColor kSideButtonsPanelColor = 0xFFCC99;
// The text colour a hinted button blinks in, three times, in ShowHintAndFlashBtn.
const TColor kFlashColor = clRed;

// Appended to either hint below; FormActivate picks kAddHint when the scheme combo has entries and
// kNewHint when it is empty.
const char kHintTail[] = "\nHint:\nWhen you add a wallpaper image to Dalto, it only records the\n"
                         "absolute path and filename to your source image.\n";
const char kAddHint[] = "Press \"Add\" button to add wallpaper images to current scheme.\n";
const char kNewHint[] = "Press \"New\" button to create a new image scheme and then add\n"
                        "wallpaper images to this scheme.\n";

// The side buttons from top to bottom with the index of the page each shows.
struct SideButton {
    const char* name;
    // Becomes the button's id in the group, which PageImagesBtnClick uses as the MainPageControl
    // tab index; the digits in the names do not follow the ids.
    int pageIndex;
    QStyle::StandardPixmap glyph;
};
// Buttons join the group in this order, but their ids come from pageIndex, so for example
// SpeedButton4 shows tab 1.
const SideButton kSideButtons[] = {
    {"SpeedButton1", 0, QStyle::SP_DialogOpenButton},
    {"SpeedButton4", 1, QStyle::SP_FileDialogContentsView},
    {"SpeedButton6", 2, QStyle::SP_FileDialogInfoView},
    {"SpeedButton5", 3, QStyle::SP_BrowserReload},
    {"SpeedButton2", 4, QStyle::SP_FileDialogDetailedView},
    {"SpeedButton3", 5, QStyle::SP_MessageBoxQuestion},
};

// The page controls inside the pages, shown at their first tab on opening.
const char* const kInnerPageControls[] = {"ImgOptGlassPanePageControl", "ImagesPageControl", "ProverbsPageControl",
                                          "EMChkPageControl"};

// Shows the text in a modal error box with no title and a single OK button.
void ShowApplicationError(const std::string& message)
{
    platform::Dialogs().MessageBox(platform::EMsgType::Error, "", message, platform::EMsgButtons::Ok);
}

// The icon at exactly size: a style or icon theme that holds a glyph only
// smaller would show it smaller than the others beside it.
QIcon IconOfSize(const QIcon& icon, const QSize& size, qreal pixelRatio)
{
    // Asks the icon for the requested size; an icon with no glyph that large may return a smaller
    // pixmap.
    const QPixmap pixmap = icon.pixmap(size, pixelRatio);
    // Returned unchanged when there is no pixmap or it already matches, e.g. a 24x24 request
    // answered at 24x24.
    if (pixmap.isNull() || pixmap.deviceIndependentSize().toSize() == size) return icon;
    // Scales in device pixels, keeping the aspect ratio: a 24x24 request at ratio 2 gives 48x48.
    // The ratio is then set on the result so that it draws at 24x24 logical pixels.
    QPixmap scaled = pixmap.scaled(size * pixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(pixelRatio);
    return QIcon(scaled);
}

// Changes only the ButtonText role of the button's own palette; ShowHintAndFlashBtn keeps the
// whole original palette so it can put it back.
void SetButtonTextColor(QAbstractButton& button, const QColor& color)
{
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, color);
    button.setPalette(palette);
}

// Head and tail of the single box SaveAllOptionsOrReport builds around the failed files.
const char kSaveFailedHead[] = "These files could not be saved:\n";
const char kSaveFailedTail[] = "\n\nYour changes are still in this window: make room or correct the folder, then "
                               "save again, or press Cancel to leave without saving.";

// The reason at the end of a save's error text ("...\nCannot write PATH: REASON"),
// which may name a temporary file beside the target; the last line when it
// has no such end.
std::string SaveFailureReason(const std::string& error)
{
    // Example: for "Save failed\nCannot write /c/opts.xml: Disk full" the last line is taken, then
    // the text after its last ": ", giving "Disk full".
    const size_t lineStart = error.find_last_of('\n');
    const std::string line = lineStart == std::string::npos ? error : error.substr(lineStart + 1);
    // The last ": " is the split point, so an earlier ": " inside the path stays out of the
    // reason; a line with no ": " is returned whole.
    const size_t colon = line.rfind(": ");
    return colon == std::string::npos ? line : line.substr(colon + 2);
}

// A file that was not written goes into failures as "file: reason".
void SaveModel(AXMLSerializable& model, const std::string& file, std::vector<std::string>& failures)
{
    // A false result adds one entry and returns, so the caller goes on with the next file.
    if (!model.SaveToXMLFile(file)) failures.push_back(file + ": " + SaveFailureReason(model.GetErrMsg()));
}

template <class TSet>
void SaveScheme(TSet& set, const std::string& file, std::vector<std::string>& failures)
{
    // When KeepSchemeFile says the file on disk stays as it is, nothing is written; otherwise the
    // set is saved and checked like any other file.
    if (!KeepSchemeFile(set, file)) SaveModel(set, file, failures);
}

void MakeFolder(const std::string& folder)
{
    // An empty folder name is skipped; mkpath creates any missing parents and also succeeds when
    // the folder already exists.
    if (!folder.empty()) QDir().mkpath(QString::fromStdString(folder));
}

std::string WithoutTrailingSlash(const std::string& folder)
{
    // Only one trailing slash is removed, e.g. "/opt/app/" becomes "/opt/app", and a lone "/" is
    // kept as it is.
    if (folder.size() > 1 && folder.back() == '/') return folder.substr(0, folder.size() - 1);
    return folder;
}

} // namespace

// The order of steps matters. The pages must exist before ConnectHandlers links their signals, and
// FormCreate loads options into the pages' controls, so it runs last.
TMainForm::TMainForm(QWidget* owner, std::unique_ptr<CImageSchemeRead> schemeRead)
    : QWidget(owner), ui(new Ui::TMainForm), m_schemeReadAhead(std::move(schemeRead))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    // Locks the window at the size the form design gave it.
    setFixedSize(size());
    SetUpSideButtons();
    CreatePages();
    ConnectHandlers();
    CentreOnScreen();
    FormCreate();
}

// The pages go first: they hold references to the models.
TMainForm::~TMainForm() { delete ui->MainPageControl; }

void TMainForm::SetUpSideButtons()
{
    // Exclusive: checking one button unchecks the previous one, so only one page button is checked
    // at a time.
    m_sideButtons = new QButtonGroup(this);
    m_sideButtons->setExclusive(true);
    for (const SideButton& side : kSideButtons) {
        auto* button = findChild<QToolButton*>(side.name);
        // IconOfSize makes each glyph fill the button's icon size, whatever size the style
        // supplies.
        button->setIcon(IconOfSize(style()->standardIcon(side.glyph), button->iconSize(), devicePixelRatio()));
        m_sideButtons->addButton(button, side.pageIndex);
    }
    ui->SaveAndExitBtn->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ui->SaveAndPreviewBtn->setIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    ui->CancelBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
}

void TMainForm::CreatePages()
{
    const auto place = [](QWidget* sheet, QWidget* page) { sheet->layout()->addWidget(page); };
    // Each page gets the shared models and this window as its ISettingsFrame, and is added to the
    // layout of its tab sheet.
    m_imagesPage = new TImagesPage(m_models, *this, ui->TabSheet_Images);
    place(ui->TabSheet_Images, m_imagesPage);
    // Called as soon as the images page exists and before the other pages are built, so the read
    // can run while they are created; it consumes m_schemeReadAhead.
    StartReadingImageScheme();
    m_proverbsPage = new TProverbsPage(m_models, *this, ui->TabSheet_Proverbs);
    place(ui->TabSheet_Proverbs, m_proverbsPage);
    m_calendarPage = new TCalendarPage(m_models, *this, ui->TabSheet_Calendar);
    place(ui->TabSheet_Calendar, m_calendarPage);
    m_emailCheckerPage = new TEmailCheckerPage(m_models, *this, ui->TabSheet_EMailCHK);
    place(ui->TabSheet_EMailCHK, m_emailCheckerPage);
    m_optionsPage = new TOptionsPage(m_models, *this, ui->TabSheet_Options);
    place(ui->TabSheet_Options, m_optionsPage);
    m_aboutPage = new TAboutPage(m_models, *this, ui->TabSheet_About);
    place(ui->TabSheet_About, m_aboutPage);
}

// A long image scheme is read while the other pages are built.
void TMainForm::StartReadingImageScheme()
{
    // Reads the image options file only to learn the scheme name; the models' own copy is loaded
    // later, in LoadAllOptions.
    CImageOptions options;
    options.LoadFromXMLFile(CPrjEnv::GetInstance()->GetImgOptsFileName());
    // After this call m_schemeReadAhead is empty; the moved pointer is null when no read was
    // passed to the constructor.
    m_imagesPage->StartReadingScheme(options.SchemeName, std::move(m_schemeReadAhead));
}

void TMainForm::ConnectHandlers()
{
    // The page follows the button that becomes checked, however it does: a
    // click, the keyboard, or the "Toggle" action a screen reader offers.
    connect(m_sideButtons, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* button, bool checked) {
        // Unchecking the previous button also emits buttonToggled; only the newly checked button
        // switches the page.
        if (checked) PageImagesBtnClick(button);
    });
    connect(ui->SaveAndExitBtn, &QPushButton::clicked, this, [this] { SaveAndExitBtnClick(); });
    connect(ui->SaveAndPreviewBtn, &QPushButton::clicked, this, [this] { SaveAndPreviewBtnClick(); });
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    // Both pages run the same position check: the calendar page through a signal, the proverbs
    // page through a callback it holds.
    connect(m_calendarPage, &TCalendarPage::CalendarPositionClicked, this, [this] { CheckPositionConflict(); });
    m_proverbsPage->SetPositionConflictCheck([this] { CheckPositionConflict(); });
}

void TMainForm::CentreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, the window keeps its default position.
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    // Subtracts half the window's size from the area's centre: with the centre at (960,520), a
    // 600x400 window moves to (660,320).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void TMainForm::FormCreate()
{
    // Seeds std::rand from the clock each time the window is created.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    SetControlColor(*ui->MainPageBtnsPanel, kSideButtonsPanelColor);
    setAcceptDrops(true);
    // The sample pictures of the previews are made by the pages themselves.
    QDir::setCurrent(QString::fromStdString(CPrjEnv::GetInstance()->GetInstallPath()));
    WriteInstallPath();
    CheckStartupShortcut();

    // ControlsReady reports false during the load; the options page's reset does the same around
    // its refill.
    m_controlsReady = false;
    LoadAllOptions();
    m_controlsReady = true;

    // Where the desktop's icon view cannot be driven, the desktop options are
    // offered as unavailable.
    m_desktopOptionsUnsupported = CDesktopCtrl::GetInstance() == nullptr;
    // Passed after the load; once the flag is set, ProgramOptionsToControls reapplies the forced
    // states on later refills.
    if (m_desktopOptionsUnsupported) m_optionsPage->SetDesktopOptionsUnsupported(true);

    ShowFirstPages();
}

void TMainForm::ShowFirstPages()
{
    // A name that finds no inner tab widget is skipped.
    for (const char* name : kInnerPageControls) {
        if (auto* pages = findChild<QTabWidget*>(name)) pages->setCurrentIndex(0);
    }
    ui->MainPageControl->setCurrentIndex(0);
    // The title panel shows the current page's windowTitle; PageImagesBtnClick keeps it in step
    // afterwards.
    ui->TitlePanel->setText(ui->MainPageControl->currentWidget()->windowTitle());
    // Checking button 0 emits buttonToggled, which runs PageImagesBtnClick for tab 0 as well.
    if (QAbstractButton* first = m_sideButtons->button(0)) first->setChecked(true);
}

void TMainForm::WriteInstallPath()
{
    try {
        platform::CRegistry registry;
        registry.OpenKey(platform::RootKey::HKEY_LOCAL_MACHINE, "\\Software\\Morvale\\Dalto", true);
        registry.WriteString("InstallPath", CPrjEnv::GetInstance()->GetExePath());
    } catch (const std::exception&) {
        // No right to write, or a key that did not open: the old value stays.
    }
}

bool TMainForm::LinkFileExists(const std::string& fileName)
{
    // EntryFileName maps the shortcut name to the file its Startup entry uses, and existence is
    // checked on that file.
    return QFileInfo::exists(QString::fromStdString(CShellLink::EntryFileName(fileName)));
}

void TMainForm::CheckStartupShortcut()
{
    CShellUtils* shell = CShellUtils::GetInstance();
    const std::string commonFolder = shell->GetCommonStartupFolder();
    const std::string userFolder = shell->GetStartupFolder();

    // Set when an entry under the old name was deleted from either folder; the replacement is then
    // made without asking.
    bool oldLinkRemoved = false;
    for (const std::string& folder : {commonFolder, userFolder}) {
        const std::string oldEntry = CShellLink::EntryFileName(folder + kOldStartupLinkName);
        if (QFileInfo(QString::fromStdString(oldEntry)).isFile()) {
            std::remove(oldEntry.c_str());
            oldLinkRemoved = true;
        }
    }

    const std::string userLink = userFolder + kStartupLinkName;
    const std::string commonLink = commonFolder + kStartupLinkName;
    // An entry in either the user folder or the common folder is enough; nothing is asked or
    // created then.
    if (LinkFileExists(userLink) || LinkFileExists(commonLink)) return;

    // With no old entry to replace, the user is asked first; any answer but Yes leaves the Startup
    // folders unchanged.
    if (!oldLinkRemoved) {
        if (ShowMessageDlg(platform::EBeep::Question, platform::EMsgType::Warning, kStartupQuestion,
                           platform::EMsgButtons::YesNo)
            != platform::EMsgResult::Yes)
            return;
    }

    // The new shortcut always goes in the user's folder, runs this executable with -ChangeNow, and
    // starts in the executable's folder without its trailing slash.
    CShellLink link;
    link.SetDefaults();
    link.SetLinkFile(userLink);
    link.SetTargetPath(platform::GetExeFileName());
    link.SetArguments("-ChangeNow");
    link.SetWorkingDirectory(WithoutTrailingSlash(CPrjEnv::GetInstance()->GetExePath()));
    link.CreateLinkFile();
}

void TMainForm::LoadAllOptions()
{
    const CPrjEnv& env = *CPrjEnv::GetInstance();
    // The image scheme is loaded, and its list filled, once: by the refill of
    // the scheme combo in ImageOptionsToControls.
    m_models.ImageOptions.LoadFromXMLFile(env.GetImgOptsFileName());
    m_models.ProverbOptions.LoadFromXMLFile(env.GetPvbOptsFileName());
    // With no proverb scheme named, ProverbSet is not read from a file.
    if (!m_models.ProverbOptions.SchemeName.empty())
        m_models.ProverbSet.LoadFromXMLFile(env.GetProverbSchemePath() + m_models.ProverbOptions.SchemeName +
                                            env.GetProverbSchemeExt());
    m_models.CalendarOptions.LoadFromXMLFile(env.GetCldOptsFileName());
    m_models.EmailAcntSet.LoadFromXMLFile(env.GetEmlAcntsFileName());
    m_models.EmailChkOptions.LoadFromXMLFile(env.GetEmlChkOptsFileName());
    m_models.ProgramOptions.LoadFromXMLFile(env.GetDaltoOptsFileName());

    // Only after every file is read does each page copy its models into its controls; the e-mail
    // page fills its account list before its option controls.
    m_imagesPage->ImageOptionsToControls();
    m_proverbsPage->ProverbOptionsToControls();
    m_calendarPage->CalendarOptionsToControls();
    m_emailCheckerPage->EmailAcntSetToListView();
    m_emailCheckerPage->EmailChkOptionsToControls();
    m_optionsPage->ProgramOptionsToControls();
}

std::vector<std::string> TMainForm::SaveAllOptions()
{
    // Every page first writes its controls into the models, so the files below get what the window
    // shows.
    m_imagesPage->ControlsToImageOptions();
    m_imagesPage->ListViewToImageSet();
    m_proverbsPage->ControlsToProverbOptions();
    m_proverbsPage->ListViewToProverbSet();
    m_calendarPage->ControlsToCalendarOptions();
    m_emailCheckerPage->ListViewToEmailAcntSet();
    m_emailCheckerPage->ControlsToEmailChkOptions();
    m_optionsPage->ControlsToProgramOptions();

    // A fresh program folder may lack the folders; the files go in all the same.
    const CPrjEnv& env = *CPrjEnv::GetInstance();
    std::vector<std::string> failures;
    // Only the config folder, and the proverb scheme folder when a proverb scheme is named, are
    // created here.
    MakeFolder(env.GetConfigPath());
    SaveModel(m_models.ImageOptions, env.GetImgOptsFileName(), failures);
    // A scheme file is saved only when a scheme is named; its path is folder, name and extension
    // joined, e.g. "schemes/" + "Autumn" + ".xml".
    if (!m_models.ImageOptions.SchemeName.empty())
        SaveScheme(m_models.ImageSet,
                   env.GetImageSchemePath() + m_models.ImageOptions.SchemeName + env.GetImageSchemeExt(), failures);
    SaveModel(m_models.ProverbOptions, env.GetPvbOptsFileName(), failures);
    if (!m_models.ProverbOptions.SchemeName.empty()) {
        MakeFolder(env.GetProverbSchemePath());
        SaveScheme(m_models.ProverbSet,
                   env.GetProverbSchemePath() + m_models.ProverbOptions.SchemeName + env.GetProverbSchemeExt(),
                   failures);
    }
    SaveModel(m_models.CalendarOptions, env.GetCldOptsFileName(), failures);
    SaveModel(m_models.EmailAcntSet, env.GetEmlAcntsFileName(), failures);
    SaveModel(m_models.EmailChkOptions, env.GetEmlChkOptsFileName(), failures);
    SaveModel(m_models.ProgramOptions, env.GetDaltoOptsFileName(), failures);
    // Entries are in the same order as the saves above.
    return failures;
}

bool TMainForm::SaveAllOptionsOrReport()
{
    const std::vector<std::string> failures = SaveAllOptions();
    if (failures.empty()) return true;
    std::string text = kSaveFailedHead;
    // With two failures, the box shows the head, an empty line, one "file: reason" line for each
    // failure, then the tail.
    for (const std::string& failure : failures) text += "\n" + failure;
    ShowErrorDlg(text + kSaveFailedTail);
    return false;
}

void TMainForm::RunSingleCommand(const CCommandObject& command, bool minimizeAll)
{
    // A list of one command, so the launcher's list runner executes just this command.
    CCommandList list;
    list.Add(command);
    // Errors end the command and show as the application's error box; the
    // launcher window is gone by then.
    try {
        // Created with no parent and an in-settings-window environment; the unique_ptr destroys it
        // when the try block ends, also when ExecuteCommandList throws.
        const std::unique_ptr<TCommandLauncherForm> launcher(
            new TCommandLauncherForm(nullptr, TLauncherEnvironment::InSettingsWindow()));
        if (minimizeAll) {
            // Windows are minimized before the command runs; this is skipped when there is no
            // shell utilities instance.
            if (CShellUtils* shell = CShellUtils::GetInstance()) shell->MinimizeAllWindows();
        }
        launcher->ExecuteCommandList(list);
    } catch (const std::exception& error) {
        ShowApplicationError(error.what());
    }
}

// Closing the box hands the activation back to this window while the button
// still flashes; that activation ends the hint and must not start another one.
void TMainForm::ShowHintAndFlashBtn(QAbstractButton* button, const std::string& text)
{
    // m_hintShowing stays true for the box and the flash, and the rollback restores the old value
    // on every way out.
    const QScopedValueRollback<bool> hintShowing(m_hintShowing, true);
    ShowMessageDlg(platform::EBeep::Default, platform::EMsgType::Information, text, platform::EMsgButtons::Ok);
    // Without a button, only the box is shown.
    if (button == nullptr) return;

    button->setFocus();
    // The window is disabled during the flash, so input cannot reach it between the waits.
    setEnabled(false);
    const QPalette original = button->palette();
    // Three cycles of 100 ms in the flash colour and 100 ms in the original palette, about 600 ms
    // in all.
    for (int i = 0; i < 3; ++i) {
        SetButtonTextColor(*button, QColor(GetRValue(kFlashColor), GetGValue(kFlashColor), GetBValue(kFlashColor)));
        WaitMSec(100);
        button->setPalette(original);
        WaitMSec(100);
    }
    setEnabled(true);
    // Focus is set again after re-enabling, since disabling the window can take focus away from
    // the button.
    button->setFocus();
}

void TMainForm::ShowSelectItemReminder(const std::string& text)
{
    // The first three calls are only counted; from the fourth call on, every call shows the box.
    if (SelectReminderCount < 3) {
        ++SelectReminderCount;
        return;
    }
    ShowMessageDlg(platform::EBeep::Default, platform::EMsgType::Information, text, platform::EMsgButtons::Ok);
}

void TMainForm::FormActivate()
{
    // Runs only while the first page shows and no hint has been shown yet in this process.
    if (ActivateHintShown || ui->MainPageControl->currentIndex() != 0) return;
    // A scheme that already lists images needs no hint; the flag stays unset, so a later
    // activation can still show it.
    if (m_imagesPage->ImageListView().topLevelItemCount() > 0) return;

    ActivateHintShown = true;
    // With at least one scheme in the combo, the Add button is flashed; with none, the New scheme
    // button.
    if (m_imagesPage->SchemeCombo().count() > 0)
        ShowHintAndFlashBtn(&m_imagesPage->AddButton(), std::string(kAddHint) + kHintTail);
    else
        ShowHintAndFlashBtn(&m_imagesPage->NewSchemeButton(), std::string(kNewHint) + kHintTail);
}

void TMainForm::PageImagesBtnClick(QAbstractButton* sender)
{
    // Ids come from the button group: a button outside the group gets -1 and is ignored, as is an
    // id past the last tab.
    if (sender == nullptr) return;
    const int index = m_sideButtons->id(sender);
    if (index < 0 || index > ui->MainPageControl->count() - 1) return;
    ui->MainPageControl->setCurrentIndex(index);
    ui->TitlePanel->setText(ui->MainPageControl->widget(index)->windowTitle());
}

// A save that failed keeps the window open with every edit, and previews
// nothing: the files do not hold what the window shows.
void TMainForm::SaveAndExitBtnClick()
{
    if (SaveAllOptionsOrReport()) close();
}

void TMainForm::SaveAndPreviewBtnClick()
{
    if (!SaveAllOptionsOrReport()) return;
    CCommandObject command;
    // Runs only after the save succeeded, so the in-process preview command uses the files just
    // written.
    command.SetCommand("ChangePreview");
    RunSingleCommand(command, m_models.ProgramOptions.MinimizeAllWhenPreview);
}

// Leaves without saving; the edits in the controls are dropped.
void TMainForm::CancelBtnClick() { close(); }

void TMainForm::CheckPositionConflict()
{
    // Gathers the proverb and calendar positions and both render check boxes from three pages for
    // the shared conflict check.
    PvbAndCalPositionConfilictCheck(m_proverbsPage->ProverbPositionFromButtons(), m_calendarPage->CalendarPosition(),
                                    m_optionsPage->ProverbRenderChecked(), m_optionsPage->CalendarRenderChecked());
}

bool TMainForm::event(QEvent* event)
{
    // The base class handles the event first; the hint check follows the activation.
    const bool handled = QWidget::event(event);
    // Activations during a hint box or its flash are ignored, so the activation from a closing box
    // does not re-enter FormActivate.
    if (event->type() == QEvent::WindowActivate && !m_hintShowing) FormActivate();
    return handled;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Drops are refused from the moment the window starts closing.
    setAcceptDrops(false);
    QWidget::closeEvent(event);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry URLs are accepted; all others are refused.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Files may be dropped anywhere on the window, whatever page shows.
void TMainForm::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    // Every dropped URL goes to the images page whatever its kind; dragEnterEvent has already
    // required URLs.
    m_imagesPage->WMDropFiles(event->mimeData()->urls());
}
