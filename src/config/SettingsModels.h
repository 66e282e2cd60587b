// Every model the settings window edits, plus a never-loaded copy of each
// options class: the source of "Reset to default".
#pragma once

#include "model/CalendarOptions.h"
#include "model/DaltoOptions.h"
#include "model/EmailAcntSet.h"
#include "model/EmailChkOptions.h"
#include "model/ImageOptions.h"
#include "model/ImageSet.h"
#include "model/ProverbOptions.h"
#include "model/ProverbSet.h"

struct CSettingsModels {
    CImageSet ImageSet;
    CImageOptions ImageOptions;
    const CImageOptions DefImageOptions;
    CProverbSet ProverbSet;
    CProverbOptions ProverbOptions;
    const CProverbOptions DefProverbOptions;
    CCalendarOptions CalendarOptions;
    const CCalendarOptions DefCalendarOptions;
    CEmailAcntSet EmailAcntSet;
    CEmailChkOptions EmailChkOptions;
    const CEmailChkOptions DefEmailChkOptions;
    CDaltoOptions ProgramOptions;
    const CDaltoOptions DefProgramOptions;
};
