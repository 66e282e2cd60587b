/*
 * Tests of the launcher's picture and proverb selection, SelectNextImage and SelectNextProverb,
 * run on the fixture's fixed clock, scripted random values and recorded boxes. Each case builds a
 * fresh launcher, fills its image set from a pattern string, and sets the stored last index and
 * date. It then checks the chosen index, the returned path, the ImageChanged flag and the stored
 * date. The fixture fields now, nowStep, nowCalls and randoms are read by the launcher's
 * environment callbacks, so a test sets them before calling a selector. Error boxes collect in
 * dialogs, and most tests expect none.
 */
#include "LauncherTestFixture.h"

#include "model/ChangeOrder.h"
#include "model/TimeUnit.h"

#include <set>

using launcher_test::CLauncherTest;

namespace {

// The single box text expected whenever a search finds no picture file at all; it is compared
// whole against the recorded text.
const char kImagesNotFound[] =
    "Can't locate any specified wallpaper image files.\nThese images may no longer exist in the original folder\n"
    "when it is recorded.\n\nPlease remove them and add new wallpaper images in\n\"Dalto! config\" program.";

// Adds scheme builders to the launcher fixture; gtest makes a new fixture object per TEST_F, so
// m_schemes starts again at 0 in each test.
class ImageSelectionTest : public CLauncherTest {
protected:
    // Pictures named by their index; those marked missing have no file. Returns
    // their names relative to the program folder.
    std::vector<std::string> SetPictures(TCommandLauncherForm& launcher, const std::string& present)
    {
        std::vector<std::string> names;
        launcher.ImageSet.Clear();
        // An 'x' writes a real 2 x 2 picture, while any other character only names a file in the
        // same folder that is never written. Counting schemes first gives each call new names (the
        // second call in a test makes scheme2-0.bmp), so a file written for an earlier case never
        // stands in for a missing one later.
        ++m_schemes;
        for (size_t i = 0; i < present.size(); ++i) {
            const std::string name = "scheme" + std::to_string(m_schemes) + "-" + std::to_string(i) + ".bmp";
            names.push_back(present[i] == 'x' ? WritePicture(name, Uniform(2, 2, qRgb(9, 9, 9)))
                                              : PictureFolderName() + name);
            launcher.ImageSet.Add(CImageRec(names.back()));
        }
        return names;
    }

    // A frequency that is not due on the day of the last change.
    static void NotDueToday(TCommandLauncherForm& launcher)
    {
        // Once a day: a last change stamped earlier on the fixture's day is not due, so an
        // unforced call keeps the current picture unless its file is missing.
        launcher.ImageOptions.ChangeFrequency.Type = CChangeFrequency::PERIODICAL;
        launcher.ImageOptions.ChangeFrequency.TimePeriod.Amount = 1;
        launcher.ImageOptions.ChangeFrequency.TimePeriod.Unit.value = CTimeUnit::DAY;
    }

    static void SetProverbs(TCommandLauncherForm& launcher, int count)
    {
        // MakeLauncher switches proverbs off, so the render switch must be turned back on before
        // SelectNextProverb can choose anything.
        launcher.DaltoOptions.EnableProverbRender = true;
        launcher.ProverbSet.Clear();
        for (int i = 0; i < count; ++i)
            launcher.ProverbSet.Add(CProverbRec("Proverb " + std::to_string(i), "Origin " + std::to_string(i)));
    }

private:
    int m_schemes = 0;
};

} // namespace

