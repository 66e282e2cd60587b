// The engine's driver: a small progress window that owns its own copy of every
// settings model, runs a command list, and keeps the schedule state of picture
// and proverb changes.
#pragma once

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

#include <QWidget>

#include <functional>
#include <string>

// What the launcher takes from its surroundings; tests replace any of it.
struct TLauncherEnvironment {
    std::function<TDateTime()> Now;
    // Seeds the random source from the clock in seconds.
    std::function<void()> SeedRandom;
    // The next non-negative random number.
    std::function<int()> Random;
    // The whole virtual desktop of all monitors.
    std::function<TRect32()> VirtualDesktop;
    // Today's date for the calendar.
    std::function<TDateTime()> Today;

    static TLauncherEnvironment System();
};

class TCommandLauncherForm : public QWidget {
    Q_OBJECT

public:
    explicit TCommandLauncherForm(QWidget* owner = nullptr,
                                  TLauncherEnvironment environment = TLauncherEnvironment::System());
    ~TCommandLauncherForm() override;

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
    // Writes the canvas as "TmpWPImg.BMP" in the program folder; the path, or
    // empty with the reason when the file cannot be written.
    std::string SaveTemporaryWallpaperFile(const TBitmap32& bitmap, std::string& reason);

    TBitmap32 SrcBitmap;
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
    // The first existing file among the candidates the next-index rule gives.
    bool SearchNextImage(std::string& path);

    TLauncherEnvironment m_environment;
};
