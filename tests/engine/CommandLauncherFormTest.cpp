/*
 * Runs the command launcher form through ExecuteCommandList and checks what a run leaves behind:
 * the four schedule values in the registry store, the texts of its boxes and stderr, the progress
 * bar, the change locks, the wallpaper file and the pixels of WallpaperBitmap. The CLauncherTest
 * fixture supplies the time now that the launcher takes as current, recording dialogs, recorded
 * icon calls and desktop commands, and a settable desktop rectangle. Each case sets these up,
 * builds a fresh launcher with MakeLauncher and prepares its picture set and options. Groups cover
 * the schedule state, the lock and box order, SetWallpaper's parameters and styles, wallpaper and
 * temporary files, and composition with grey scale, glass pane, calendar and proverb.
 */
#include "LauncherTestFixture.h"

#include "../pictures/PictureFixtures.h"
#include "../support/FileLock.h"
#include "../support/FileSizeLimit.h"

#include "engine/ChangeLock.h"
#include "engine/ProverbRender.h"
#include "engine/pictures/Gr32Utils.h"
#include "model/CommandList.h"
#include "model/CommandObject.h"
#include "modules/gr32/Color32.h"

#include <QLabel>
#include <QProgressBar>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <unistd.h>
#include <utility>

using launcher_test::CLauncherTest;
using test_support::FileExists;
using test_support::Occurrences;

namespace {

// Probe colours: kBlue is also the background that UsePictures and the BKGCOLOR value 0000FF set,
// and kRed is the usual picture.
const TColor32 kBlue = Color32(0, 0, 255);
const TColor32 kRed = Color32(255, 0, 0);

// Exact box texts; the boxes are compared with these as whole strings.
const char kCalendarFailed[] =
    "Calendar render exception!\nThis error may caused by too large text font used in calendar.\n\n"
    "Please try to use smaller font.";
const char kImagesNotFound[] =
    "Can't locate any specified wallpaper image files.\nThese images may no longer exist in the original folder\n"
    "when it is recorded.\n\nPlease remove them and add new wallpaper images in\n\"Dalto! config\" program.";
// Looked for as part of a longer message, which also names the blocked path.
const char kScheduleUnread[] = "The wallpaper schedule starts afresh for this run and is not saved.";

// Whether another holder could take the lock file now (flock's locks of two
// opens of a file exclude each other within one process too).
bool AnotherHolderCanLock(const std::string& path)
{
    // Opens the same lock file without waiting. While the launcher under test still holds the
    // lock, Held() is false.
    return test_support::CFileLock(path, test_support::CFileLock::EWait::No).Held();
}

// A glass-pane pixel over the picture: its alpha is 255 - its intensity, the
// weight round(masterAlpha x alpha / 255), each channel
// round((front x weight + back x (255 - weight)) / 255).
TColor32 PaneOver(TColor32 front, TColor32 back, unsigned masterAlpha)
{
    // A black pane pixel has intensity 0 and alpha 255, and at masterAlpha 255 it covers the
    // picture fully; a pane pixel of intensity 255 covers nothing.
    const unsigned alpha = 255u - Intensity(front);
    // Unlike BlendedOver in the calendar tests, there is no clamp, so the caller passes 0..255.
    const unsigned weight = (masterAlpha * alpha + 127) / 255;
    TColor32 out = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const unsigned f = (front >> shift) & 0xFF, b = (back >> shift) & 0xFF;
        out |= ((f * weight + b * (255 - weight) + 127) / 255) << shift;
    }
    return out;
}

// The four schedule values as the store holds them; operator== lets a state read while a box is up
// be compared with the one read after the run.
struct TState {
    TDateTime image = 0, proverb = 0;
    int32_t imageIndex = 0, proverbIndex = 0;

    bool operator==(const TState& other) const
    {
        return image == other.image && proverb == other.proverb && imageIndex == other.imageIndex &&
               proverbIndex == other.proverbIndex;
    }
};

class CommandLauncherFormTest : public CLauncherTest {
protected:
    // Keys are set exactly as given, so a test can pass them in any case.
    static std::unique_ptr<CCommandList> SetWallpaperCommand(
        const std::vector<std::pair<std::string, std::string>>& parameters)
    {
        CCommandObject command;
        command.SetCommand("SetWallpaper");
        for (const auto& parameter : parameters) command.Parameters.SetValue(parameter.first, parameter.second);
        auto list = std::make_unique<CCommandList>();
        list->Add(command);
        return list;
    }

    // Opens the store read-only, and records a failure if the state key is missing.
    static TState ReadState()
    {
        TState state;
        platform::CRegistry registry;
        EXPECT_TRUE(registry.OpenKeyReadOnly(platform::RootKey::HKEY_CURRENT_USER, kStateKey));
        state.image = registry.ReadDateTime("LastImgChgDateTime");
        state.proverb = registry.ReadDateTime("LastPvbChgDateTime");
        state.imageIndex = registry.ReadInteger("LastChgImgIndex");
        state.proverbIndex = registry.ReadInteger("LastChgPvbIndex");
        return state;
    }

    // Two pictures, the first one current, so that a change moves to index 1.
    std::string UsePictures(TCommandLauncherForm& launcher, const QImage& picture)
    {
        // The same file twice, so the image set has two entries and a sequential change from index
        // 0 goes to index 1.
        const std::string name = WritePicture("picture.bmp", picture);
        launcher.ImageSet.Clear();
        launcher.ImageSet.Add(CImageRec(name));
        launcher.ImageSet.Add(CImageRec(name));
        // Stretched over blue, an 8 x 8 uniform picture covers the whole canvas in its colour, so
        // any probe such as (0, 0) or (50, 25) shows it.
        launcher.ImageOptions.WallpaperStyle.value = CWallpaperStyleEx::STRETCH;
        launcher.ImageOptions.BkgColor = RGBToColor(0, 0, 255);
        // Both last changes one day before now at index 0. A run that changes the picture writes
        // now and index 1, and one that does not leaves now - 1 and 0.
        WriteState(now - 1, now - 1, 0, 0);
        return name;
    }

    // Whether the wallpaper in the Windows folder holds the launcher's canvas.
    ::testing::AssertionResult WallpaperShowsCanvas(const TCommandLauncherForm& launcher) const
    {
        // Reads the file as an image and compares its size, then every pixel on the colour
        // channels only, since the file's alpha need not match the canvas's.
        const QImage stored(QString::fromStdString(WallpaperFile()));
        const TBitmap32& canvas = launcher.WallpaperBitmap;
        if (stored.isNull()) return ::testing::AssertionFailure() << "no " << WallpaperFile();
        if (stored.width() != canvas.Width() || stored.height() != canvas.Height())
            return ::testing::AssertionFailure() << "size " << stored.width() << " x " << stored.height();
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x)
                if ((stored.pixel(x, y) & 0xFFFFFF) != (canvas.Pixel(x, y) & 0xFFFFFF))
                    return ::testing::AssertionFailure() << "pixel " << x << ", " << y;
        return ::testing::AssertionSuccess();
    }
};

} // namespace

// ---- the schedule state ----

TEST_F(CommandLauncherFormTest, TheFirstRunStartsTheStateAtNowAndWritesIt)
{
    ASSERT_FALSE(StateKeyExists());
    // With no stored state, the launcher starts at now and index 1 for both pictures and proverbs,
    // and writes that back even though the only command is unknown.
    auto launcher = MakeLauncher();
    // A command the launcher does not know is skipped; the state is written all the same.
    launcher->ExecuteCommandList(*Commands({"Refresh"}));
    const TState state = ReadState();
    EXPECT_EQ(state.image, now);
    EXPECT_EQ(state.proverb, now);
    EXPECT_EQ(state.imageIndex, 1);
    EXPECT_EQ(state.proverbIndex, 1);
    // Date-times are stored as 8-byte binary values.
    platform::CRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(platform::RootKey::HKEY_CURRENT_USER, kStateKey));
    // 8 bytes is the size of the double a TDateTime holds.
    EXPECT_EQ(registry.ReadBinaryData("LastImgChgDateTime").size(), 8u);
    EXPECT_EQ(registry.GetDataType("LastChgImgIndex"), platform::RegDataType::Integer);
}