TEST_F(ImageSelectionTest, AForcedChangeTakesTheNextIndex)
{
    const int SEQ = CChangeOrder::SEQUENTIAL, RND = CChangeOrder::RANDOM;
    struct TCase {
        const char* present;
        int order;
        int32_t stored;
        std::vector<int> randoms;
        int32_t expected;
    };
    // Worked rows: five pictures in order from a stored 7 reduce it to 2 and move to 3. In the
    // random rows from 2, the values 0, 1 and 2 give 3, 4 and 0, and 5 lands where 2 does, so the
    // three allowed indices are stepped through by the value modulo three.
    const std::vector<TCase> cases = {
        // Two pictures alternate in either order.
        {"xx", SEQ, 1, {}, 0},
        {"xx", SEQ, 0, {}, 1},
        {"xx", RND, 1, {5}, 0},
        {"xx", RND, 0, {5}, 1},
        // Three pictures at random always give the next one.
        {"xxx", RND, 0, {7}, 1},
        {"xxx", RND, 2, {4}, 0},
        // A stored index outside the scheme: reduced, or 0 when negative.
        {"xxxxx", SEQ, 7, {}, 3},
        {"xxxxx", SEQ, -4, {}, 0},
        {"xxxxx", SEQ, 4, {}, 0},
        // A random pick skips the current and the previous index.
        {"xxxxx", RND, 2, {0}, 3},
        {"xxxxx", RND, 2, {1}, 4},
        {"xxxxx", RND, 2, {2}, 0},
        {"xxxxx", RND, 2, {5}, 0},
        // Missing files are passed over.
        {"x--xx", SEQ, 0, {}, 3},
        {"-x", SEQ, 1, {}, 1},
    };
    for (const TCase& c : cases) {
        const std::string label = std::string(c.present) + " order " + std::to_string(c.order) + " from " +
                                  std::to_string(c.stored);
        auto launcher = MakeLauncher();
        const std::vector<std::string> names = SetPictures(*launcher, c.present);
        launcher->ImageOptions.ChangeOrder.value = c.order;
        launcher->LastChgImgIndex = c.stored;
        // Stamped 100 days back so the restamp to now after a forced change is visible; nowStep is
        // 0 here, so every clock reading is exactly now.
        launcher->LastImgChgDateTime = now - 100;
        // Each case scripts at most one value, so Random returns it on every call even though
        // randomCalls is never reset between cases.
        randoms = c.randoms;
        std::string path;
        ASSERT_TRUE(launcher->SelectNextImage(path, true)) << label;
        EXPECT_EQ(launcher->LastChgImgIndex, c.expected) << label;
        EXPECT_EQ(path, names[c.expected]) << label;
        EXPECT_TRUE(launcher->ImageChanged) << label;
        EXPECT_EQ(launcher->LastImgChgDateTime, now) << label;
    }
    // No case raises a box, even those with missing files, because each still finds some file.
    EXPECT_TRUE(dialogs.texts.empty());
}

TEST_F(ImageSelectionTest, FivePicturesAtRandomNeverRepeatTheCurrentOrThePreviousOne)
{
    // Every launcher starts at index 2, with the previous index 1 also excluded. Over 40 scripted
    // values the chosen set must be exactly 0, 3 and 4: no repeat, and every allowed index
    // reached.
    std::set<int32_t> chosen;
    for (int random = 0; random < 40; ++random) {
        auto launcher = MakeLauncher();
        SetPictures(*launcher, "xxxxx");
        launcher->ImageOptions.ChangeOrder.value = CChangeOrder::RANDOM;
        launcher->LastChgImgIndex = 2;
        randoms = {random * 7919};
        std::string path;
        ASSERT_TRUE(launcher->SelectNextImage(path, true));
        chosen.insert(launcher->LastChgImgIndex);
    }
    EXPECT_EQ(chosen, (std::set<int32_t>{0, 3, 4}));
}

