// The engine's driver: a small progress window that owns its own copy of every
// settings model, runs a command list, and keeps the schedule state of picture
// and proverb changes.
#pragma once

#include "engine/ChangeState.h"
#include "engine/ExitStatus.h"
#include "model/CalendarOptions.h"
#include "model/DaltoOptions.h"
#include "model/EmailAcntSet.h"
#include "model/EmailChkOptions.h"
#include "model/ImageOptions.h"
#include "model/ImageSet.h"
#include "model/ProverbOptions.h"
#include "model/ProverbRec.h"
#include "model/ProverbSet.h"
#include "model/WallpaperStyleEx.h"
#include "modules/gr32/Bitmap32.h"
#include "modules/gr32/Rect32.h"
#include "platform/Color.h"
#include "platform/DateTime.h"
#include "platform/RowsReady.h"

#include <QDate>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCommandList;
class CChangeLock;
class CImageSchemeRead;
class CStringMap;
class CWallpaperBuild;
class CWallpaperBuildAhead;

namespace Ui {
class TCommandLauncherForm;
}

// What the launcher takes from its surroundings; tests replace any of it.
struct TLauncherEnvironment {
    std::function<TDateTime()> Now;
    // Seeds the random source from the clock in seconds.
    std::function<void()> SeedRandom;
    // The next non-negative random number.
    std::function<int()> Random;
    // The whole virtual desktop of all monitors, in their device pixels: the
    // wallpaper's canvas.
    std::function<TRect32()> VirtualDesktop;
    // The desktop's text scale, applied to the proverb's and calendar's fonts.
    std::function<double()> TextScale = [] { return 1.0; };
    // Today's date for the calendar.
    std::function<QDate()> Today;
    // How long a change waits for another run's change lock before it is skipped.
    std::chrono::milliseconds ChangeLockWait{std::chrono::seconds(60)};
    // Tells the user what a run had to leave out: a change skipped, a schedule
    // that could not be read. On stderr unless replaced.
    std::function<void(const std::string&)> Notify = PrintNotice;

    // For daltocfg -ChangeNow. DALTO_CHANGE_LOCK_WAIT_MS shortens the wait (tests).
    static TLauncherEnvironment System();
    // For the commands of the settings window: notices in the error box, and a
    // short wait, while which the window is still painted.
    static TLauncherEnvironment InSettingsWindow();
    static void PrintNotice(const std::string& text);
};

class TCommandLauncherForm : public QWidget {
    Q_OBJECT

public:
    explicit TCommandLauncherForm(QWidget* owner = nullptr,
                                  TLauncherEnvironment environment = TLauncherEnvironment::System());
    ~TCommandLauncherForm() override;

    // Runs the commands of the list in order; the one entry point of the engine.
    void ExecuteCommandList(const CCommandList& list);
    // What the list came to: Done, or the status of its first change that was
    // due and not made, whose line was told (ChangeNow; a change lock not taken).
    EExitStatus ExitStatus() const { return m_exitStatus; }
    // Starts reading the image scheme that the options name, before the
    // launcher exists (while the toolkit starts); null without a scheme. With
    // buildAhead, the scheme once read starts building the picture the launcher
    // will likely choose.
    static std::unique_ptr<CImageSchemeRead>
    ReadImageSchemeAhead(std::shared_ptr<CWallpaperBuildAhead> buildAhead = nullptr);
    // The first read of the image scheme takes this read when it is of the same file.
    void UseImageSchemeReadAhead(std::unique_ptr<CImageSchemeRead> read);
    // The first wallpaper build takes over the build started ahead when it is
    // of the same picture, canvas and placement.
    void UseWallpaperBuildAhead(std::shared_ptr<CWallpaperBuildAhead> buildAhead);
    void ShowProgress(const std::string& text, int percent);
    void LoadLastChangeState();
    void SaveLastChangeState();

    // The four commands.
    void ClearWallpaper();
    void SetWallpaper(const CStringMap& parameters);
    void ChangePreview();
    void ChangeNow();

    // Picture and proverb selection.
    bool SelectNextImage(std::string& path, bool forced);
    bool SelectNextProverb(CProverbRec& proverb, bool forced);

    // Composition steps.
    bool BuildWallpaperImage(const std::string& path, TColor background, const CWallpaperStyleEx& style,
                             TBitmap32& target);
    bool ApplyGrayscaleEffect(TBitmap32& bitmap, bool enabled);
    void ApplyGlassPaneEffect(TBitmap32& bitmap, const std::string& paneFile, int alpha);
    bool RenderProverbStep(TBitmap32& bitmap, const CProverbRec& proverb);
    bool RenderCalendar(TBitmap32& bitmap);
    bool ApplyWallpaperImage(TBitmap32& bitmap);
    bool ApplyDesktopIconEffects();
    bool CheckEmail();

