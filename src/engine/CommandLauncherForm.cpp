/*
 * Runs a list of wallpaper commands (clear, set, preview, scheduled change) in a small progress
 * window, each under a cross-process change lock. Taking the lock reads the stored schedule, and
 * its release saves the schedule and then shows the messages held meanwhile, so no message box
 * keeps other runs waiting. A wallpaper is built by a decoder that delivers rows as they come: a
 * plain one is written to its file while decoding, and otherwise effects are laid on it band by
 * band, or once it is whole. The schedule read under the lock is kept so that a change that was
 * not made can be rolled back.
 */
#include "engine/CommandLauncherForm.h"

#include "ui_CommandLauncherForm.h"

#include "engine/Bmp32CalendarRender.h"
#include "engine/ChangeLock.h"
#include "engine/ChangeSchedule.h"
#include "engine/ChangeState.h"
#include "engine/DesktopCtrl.h"
#include "engine/DesktopEmailActions.h"
#include "engine/EmailChecker.h"
#include "engine/Functions.h"
#include "engine/ImageChoice.h"
#include "engine/WallpaperBuild.h"
#include "engine/WallpaperBuildAhead.h"
#include "engine/ProverbRender.h"
#include "engine/WallpaperUtils.h"
#include "engine/pictures/Gr32Utils.h"
#include "model/CommandList.h"
#include "model/CommandObject.h"
#include "model/ImageSchemeRead.h"
#include "model/PictureFinder.h"
#include "model/PrjEnv.h"
#include "model/StringMap.h"
#include "modules/gr32/Color32.h"
#include "modules/xUtils/XUtils.h"
#include "platform/Conversions.h"
#include "platform/TextFile.h"
#include "platform/TemporaryFile.h"
#include "platform/gui/DesktopPixels.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/WaylandSession.h"
#include "platform/Registry.h"
#include "platform/StepTrace.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kImagesNotFound[] =
    "Can't locate any specified wallpaper image files.\nThese images may no longer exist in the original folder\n"
    "when it is recorded.\n\nPlease remove them and add new wallpaper images in\n\"Dalto! config\" program.";

// The start of the line of a change that was due and not made.
const char kNotChanged[] = "The wallpaper is not changed: ";

const char kCalendarFailed[] =
    "Calendar render exception!\nThis error may caused by too large text font used in calendar.\n\n"
    "Please try to use smaller font.";

// The settings window waits only as long as a person would for a click to act.
constexpr std::chrono::seconds kSettingsWindowLockWait{3};

// The shorter of wait and DALTO_CHANGE_LOCK_WAIT_MS.
std::chrono::milliseconds ChangeLockWaitAtMost(std::chrono::milliseconds wait)
{
    // An unset or empty variable, trailing characters or a negative number leave wait as it is.
    // "1500" with a wait of 3 s gives 1500 ms, and "0" means no wait.
    const char* text = std::getenv("DALTO_CHANGE_LOCK_WAIT_MS");
    if (!text || !*text) return wait;
    char* end = nullptr;
    const long long milliseconds = std::strtoll(text, &end, 10);
    if (*end != '\0' || milliseconds < 0) return wait;
    return std::min(wait, std::chrono::milliseconds(milliseconds));
}

// Empty without a display: there is then no desktop to size a wallpaper for.
TRect32 VirtualDesktopOfScreens()
{
    if (!platform::HasInteractiveDisplay()) return TRect32();
    const QRect all = platform::DesktopDevicePixels();
    // Rect32 takes the right and bottom edges, so the width and height are added to the origin.
    return Rect32(all.left(), all.top(), all.left() + all.width(), all.top() + all.height());
}

// Device pixels over the ratio, rounded: 3840 at a ratio of 1.5 gives 2560.
int ToLogical(int devicePixels, double ratio) { return int(std::lround(devicePixels / ratio)); }

} // namespace

TLauncherEnvironment TLauncherEnvironment::System()
{
    TLauncherEnvironment environment;
    environment.Now = [] { return platform::Now(); };
    environment.SeedRandom = [] { std::srand(static_cast<unsigned>(std::time(nullptr))); };
    environment.Random = [] { return std::rand(); };
    environment.VirtualDesktop = VirtualDesktopOfScreens;
    environment.TextScale = platform::DesktopTextScale;
    environment.Today = [] { return QDate::currentDate(); };
    // The variable can only shorten the wait, never lengthen it.
    environment.ChangeLockWait = ChangeLockWaitAtMost(environment.ChangeLockWait);
    return environment;
}

TLauncherEnvironment TLauncherEnvironment::InSettingsWindow()
{
    TLauncherEnvironment environment = System();
    // The settings window shows notices in an error box in place of the usual Notify.
    environment.ChangeLockWait = ChangeLockWaitAtMost(kSettingsWindowLockWait);
    environment.Notify = [](const std::string& text) { ::ShowErrorMsg(text); };
    return environment;
}