// Each case stores an intact state (image now - 3.25, proverb now - 2.5, indices 3 and 4) and
// spoils one value. A wrong type, a missing value, 7 bytes instead of 8, NaN, infinity or a date
// outside years 1 to 9999 resets all four values to (now, now, 1, 1), not just the spoilt one. The
// "last valid day" case shows the upper bound itself is kept.
TEST_F(CommandLauncherFormTest, AnyUnreadableValueStartsAllFourAfresh)
{
    const TDateTime storedImage = now - 3.25, storedProverb = now - 2.5;
    using Spoil = std::function<void(platform::CRegistry&)>;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct TCase {
        const char* label;
        Spoil spoil;
        bool reset;
        // The proverb date a kept state holds, when the spoil wrote one.
        std::optional<TDateTime> proverb = std::nullopt;
    };
    const std::vector<TCase> cases = {
        {"intact", [](platform::CRegistry&) {}, false},
        {"last valid day", [](platform::CRegistry& r) { r.WriteDateTime("LastPvbChgDateTime", 2958465.99); }, false,
         2958465.99},
        {"index as string", [](platform::CRegistry& r) { r.WriteString("LastChgImgIndex", "3"); }, true},
        {"proverb index missing", [](platform::CRegistry& r) { r.DeleteValue("LastChgPvbIndex"); }, true},
        {"date as integer", [](platform::CRegistry& r) { r.WriteInteger("LastImgChgDateTime", 45000); }, true},
        {"date of 7 bytes",
         [](platform::CRegistry& r) { r.WriteBinaryData("LastImgChgDateTime", {0, 0, 0, 0, 0, 0, 0}); }, true},
        {"date NaN", [nan](platform::CRegistry& r) { r.WriteDateTime("LastImgChgDateTime", nan); }, true},
        {"date infinite", [infinity](platform::CRegistry& r) { r.WriteDateTime("LastPvbChgDateTime", infinity); },
         true},
        {"year 10000", [](platform::CRegistry& r) { r.WriteDateTime("LastPvbChgDateTime", 2958466.0); }, true},
        {"before year 1", [](platform::CRegistry& r) { r.WriteDateTime("LastImgChgDateTime", -693594.5); }, true},
    };
    for (const TCase& c : cases) {
        // Restored for each case, because the previous case's run wrote its own state back.
        WriteState(storedImage, storedProverb, 3, 4);
        {
            platform::CRegistry registry;
            ASSERT_TRUE(registry.OpenKey(platform::RootKey::HKEY_CURRENT_USER, kStateKey, false));
            c.spoil(registry);
        }
        auto launcher = MakeLauncher();
        // Loading alone fills the four fields, so they are checked before any command has run.
        launcher->LoadLastChangeState();
        if (c.reset) {
            EXPECT_EQ(launcher->LastImgChgDateTime, now) << c.label;
            EXPECT_EQ(launcher->LastPvbChgDateTime, now) << c.label;
            EXPECT_EQ(launcher->LastChgImgIndex, 1) << c.label;
            EXPECT_EQ(launcher->LastChgPvbIndex, 1) << c.label;
        } else {
            EXPECT_EQ(launcher->LastImgChgDateTime, storedImage) << c.label;
            EXPECT_EQ(launcher->LastPvbChgDateTime, c.proverb.value_or(storedProverb)) << c.label;
            EXPECT_EQ(launcher->LastChgImgIndex, 3) << c.label;
            EXPECT_EQ(launcher->LastChgPvbIndex, 4) << c.label;
        }
        // What is written back is what was read, or the fresh start.
        launcher->ExecuteCommandList(CCommandList());
        const TState state = ReadState();
        EXPECT_EQ(state.image, c.reset ? now : storedImage) << c.label;
        EXPECT_EQ(state.proverb, c.reset ? now : c.proverb.value_or(storedProverb)) << c.label;
        EXPECT_EQ(state.imageIndex, c.reset ? 1 : 3) << c.label;
        EXPECT_EQ(state.proverbIndex, c.reset ? 1 : 4) << c.label;
    }
}

TEST_F(CommandLauncherFormTest, ClearAndSetWallpaperWriteTheStateBackUnchanged)
{
    const std::string picture = WritePicture("red.bmp", Uniform(10, 10, qRgb(255, 0, 0)));
    // ClearWallpaper and SetWallpaper leave the schedule alone: the run writes back exactly the
    // stored (now - 40, now - 30, 6, 9).
    WriteState(now - 40, now - 30, 6, 9);
    auto launcher = MakeLauncher();
    auto list = Commands({"ClearWallpaper"});
    CCommandObject set;
    set.SetCommand("SetWallpaper");
    set.Parameters.SetValue("IMAGE", picture);
    set.Parameters.SetValue("STYLE", "Center");
    set.Parameters.SetValue("BKGCOLOR", "0000FF");
    list->Add(set);
    launcher->ExecuteCommandList(*list);
    const TState state = ReadState();
    EXPECT_EQ(state.image, now - 40);
    EXPECT_EQ(state.proverb, now - 30);
    EXPECT_EQ(state.imageIndex, 6);
    EXPECT_EQ(state.proverbIndex, 9);
    // No desktop takes the wallpaper here.
    EXPECT_EQ(dialogs.texts, std::vector<std::string>{"Could not set wallpaper image error.\n"});
}

// ---- the change lock, and what a run tells ----

// Another run waits for the change lock as long as a box stays up: a box comes
// only once the state is written and the lock given up.
TEST_F(CommandLauncherFormTest, ABoxComesOnlyOnceTheStateIsWrittenAndTheLockGivenUp)
{
    using Prepare = std::function<std::unique_ptr<CCommandList>(TCommandLauncherForm&)>;
    // Builds a preparer for the named command. Its image set holds only a file that does not
    // exist, so the change finds no picture.
    const auto missingPictures = [this](const char* command) -> Prepare {
        return [this, command](TCommandLauncherForm& launcher) {
            WriteState(now - 1, now - 1, 0, 0);
            launcher.ImageSet.Add(CImageRec(PictureFolderName() + "missing.bmp"));
            return Commands({command});
        };
    };
    struct TCase {
        const char* label;
        Prepare prepare;
        const char* box;
    };
    // Each route ends in exactly one box, given here; the callback below checks the locks and the
    // store while that box is up.
    const std::vector<TCase> cases = {
        {"ChangeNow without a picture file", missingPictures("ChangeNow"), kImagesNotFound},
        {"ChangePreview without a picture file", missingPictures("ChangePreview"), kImagesNotFound},
        {"ChangePreview not set",
         [this](TCommandLauncherForm& launcher) {
             UsePictures(launcher, Uniform(8, 8, qRgb(255, 0, 0)));
             return Commands({"ChangePreview"});
         },
         "Setting wallpaper image failed.\n"},
        {"ChangeNow with a calendar that fails",
         [this](TCommandLauncherForm& launcher) {
             UsePictures(launcher, Uniform(8, 8, qRgb(255, 0, 0)));
             launcher.DaltoOptions.EnableCalendarRender = true;
             launcher.CalendarOptions.TextFont.Size = 400;
             return Commands({"ChangeNow"});
         },
         kCalendarFailed},
        {"SetWallpaper without a colour",
         [this](TCommandLauncherForm&) {
             WriteState(now - 1, now - 1, 0, 0);
             return SetWallpaperCommand({{"IMAGE", "x.bmp"}, {"STYLE", "Center"}});
         },
         "Get param error.\n"},
    };
    // Both locks a run takes: the one on the program folder and the one on the wallpaper file.
    const std::string locks[] = {CChangeLock::ProgramFolderLock(ProgramFolder()),
                                 CChangeLock::WallpaperLock(WallpaperFile())};
    for (const TCase& c : cases) {
        dialogs.texts.clear();
        auto launcher = MakeLauncher();
        const std::unique_ptr<CCommandList> list = c.prepare(*launcher);
        std::vector<bool> locksFree;
        std::vector<TState> statesShown;
        // Runs as each box comes up. It records whether another holder could take both locks and
        // what the store holds at that moment.
        dialogs.onBox = [&] {
            locksFree.push_back(AnotherHolderCanLock(locks[0]) && AnotherHolderCanLock(locks[1]));
            statesShown.push_back(ReadState());
        };
        launcher->ExecuteCommandList(*list);
        dialogs.onBox = nullptr;
        EXPECT_EQ(dialogs.texts, std::vector<std::string>{c.box}) << c.label;
        ASSERT_EQ(locksFree.size(), 1u) << c.label;
        EXPECT_TRUE(locksFree[0]) << c.label;
        // Equal states prove that nothing was written after the box was shown.
        EXPECT_TRUE(statesShown[0] == ReadState()) << c.label << ": the state was written after the box";
    }
}