TEST_F(ImageSelectionTest, ASearchThatFindsNoFileTriesThreeTimesPerPictureThenTellsOnce)
{
    struct TCase {
        const char* present;
        int order;
        int32_t stored;
        int tries;
        int32_t lastTried;
    };
    // Each picture is tried three times before giving up, so one missing picture costs 3 clock
    // readings and five cost 15. In order from 1, fifteen steps over five pictures end at (1 + 15)
    // mod 5 = 1. Two pictures at random with no scripted value read Random as 0 and alternate over
    // six tries, ending on 0.
    const std::vector<TCase> cases = {
        {"-", CChangeOrder::SEQUENTIAL, 1, 3, 0},
        {"-", CChangeOrder::RANDOM, 0, 3, 0},
        {"-----", CChangeOrder::SEQUENTIAL, 1, 15, 1},
        {"--", CChangeOrder::RANDOM, 0, 6, 0},
    };
    for (const TCase& c : cases) {
        const std::string label = std::string(c.present) + " from " + std::to_string(c.stored);
        auto launcher = MakeLauncher();
        SetPictures(*launcher, c.present);
        launcher->ImageOptions.ChangeOrder.value = c.order;
        launcher->LastChgImgIndex = c.stored;
        // Texts and beeps are cleared per case so each case must raise exactly one box of its own;
        // types are cleared after their check instead.
        dialogs.texts.clear();
        dialogs.beeps.clear();
        // Each try stamps the state with the clock; the clock moves a minute per reading.
        nowStep = 1.0 / (24 * 60);
        nowCalls = 0;
        std::string path = "untouched";
        EXPECT_FALSE(launcher->SelectNextImage(path, true)) << label;
        EXPECT_EQ(nowCalls, c.tries) << label;
        EXPECT_EQ(launcher->LastChgImgIndex, c.lastTried) << label;
        // The stored date is the stamp of the last try: five missing pictures take 15 readings, so
        // it ends at now plus 14 minutes.
        EXPECT_DOUBLE_EQ(launcher->LastImgChgDateTime, now + nowStep * (c.tries - 1)) << label;
        EXPECT_FALSE(launcher->ImageChanged) << label;
        // On failure the output path is left as passed in and ImageChanged stays false.
        EXPECT_EQ(path, "untouched") << label;
        EXPECT_EQ(dialogs.texts, std::vector<std::string>{kImagesNotFound}) << label;
        EXPECT_EQ(dialogs.beeps, std::vector<platform::EBeep>{platform::EBeep::Exclamation}) << label;
        EXPECT_EQ(dialogs.types, std::vector<platform::EMsgType>(dialogs.texts.size(), platform::EMsgType::Error));
        dialogs.types.clear();
    }
    EXPECT_TRUE(dialogs.okOnly);
}

TEST_F(ImageSelectionTest, WhenNoChangeIsDueTheCurrentPictureIsKeptOnlyWhileItsFileExists)
{
    struct TCase {
        const char* present;
        int32_t stored;
        bool kept;
        int32_t expected;
    };
    // Worked rows: 'x-x' at 1 finds the current file missing and moves on to 2. 'xxxxx' at 7
    // reduces to 2 as in a forced change and moves to 3. A negative index starts from 0.
    const std::vector<TCase> cases = {
        {"xxx", 1, true, 1},
        // The current file is gone: the search goes on from it.
        {"x-x", 1, false, 2},
        // An index outside the scheme counts as a missing current picture.
        {"xxxxx", 7, false, 3},
        {"xxx", -1, false, 0},
    };
    for (const TCase& c : cases) {
        const std::string label = std::string(c.present) + " at " + std::to_string(c.stored);
        auto launcher = MakeLauncher();
        const std::vector<std::string> names = SetPictures(*launcher, c.present);
        NotDueToday(*launcher);
        const TDateTime lastChange = now - 0.25; // earlier today
        launcher->LastImgChgDateTime = lastChange;
        launcher->LastChgImgIndex = c.stored;
        std::string path;
        ASSERT_TRUE(launcher->SelectNextImage(path, false)) << label;
        EXPECT_EQ(launcher->LastChgImgIndex, c.expected) << label;
        // The kept name is the stored, relative one: it resolves against the
        // current folder, which the launcher made the program folder.
        EXPECT_EQ(path, names[c.expected]) << label;
        EXPECT_EQ(launcher->ImageChanged, !c.kept) << label;
        // A kept picture leaves the stored date alone; a replacement is stamped with now.
        EXPECT_EQ(launcher->LastImgChgDateTime, c.kept ? lastChange : now) << label;
    }
    EXPECT_TRUE(dialogs.texts.empty());
}

TEST_F(ImageSelectionTest, TheDueTestReadsTheStoredDateOfTheLastChange)
{
    struct TCase {
        double daysAgo;
        bool due;
    };
    // Once a week: six days are not enough, seven are, whatever the time of day.
    const std::vector<TCase> cases = {{6.0, false}, {6.4, false}, {7.0, true}, {6.5, true}};
    // With now at 10:30 on 13 March, 6.4 days back is about 00:54 on 7 March and not due. 6.5 days
    // back is 22:30 on 6 March, seven dates away, and due, so the test counts by calendar date,
    // not by elapsed hours.
    for (const TCase& c : cases) {
        auto launcher = MakeLauncher();
        SetPictures(*launcher, "xxx");
        launcher->ImageOptions.ChangeFrequency.Type = CChangeFrequency::PERIODICAL;
        launcher->ImageOptions.ChangeFrequency.TimePeriod.Amount = 1;
        launcher->ImageOptions.ChangeFrequency.TimePeriod.Unit.value = CTimeUnit::WEEK;
        launcher->LastImgChgDateTime = now - c.daysAgo; // 10:30 minus 0.5 days lies on the day before
        launcher->LastChgImgIndex = 0;
        std::string path;
        ASSERT_TRUE(launcher->SelectNextImage(path, false)) << c.daysAgo;
        // A due change moves from 0 to 1; otherwise index 0 is kept.
        EXPECT_EQ(launcher->LastChgImgIndex, c.due ? 1 : 0) << c.daysAgo;
    }
}