void TLauncherEnvironment::PrintNotice(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

TCommandLauncherForm::TCommandLauncherForm(QWidget* owner, TLauncherEnvironment environment)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::TCommandLauncherForm>()), m_environment(std::move(environment))
{
    m_ui->setupUi(this);
    // These are placeholders until BeginChange reads the stored state under the lock.
    LastImgChgDateTime = m_environment.Now();
    LastPvbChgDateTime = LastImgChgDateTime;
    FormCreate();
}

TCommandLauncherForm::~TCommandLauncherForm() = default;

void TCommandLauncherForm::FormCreate()
{
    m_environment.SeedRandom();
    ImageChanged = false;
    const std::string installPath = CPrjEnv::GetInstance()->GetInstallPath();
    if (::chdir(installPath.c_str()) != 0) {
        // The files are then looked up by their full paths only.
    }
    // Only these options are read when the form is made; the other options are read again by each
    // command through ReadConfigData.
    DaltoOptions.LoadFromXMLFile(CPrjEnv::GetInstance()->GetDaltoOptsFileName());
}

// ---- running a list ----

// The schedule state is read and written back under the change lock, so runs
// that overlap take their turns and none loses another's advance. A run that
// cannot take the lock runs nothing of the list.
void TCommandLauncherForm::ExecuteCommandList(const CCommandList& list)
{
    // When the lock cannot be had, BeginChange has already set the exit status and told the
    // failure.
    if (!BeginChange()) return;
    try {
        RunCommandList(list);
    } catch (...) {
        // The state is not written; the boxes held so far still come.
        m_changeLock.reset();
        // The lock is released before the held messages are shown, so no other run waits on a
        // message box; the exception then goes on unchanged.
        TellHeldMessages();
        throw;
    }
}

void TCommandLauncherForm::RunCommandList(const CCommandList& list)
{
    // A scheduled change at the head of the list reads its files, chooses its
    // picture and starts decoding it before the window appears; its steps are
    // shown in their order all the same.
    if (list.GetCount() > 0 && platform::SameText(list.GetAt(0)->Command, "ChangeNow"))
        m_preparedChange = PrepareChangeNow();
    // The window appears only after the preparation, while the picture is already being decoded.
    if (!DaltoOptions.HideChangerOnRun) ShowCentredOnDesktop();
    ShowProgress("Preparing...", 0);
    for (int i = 0; i < list.GetCount(); ++i) {
        const CCommandObject& command = *list.GetAt(i);
        // A ChangeNow releases the lock before its icon and mail steps, so a later command takes
        // the lock again and reads the state another run may have saved meanwhile. When that
        // fails, the rest of the list is dropped.
        if (!m_changeLock && !BeginChange()) return;
        // Command names are matched without regard to case, and a name that matches none is passed
        // over.
        if (platform::SameText(command.Command, "ClearWallpaper")) ClearWallpaper();
        else if (platform::SameText(command.Command, "SetWallpaper")) SetWallpaper(command.Parameters);
        else if (platform::SameText(command.Command, "ChangePreview")) ChangePreview();
        else if (platform::SameText(command.Command, "ChangeNow")) ChangeNow();
    }
    ShowProgress("Done!", 100);
    // A ChangeNow as the last command has already released the lock.
    if (m_changeLock) EndChange();
}