// A store that cannot be read: the run goes on from the state a failed read
// leaves (now, now, 1, 1), tells so once, in the error box in the settings
// window and on stderr in a scheduled run, and writes nothing over the store.
// Here the desktop is not asked either (the style is recorded in the store
// first), and no root window shows the picture: the change is told as not
// made as well.
TEST_F(CommandLauncherFormTest, AnUnreadableStoreIsToldOnceAndTheChangeGoesOnWithoutIt)
{
    UseAcceptingDesktop();
    // Three uniform pictures of different colours, so the colour at (0, 0) tells which index was
    // chosen.
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    std::vector<std::string> pictures;
    for (const QRgb colour : colours)
        pictures.push_back(WritePicture("picture" + std::to_string(pictures.size()) + ".bmp", Uniform(8, 8, colour)));
    // Where the store's folder would be lies a file: no user may read a store there.
    const std::string blocked = folder.File("config/dalto/registry");
    ASSERT_EQ(::mkdir(folder.File("config").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(folder.File("config/dalto").c_str(), 0700), 0);
    test_support::WriteBytes(blocked, "not a folder");

    struct TCase {
        const char* label;
        bool settingsWindow;
    };
    // A scheduled run tells the notice on stderr. In the settings-window case, the environment's
    // Notify is replaced with the settings window's, which tells it in a box instead.
    for (const TCase& c : {TCase{"scheduled run", false}, TCase{"settings window", true}}) {
        dialogs.texts.clear();
        TLauncherEnvironment environment = Environment();
        if (c.settingsWindow) environment.Notify = TLauncherEnvironment::InSettingsWindow().Notify;
        auto launcher = MakeLauncher(environment);
        for (const std::string& picture : pictures) launcher->ImageSet.Add(CImageRec(picture));
        testing::internal::CaptureStderr();
        launcher->ExecuteCommandList(*Commands({"ChangeNow"}));
        const std::string printed = testing::internal::GetCapturedStderr();
        std::string told = printed;
        if (c.settingsWindow) {
            // The notice is the first of the two boxes and must not also reach stderr.
            ASSERT_EQ(dialogs.texts.size(), 2u) << c.label;
            told = dialogs.texts[0];
            EXPECT_EQ(printed.find(kScheduleUnread), std::string::npos) << c.label << ": " << printed;
        } else {
            EXPECT_TRUE(dialogs.texts.empty()) << c.label;
            EXPECT_EQ(Occurrences(printed, kScheduleUnread), 1u) << c.label << ": " << printed;
        }
        EXPECT_NE(told.find(kScheduleUnread), std::string::npos) << c.label << ": " << told;
        EXPECT_NE(told.find(blocked), std::string::npos) << c.label << ": " << told;
        EXPECT_EQ(launcher->ExitStatus(), EExitStatus::NotDone) << c.label;
        // From index 1 the next picture is the third.
        EXPECT_TRUE(WallpaperShowsCanvas(*launcher)) << c.label;
        // Sequential order from the failed read's index 1 goes to index 2, the blue picture.
        EXPECT_EQ(launcher->WallpaperBitmap.Pixel(0, 0), kBlue) << c.label;
        // The blocking file still holds its bytes, so nothing was written where the store would
        // be.
        EXPECT_EQ(test_support::ReadBytes(blocked), "not a folder") << c.label;
    }
}

// ---- running a list ----

TEST_F(CommandLauncherFormTest, CommandNamesAreMatchedWithoutRegardToCase)
{
    struct TCase {
        const char* name;
        bool runsChangeNow;
    };
    // Names match whole and without regard to case. A space or an extra character makes a name
    // unknown, and it is then skipped like "Refresh", with the run still Done.
    const std::vector<TCase> cases = {
        {"ChangeNow", true}, {"changenow", true}, {"CHANGENOW", true},
        {"Change Now", false}, {"ChangeNow2", false}, {"Refresh", false},
    };
    UseAcceptingDesktop();
    for (const TCase& c : cases) {
        iconCalls.clear();
        auto launcher = MakeLauncher();
        UsePictures(*launcher, Uniform(4, 4, qRgb(255, 0, 0)));
        launcher->ExecuteCommandList(*Commands({c.name}));
        EXPECT_EQ(launcher->ExitStatus(), EExitStatus::Done) << c.name;
        // A change moves to the second picture; the desktop icon step always runs.
        const TState state = ReadState();
        EXPECT_EQ(state.imageIndex, c.runsChangeNow ? 1 : 0) << c.name;
        EXPECT_EQ(state.image, c.runsChangeNow ? now : now - 1) << c.name;
        EXPECT_EQ(iconCalls.empty(), !c.runsChangeNow) << c.name;
    }
    EXPECT_TRUE(dialogs.texts.empty());
}

TEST_F(CommandLauncherFormTest, TheWindowIsCentredOnTheVirtualDesktopUnlessHidden)
{
    // With the window 312 x 73 and integer halving, the corner lands at ((1001 - 312) / 2, (600 -
    // 73) / 2) = (344, 263).
    desktop = Rect32(0, 0, 1001, 600);
    for (const bool hide : {false, true}) {
        auto launcher = MakeLauncher();
        launcher->DaltoOptions.HideChangerOnRun = hide;
        launcher->ExecuteCommandList(CCommandList());
        EXPECT_EQ(launcher->isVisible(), !hide);
        if (hide) continue;
        EXPECT_EQ(launcher->windowTitle(), "Command Launcher");
        EXPECT_EQ(launcher->pos(), QPoint((1001 - 312) / 2, (600 - 73) / 2));
        EXPECT_EQ(launcher->findChild<QLabel*>("ProgressLabel")->text(), "Done!");
        EXPECT_EQ(launcher->findChild<QProgressBar*>("ProgressBar")->value(), 100);
    }
}

// ---- SetWallpaper ----

TEST_F(CommandLauncherFormTest, SetWallpaperNeedsAllThreeParameters)
{
    // Missing any one of IMAGE, STYLE and BKGCOLOR gives "Get param error.", with no canvas, no
    // wallpaper file and no icon step.
    UseAcceptingDesktop();
    const std::string picture = WritePicture("red.bmp", Uniform(10, 10, qRgb(255, 0, 0)));
    using Parameters = std::vector<std::pair<std::string, std::string>>;
    struct TCase {
        Parameters parameters;
        bool accepted;
    };
    const std::vector<TCase> cases = {
        {{{"STYLE", "Center"}, {"BKGCOLOR", "0000FF"}}, false},
        {{{"IMAGE", picture}, {"BKGCOLOR", "0000FF"}}, false},
        {{{"IMAGE", picture}, {"STYLE", "Center"}}, false},
        {{}, false},
        // Keys are looked up without regard to case.
        {{{"image", picture}, {"Style", "Center"}, {"bkgColor", "0000FF"}}, true},
    };
    for (const TCase& c : cases) {
        dialogs.texts.clear();
        iconCalls.clear();
        // Removed for each case, so that a file left by an earlier case cannot pass the check that
        // none was written.
        std::remove(WallpaperFile().c_str());
        auto launcher = MakeLauncher();
        launcher->ExecuteCommandList(*SetWallpaperCommand(c.parameters));
        const std::string label = std::to_string(c.parameters.size()) + " parameters";
        if (c.accepted) {
            EXPECT_TRUE(dialogs.texts.empty()) << label;
            EXPECT_TRUE(WallpaperShowsCanvas(*launcher)) << label;
            EXPECT_FALSE(iconCalls.empty()) << label;
        } else {
            EXPECT_EQ(dialogs.texts, std::vector<std::string>{"Get param error.\n"}) << label;
            EXPECT_TRUE(launcher->WallpaperBitmap.Empty()) << label;
            EXPECT_FALSE(FileExists(WallpaperFile())) << label;
            EXPECT_TRUE(iconCalls.empty()) << label;
        }
    }
}

TEST_F(CommandLauncherFormTest, SetWallpaperRefusesAPictureThatIsNowhere)
{
    UseAcceptingDesktop();
    // A relative path found nowhere, an empty path, and an absolute path in a missing folder; the
    // box quotes the path as given.
    for (const std::string image : {"nowhere/none.bmp", "", "/no such folder/x.jpg"}) {
        dialogs.texts.clear();
        auto launcher = MakeLauncher();
        launcher->ExecuteCommandList(*SetWallpaperCommand({{"IMAGE", image}, {"STYLE", "Auto"}, {"BKGCOLOR", "FFFFFF"}}));
        EXPECT_EQ(dialogs.texts, std::vector<std::string>{"Image file does not exist error.\n\"" + image + "\"\n"});
        EXPECT_TRUE(launcher->WallpaperBitmap.Empty());
        EXPECT_FALSE(FileExists(WallpaperFile()));
        EXPECT_TRUE(iconCalls.empty());
    }
    // One beep for each of the three error boxes.
    EXPECT_EQ(dialogs.beeps.size(), 3u);
}

TEST_F(CommandLauncherFormTest, SetWallpaperReadsTheStyleWordInAnyCaseAndFallsBackToAuto)
{
    UseAcceptingDesktop();
    // A 20 x 20 red picture with a green top-left corner on a 100 x 50 blue
    // desktop: best fit gives (25, 0, 74, 49), the single-precision factor 0.4
    // leaving both sides a pixel short; centred (40, 15, 60, 35); stretched, the
    // corner grows to 5 x 2.5 pixels; AUTO tiles it (the picture's area lies below
    // a quarter of the desktop's), so the corner recurs every 20 pixels.
    QImage marked = Uniform(20, 20, qRgb(255, 0, 0));
    marked.setPixel(0, 0, qRgb(0, 255, 0));
    const std::string picture = WritePicture("red.bmp", marked);
    const TColor32 kGreen = Color32(0, 255, 0);
    struct TProbe {
        int x, y;
        TColor32 colour;
    };
    const std::vector<TProbe> bestFit = {{24, 25, kBlue}, {25, 25, kRed}, {73, 0, kRed},
                                          {74, 0, kBlue}, {50, 48, kRed}, {50, 49, kBlue}};
    const std::vector<TProbe> centred = {{39, 25, kBlue}, {40, 15, kGreen}, {41, 15, kRed}, {59, 34, kRed}, {50, 14, kBlue}};
    const std::vector<TProbe> stretched = {{0, 0, kGreen}, {4, 1, kGreen}, {5, 0, kRed},
                                            {20, 0, kRed}, {24, 25, kRed}, {99, 49, kRed}};
    const std::vector<TProbe> tiled = {{0, 0, kGreen}, {1, 0, kRed},   {20, 0, kGreen}, {80, 40, kGreen},
                                        {40, 20, kGreen}, {4, 1, kRed}, {99, 49, kRed}};
    struct TCase {
        const char* style;
        std::vector<TProbe> probes;
    };
    // The style word matches in any case. An unknown word, an empty one, or "best fit" with a
    // space falls back to AUTO, which tiles this picture.
    const std::vector<TCase> cases = {
        {"bestfit", bestFit}, {"BestFit", bestFit}, {"Center", centred}, {"center", centred},
        {"stretch", stretched}, {"Bogus", tiled},   {"", tiled},       {"best fit", tiled},
    };
    for (const TCase& c : cases) {
        auto launcher = MakeLauncher();
        launcher->ExecuteCommandList(*SetWallpaperCommand({{"IMAGE", picture}, {"STYLE", c.style}, {"BKGCOLOR", "0000FF"}}));
        ASSERT_EQ(launcher->WallpaperBitmap.Width(), 100) << c.style;
        ASSERT_EQ(launcher->WallpaperBitmap.Height(), 50) << c.style;
        for (const TProbe& probe : c.probes)
            EXPECT_EQ(launcher->WallpaperBitmap.Pixel(probe.x, probe.y), probe.colour)
                << c.style << " at " << probe.x << ", " << probe.y;
        EXPECT_TRUE(WallpaperShowsCanvas(*launcher)) << c.style;
    }
    EXPECT_TRUE(dialogs.texts.empty());
}

TEST_F(CommandLauncherFormTest, SetWallpaperFindsARelativePictureFromTheProgramFolder)
{
    UseAcceptingDesktop();
    const std::string picture = WritePicture("red.bmp", Uniform(20, 20, qRgb(255, 0, 0)));
    auto launcher = MakeLauncher();
    // Not found from this folder, so the program folder is put before it.
    ASSERT_EQ(::chdir(folder.Path().c_str()), 0);
    // WritePicture gives a name relative to the program folder, and that name does not resolve
    // from the current folder, so the launcher finds it only by trying the program folder.
    launcher->ExecuteCommandList(*SetWallpaperCommand({{"IMAGE", picture}, {"STYLE", "Stretch"}, {"BKGCOLOR", "0000FF"}}));
    EXPECT_TRUE(dialogs.texts.empty());
    EXPECT_EQ(launcher->WallpaperBitmap.Pixel(50, 25), kRed);
}

// ---- setting the wallpaper: verdicts, boxes and the temporary file ----

// Where nothing shows the wallpaper, a preview says so in its box and its
// change counts; a scheduled change says so in one line on stderr, ends with
// NotDone, and leaves the schedule where it was, so that the next run makes it.
TEST_F(CommandLauncherFormTest, OnlyAPreviewTellsThatTheWallpaperWasNotSet)
{
    // The fixture's default desktop takes no picture here, since UseAcceptingDesktop is not
    // called. A preview reports it in a box, still counts its change (index 1) and is Done,
    // without the icon step. ChangeNow prints a line, ends NotDone, keeps index 0 and still runs
    // the icon step. Both build the red canvas and remove the temporary file.
    struct TCase {
        const char* command;
        std::vector<std::string> boxes;
        bool iconStep;
        std::string printed;
        int imageIndex;
        EExitStatus status;
    };
    const std::vector<TCase> cases = {
        {"ChangePreview", {"Setting wallpaper image failed.\n"}, false, "", 1, EExitStatus::Done},
        {"ChangeNow", {}, true,
         "The wallpaper is not changed: " + WallpaperFile() +
             " was written, but neither the desktop nor the X root window took it.\n",
         0, EExitStatus::NotDone},
    };
    for (const TCase& c : cases) {
        dialogs.texts.clear();
        iconCalls.clear();
        auto launcher = MakeLauncher();
        UsePictures(*launcher, Uniform(8, 8, qRgb(255, 0, 0)));
        testing::internal::CaptureStderr();
        launcher->ExecuteCommandList(*Commands({c.command}));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed) << c.command;
        EXPECT_EQ(launcher->ExitStatus(), c.status) << c.command;
        EXPECT_EQ(dialogs.texts, c.boxes) << c.command;
        EXPECT_EQ(!iconCalls.empty(), c.iconStep) << c.command;
        EXPECT_EQ(ReadState().imageIndex, c.imageIndex) << c.command;
        EXPECT_EQ(launcher->WallpaperBitmap.Pixel(0, 0), kRed) << c.command;
        EXPECT_FALSE(FileExists(TempWallpaperFile())) << c.command;
    }
}