TEST_F(ImageSelectionTest, AFileNotFoundFromTheCurrentFolderIsTriedUnderTheProgramFolder)
{
    auto launcher = MakeLauncher();
    const std::vector<std::string> names = SetPictures(*launcher, "xxx");
    NotDueToday(*launcher);
    // Stamped now and once a day, so index 0 would be kept if its file were found.
    launcher->LastImgChgDateTime = now;
    launcher->LastChgImgIndex = 0;
    // From elsewhere the stored relative names lead nowhere: the kept picture
    // counts as missing, and the search finds the next one under the program folder.
    ASSERT_EQ(::chdir(folder.Path().c_str()), 0);
    std::string path;
    ASSERT_TRUE(launcher->SelectNextImage(path, false));
    EXPECT_EQ(launcher->LastChgImgIndex, 1);
    // The found picture comes back under its full name below the program folder, not under the
    // stored relative name.
    EXPECT_EQ(path, ProgramFolder() + names[1]);
    EXPECT_TRUE(launcher->ImageChanged);
}

TEST_F(ImageSelectionTest, NothingIsChosenWithTheChangerOffOrAnEmptyScheme)
{
    struct TCase {
        bool changerOn;
        const char* present;
    };
    // A disabled changer with two real pictures, and an enabled one with no pictures, must both
    // return false. Neither may touch the stored index, date, flag or path, or raise a box.
    for (const TCase& c : std::vector<TCase>{{false, "xx"}, {true, ""}}) {
        auto launcher = MakeLauncher();
        SetPictures(*launcher, c.present);
        launcher->DaltoOptions.EnableWallpaperChanger = c.changerOn;
        launcher->LastImgChgDateTime = now - 3;
        launcher->LastChgImgIndex = 0;
        std::string path;
        EXPECT_FALSE(launcher->SelectNextImage(path, true)) << c.present;
        EXPECT_EQ(launcher->LastChgImgIndex, 0);
        EXPECT_EQ(launcher->LastImgChgDateTime, now - 3);
        EXPECT_FALSE(launcher->ImageChanged);
        EXPECT_TRUE(path.empty());
    }
    EXPECT_TRUE(dialogs.texts.empty());
}

TEST_F(ImageSelectionTest, AProverbSameAsTheImageChangesOnlyWithThePicture)
{
    struct TCase {
        const char* picture; // how the picture is chosen
        bool forced;
        int32_t expectedProverb;
    };
    // 'kept' uses three real pictures, so index 1 stays; 'changed' leaves index 1 missing, so the
    // picture moves to 2. The proverb stays at 1 only when the picture was kept and nothing is
    // forced.
    const std::vector<TCase> cases = {
        {"kept", false, 1},
        {"changed", false, 2},
        {"kept", true, 2},
    };
    for (const TCase& c : cases) {
        const std::string label = std::string(c.picture) + (c.forced ? " forced" : "");
        auto launcher = MakeLauncher();
        SetPictures(*launcher, std::string(c.picture) == "kept" ? "xxx" : "x-x");
        NotDueToday(*launcher);
        launcher->LastImgChgDateTime = now;
        launcher->LastChgImgIndex = 1;
        SetProverbs(*launcher, 4);
        launcher->ProverbOptions.ChangeFrequency.Type = CChangeFrequency::SAMEASIMAGE;
        launcher->LastChgPvbIndex = 1;
        launcher->LastPvbChgDateTime = now - 2;
        std::string path;
        // The picture is chosen first: in the 'changed' row the proverb moves without being
        // forced, so its result depends on what this call did.
        ASSERT_TRUE(launcher->SelectNextImage(path, c.forced)) << label;
        CProverbRec proverb;
        ASSERT_TRUE(launcher->SelectNextProverb(proverb, c.forced)) << label;
        EXPECT_EQ(launcher->LastChgPvbIndex, c.expectedProverb) << label;
        EXPECT_EQ(proverb.Text, "Proverb " + std::to_string(c.expectedProverb)) << label;
        EXPECT_EQ(proverb.Origin, "Origin " + std::to_string(c.expectedProverb)) << label;
        const bool changed = c.expectedProverb != 1;
        // A moved proverb is stamped now; a kept one keeps the date two days back.
        EXPECT_EQ(launcher->LastPvbChgDateTime, changed ? now : now - 2) << label;
    }
}

