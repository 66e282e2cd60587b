// Which picture of the image scheme a change shows: the rule the launcher
// follows, and the one a change started ahead of the launcher foresees it by.
#pragma once

#include "platform/DateTime.h"

#include <cstdint>
#include <string>

class CImageOptions;
class CImageSet;
struct TLauncherEnvironment;

// The picture half of the schedule state, which the choice reads and advances.
struct TImageSchedule {
    TDateTime LastChange = 0;
    int32_t LastIndex = 1;
    // A new picture was chosen in this run.
    bool Changed = false;
};

// While no change is due (and not forced) the current picture, when its file
// exists; otherwise the first existing file among up to three candidates per
// picture that the next-index rule gives, the schedule advancing with each try
// (a name not found as it is is looked up in installPath). notFound tells
// that candidates were tried and no file was found.
bool ChooseImage(const CImageSet& set, const CImageOptions& options, bool forced,
                 const TLauncherEnvironment& environment, const std::string& installPath, TImageSchedule& schedule,
                 std::string& path, bool& notFound);