// In a Wayland session that no known desktop takes the picture in, the file is
// written and each command says where it is: Save & Preview and Apply in their
// box after their own text, a scheduled change in one line on stderr.
TEST_F(CommandLauncherFormTest, InAWaylandSessionWithoutADesktopEveryCommandTellsWhereTheFileIs)
{
    // The session type is set only for this test's scope.
    const test_support::ScopedEnv session("XDG_SESSION_TYPE", "wayland");
    const std::string notice = "The wallpaper could not be shown: in a Wayland session only GNOME, Cinnamon, MATE "
                               "and KDE Plasma take it in their own settings, and none did. The picture is in " +
                               WallpaperFile() + " for the compositor's own wallpaper tool.";
    const std::string picture = WritePicture("red.bmp", Uniform(8, 8, qRgb(255, 0, 0)));
    struct TCase {
        const char* command;
        std::vector<std::string> boxes;
        std::string printed;
    };
    const std::vector<TCase> cases = {
        {"SetWallpaper", {"Could not set wallpaper image error.\n" + notice}, ""},
        {"ChangePreview", {"Setting wallpaper image failed.\n" + notice}, ""},
        {"ChangeNow", {}, notice + "\n"},
    };
    for (const TCase& c : cases) {
        dialogs.texts.clear();
        // Removed first, so the check that the file exists proves this case wrote it.
        std::remove(WallpaperFile().c_str());
        auto launcher = MakeLauncher();
        UsePictures(*launcher, Uniform(8, 8, qRgb(255, 0, 0)));
        auto list = std::make_unique<CCommandList>();
        CCommandObject command;
        command.SetCommand(c.command);
        command.Parameters.SetValue("IMAGE", picture);
        command.Parameters.SetValue("STYLE", "Center");
        command.Parameters.SetValue("BKGCOLOR", "0000FF");
        list->Add(command);
        testing::internal::CaptureStderr();
        launcher->ExecuteCommandList(*list);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed) << c.command;
        EXPECT_EQ(dialogs.texts, c.boxes) << c.command;
        EXPECT_TRUE(FileExists(WallpaperFile())) << c.command;
    }
}