TEST_F(ImageSelectionTest, AStoredProverbIndexOutsideTheSchemeGivesAnEmptyProverb)
{
    // 3 equals the count and 9 lies beyond it, so, like -1, neither names a proverb.
    for (const int32_t stored : {3, 9, -1}) {
        auto launcher = MakeLauncher();
        SetProverbs(*launcher, 3);
        launcher->ProverbOptions.ChangeFrequency.Type = CChangeFrequency::PERIODICAL;
        launcher->ProverbOptions.ChangeFrequency.TimePeriod.Amount = 1;
        launcher->ProverbOptions.ChangeFrequency.TimePeriod.Unit.value = CTimeUnit::DAY;
        launcher->LastPvbChgDateTime = now;
        launcher->LastChgPvbIndex = stored;
        CProverbRec proverb;
        // Not due (once a day, last change now), the call still succeeds but yields empty text and
        // origin and keeps the stored index.
        EXPECT_TRUE(launcher->SelectNextProverb(proverb, false)) << stored;
        EXPECT_EQ(proverb.Text, "") << stored;
        EXPECT_EQ(proverb.Origin, "") << stored;
        EXPECT_EQ(launcher->LastChgPvbIndex, stored);
    }
}

TEST_F(ImageSelectionTest, ADueProverbIsCopiedAsStored)
{
    auto launcher = MakeLauncher();
    SetProverbs(*launcher, 3);
    // Set past the trimming setters: the selection copies the fields unchanged.
    launcher->ProverbSet.GetAt(2)->Text = "  Line one\nline two ";
    launcher->ProverbSet.GetAt(2)->Origin = " (someone) ";
    // STARTUP makes the proverb due on this call, so it moves from 1 to 2 and is stamped now.
    launcher->ProverbOptions.ChangeFrequency.Type = CChangeFrequency::STARTUP;
    launcher->LastChgPvbIndex = 1;
    launcher->LastPvbChgDateTime = now - 1;
    CProverbRec proverb;
    ASSERT_TRUE(launcher->SelectNextProverb(proverb, false));
    EXPECT_EQ(launcher->LastChgPvbIndex, 2);
    EXPECT_EQ(launcher->LastPvbChgDateTime, now);
    EXPECT_EQ(proverb.Text, "  Line one\nline two ");
    EXPECT_EQ(proverb.Origin, " (someone) ");
}

TEST_F(ImageSelectionTest, NoProverbWithoutTheSwitchesOrWithoutProverbs)
{
    struct TCase {
        bool changerOn, proverbOn;
        int count;
    };
    // Changer off, proverbs off, or no proverbs: each returns false even when forced, leaving
    // index, date and output untouched.
    for (const TCase& c : std::vector<TCase>{{false, true, 3}, {true, false, 3}, {true, true, 0}}) {
        auto launcher = MakeLauncher();
        SetProverbs(*launcher, c.count);
        launcher->DaltoOptions.EnableWallpaperChanger = c.changerOn;
        launcher->DaltoOptions.EnableProverbRender = c.proverbOn;
        launcher->LastChgPvbIndex = 0;
        launcher->LastPvbChgDateTime = now - 5;
        CProverbRec proverb;
        EXPECT_FALSE(launcher->SelectNextProverb(proverb, true)) << c.changerOn << c.proverbOn << c.count;
        EXPECT_EQ(launcher->LastChgPvbIndex, 0);
        EXPECT_EQ(launcher->LastPvbChgDateTime, now - 5);
        EXPECT_TRUE(proverb.Text.empty());
    }
}
