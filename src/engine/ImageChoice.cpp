/*
 * Chooses the picture a change shows. ChooseImage keeps the current picture while no change is due
 * and its file exists. Otherwise SearchNextImage walks the next-index rule, advancing the schedule
 * on every try.
 */
#include "engine/ImageChoice.h"

#include "engine/ChangeSchedule.h"
#include "engine/CommandLauncherForm.h"
#include "model/ImageOptions.h"
#include "model/ImageSet.h"
#include "model/PictureFinder.h"
#include "platform/TextFile.h"

namespace {

bool SearchNextImage(const CImageSet& set, const CImageOptions& options, const TLauncherEnvironment& environment,
                     const std::string& installPath, TImageSchedule& schedule, std::string& path)
{
    const int count = set.GetCount();
    int current = schedule.LastIndex;
    CPictureFinder finder(installPath);
    // At most three tries per picture, e.g. 12 for a set of 4. LastChange and LastIndex move even
    // on a try whose file is not found, so a failed search still leaves the schedule advanced.
    for (int64_t tries = 3 * int64_t(count); tries > 0; --tries) {
        const int next = NextIndex(current, count, options.ChangeOrder.value, environment.Random);
        schedule.LastChange = environment.Now();
        schedule.LastIndex = next;
        std::string candidate = finder.Find(set.GetAt(next)->ImageFileName);
        if (!candidate.empty()) {
            schedule.Changed = true;
            path = candidate;
            return true;
        }
        current = next;
    }
    return false;
}

} // namespace

bool ChooseImage(const CImageSet& set, const CImageOptions& options, bool forced,
                 const TLauncherEnvironment& environment, const std::string& installPath, TImageSchedule& schedule,
                 std::string& path, bool& notFound)
{
    const bool due = forced || IsChangeDue(options.ChangeFrequency, schedule.LastChange, environment.Now(), true);
    // An empty set gives false without setting notFound, even when a change was due.
    if (set.GetCount() <= 0) return false;
    if (!due) {
        const CImageRec* current = set.GetAt(schedule.LastIndex);
        if (current && platform::FileExists(current->ImageFileName)) {
            path = current->ImageFileName;
            return true;
        }
    }
    // The random source is seeded only when a new picture is searched for.
    environment.SeedRandom();
    if (SearchNextImage(set, options, environment, installPath, schedule, path)) return true;
    notFound = true;
    return false;
}