TEST_F(CommandLauncherFormTest, WithoutAWallpaperTheChangesStillApplyTheIconEffects)
{
    // A file that starts as a BMP but holds no picture.
    test_support::WriteBytes(PictureFolder() + "broken.bmp", "BM not a picture");
    struct TCase {
        const char* command;
        bool changerOn;
        const char* picture;
    };
    // With the changer off, red.bmp is never used; with it on, broken.bmp fails to load. Either
    // way the icon effects run, the canvas stays empty and no box is shown.
    const std::vector<TCase> cases = {
        {"ChangeNow", false, "red.bmp"},
        {"ChangePreview", false, "red.bmp"},
        {"ChangeNow", true, "broken.bmp"},
        {"ChangePreview", true, "broken.bmp"},
    };
    for (const TCase& c : cases) {
        const std::string label = std::string(c.command) + " " + c.picture;
        iconCalls.clear();
        auto launcher = MakeLauncher();
        UsePictures(*launcher, Uniform(8, 8, qRgb(255, 0, 0)));
        launcher->ImageSet.Clear();
        launcher->ImageSet.Add(CImageRec(PictureFolderName() + c.picture));
        launcher->DaltoOptions.EnableWallpaperChanger = c.changerOn;
        launcher->ExecuteCommandList(*Commands({c.command}));
        EXPECT_FALSE(iconCalls.empty()) << label;
        EXPECT_TRUE(launcher->WallpaperBitmap.Empty()) << label;
    }
    EXPECT_TRUE(dialogs.texts.empty());
    EXPECT_FALSE(FileExists(WallpaperFile()));
}