    TBitmap32 WallpaperBitmap;
    bool ImageChanged = false;
    CImageSet ImageSet;
    CImageOptions ImageOptions;
    CProverbSet ProverbSet;
    CProverbOptions ProverbOptions;
    CCalendarOptions CalendarOptions;
    CEmailAcntSet EmailAcntSet;
    CEmailChkOptions EmailChkOptions;
    CDaltoOptions DaltoOptions;
    TDateTime LastImgChgDateTime;
    TDateTime LastPvbChgDateTime;
    int32_t LastChgImgIndex = 1;
    int32_t LastChgPvbIndex = 1;

private:
    void FormCreate();
    void ShowCentredOnDesktop();
    // The option and scheme files every change reads; ChangeNow adds the mail files.
    void ReadConfigData(bool withMail);
    // The image scheme named by the options, loaded into ImageSet; the file read
    // ahead serves when it is this one.
    void ReadImageScheme();
    // Why the image scheme gave no picture to choose from.
    std::string WhySchemeHasNoPicture() const;
    // Grey scale, glass pane, proverb and calendar over the built wallpaper;
    // with pictureEffectsLaid the first two were laid already, and only their
    // steps are shown.
    void RenderEffects(bool forced, const int percents[4], bool pictureEffectsLaid = false);
    // FinishWallpaperBuild, with grey scale and glass pane laid band by band as
    // the canvas's rows arrive (the pane loaded meanwhile): the decoding's end
    // leaves only the last band to do. True when the whole picture was placed.
    bool FinishWallpaperBuildWithPictureEffects();
    std::string GlassPaneFile() const;
    // Grey scale, then the prepared pane, over canvas rows [firstRow, endRow).
    void LayPictureEffects(const TBitmap32* pane, int firstRow, int endRow);
    bool HasGlassPane() const;
    // No effect step will draw on the built wallpaper: its rows can be written
    // and sent while the picture is still being decoded.
    bool IsPlainWallpaper() const;
    // BuildWallpaperImage in two halves: the first returns once the picture's
    // size was read, its rows going on to arrive on a thread of their own; the
    // second waits for them all (true when there is no build).
    bool StartWallpaperBuild(const std::string& path, TColor background, const CWallpaperStyleEx& style,
                             TBitmap32& target);
    bool FinishWallpaperBuild();
    // FinishWallpaperBuild where nothing will draw over the picture: meanwhile
    // the canvas is written as the wallpaper file, and sent where the root
    // window shows it, as its rows arrive. True when the whole picture was
    // placed; ApplyWallpaperImage then shows what was written.
    bool WriteWallpaperWhileBuilt();
    // The bitmap written as "TmpWPImg.BMP" under a name of its own, its rows
    // taken as rowsReady gives them (CWallpaperUtils::WriteWallpaperBitmap).
    struct TWallpaperWrite;
    std::unique_ptr<TWallpaperWrite> WriteWallpaperFile(const TBitmap32& bitmap, const platform::TRowsReady& rowsReady);
    // StartWallpaperBuild without mapping the canvas's memory in ahead of the
    // rows, which StartWallpaperBuild then does while the rows are decoded.
    bool BeginWallpaperBuild(const std::string& path, TColor background, const CWallpaperStyleEx& style,
                             TBitmap32& target);
    // SelectNextImage without its message: notFound tells that no picture file
    // was found.
    bool ChooseNextImage(std::string& path, bool forced, bool& notFound);
    // What a scheduled change reads, chooses and starts building before it
    // shows the steps that do so.
    struct TPreparedChange {
        bool noDesktop = false; // no display to size a wallpaper for
        bool chosen = false;   // a picture was chosen
        bool notFound = false; // no picture file was found: the message is owed
        bool building = false; // its build started
        std::string picture;
    };
    std::unique_ptr<TPreparedChange> PrepareChangeNow();
    // ExecuteCommandList once the change lock is held.
    void RunCommandList(const CCommandList& list);
    // Takes the change lock and reads the schedule state under it; false, with
    // the notice given, when the lock was not taken: the change is skipped.
    bool BeginChange();
    // Writes the schedule state, gives the lock up, then shows the boxes held.
    void EndChange();
    // The boxes of the commands: while the change lock is held they wait, so that
    // no other run waits on a box, and come once EndChange gave the lock up. In
    // the members this hides the free ShowErrorMsg.
    void ShowErrorMsg(const std::string& text);
    void Notify(const std::string& text);
    // text, followed where the wallpaper file was written but not shown (a
    // Wayland session no known desktop of which took it) by the line that says
    // so and where the file is.
    std::string WithUnseenWallpaperNotice(const std::string& text) const;
    void AfterChange(std::function<void()> tell);
    // A change that was due is not made: the exit status becomes status unless
    // an earlier change set one, and "The wallpaper is not changed: " + why is
    // told (nothing when why is empty: it was told already).
    void ChangeNotMade(EExitStatus status, const std::string& why);
    // ChangeNow's part when no picture was chosen: said why, when one was due.
    void TellNoPictureChosen(const TPreparedChange& change);
    // ChangeNow's part when ApplyWallpaperImage failed.
    void TellWallpaperNotSet();
    TChangeState ScheduleState() const;
    void SetScheduleState(const TChangeState& state);
    void TellHeldMessages();

    std::unique_ptr<Ui::TCommandLauncherForm> m_ui;
    TLauncherEnvironment m_environment;
    // Held from the state read to the state write.
    std::unique_ptr<CChangeLock> m_changeLock;
    // What is to be told once the change lock is given up, in order.
    std::vector<std::function<void()>> m_heldMessages;
    // The store of the schedule could not be read: it is not written either.
    bool m_stateUnread = false;
    // The schedule as read under the change lock: a change that could not
    // write or show its wallpaper puts it back, so the next run makes that change.
    TChangeState m_stateRead;
    // Whether the image scheme file was read and parsed.
    bool m_schemeLoaded = false;
    EExitStatus m_exitStatus = EExitStatus::Done;
    // The build still decoding onto WallpaperBitmap; it goes before the bitmap.
    std::unique_ptr<CWallpaperBuild> m_build;
    // The built wallpaper written while it was built, for ApplyWallpaperImage.
    std::unique_ptr<TWallpaperWrite> m_writtenWallpaper;
    // A scheduled change at the head of a list, prepared before the window
    // appeared so that its picture decodes meanwhile.
    std::unique_ptr<TPreparedChange> m_preparedChange;
    std::unique_ptr<CImageSchemeRead> m_schemeRead;
    // Kept once asked, so that a build it cancelled ends in the background.
    std::shared_ptr<CWallpaperBuildAhead> m_buildAhead;
};