// The window stays painted while the lock is waited for; input waits too, so
// no second command can start meanwhile.
bool TCommandLauncherForm::BeginChange()
{
    m_changeLock = std::make_unique<CChangeLock>(
        CPrjEnv::GetInstance()->GetInstallPath(), CWallpaperUtils::GetInstance()->TargetPath(),
        m_environment.ChangeLockWait, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    if (!m_changeLock->Held()) {
        const std::string failure = m_changeLock->Failure();
        // Busy when another run kept a lock past the wait, NotDone when a lock file or folder was
        // refused.
        ChangeNotMade(m_changeLock->HeldByAnother() ? EExitStatus::Busy : EExitStatus::NotDone, "");
        m_changeLock.reset();
        // The lock is reset first, so this notice is shown at once instead of being held.
        Notify(failure + ". The wallpaper change is skipped.");
        return false;
    }
    LoadLastChangeState();
    // This snapshot is what a change that was not made rolls the schedule back to.
    m_stateRead = ScheduleState();
    return true;
}

void TCommandLauncherForm::EndChange()
{
    // The state is saved before the lock goes, so the next run reads this run's advance.
    SaveLastChangeState();
    m_changeLock.reset();
    TellHeldMessages();
}

void TCommandLauncherForm::ShowErrorMsg(const std::string& text)
{
    // The box is held while the lock is held.
    AfterChange([text] { ::ShowErrorMsg(text); });
}

void TCommandLauncherForm::Notify(const std::string& text)
{
    AfterChange([this, text] { m_environment.Notify(text); });
}

std::string TCommandLauncherForm::WithUnseenWallpaperNotice(const std::string& text) const
{
    const std::string file = CWallpaperUtils::GetInstance()->TargetPath();
    // The notice telling where the written file lies is added only when that file exists.
    return platform::FileExists(file) ? text + platform::UnseenWallpaperNotice(file) : text;
}

void TCommandLauncherForm::ChangeNotMade(EExitStatus status, const std::string& why)
{
    // Only the first failure sets the status; a later one never overwrites it.
    if (m_exitStatus == EExitStatus::Done) m_exitStatus = status;
    // An empty why changes the status without any line being told.
    if (!why.empty()) Notify(kNotChanged + why + ".");
}

void TCommandLauncherForm::AfterChange(std::function<void()> tell)
{
    // While the lock is held a message is queued, so a box waiting for a click never holds up
    // other runs.
    if (m_changeLock) m_heldMessages.push_back(std::move(tell));
    else tell();
}

void TCommandLauncherForm::TellHeldMessages()
{
    std::vector<std::function<void()>> held;
    // The queue is emptied before any message runs, so each message is told at most once.
    held.swap(m_heldMessages);
    for (const std::function<void()>& tell : held) tell();
}

void TCommandLauncherForm::ShowCentredOnDesktop()
{
    const TRect32 desktop = m_environment.VirtualDesktop();
    const double ratio = devicePixelRatioF();
    // The desktop is turned into logical pixels before the window's logical size is taken off. A
    // 3840-wide desktop at ratio 2 and a 400-wide window give x = (1920 - 400) / 2 = 760.
    move(ToLogical(desktop.Left, ratio) + (ToLogical(desktop.Width(), ratio) - width()) / 2,
         ToLogical(desktop.Top, ratio) + (ToLogical(desktop.Height(), ratio) - height()) / 2);
    show();
    repaint();
}

void TCommandLauncherForm::ShowProgress(const std::string& text, int percent)
{
    platform::TraceStep(text);
    // A hidden window still gets the trace line, and nothing else.
    if (!isVisible()) return;
    m_ui->ProgressLabel->setText(QString::fromStdString(text));
    m_ui->ProgressBar->setValue(percent);
    repaint();
    // The label and bar repaint without taking clicks or keys in the middle of a command.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Any value that does not read back as a valid date-time or integer makes the
// whole state start afresh.
void TCommandLauncherForm::LoadLastChangeState()
{
    platform::CRegistry registry;
    if (!OpenChangeStateKey(registry, true)) {
        // A store that cannot be read is told of once, and not written over.
        if (!registry.OpenFailure().empty() && !m_stateUnread) {
            m_stateUnread = true;
            Notify(registry.OpenFailure() + "\nThe wallpaper schedule starts afresh for this run and is not saved.");
        }
        // The state stays as it was, either the start values or what the previous command left.
        return;
    }
    TChangeState state;
    // Values read in part are dropped with the rest.
    if (!ReadChangeState(registry, state)) state = FreshChangeState(m_environment.Now());
    SetScheduleState(state);
}

void TCommandLauncherForm::SaveLastChangeState()
{
    // A store found unreadable is not written in this run, even if it would open now.
    if (m_stateUnread) return;
    platform::CRegistry registry;
    if (!OpenChangeStateKey(registry, true)) return;
    WriteChangeState(registry, ScheduleState());
}

TChangeState TCommandLauncherForm::ScheduleState() const
{
    return {LastImgChgDateTime, LastPvbChgDateTime, LastChgImgIndex, LastChgPvbIndex};
}

void TCommandLauncherForm::SetScheduleState(const TChangeState& state)
{
    LastImgChgDateTime = state.LastImgChgDateTime;
    LastPvbChgDateTime = state.LastPvbChgDateTime;
    LastChgImgIndex = state.LastChgImgIndex;
    LastChgPvbIndex = state.LastChgPvbIndex;
}

// ---- the commands ----

void TCommandLauncherForm::ClearWallpaper()
{
    ShowProgress("Execute command [ClearWallpaper]...", 60);
    CWallpaperUtils::GetInstance()->ClearDesktopWallpaper();
}

void TCommandLauncherForm::SetWallpaper(const CStringMap& parameters)
{
    ShowProgress("Execute command [SetWallpaper]...", 10);
    std::string image, styleWord, colorText;
    // All three parameters are required, and a missing one ends the command with a box.
    if (!parameters.GetValue("IMAGE", image) || !parameters.GetValue("STYLE", styleWord) ||
        !parameters.GetValue("BKGCOLOR", colorText)) {
        ShowErrorMsg("Get param error.\n");
        return;
    }
    const std::string picture = CPictureFinder(*CPrjEnv::GetInstance()).Find(image);
    if (picture.empty()) {
        ShowErrorMsg("Image file does not exist error.\n\"" + image + "\"\n");
        return;
    }
    CWallpaperStyleEx style(CWallpaperStyleEx::CENTER);
    // An unknown style word falls back to AUTO; CENTER is only the starting value.
    if (!style.FromString(styleWord)) style.value = CWallpaperStyleEx::AUTO;

    ShowProgress("Building wallpaper image...", 30);
    // The BMP file is written in the same pass as the decoding, row by row as rows arrive.
    if (!StartWallpaperBuild(picture, HexStrToColor(colorText), style, WallpaperBitmap) ||
        !WriteWallpaperWhileBuilt()) {
        ShowErrorMsg("Build wallpaper image failure.\n");
        return;
    }
    ShowProgress("Setting desktopo wallpaper...", 80);
    if (!ApplyWallpaperImage(WallpaperBitmap)) {
        ShowErrorMsg(WithUnseenWallpaperNotice("Could not set wallpaper image error.\n"));
        return;
    }
    ShowProgress("Setting desktop effects...", 95);
    // The desktop effects are applied only after the wallpaper was set.
    ApplyDesktopIconEffects();
}

void TCommandLauncherForm::ReadConfigData(bool withMail)
{
    CPrjEnv& env = *CPrjEnv::GetInstance();
    // Every call reloads the files, so edits made between commands are seen.
    ImageOptions.LoadFromXMLFile(env.GetImgOptsFileName());
    ReadImageScheme();
    ProverbOptions.LoadFromXMLFile(env.GetPvbOptsFileName());
    // Without a scheme name the proverb set is not loaded and keeps what it held.
    if (!ProverbOptions.SchemeName.empty())
        ProverbSet.LoadFromXMLFile(env.GetProverbSchemePath() + ProverbOptions.SchemeName + env.GetProverbSchemeExt());
    CalendarOptions.LoadFromXMLFile(env.GetCldOptsFileName());
    // Only ChangeNow reads the mail settings.
    if (!withMail) return;
    EmailAcntSet.LoadFromXMLFile(env.GetEmlAcntsFileName());
    EmailChkOptions.LoadFromXMLFile(env.GetEmlChkOptsFileName());
}

namespace {

std::string ImageSchemeFile(const CImageOptions& options)
{
    const CPrjEnv& env = *CPrjEnv::GetInstance();
    // An empty scheme name gives an empty path, which the callers take as no scheme.
    return options.SchemeName.empty() ? std::string()
                                      : env.GetImageSchemePath() + options.SchemeName + env.GetImageSchemeExt();
}

} // namespace

std::unique_ptr<CImageSchemeRead>
TCommandLauncherForm::ReadImageSchemeAhead(std::shared_ptr<CWallpaperBuildAhead> buildAhead)
{
    CImageOptions options;
    // The image options come from their file here, apart from the form's ImageOptions.
    options.LoadFromXMLFile(CPrjEnv::GetInstance()->GetImgOptsFileName());
    const std::string file = ImageSchemeFile(options);
    if (file.empty()) return nullptr;
    if (!buildAhead) return std::make_unique<CImageSchemeRead>(file);
    return std::make_unique<CImageSchemeRead>(
        file, [buildAhead, options](const CImageSet& set) { buildAhead->Start(set, options); });
}

void TCommandLauncherForm::UseImageSchemeReadAhead(std::unique_ptr<CImageSchemeRead> read)
{
    m_schemeRead = std::move(read);
}

void TCommandLauncherForm::UseWallpaperBuildAhead(std::shared_ptr<CWallpaperBuildAhead> buildAhead)
{
    m_buildAhead = std::move(buildAhead);
}

void TCommandLauncherForm::ReadImageScheme()
{
    const std::string file = ImageSchemeFile(ImageOptions);
    // Reset first, so WhySchemeHasNoPicture speaks of this read.
    m_schemeLoaded = false;
    if (file.empty()) return;
    // Moved out, so the read done ahead is used by one call at most.
    const std::unique_ptr<CImageSchemeRead> ahead = std::move(m_schemeRead);
    std::string error;
    // Read before the change lock was held: another program may have saved
    // the scheme while this one waited.
    m_schemeLoaded = (ahead && ahead->File() == file && ahead->FileUnchanged() && ahead->Take(ImageSet, error)) ||
                     ImageSet.LoadFromXMLFile(file);
}

std::string TCommandLauncherForm::WhySchemeHasNoPicture() const
{
    const std::string file = ImageSchemeFile(ImageOptions);
    // The checks run in order: no scheme chosen, no file, a file that did not load, a scheme with
    // no picture.
    if (file.empty()) return "no image scheme is chosen";
    if (!platform::FileExists(file)) return "the image scheme " + file + " does not exist";
    return "the image scheme " + file + (m_schemeLoaded ? " holds no picture" : " does not load");
}

bool TCommandLauncherForm::HasGlassPane() const
{
    // A name of "(None)" counts as no pane.
    return !ImageOptions.GlassPaneName.empty() && ImageOptions.GlassPaneName != "(None)";
}

bool TCommandLauncherForm::IsPlainWallpaper() const
{
    // With nothing laid over the picture, the file can be written straight from the decoded rows.
    return !ImageOptions.EnableGrayScale && !HasGlassPane() && !DaltoOptions.EnableProverbRender &&
           !DaltoOptions.EnableCalendarRender;
}

std::string TCommandLauncherForm::GlassPaneFile() const
{
    const CPrjEnv& env = *CPrjEnv::GetInstance();
    return env.GetGlassPanePath() + ImageOptions.GlassPaneName + env.GetGlassPaneExt();
}

// percents: grey scale, glass pane, proverb, calendar.
void TCommandLauncherForm::RenderEffects(bool forced, const int percents[4], bool pictureEffectsLaid)
{
    // Every progress step is shown, even when its effect is skipped.
    ShowProgress("Wallpaper image effect rendering...", percents[0]);
    // When the grey scale and the pane were laid band by band during the build, they are not laid
    // again.
    if (!pictureEffectsLaid) ApplyGrayscaleEffect(WallpaperBitmap, ImageOptions.EnableGrayScale);
    ShowProgress("Glass pane effect rendering...", percents[1]);
    if (!pictureEffectsLaid && HasGlassPane()) ApplyGlassPaneEffect(WallpaperBitmap, GlassPaneFile(), ImageOptions.Alpha);
    ShowProgress("Proverb rendering...", percents[2]);
    CProverbRec proverb;
    if (SelectNextProverb(proverb, forced)) RenderProverbStep(WallpaperBitmap, proverb);
    ShowProgress("Calendar rendering...", percents[3]);
    // RenderCalendar checks its own options.
    RenderCalendar(WallpaperBitmap);
}

void TCommandLauncherForm::ChangePreview()
{
    ShowProgress("Reading config data...", 10);
    ReadConfigData(false);
    ShowProgress("Checking and selecting new wallpaper image...", 20);
    std::string picture;
    // forced picks the next picture whatever the schedule says.
    if (SelectNextImage(picture, true)) {
        ShowProgress("Building wallpaper image...", 30);
        if (StartWallpaperBuild(picture, ImageOptions.BkgColor, ImageOptions.WallpaperStyle, WallpaperBitmap) &&
            (IsPlainWallpaper() ? WriteWallpaperWhileBuilt() : FinishWallpaperBuild())) {
            static const int percents[4] = {50, 60, 70, 80};
            RenderEffects(true, percents);
            ShowProgress("Setting wallpaper...", 90);
            if (!ApplyWallpaperImage(WallpaperBitmap)) {
                ShowErrorMsg(WithUnseenWallpaperNotice("Setting wallpaper image failed.\n"));
                return;
            }
        }
    }
    // The icon effects run even when no picture was chosen.
    ShowProgress("Setting desktop icon effects...", 95);
    ApplyDesktopIconEffects();
}

std::unique_ptr<TCommandLauncherForm::TPreparedChange> TCommandLauncherForm::PrepareChangeNow()
{
    auto change = std::make_unique<TPreparedChange>();
    ReadConfigData(true);
    // Without a desktop no wallpaper is built: the picture and the schedule stay.
    change->noDesktop = m_environment.VirtualDesktop().Empty();
    // Not forced: a picture is chosen only when the schedule says a change is due.
    change->chosen = !change->noDesktop && ChooseNextImage(change->picture, false, change->notFound);
    // This waits only for the picture's header; its rows arrive later.
    change->building = change->chosen && BeginWallpaperBuild(change->picture, ImageOptions.BkgColor,
                                                             ImageOptions.WallpaperStyle, WallpaperBitmap);
    return change;
}

void TCommandLauncherForm::ChangeNow()
{
    // This takes the change RunCommandList prepared; a ChangeNow that was not first in the list,
    // or a later one, prepares here.
    std::unique_ptr<TPreparedChange> change = std::move(m_preparedChange);
    ShowProgress("Reading config data...", 10);
    if (!change) change = PrepareChangeNow();
    ShowProgress("Check and select new wallpaper image...", 20);
    // The box about missing files comes whether or not another picture was chosen.
    if (change->notFound) ShowErrorMsg(kImagesNotFound);
    if (change->chosen) {
        ShowProgress("Building wallpaper image...", 30);
        if (change->building) m_build->MapCanvasAhead();
        if (change->building &&
            (IsPlainWallpaper() ? WriteWallpaperWhileBuilt() : FinishWallpaperBuildWithPictureEffects())) {
            static const int percents[4] = {40, 50, 60, 70};
            // Not forced, so the proverb changes only when due; true because the grey scale and
            // the pane are already laid.
            RenderEffects(false, percents, true);
            ShowProgress("Setting wallpaper...", 80);
            if (!ApplyWallpaperImage(WallpaperBitmap)) TellWallpaperNotSet();
        } else {
            // Its line is told; the next run is still due and goes on with
            // the picture after it.
            ChangeNotMade(EExitStatus::NotDone, "");
            LastImgChgDateTime = m_stateRead.LastImgChgDateTime;
        }
    } else {
        TellNoPictureChosen(*change);
    }
    // The icon and mail steps touch neither the wallpaper nor the schedule, and
    // may wait on other programs or the user: other runs need not wait with them.
    EndChange();
    ShowProgress("Setting desktop icon effects...", 90);
    ApplyDesktopIconEffects();
    ShowProgress("Email checking...", 95);
    // Once hidden, ShowProgress only traces.
    if (DaltoOptions.HideWhenCheckEmail) hide();
    CheckEmail();
}

void TCommandLauncherForm::TellNoPictureChosen(const TPreparedChange& change)
{
    // With the changer off, nothing is told and the status stays.
    if (!DaltoOptions.EnableWallpaperChanger) return;
    // The reason is picked in this order: no display, missing picture files, then what the scheme
    // lacks.
    ChangeNotMade(EExitStatus::NotDone, change.noDesktop  ? platform::NoDisplayReason()
                                        : change.notFound ? "no picture file of the image scheme was found"
                                                          : WhySchemeHasNoPicture());
}

// Where in a Wayland session no desktop we know took the file, it waits for the
// compositor's own wallpaper tool: the change is made, and the line says where
// the picture is. Otherwise the change is not made, and the schedule stays.
void TCommandLauncherForm::TellWallpaperNotSet()
{
    // An empty failure means the file was written.
    const std::string notWritten = CWallpaperUtils::GetInstance()->WriteFailure();
    const std::string unseen = notWritten.empty() ? WithUnseenWallpaperNotice("") : std::string();
    // A written file with a notice counts as a change made, so the state advanced by the choice is
    // kept.
    if (!unseen.empty()) {
        Notify(unseen);
        return;
    }
    // The picture and proverb state go back to what was read under the lock, so the next run is
    // due again.
    SetScheduleState(m_stateRead);
    ChangeNotMade(EExitStatus::NotDone,
                  !notWritten.empty() ? notWritten
                                      : CWallpaperUtils::GetInstance()->TargetPath() +
                                            " was written, but neither the desktop nor the X root window took it");
}

// ---- picture and proverb selection ----

bool TCommandLauncherForm::SelectNextImage(std::string& path, bool forced)
{
    bool notFound = false;
    if (ChooseNextImage(path, forced, notFound)) return true;
    // Used by ChangePreview, which tells missing files at once.
    if (notFound) ShowErrorMsg(kImagesNotFound);
    return false;
}

bool TCommandLauncherForm::ChooseNextImage(std::string& path, bool forced, bool& notFound)
{
    // With the changer off nothing is chosen, and the schedule is untouched.
    if (!DaltoOptions.EnableWallpaperChanger) return false;
    TImageSchedule schedule{LastImgChgDateTime, LastChgImgIndex, ImageChanged};
    const bool chosen = ChooseImage(ImageSet, ImageOptions, forced, m_environment,
                                    CPrjEnv::GetInstance()->GetInstallPath(), schedule, path, notFound);
    // The schedule is copied back whether or not a picture was chosen, since the chooser may have
    // moved it.
    LastImgChgDateTime = schedule.LastChange;
    LastChgImgIndex = schedule.LastIndex;
    ImageChanged = schedule.Changed;
    return chosen;
}

bool TCommandLauncherForm::SelectNextProverb(CProverbRec& proverb, bool forced)
{
    if (!DaltoOptions.EnableWallpaperChanger || !DaltoOptions.EnableProverbRender) return false;
    const bool due =
        forced || IsChangeDue(ProverbOptions.ChangeFrequency, LastPvbChgDateTime, m_environment.Now(), ImageChanged);
    m_environment.SeedRandom();
    const int count = ProverbSet.GetCount();
    // An empty set gives no proverb and leaves the proverb schedule as it was.
    if (count < 1) return false;
    m_environment.SeedRandom();
    // When no change is due, the last proverb is drawn again.
    if (due) {
        LastChgPvbIndex = NextIndex(LastChgPvbIndex, count, ProverbOptions.ChangeOrder.value, m_environment.Random);
        LastPvbChgDateTime = m_environment.Now();
    }
    // An index with no entry leaves proverb as it was passed in.
    if (const CProverbRec* chosen = ProverbSet.GetAt(LastChgPvbIndex)) {
        proverb.Text = chosen->Text;
        proverb.Origin = chosen->Origin;
    }
    return true;
}

// ---- composition ----

bool TCommandLauncherForm::BuildWallpaperImage(const std::string& path, TColor background,
                                               const CWallpaperStyleEx& style, TBitmap32& target)
{
    return StartWallpaperBuild(path, background, style, target) && FinishWallpaperBuild();
}

// The picture's rows land on the canvas as they are decoded: it is never held
// whole. The canvas is sized and cleared once the picture's header was read.
bool TCommandLauncherForm::StartWallpaperBuild(const std::string& path, TColor background,
                                               const CWallpaperStyleEx& style, TBitmap32& target)
{
    if (!BeginWallpaperBuild(path, background, style, target)) return false;
    m_build->MapCanvasAhead();
    return true;
}

bool TCommandLauncherForm::BeginWallpaperBuild(const std::string& path, TColor background,
                                               const CWallpaperStyleEx& style, TBitmap32& target)
{
    // Any build still running is finished and an earlier written file dropped, so there is one
    // build and one file at a time.
    FinishWallpaperBuild();
    m_writtenWallpaper.reset();
    const TRect32 desktop = m_environment.VirtualDesktop();
    // Without a desktop there is no size to build for.
    if (desktop.Empty()) return false;
    if (m_buildAhead) {
        // The build started ahead is used when Take hands one over; otherwise a new build starts
        // below.
        m_build = m_buildAhead->Take(path, desktop.Width(), desktop.Height(), style.value, Color32(background), target);
        if (m_build) platform::TraceStep("Wallpaper build started ahead taken over");
    }
    if (!m_build)
        m_build = std::make_unique<CWallpaperBuild>(path, target, desktop.Width(), desktop.Height(), style.value,
                                                    Color32(background));
    if (m_build->WaitForBegin()) return true;
    // Finishing prints the reason the picture was refused.
    FinishWallpaperBuild();
    return false;
}

// A picture that does not load is told of on stderr, in one line with its
// reader's reason.
bool TCommandLauncherForm::FinishWallpaperBuild()
{
    // No build counts as placed.
    if (!m_build) return true;
    const bool placed = m_build->Finish();
    if (!placed) {
        const std::string reason = m_build->Refusal();
        TLauncherEnvironment::PrintNotice("The picture \"" + m_build->Path() + "\" does not load" +
                                          (reason.empty() ? "." : ": " + reason));
    }
    m_build.reset();
    return placed;
}

struct TCommandLauncherForm::TWallpaperWrite {
    // The file is created with mode 0644.
    explicit TWallpaperWrite(const std::string& name) : File(name, 0644) {}

    platform::CTemporaryFile File;
    // Null when the rows did not come.
    WrittenWallpaper Written;
};

bool TCommandLauncherForm::WriteWallpaperWhileBuilt()
{
    std::unique_ptr<TWallpaperWrite> write =
        WriteWallpaperFile(WallpaperBitmap, [this](int rows) { return m_build->WaitForRows(rows); });
    // The build is finished after the write in any case; a build that fails, or a write that got
    // no rows, drops the file along with write.
    if (!FinishWallpaperBuild() || !write->Written) return false;
    // Kept for ApplyWallpaperImage, which then shows this file as it is.
    m_writtenWallpaper = std::move(write);
    return true;
}

// "TmpWPImg.BMP" under a name of its own, so overlapping runs never share it;
// it goes with the write unless it became the wallpaper file. A file that
// cannot be written is an error of the whole command.
std::unique_ptr<TCommandLauncherForm::TWallpaperWrite> TCommandLauncherForm::WriteWallpaperFile(
    const TBitmap32& bitmap, const platform::TRowsReady& rowsReady)
{
    const std::string name = CPrjEnv::GetInstance()->GetInstallPath() + "TmpWPImg.BMP";
    auto write = std::make_unique<TWallpaperWrite>(name);
    if (!write->File.IsCreated())
        throw platform::Error("Cannot create file \"" + name + "\". " + std::strerror(errno));
    write->Written = CWallpaperUtils::GetInstance()->WriteWallpaperBitmap(
        bitmap, write->File.Path(), CWallpaperStyleEx(CWallpaperStyleEx::CENTER), rowsReady);
    return write;
}

bool TCommandLauncherForm::FinishWallpaperBuildWithPictureEffects()
{
    TBitmap32 pane;
    // The pane is loaded and prepared once for all the bands.
    const bool hasPane = HasGlassPane() && CGr32Utils::GetInstance()->LoadImageFile(GlassPaneFile(), pane, true);
    if (hasPane)
        gr32blend::PrepareOverlay(pane, unsigned(std::clamp(ImageOptions.Alpha, 0, 255)),
                                  gr32blend::EOverlayAlpha::FromIntensity);
    const TBitmap32* const overlay = hasPane ? &pane : nullptr;
    // Small enough for the effects to keep pace with the decoding on this thread.
    constexpr int kBandRows = 64;
    const int height = WallpaperBitmap.Height();
    int laid = 0;
    // A 1080-row canvas takes 17 bands, the last one 56 rows long.
    while (m_build && laid < height) {
        const int end = std::min(height, laid + kBandRows);
        // False when decoding stopped short of these rows; the rest are laid after Finish.
        if (!m_build->WaitForRows(end)) break;
        LayPictureEffects(overlay, laid, end);
        laid = end;
    }
    if (!FinishWallpaperBuild()) return false;
    // This lays the rows the loop did not reach, as Finish left them.
    LayPictureEffects(overlay, laid, height);
    return true;
}

void TCommandLauncherForm::LayPictureEffects(const TBitmap32* pane, int firstRow, int endRow)
{
    if (firstRow >= endRow) return;
    if (ImageOptions.EnableGrayScale) ColorToGrayscaleRows(WallpaperBitmap, firstRow, endRow);
    if (pane) gr32blend::BlendOverlayRows(WallpaperBitmap, *pane, firstRow, endRow);
}

bool TCommandLauncherForm::ApplyGrayscaleEffect(TBitmap32& bitmap, bool enabled)
{
    if (!enabled) return false;
    CGr32Utils::GetInstance()->ToGrayscale(bitmap, bitmap);
    return true;
}

void TCommandLauncherForm::ApplyGlassPaneEffect(TBitmap32& bitmap, const std::string& paneFile, int alpha)
{
    TBitmap32 pane;
    // A pane that does not load is passed over without a word.
    if (!CGr32Utils::GetInstance()->LoadImageFile(paneFile, pane, true)) return;
    CGr32Utils::GetInstance()->BlendBitmapsByIntensity(bitmap, pane, bitmap, static_cast<unsigned>(std::clamp(alpha, 0, 255)));
}

bool TCommandLauncherForm::RenderProverbStep(TBitmap32& bitmap, const CProverbRec& proverb)
{
    RenderProverb(bitmap, proverb, ProverbOptions, m_environment.TextScale());
    return true;
}

bool TCommandLauncherForm::RenderCalendar(TBitmap32& bitmap)
{
    if (!DaltoOptions.EnableWallpaperChanger || !DaltoOptions.EnableCalendarRender) return false;
    try {
        // The date and text scale come from the environment, so they can be set from outside.
        CBmp32CalendarRender render(m_environment.Today(), m_environment.TextScale());
        render.Render(bitmap, CalendarOptions);
        return true;
    } catch (const std::exception&) {
        ShowErrorMsg(kCalendarFailed);
        return false;
    }
}

// The wallpaper written while it was built is shown as it is; any other
// bitmap is written first.
bool TCommandLauncherForm::ApplyWallpaperImage(TBitmap32& bitmap)
{
    // The written file is taken once, by this call.
    std::unique_ptr<TWallpaperWrite> write = std::move(m_writtenWallpaper);
    // Another bitmap, or one that was not written during the build, is written now without waiting
    // for rows.
    if (!write || &bitmap != &WallpaperBitmap) write = WriteWallpaperFile(bitmap, nullptr);
    // A write that got no rows fails before anything is shown.
    return write->Written && CWallpaperUtils::GetInstance()->ShowWrittenWallpaper(std::move(write->Written));
}

bool TCommandLauncherForm::ApplyDesktopIconEffects()
{
    if (!DaltoOptions.EnableDesktopOptions) return false;
    CDesktopCtrl* desktop = CDesktopCtrl::GetInstance();
    // With no desktop control, the icon options are not applied.
    if (!desktop) return false;
    desktop->ApplyIconOptions(!DaltoOptions.HideDesktopIcons, DaltoOptions.EnableDesktop,
                              DaltoOptions.IconTextForColor, DaltoOptions.IconTextBkgColor,
                              DaltoOptions.TransparentIconText);
    return true;
}

bool TCommandLauncherForm::CheckEmail()
{
    // The actions open the default mail client or run a command line for the checker.
    CDesktopEmailActions actions(this, [] { LaunchDefaultEMailClient(); },
                                 [](const std::string& commandLine) { return RunCommandLine(commandLine); });
    CEmailChecker checker(actions);
    return checker.CheckEmail(DaltoOptions.EnableEmailChecker, EmailChkOptions, EmailAcntSet);
}