// A JPEG picture can fail long after its header was read and the canvas
// sized: it then takes the road of any picture that does not load, also where
// its rows were already being written as they arrived, and the wallpaper file
// and the desktop keep the old picture.
TEST_F(CommandLauncherFormTest, APictureThatFailsAfterItsHeaderTakesTheRoadOfOneThatDoesNotLoad)
{
    using namespace picturefixtures;
    UseAcceptingDesktop();
    const picturefixtures::Picture photo = PhotoPicture(64, 48);
    const Bytes whole = JpegFile(photo, JpegKind::Rgb);
    // Only whole.jpg loads; the other JPEGs fail while being decoded, and the BMP fails at once.
    const std::vector<std::pair<std::string, Bytes>> pictures = {
        {"whole.jpg", whole},
        {"cut.jpg", FirstHalf(whole)},
        {"scrambled.jpg", JpegScrambled(JpegFile(PhotoPicture(256, 256), JpegKind::Rgb), 2048)},
        {"too-many-scans.jpg", JpegManyScansFile(photo, 2)},
        {"broken.bmp", Bytes{'B', 'M', '!'}},
    };
    for (const auto& [name, bytes] : pictures) WriteFile(PictureFolder() + name, bytes);
    // The folder that holds the wallpaper file, so the old file can be written before each case.
    ASSERT_EQ(::mkdir(folder.File("data").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(folder.File("data/dalto").c_str(), 0700), 0);

    // The percentages of the steps shown after "Preparing...".
    using TRoute = std::vector<int>;
    const TRoute changeNowSet = {10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 100};
    // A picture that fails skips the composing and setting steps: ChangeNow resumes at 90,
    // ChangePreview at 95, and SetWallpaper goes straight to 100.
    const TRoute changeNowNotBuilt = {10, 20, 30, 90, 95, 100};
    const TRoute previewSet = {10, 20, 30, 50, 60, 70, 80, 90, 95, 100};
    const TRoute previewNotBuilt = {10, 20, 30, 95, 100};
    const TRoute setWallpaperSet = {10, 30, 80, 95, 100};
    const TRoute setWallpaperNotBuilt = {10, 30, 100};
    // Only SetWallpaper tells of a picture that fails, in this box; the change commands stay
    // silent.
    const std::string notBuilt = "Build wallpaper image failure.\n";
    struct TCase {
        const char* command;
        const char* picture;
        bool greyScale;
        TRoute route;
        std::vector<std::string> boxes;
    };
    // The grey-scale case runs the cut file through the path where grey scale is laid on rows as
    // they arrive.
    const std::vector<TCase> cases = {
        {"ChangeNow", "whole.jpg", false, changeNowSet, {}},
        {"ChangeNow", "cut.jpg", false, changeNowNotBuilt, {}},
        {"ChangeNow", "scrambled.jpg", false, changeNowNotBuilt, {}},
        {"ChangeNow", "too-many-scans.jpg", false, changeNowNotBuilt, {}},
        {"ChangeNow", "broken.bmp", false, changeNowNotBuilt, {}},
        {"ChangeNow", "cut.jpg", true, changeNowNotBuilt, {}},
        {"ChangePreview", "whole.jpg", false, previewSet, {}},
        {"ChangePreview", "cut.jpg", false, previewNotBuilt, {}},
        {"ChangePreview", "scrambled.jpg", false, previewNotBuilt, {}},
        {"ChangePreview", "too-many-scans.jpg", false, previewNotBuilt, {}},
        {"ChangePreview", "broken.bmp", false, previewNotBuilt, {}},
        {"ChangePreview", "cut.jpg", true, previewNotBuilt, {}},
        {"SetWallpaper", "whole.jpg", false, setWallpaperSet, {}},
        {"SetWallpaper", "cut.jpg", false, setWallpaperNotBuilt, {notBuilt}},
        {"SetWallpaper", "scrambled.jpg", false, setWallpaperNotBuilt, {notBuilt}},
        {"SetWallpaper", "broken.bmp", false, setWallpaperNotBuilt, {notBuilt}},
    };
    for (const TCase& c : cases) {
        const std::string label = std::string(c.command) + " " + c.picture + (c.greyScale ? " grey" : "");
        // The old content must survive any case whose picture fails.
        test_support::WriteBytes(WallpaperFile(), "the old wallpaper");
        runner->commands.clear();
        dialogs.texts.clear();
        iconCalls.clear();
        auto launcher = MakeLauncher();
        launcher->DaltoOptions.HideChangerOnRun = false;
        launcher->DaltoOptions.HideWhenCheckEmail = false;
        UsePictures(*launcher, Uniform(8, 8, qRgb(255, 0, 0)));
        launcher->ImageSet.Clear();
        launcher->ImageSet.Add(CImageRec(PictureFolderName() + c.picture));
        launcher->ImageSet.Add(CImageRec(PictureFolderName() + c.picture));
        launcher->ImageOptions.EnableGrayScale = c.greyScale;
        TRoute route;
        // Records every value the progress bar takes, so the route shows which steps ran.
        QObject::connect(launcher->findChild<QProgressBar*>("ProgressBar"), &QProgressBar::valueChanged,
                         [&route](int percent) { route.push_back(percent); });
        const bool set = std::string(c.picture) == "whole.jpg";
        if (std::string(c.command) == "SetWallpaper")
            launcher->ExecuteCommandList(*SetWallpaperCommand(
                {{"IMAGE", PictureFolderName() + c.picture}, {"STYLE", "Stretch"}, {"BKGCOLOR", "0000FF"}}));
        else
            launcher->ExecuteCommandList(*Commands({c.command}));
        EXPECT_EQ(route, c.route) << label;
        EXPECT_EQ(dialogs.texts, c.boxes) << label;
        // A desktop command is run only when the picture loaded.
        EXPECT_EQ(runner->commands.empty(), !set) << label;
        if (set) {
            EXPECT_TRUE(WallpaperShowsCanvas(*launcher)) << label;
        } else {
            EXPECT_EQ(test_support::ReadBytes(WallpaperFile()), "the old wallpaper") << label;
        }
        // Whatever the outcome, no temporary file may be left beside the temporary wallpaper path.
        EXPECT_EQ(test_support::TemporaryFilesBeside(TempWallpaperFile()), 0u) << label;
        EXPECT_FALSE(FileExists(TempWallpaperFile())) << label;
        // The schedule moves on as for any picture that does not load.
        if (std::string(c.command) != "SetWallpaper") {
            // The index still advances to 1 when the picture fails to load.
            EXPECT_EQ(ReadState().imageIndex, 1) << label;
        }
    }
}

TEST_F(CommandLauncherFormTest, ASetWallpaperIsShownAndTheTemporaryFileRemoved)
{
    UseAcceptingDesktop();
    // A link of the temporary file's name never leads the write elsewhere.
    const std::string outside = folder.File("outside.BMP");
    // A link at the temporary file's name, pointing outside the folder; outside.BMP must never
    // come to exist.
    ASSERT_EQ(::symlink(outside.c_str(), TempWallpaperFile().c_str()), 0);
    // The destructor removes the link even when a failed ASSERT leaves the test early.
    struct RemoveLink {
        ~RemoveLink() { ::unlink(TempWallpaperFile().c_str()); }
    } removeLink;
    for (const char* command : {"ChangePreview", "ChangeNow"}) {
        iconCalls.clear();
        std::remove(WallpaperFile().c_str());
        auto launcher = MakeLauncher();
        launcher->DaltoOptions.HideDesktopIcons = true;
        launcher->DaltoOptions.TransparentIconText = false;
        UsePictures(*launcher, Uniform(8, 8, qRgb(255, 0, 0)));
        launcher->ExecuteCommandList(*Commands({command}));
        EXPECT_TRUE(WallpaperShowsCanvas(*launcher)) << command;
        EXPECT_FALSE(FileExists(outside)) << command;
        EXPECT_EQ(test_support::TemporaryFilesBeside(TempWallpaperFile()), 0u) << command;
        const CDaltoOptions& options = launcher->DaltoOptions;
        // With icons hidden and icon text not transparent, the icon step makes exactly these four
        // calls in this order, passing the two colours from the options.
        EXPECT_EQ(iconCalls, (std::vector<std::string>{"ShowIcons 0", "ShowDesktop 1",
                                                       "SetIconTextColor " + std::to_string(options.IconTextForColor),
                                                       "SetIconTextBkColor " + std::to_string(options.IconTextBkgColor)}))
            << command;
    }
    // The desktop was given the composed picture, always centred on the whole
    // desktop: one picture across all monitors.
    ASSERT_FALSE(runner->commands.empty());
    // The desktop's last command ends with the "screen" argument, so the picture spans every
    // monitor.
    EXPECT_EQ(runner->commands.back().arguments.back(), "screen");
    EXPECT_TRUE(dialogs.texts.empty());
}

TEST_F(CommandLauncherFormTest, AnUnwritableTemporaryFileEndsTheListWithoutWritingTheState)
{
    // 200 x 100 pixels at 3 bytes each is the 60000-byte file that the 16 kB limit below cannot
    // hold.
    desktop = Rect32(0, 0, 200, 100);
    for (const char* command : {"ChangeNow", "ChangePreview"}) {
        auto launcher = MakeLauncher();
        launcher->DaltoOptions.HideChangerOnRun = false;
        UsePictures(*launcher, Uniform(8, 8, qRgb(255, 0, 0)));
        iconCalls.clear();
        {
            // The 60 kB wallpaper file cannot be written whole, as on a full disk.
            const test_support::CFileSizeLimit limit(16 * 1024);
            // The write failure leaves ExecuteCommandList as an exception. ClearWallpaper never
            // runs, the state keeps now - 1 and index 0, the label never reaches "Done!", no icon
            // step runs and no temporary file is left.
            EXPECT_THROW(launcher->ExecuteCommandList(*Commands({command, "ClearWallpaper"})), std::exception)
                << command;
        }
        const TState state = ReadState();
        EXPECT_EQ(state.imageIndex, 0) << command;
        EXPECT_EQ(state.image, now - 1) << command;
        EXPECT_NE(launcher->findChild<QLabel*>("ProgressLabel")->text(), "Done!") << command;
        EXPECT_TRUE(iconCalls.empty()) << command;
        EXPECT_EQ(test_support::TemporaryFilesBeside(TempWallpaperFile()), 0u) << command;
    }
    EXPECT_TRUE(dialogs.texts.empty());
}

TEST_F(CommandLauncherFormTest, WithoutADesktopChangeNowBuildsNothingAndKeepsTheSchedule)
{
    // A zero-sized desktop: nothing is built, the old wallpaper file stays, and neither the image
    // nor the proverb schedule moves, though proverbs are on.
    desktop = Rect32(0, 0, 0, 0);
    ASSERT_EQ(::mkdir(folder.File("data").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(folder.File("data/dalto").c_str(), 0700), 0);
    test_support::WriteBytes(WallpaperFile(), "the old wallpaper");
    auto launcher = MakeLauncher();
    launcher->DaltoOptions.EnableProverbRender = true;
    UsePictures(*launcher, Uniform(8, 8, qRgb(255, 0, 0)));
    launcher->ExecuteCommandList(*Commands({"ChangeNow"}));
    const TState state = ReadState();
    EXPECT_EQ(state.imageIndex, 0);
    EXPECT_EQ(state.image, now - 1);
    EXPECT_EQ(state.proverb, now - 1);
    EXPECT_EQ(test_support::ReadBytes(WallpaperFile()), "the old wallpaper");
    // The road goes on at the icon and mail steps.
    EXPECT_FALSE(iconCalls.empty());
    EXPECT_TRUE(dialogs.texts.empty());
}

// ---- composition ----

TEST_F(CommandLauncherFormTest, NothingIsBuiltOnAnEmptyDesktopOrFromAnEmptyPicture)
{
    // Each case calls BuildWallpaperImage directly and expects false, with the 3 x 2 blue bitmap
    // it was given left unchanged.
    const std::string picture = WritePicture("red.bmp", Uniform(4, 4, qRgb(255, 0, 0)));
    // A BMP whose header gives a width of 0.
    QByteArray emptyBmp;
    {
        QImage one = Uniform(1, 1, qRgb(1, 2, 3));
        const std::string file = WritePicture("one.bmp", one);
        emptyBmp = QByteArray::fromStdString(test_support::ReadBytes(ProgramFolder() + file));
        // In the BMP info header, bytes 18 to 21 hold the width as a little-endian 32-bit value;
        // zeroing them gives a width of 0.
        emptyBmp[18] = emptyBmp[19] = emptyBmp[20] = emptyBmp[21] = 0;
        test_support::WriteBytes(PictureFolder() + "empty.bmp", emptyBmp.toStdString());
    }
    struct TCase {
        TRect32 desktop;
        std::string picture;
    };
    // Zero width, zero height, an inverted desktop (right 5 lies left of left 10), and a valid
    // desktop with a zero-width picture.
    const std::vector<TCase> cases = {
        {Rect32(0, 0, 0, 0), picture},
        {Rect32(0, 0, 100, 0), picture},
        {Rect32(0, 0, 0, 50), picture},
        {Rect32(10, 10, 5, 50), picture},
        {Rect32(0, 0, 100, 50), PictureFolderName() + "empty.bmp"},
    };
    for (const TCase& c : cases) {
        desktop = c.desktop;
        auto launcher = MakeLauncher();
        ASSERT_TRUE(launcher->WallpaperBitmap.SetSize(3, 2));
        launcher->WallpaperBitmap.Clear(kBlue);
        EXPECT_FALSE(launcher->BuildWallpaperImage(c.picture, clWhite, CWallpaperStyleEx(CWallpaperStyleEx::TILE),
                                                   launcher->WallpaperBitmap))
            << c.desktop.Width() << " x " << c.desktop.Height() << " " << c.picture;
        EXPECT_EQ(launcher->WallpaperBitmap.Width(), 3);
        EXPECT_EQ(launcher->WallpaperBitmap.Pixel(2, 1), kBlue);
    }
}

TEST_F(CommandLauncherFormTest, ThePictureIsPlacedOnTheCanvasByItsStyle)
{
    const TColor32 kGreen = Color32(0, 255, 0);
    struct TProbe {
        int x, y;
        TColor32 colour;
    };
    struct TCase {
        int style;
        QSize picture;
        QSize desktop;
        std::vector<QPoint> marks; // green pixels of the otherwise red picture
        std::vector<TProbe> probes;
    };
    const int AUTO = CWallpaperStyleEx::AUTO, BESTFIT = CWallpaperStyleEx::BESTFIT;
    // Worked numbers. 1024 x 768 on 1280 x 1024 covers 786432 / 1310720 = 0.6 of the desktop. For
    // 800 x 600 on 1366 x 768, best fit scales by min(1366 / 800, 768 / 600) = 1.28, giving 1024 x
    // 768 at left (1366 - 1024) / 2 = 171. 640 x 480 covers 307200 / 1310720 = 0.234375. The
    // 1371-wide picture is 5 wider than the canvas, and -5 / 2 = -2 puts its column 2 at x = 0 and
    // its column 1367 at x = 1365.
    const std::vector<TCase> cases = {
        // Exactly 3/5 of the area, above 0.6 in single precision: stretched.
        {AUTO, {1024, 768}, {1280, 1024}, {}, {{0, 0, kRed}, {1279, 1023, kRed}, {640, 1023, kRed}}},
        // The single-precision factor leaves the fitted side one pixel short: (0, 32, 1279, 991).
        {BESTFIT, {1024, 768}, {1280, 1024}, {},
         {{0, 31, kBlue}, {0, 32, kRed}, {1278, 500, kRed}, {1279, 500, kBlue}, {600, 990, kRed}, {600, 991, kBlue}}},
        // About 0.4575 of the area: best fit at (171, 0, 1195, 768).
        {AUTO, {800, 600}, {1366, 768}, {},
         {{170, 384, kBlue}, {171, 384, kRed}, {1194, 384, kRed}, {1195, 384, kBlue}, {600, 0, kRed}, {600, 767, kRed}}},
        // 0.234375: tiled from the top left, the last row cut.
        {AUTO, {640, 480}, {1280, 1024}, {{0, 0}},
         {{0, 0, kGreen}, {640, 0, kGreen}, {0, 480, kGreen}, {640, 960, kGreen}, {1, 1, kRed}, {1279, 1023, kRed}}},
        // A picture wider than the canvas is centred at x = -2 and cut on both sides.
        {CWallpaperStyleEx::CENTER, {1371, 768}, {1366, 768}, {{2, 0}, {1367, 0}},
         {{0, 0, kGreen}, {1, 0, kRed}, {1365, 0, kGreen}, {1364, 0, kRed}}},
    };
    int number = 0;
    for (const TCase& c : cases) {
        const std::string label = std::to_string(c.style) + " " + std::to_string(c.picture.width()) + " on " +
                                  std::to_string(c.desktop.width());
        QImage image = Uniform(c.picture.width(), c.picture.height(), qRgb(255, 0, 0));
        for (const QPoint& mark : c.marks) image.setPixel(mark, qRgb(0, 255, 0));
        // Each case gets its own file name, so no case can pick up an earlier case's picture.
        const std::string picture = WritePicture("placed" + std::to_string(++number) + ".bmp", image);
        desktop = Rect32(0, 0, c.desktop.width(), c.desktop.height());
        auto launcher = MakeLauncher();
        ASSERT_TRUE(launcher->BuildWallpaperImage(picture, RGBToColor(0, 0, 255), CWallpaperStyleEx(c.style),
                                                  launcher->WallpaperBitmap))
            << label;
        ASSERT_EQ(launcher->WallpaperBitmap.Width(), c.desktop.width()) << label;
        ASSERT_EQ(launcher->WallpaperBitmap.Height(), c.desktop.height()) << label;
        for (const TProbe& probe : c.probes)
            EXPECT_EQ(launcher->WallpaperBitmap.Pixel(probe.x, probe.y), probe.colour)
                << label << " at " << probe.x << ", " << probe.y;
    }
}

TEST_F(CommandLauncherFormTest, GreyScaleConvertsTheCanvasInPlaceWhenSwitchedOn)
{
    auto launcher = MakeLauncher();
    TBitmap32& canvas = launcher->WallpaperBitmap;
    ASSERT_TRUE(canvas.SetSize(4, 2));
    canvas.Clear(kRed);
    canvas.SetPixel(3, 1, Color32(10, 200, 30));
    // The return value tells whether the conversion ran; switched off, the pixels stay as they
    // are.
    EXPECT_FALSE(launcher->ApplyGrayscaleEffect(canvas, false));
    EXPECT_EQ(canvas.Pixel(0, 0), kRed);
    EXPECT_TRUE(launcher->ApplyGrayscaleEffect(canvas, true));
    // Each pixel becomes the grey of its own intensity.
    EXPECT_EQ(canvas.Pixel(0, 0), Gray32(Intensity(kRed)));
    EXPECT_EQ(canvas.Pixel(3, 1), Gray32(Intensity(Color32(10, 200, 30))));
}

// ChangeNow lays grey scale and pane band by band as the picture's rows arrive;
// ChangePreview lays them over the whole canvas once it is built. Both must
// give the same pixels.
TEST_F(CommandLauncherFormTest, AGlassPaneIsLaidOnlyWhenNamedAndFound)
{
    UseAcceptingDesktop();
    // Taller than several bands of rows.
    desktop = Rect32(0, 0, 301, 203);
    // Black panes, which cover the picture entirely at full master alpha. The
    // names that mean "no pane" get files too, so that only the rule keeps them off.
    const std::string paneFolder = CPrjEnv::GetInstance()->GetGlassPanePath();
    // Remembers whether this test made the pane folder, so the cleanup removes only a folder it
    // created.
    const bool madeFolder = ::mkdir(paneFolder.c_str(), 0700) == 0;
    // The process id keeps the names of concurrent runs apart.
    const std::string dark = "launcher-test-dark-" + std::to_string(::getpid());
    const std::string shaded = "launcher-test-shaded-" + std::to_string(::getpid());
    const std::vector<std::string> paneFiles = {"(None)", "", "(none)", dark};
    for (const std::string& name : paneFiles)
        ASSERT_TRUE(Uniform(8, 8, qRgb(0, 0, 0)).save(QString::fromStdString(paneFolder + name + ".jpg"), "JPG"));
    // Varied colours give the pane pixels many different intensities, so the blend formula is
    // checked at many alphas.
    QImage shades(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < shades.height(); ++y)
        for (int x = 0; x < shades.width(); ++x) shades.setPixel(x, y, qRgb(x * 7, y * 11, (x * y) % 256));
    ASSERT_TRUE(shades.save(QString::fromStdString(paneFolder + shaded + ".jpg"), "JPG"));
    // Removes the pane files, and the folder if this test made it, even when an ASSERT ends the
    // test early.
    struct RemovePanes {
        std::vector<std::string> files;
        std::string folder;
        bool removeFolder;
        ~RemovePanes()
        {
            for (const std::string& file : files) std::remove(file.c_str());
            if (removeFolder) ::rmdir(folder.c_str());
        }
    } removePanes{{}, paneFolder, madeFolder};
    for (const std::string& name : paneFiles) removePanes.files.push_back(paneFolder + name + ".jpg");
    removePanes.files.push_back(paneFolder + shaded + ".jpg");

    struct TCase {
        std::string name;
        bool laid;
        bool grey = false;
        int alpha = 255;
    };
    // Only "(None)" written exactly so and the empty name mean no pane. "(none)" in lower case is
    // laid like any other name, and a name with no file is not laid.
    const std::vector<TCase> cases = {
        {"(None)", false},
        {"", false},
        {"launcher-test-missing", false},
        {"(none)", true},
        {dark, true},
        {"(None)", false, true},
        {shaded, true, true, 80},
    };
    // Red with a few marks, so that bands of rows differ.
    QImage picture = Uniform(8, 8, qRgb(255, 0, 0));
    picture.setPixel(7, 7, qRgb(0, 255, 0));
    picture.setPixel(2, 5, qRgb(10, 20, 200));
    for (const TCase& c : cases) {
        const std::string label = "'" + c.name + "'" + (c.grey ? " grey" : "");
        // Run 0 is ChangePreview, which lays the effects on the whole canvas, and run 1 is
        // ChangeNow, which lays them band by band.
        std::unique_ptr<TCommandLauncherForm> composed[2];
        const char* commands[2] = {"ChangePreview", "ChangeNow"};
        for (int run = 0; run < 2; ++run) {
            composed[run] = MakeLauncher();
            TCommandLauncherForm& launcher = *composed[run];
            UsePictures(launcher, picture);
            launcher.ImageOptions.GlassPaneName = c.name;
            launcher.ImageOptions.Alpha = c.alpha;
            launcher.ImageOptions.EnableGrayScale = c.grey;
            launcher.ExecuteCommandList(*Commands({commands[run]}));
        }
        const TBitmap32& sequential = composed[0]->WallpaperBitmap;
        // Where no pane is laid, the red picture shows, or its grey when grey scale is on.
        const TColor32 uncovered = c.grey ? Gray32(Intensity(kRed)) : kRed;
        const TColor32 pixel = sequential.Pixel(50, 25);
        if (!c.laid) EXPECT_EQ(pixel, uncovered) << label;
        else if (c.name == shaded) {
            // The pane as the program decodes it, stretched by nearest neighbour;
            // each pixel covers by its darkness, scaled by the master alpha.
            TBitmap32 pane;
            ASSERT_TRUE(CGr32Utils::GetInstance()->LoadImageFile(paneFolder + shaded + ".jpg", pane, true));
            int wrong = 0;
            for (int y = 0; y < sequential.Height(); ++y)
                for (int x = 0; x < sequential.Width(); ++x) {
                    // Nearest neighbour by integer scaling: on the 301-wide canvas with a 37-wide
                    // pane, x = 300 reads column 300 x 37 / 301 = 36, the last one.
                    const TColor32 front =
                        pane.Pixel(x * pane.Width() / sequential.Width(), y * pane.Height() / sequential.Height());
                    const QRgb shown = picture.pixel(x * picture.width() / sequential.Width(),
                                                     y * picture.height() / sequential.Height());
                    const TColor32 colour = Color32(qRed(shown), qGreen(shown), qBlue(shown));
                    const TColor32 back = c.grey ? Gray32(Intensity(colour)) : colour;
                    if ((sequential.Pixel(x, y) & 0xFFFFFFu) != (PaneOver(front, back, unsigned(c.alpha)) & 0xFFFFFFu) &&
                        wrong++ < 3)
                        ADD_FAILURE() << label << " at " << x << ", " << y;
                }
            EXPECT_EQ(wrong, 0) << label;
        } else EXPECT_LT(RedComponent(pixel), 8) << label;
        const TBitmap32& banded = composed[1]->WallpaperBitmap;
        ASSERT_EQ(banded.Width(), sequential.Width()) << label;
        ASSERT_EQ(banded.Height(), sequential.Height()) << label;
        int differing = 0;
        for (int y = 0; y < sequential.Height(); ++y)
            for (int x = 0; x < sequential.Width(); ++x) differing += banded.Pixel(x, y) != sequential.Pixel(x, y);
        EXPECT_EQ(differing, 0) << label;
    }
    EXPECT_TRUE(dialogs.texts.empty());
}

TEST_F(CommandLauncherFormTest, ACalendarThatFailsIsReportedOnceAndTheWallpaperStillSet)
{
    UseAcceptingDesktop();
    for (const char* command : {"ChangePreview", "ChangeNow"}) {
        dialogs.texts.clear();
        iconCalls.clear();
        std::remove(WallpaperFile().c_str());
        auto launcher = MakeLauncher();
        UsePictures(*launcher, Uniform(8, 8, qRgb(255, 0, 0)));
        launcher->DaltoOptions.EnableCalendarRender = true;
        // A font this large makes the calendar fail; the change goes on without it.
        launcher->CalendarOptions.TextFont.Size = 400;
        launcher->ExecuteCommandList(*Commands({command}));
        // Exactly one box, with the exclamation beep, for either command.
        EXPECT_EQ(dialogs.texts, std::vector<std::string>{kCalendarFailed}) << command;
        EXPECT_EQ(dialogs.beeps.back(), platform::EBeep::Exclamation);
        EXPECT_TRUE(WallpaperShowsCanvas(*launcher)) << command;
        // The picture is set without the calendar: the centre stays red, and the icon step still
        // runs.
        EXPECT_EQ(launcher->WallpaperBitmap.Pixel(50, 25), kRed) << command;
        EXPECT_FALSE(iconCalls.empty()) << command;
    }
}

TEST_F(CommandLauncherFormTest, TheWholeChangeDrawsProverbAndCalendarOverThePicture)
{
    UseAcceptingDesktop();
    // The proverb goes at the top left and the calendar at the bottom right, so each is counted in
    // its own quarter of the 640 x 480 canvas.
    desktop = Rect32(0, 0, 640, 480);
    const CProverbRec proverb("A stitch in time saves nine.", "Proverb");
    auto launcher = MakeLauncher();
    UsePictures(*launcher, Uniform(8, 8, qRgb(255, 0, 0)));
    launcher->DaltoOptions.EnableCalendarRender = true;
    launcher->DaltoOptions.EnableProverbRender = true;
    // The proverb at the top left, the calendar at the bottom right: each is
    // looked for in its own place, and nothing else may change.
    launcher->ProverbOptions.Position.value = CSquarePosition::LEFTTOP;
    launcher->CalendarOptions.Position.value = CSquarePosition::RIGHTBOTTOM;
    launcher->ProverbSet.Add(proverb);
    launcher->ExecuteCommandList(*Commands({"ChangePreview"}));
    EXPECT_TRUE(dialogs.texts.empty());
    EXPECT_TRUE(WallpaperShowsCanvas(*launcher));
    // The glyphs' edges and the drop shadow may reach a few pixels past the block.
    TRect32 proverbBlock = LayoutProverb(640, 480, proverb, launcher->ProverbOptions).Block;
    // A 3-pixel allowance on the right and bottom for glyph edges and the drop shadow.
    proverbBlock.Right += 3;
    proverbBlock.Bottom += 3;
    // The widened proverb block must stay inside the top-left quarter, so it never overlaps the
    // calendar's quarter.
    ASSERT_LT(proverbBlock.Right, 320);
    ASSERT_LT(proverbBlock.Bottom, 240);
    const TRect32 calendarCorner = Rect32(320, 240, 640, 480);
    int inProverb = 0, inCalendar = 0, elsewhere = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool drawn = (launcher->WallpaperBitmap.Pixel(x, y) & 0xFFFFFF) != (kRed & 0xFFFFFF);
            if (!drawn) continue;
            if (x >= proverbBlock.Left && x < proverbBlock.Right && y >= proverbBlock.Top && y < proverbBlock.Bottom)
                ++inProverb;
            else if (x >= calendarCorner.Left && y >= calendarCorner.Top)
                ++inCalendar;
            else
                ++elsewhere;
        }
    EXPECT_GT(inProverb, 100);
    EXPECT_GT(inCalendar, 500);
    EXPECT_EQ(elsewhere, 0);
    const TState state = ReadState();
    EXPECT_EQ(state.imageIndex, 1);
    // With a single proverb, the next index is 0; the proverb's time moves to now all the same.
    EXPECT_EQ(state.proverbIndex, 0);
    EXPECT_EQ(state.proverb, now);
}
