// The daily install (scripts/install.sh) and its removal (scripts/uninstall.sh),
// run as a user runs them, in a fresh home with settings and data folders of its
// own, taking the programs from this build.
#include "model/CalendarOptions.h"
#include "model/DaltoOptions.h"
#include "model/EmailAcntSet.h"
#include "model/EmailChkOptions.h"
#include "model/ImageOptions.h"
#include "model/ImageSet.h"
#include "model/ProverbOptions.h"
#include "model/ProverbSet.h"
#include "platform/DesktopEntry.h"
#include "platform/IniText.h"
#include "platform/Registry.h"

#include "../support/LeftProcesses.h"
#include "../support/ProgramRun.h"
#include "../support/TestFolders.h"
#include "../support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// Last: Xlib's macros would clash with the headers above.
#include "../support/X11Probe.h"
#include "../support/Requirement.h"

using test_support::CProgramRun;
using test_support::FileExists;
using test_support::ReadBytes;
using test_support::ScopedEnv;
using test_support::TempFolder;
using test_support::WriteBytes;

namespace {

namespace fs = std::filesystem;

// Each Run waits this long for its command; a command that is still running then leaves exitCode
// at -1.
constexpr auto kScriptLimit = std::chrono::seconds(120);
// The file the install keeps in the program folder. Tests delete it to stand for an install made
// before it was kept, and leave it out of the folder snapshots they compare across an install.
const std::string kRecord = ".install-record";

struct TRun {
    // -1 means the command did not start or did not end in time, so tests that expect a refusal
    // also check for an exit code other than -1.
    int exitCode = -1;
    std::string output; // standard output and errors together
};

// Whether done() holds within the limit, asked again and again.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
{
    // done() is asked before any sleep, so a condition that already holds returns at once. After
    // that it is asked every 50 ms, and false comes back only once the deadline has passed with
    // done() still false.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

using TFiles = std::map<std::string, std::string>;

// Every file below the folder by its path relative to it, with its bytes;
// the names given at the top are left out.
TFiles Snapshot(const std::string& folder, const std::set<std::string>& leftOut = {})
{
    TFiles files;
    std::error_code error;
    // Iterator errors end the walk without a report, so a folder that does not exist gives an
    // empty map. Only regular files are kept, so empty folders never show in a snapshot.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().lexically_relative(folder).string();
        if (it->is_regular_file() && !leftOut.count(name)) files[name] = ReadBytes(it->path().string());
    }
    return files;
}

// The same files with the same bytes; else the names that differ.
::testing::AssertionResult Unchanged(const TFiles& before, const TFiles& after)
{
    // Lists every removed, changed and added name, so one failure shows all the differences.
    std::string differences;
    for (const auto& file : before) {
        const auto now = after.find(file.first);
        if (now == after.end()) differences += "\n  removed: " + file.first;
        else if (now->second != file.second) differences += "\n  changed: " + file.first;
    }
    for (const auto& file : after)
        if (!before.count(file.first)) differences += "\n  added: " + file.first;
    if (differences.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences;
}

std::string EntryValue(const std::string& entryFile, const std::string& key)
{
    // FindIniValue's result is ignored; the caller gets whatever is in value, which starts empty.
    std::string value;
    platform::FindIniValue(ReadBytes(entryFile), "Desktop Entry", key, value);
    return value;
}

// Each test gets its own TempFolder with home, config, data and work in it; config and data serve
// as the XDG settings and data folders.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test when a folder cannot be made.
        for (const char* name : {"home", "config", "data", "work"}) ASSERT_TRUE(fs::create_directory(folder.File(name)));
    }

    std::string Home() const { return folder.File("home"); }
    // SetUp does not make this folder; install.sh creates it.
    std::string ProgramFolder() const { return folder.File("opt/dalto"); }
    std::string InFolder(const std::string& name) const { return ProgramFolder() + "/" + name; }
    std::string AutostartEntry() const { return folder.File("config/autostart/Morvale Wallpaper Changer.desktop"); }
    std::string MenuEntry() const { return folder.File("data/applications/daltocfg.desktop"); }
    // The folder the settings store lives in while XDG_CONFIG_HOME points at config; only
    // uninstall --all may remove it.
    std::string SettingsStore() const { return folder.File("config/dalto"); }
    // The default image folder the image options name, relative to the program folder.
    static std::string ImageFolder()
    {
        // For a value ending in a separator, such as .../images/, parent_path drops just the empty
        // last element, so the result is images/.
        return fs::path(CImageOptions::GetDefaultImageFolder()).parent_path().filename().string() + "/";
    }

    // The environment of a user's shell; withXdg false leaves the XDG folders
    // to their defaults under the home folder.
    std::vector<std::string> Environment(bool withXdg = true) const
    {
        // A short PATH and a HOME inside the test's folder. BUILD_DIR and NO_BUILD go to the
        // scripts, and the marker entry is unique to this run, so processes started through Run
        // can be found and ended later.
        std::vector<std::string> environment = {
            "PATH=/usr/local/bin:/usr/bin:/bin",
            "HOME=" + Home(),
            "BUILD_DIR=" DALTO_BUILD_DIR,
            "NO_BUILD=1",
            marker,
        };
        if (withXdg) {
            environment.push_back("XDG_CONFIG_HOME=" + folder.File("config"));
            environment.push_back("XDG_DATA_HOME=" + folder.File("data"));
        }
        return environment;
    }

    // Runs a command to its end in the working folder, its output and errors into one text.
    TRun Run(const std::vector<std::string>& command, const std::string& workingFolder, bool withXdg = true) const
    {
        const std::string outputFile = folder.File("output.txt");
        // $0 is sh, $1 the working folder and $2 the output file; shift 2 leaves the command as
        // "$@". exec makes the command's exit code the run's, and the quotes keep folder names
        // with spaces or quotes whole.
        std::vector<std::string> arguments = {"-c", "cd \"$1\" && out=$2 && shift 2 && exec \"$@\" >\"$out\" 2>&1",
                                              "sh", workingFolder, outputFile};
        arguments.insert(arguments.end(), command.begin(), command.end());
        CProgramRun program("/bin/sh", arguments, Environment(withXdg), folder.File("errors.txt"));
        TRun run;
        // If the command did not start or outlasted kScriptLimit, exitCode stays -1.
        if (program.Started() && program.WaitForEnd(kScriptLimit)) run.exitCode = program.ExitCode();
        // errors.txt, the file handed to CProgramRun, is appended after the command's own output,
        // so both end up in one text.
        run.output = ReadBytes(outputFile) + ReadBytes(folder.File("errors.txt"));
        return run;
    }

    TRun Script(const std::string& name, const std::vector<std::string>& arguments, bool withXdg = true,
                const std::string& workingFolder = std::string()) const
    {
        // The script comes from the source tree. A relative program folder is resolved against the
        // working folder, which defaults to the test's folder.
        std::vector<std::string> command = {std::string(DALTO_SOURCE_DIR) + "/scripts/" + name};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return Run(command, workingFolder.empty() ? folder.Path() : workingFolder, withXdg);
    }

    static ::testing::AssertionResult Succeeded(const TRun& run)
    {
        if (run.exitCode == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "exit code " << run.exitCode << ":\n" << run.output;
    }

    // Both programs in the folder are this build's.
    static ::testing::AssertionResult HoldsTheBuiltPrograms(const std::string& programFolder)
    {
        // Each installed program must be executable and byte for byte the file the build made; the
        // first one that fails ends the check.
        for (const auto& program : {std::make_pair("daltocfg", DALTOCFG_BINARY), std::make_pair("DaltoScr", DALTOSCR_BINARY)}) {
            const std::string installed = programFolder + "/" + program.first;
            if (::access(installed.c_str(), X_OK) != 0)
                return ::testing::AssertionFailure() << installed << " is not an executable file";
            if (ReadBytes(installed) != ReadBytes(program.second))
                return ::testing::AssertionFailure() << installed << " is not the built " << program.second;
        }
        return ::testing::AssertionSuccess();
    }

    // desktop-file-validate accepts the entry without a word.
    ::testing::AssertionResult Valid(const std::string& entry) const
    {
        const TRun run = Run({"desktop-file-validate", entry}, folder.Path());
        // Any output counts as a failure, so warnings fail as well as errors.
        if (run.exitCode == 0 && run.output.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << entry << ": exit code " << run.exitCode << "\n" << run.output;
    }

    // The settings store as the settings window leaves it: it records its
    // program folder as the install's (empty: no install recorded).
    void WriteSettingsStore(const std::string& installFolder) const
    {
        // For this call only, CRegistry writes under the test's config folder, not the real one.
        const ScopedEnv configHome("XDG_CONFIG_HOME", folder.File("config"));
        platform::CRegistry registry;
        ASSERT_TRUE(registry.OpenKey(platform::RootKey::HKEY_LOCAL_MACHINE, "\\Software\\Morvale\\Dalto", true));
        // The install path is recorded with a trailing slash. "Other" keeps the store non-empty
        // even when it records no install.
        if (!installFolder.empty()) registry.WriteString("InstallPath", installFolder + "/");
        registry.WriteString("Other", "x");
    }

    // Every file of the test's folder but the output of the runs.
    TFiles Everything() const { return Snapshot(folder.Path(), {"output.txt", "errors.txt"}); }

    TempFolder folder;
    // Every process started through Run carries this entry in its environment.
    const std::string marker = test_support::UniqueRunMarker();
};

} // namespace

TEST_F(InstallTest, AFreshInstallHasTheProgramsTheSamplesNoMailAccountAndOnlyDefaultOptions)
{
    ASSERT_TRUE(Succeeded(Script("install.sh", {ProgramFolder()})));
    EXPECT_TRUE(HoldsTheBuiltPrograms(ProgramFolder()));

    const std::string config = InFolder("config/");
    CEmailAcntSet accounts;
    accounts.LoadFromXMLFile(config + "EmlAcnts.xml");
    EXPECT_EQ(accounts.GetCount(), 0);
    CEmailChkOptions mailCheck;
    mailCheck.LoadFromXMLFile(config + "EmlChkOpts.xml");
    // A fresh install must give a mail check timeout of 60.
    EXPECT_EQ(mailCheck.TimeOut, 60);

    // Each option file as the programs read it gives exactly the defaults.
    struct TOptionsFile {
        const char* name;
        std::function<std::unique_ptr<AXMLSerializable>()> make;
    };
    const TOptionsFile files[] = {
        {"DaltoOpts.xml", [] { return std::make_unique<CDaltoOptions>(); }},
        {"ImgOpts.xml", [] { return std::make_unique<CImageOptions>(); }},
        {"PvbOpts.xml", [] { return std::make_unique<CProverbOptions>(); }},
        {"CldOpts.xml", [] { return std::make_unique<CCalendarOptions>(); }},
        {"EmlChkOpts.xml", [] { return std::make_unique<CEmailChkOptions>(); }},
        {"EmlAcnts.xml", [] { return std::make_unique<CEmailAcntSet>(); }},
    };
    for (const TOptionsFile& file : files) {
        const std::unique_ptr<AXMLSerializable> loaded = file.make();
        loaded->LoadFromXMLFile(config + file.name);
        // The file is loaded into a default object and written out again; any value other than a
        // default would make the text differ from a fresh object's.
        EXPECT_EQ(loaded->ToXMLString(), file.make()->ToXMLString()) << file.name;
    }

    // The schemes, the glass pane and the sound the defaults name are the samples.
    // The sample pictures lie in the default image folder, where the Add dialog opens.
    CImageSet images;
    // The scheme file is named after the default options' SchemeName.
    ASSERT_TRUE(images.LoadFromXMLFile(config + CImageOptions().SchemeName + ".ims")) << images.GetErrMsg();
    // A fresh scheme has one picture for each file in the source tree's data/pictures.
    EXPECT_EQ(size_t(images.GetCount()), test_support::FolderNames(std::string(DALTO_SOURCE_DIR) + "/data/pictures").size());
    for (int i = 0; i < images.GetCount(); ++i) {
        const std::string& picture = images.GetAt(i)->ImageFileName;
        EXPECT_TRUE(FileExists(InFolder(picture))) << picture;
        // rfind with position 0 tests the prefix: each picture path, relative to the program
        // folder, must start with the image folder's name.
        EXPECT_EQ(picture.rfind(ImageFolder(), 0), 0u) << picture;
    }
    CProverbSet proverbs;
    EXPECT_TRUE(proverbs.LoadFromXMLFile(InFolder("proverbs/" + CProverbOptions().SchemeName + ".pbs")));
    EXPECT_GT(proverbs.GetCount(), 0);
    EXPECT_TRUE(FileExists(InFolder("glasspanes/" + CImageOptions().GlassPaneName + ".jpg")));
    EXPECT_TRUE(FileExists(InFolder("sound/" + CEmailChkOptions().SoundName + ".wav")));
}

TEST_F(InstallTest, AReinstallReplacesTheProgramsAndLeavesEverythingElseAsTheUserLeftIt)
{
    ASSERT_TRUE(Succeeded(Script("install.sh", {ProgramFolder()})));

    // The user's own settings, a sample deleted, a scheme changed, the log-in
    // entry removed and the menu entry hidden.
    CDaltoOptions options;
    // Values unlike the defaults, so a reinstall that rewrote the options would show in the
    // snapshot.
    options.HideChangerOnRun = false;
    ASSERT_TRUE(options.SaveToXMLFile(InFolder("config/DaltoOpts.xml")));
    CEmailChkOptions mailCheck;
    mailCheck.TimeOut = 120;
    ASSERT_TRUE(mailCheck.SaveToXMLFile(InFolder("config/EmlChkOpts.xml")));
    ASSERT_TRUE(fs::remove(InFolder(ImageFolder() + "Meadow.jpg")));
    ASSERT_TRUE(fs::remove(InFolder("proverbs/Default.pbs")));
    ASSERT_TRUE(WriteBytes(InFolder("config/Default.ims"), "<ImageSet Version=\"1\" />"));
    ASSERT_TRUE(fs::remove(AutostartEntry()));
    // The appended key hides the menu entry; a reinstall must keep that line.
    ASSERT_TRUE(WriteBytes(MenuEntry(), ReadBytes(MenuEntry()) + "NoDisplay=true\n"));
    // Programs of an older build; the screen saver is running.
    ASSERT_TRUE(WriteBytes(InFolder("daltocfg"), "#!/bin/sh\n"));
    // A copy of sleep stands in for an older screen saver and runs for 60 seconds, so the install
    // must replace a program that is in use.
    fs::copy_file("/bin/sleep", InFolder("DaltoScr"), fs::copy_options::overwrite_existing);
    CProgramRun saver(InFolder("DaltoScr"), {"60"}, Environment(), folder.File("saver.txt"));
    ASSERT_TRUE(saver.Started());

    // The programs are the only files a reinstall may change; a deleted sample must stay deleted
    // and a removed entry must stay removed.
    const std::set<std::string> programs = {"daltocfg", "DaltoScr"};
    const auto folderBefore = Snapshot(ProgramFolder(), programs);
    const auto settingsBefore = Snapshot(folder.File("config"));
    const auto dataBefore = Snapshot(folder.File("data"));

    ASSERT_TRUE(Succeeded(Script("install.sh", {ProgramFolder()})));
    EXPECT_TRUE(HoldsTheBuiltPrograms(ProgramFolder()));
    EXPECT_TRUE(Unchanged(folderBefore, Snapshot(ProgramFolder(), programs)));
    EXPECT_TRUE(Unchanged(settingsBefore, Snapshot(folder.File("config"))));
    EXPECT_TRUE(Unchanged(dataBefore, Snapshot(folder.File("data"))));
}

TEST_F(InstallTest, AReinstallOverAnInstallWithoutARecordAddsOnlyTheMenuEntry)
{
    // An install made before the record was kept had no menu entry.
    ASSERT_TRUE(Succeeded(Script("install.sh", {ProgramFolder()})));
    // Without the record and the menu entry, the folder looks like an install from before the
    // record was kept.
    ASSERT_TRUE(fs::remove(InFolder(kRecord)));
    ASSERT_TRUE(fs::remove(MenuEntry()));
    ASSERT_TRUE(fs::remove(InFolder(ImageFolder() + "Sunset.bmp")));
    ASSERT_TRUE(fs::remove(AutostartEntry()));
    CEmailChkOptions mailCheck;
    mailCheck.TimeOut = 30;
    ASSERT_TRUE(mailCheck.SaveToXMLFile(InFolder("config/EmlChkOpts.xml")));
    const std::set<std::string> programsAndRecord = {"daltocfg", "DaltoScr", kRecord};
    const auto folderBefore = Snapshot(ProgramFolder(), programsAndRecord);
    const auto settingsBefore = Snapshot(folder.File("config"));

    ASSERT_TRUE(Succeeded(Script("install.sh", {ProgramFolder()})));
    EXPECT_TRUE(HoldsTheBuiltPrograms(ProgramFolder()));
    // The deleted sample and the removed log-in entry stay gone, and the saved mail timeout stays
    // 30.
    EXPECT_TRUE(Unchanged(folderBefore, Snapshot(ProgramFolder(), programsAndRecord)));
    EXPECT_TRUE(Unchanged(settingsBefore, Snapshot(folder.File("config"))));
    // The config snapshot leaves out data, so the new menu entry is checked here instead.
    EXPECT_TRUE(Valid(MenuEntry()));
}

// Installs made before the sample pictures went to the default image folder
// kept them in pictures/, and their scheme "Default" names them there.
TEST_F(InstallTest, AnInstallOverOneWithThePicturesInPicturesKeepsItsSchemeWorkingAndMakesTheImageFolder)
{
    for (const bool withRecord : {true, false}) {
        SCOPED_TRACE(withRecord ? "an earlier install with a record" : "an install from before the record");
        // Each pass starts from an empty program folder, so the first pass leaves nothing behind
        // for the second.
        fs::remove_all(ProgramFolder());
        ASSERT_TRUE(Succeeded(Script("install.sh", {ProgramFolder()})));
        fs::rename(InFolder(ImageFolder()), InFolder("pictures"));
        fs::copy_file(std::string(DALTO_SOURCE_DIR) + "/data/config/Demo.ims", InFolder("config/Default.ims"),
                      fs::copy_options::overwrite_existing);
        std::string record = ReadBytes(InFolder(kRecord));
        // Each occurrence is replaced, so the rewritten record names pictures/ where the install's
        // named the image folder.
        for (size_t at = 0; (at = record.find(ImageFolder(), at)) != std::string::npos;)
            record.replace(at, ImageFolder().size(), "pictures/");
        if (withRecord) ASSERT_TRUE(WriteBytes(InFolder(kRecord), record));
        else ASSERT_TRUE(fs::remove(InFolder(kRecord)));
        const std::set<std::string> programsAndRecord = {"daltocfg", "DaltoScr", kRecord};
        const auto folderBefore = Snapshot(ProgramFolder(), programsAndRecord);

        ASSERT_TRUE(Succeeded(Script("install.sh", {ProgramFolder()})));
        // Snapshots hold only regular files, so an empty image folder made by the install leaves
        // the comparison unchanged; is_directory checks it separately.
        EXPECT_TRUE(Unchanged(folderBefore, Snapshot(ProgramFolder(), programsAndRecord)));
        EXPECT_TRUE(fs::is_directory(InFolder(ImageFolder())));
        CImageSet images;
        ASSERT_TRUE(images.LoadFromXMLFile(InFolder("config/Default.ims"))) << images.GetErrMsg();
        ASSERT_GT(images.GetCount(), 0);
        // Each picture the scheme names must still be found under pictures/.
        for (int i = 0; i < images.GetCount(); ++i)
            EXPECT_TRUE(FileExists(InFolder(images.GetAt(i)->ImageFileName))) << images.GetAt(i)->ImageFileName;
    }
}

// The summary names the entries that are there: one the user removed, which
// a reinstall rightly leaves out, is not named.
TEST_F(InstallTest, TheSummaryNamesOnlyTheEntriesThatAreThere)
{
    struct TCase {
        const char* what;
        bool removeAutostart, removeMenu;
    };
    const TCase cases[] = {
        {"both entries kept", false, false},
        {"the menu entry removed", false, true},
        {"the log-in entry removed", true, false},
        {"both entries removed", true, true},
    };
    // One install before the loop; each case then reinstalls after removing the entries it names.
    ASSERT_TRUE(Succeeded(Script("install.sh", {ProgramFolder()})));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.removeAutostart) fs::remove(AutostartEntry());
        if (c.removeMenu) fs::remove(MenuEntry());
        const TRun run = Script("install.sh", {ProgramFolder()});
        ASSERT_TRUE(Succeeded(run));
        EXPECT_EQ(FileExists(AutostartEntry()), !c.removeAutostart);
        EXPECT_EQ(FileExists(MenuEntry()), !c.removeMenu);
        // The summary aligns both paths after their labels, so the exact text, with its spaces and
        // line end, is searched for.
        EXPECT_EQ(run.output.find("log-in entry: " + AutostartEntry() + "\n") != std::string::npos, !c.removeAutostart)
            << run.output;
        EXPECT_EQ(run.output.find("menu entry:   " + MenuEntry() + "\n") != std::string::npos, !c.removeMenu)
            << run.output;
        // With both entries removed, no .desktop path may appear anywhere in the output.
        EXPECT_EQ(run.output.find(".desktop") != std::string::npos, !c.removeAutostart || !c.removeMenu)
            << run.output;
        // Back as a fresh install has them, for the next case.
        ASSERT_TRUE(Succeeded(Script("uninstall.sh", {ProgramFolder()})));
        ASSERT_TRUE(Succeeded(Script("install.sh", {ProgramFolder()})));
    }
}

TEST_F(InstallTest, TheEntriesStartTheInstalledProgramsAndPassTheValidator)
{
    struct TCase {
        const char* what;
        std::vector<std::string> arguments;
        bool withXdg;
        std::string workingFolder, programFolder, autostartEntry, menuEntry;
    };
    const std::string escaped = folder.File("opt/\"Dalto\" $HOME 100% `x` \\ it's");
    const TCase cases[] = {
        {"the default folder and XDG folders", {}, false, folder.Path(), Home() + "/.local/opt/dalto",
         Home() + "/.config/autostart/Morvale Wallpaper Changer.desktop",
         Home() + "/.local/share/applications/daltocfg.desktop"},
        {"a folder named relative to the working folder", {"my dalto"}, true, folder.File("work"),
         folder.File("work/my dalto"), AutostartEntry(), MenuEntry()},
        {"a folder whose name the entries escape", {escaped}, true, folder.Path(), escaped, AutostartEntry(),
         MenuEntry()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Succeeded(Script("install.sh", c.arguments, c.withXdg, c.workingFolder)));
        EXPECT_TRUE(HoldsTheBuiltPrograms(c.programFolder));
        const std::string daltocfg = c.programFolder + "/daltocfg";
        // The log-in entry runs the settings program with -ChangeNow; the menu entry runs it
        // without arguments.
        const std::pair<std::string, std::vector<std::string>> entries[] = {
            {c.autostartEntry, {daltocfg, "-ChangeNow"}},
            {c.menuEntry, {daltocfg}},
        };
        for (const auto& entry : entries) {
            EXPECT_TRUE(Valid(entry.first));
            EXPECT_EQ(platform::SplitDesktopExec(EntryValue(entry.first, "Exec")), entry.second) << entry.first;
            // Exec must split back into the exact program path, and Path must unescape to the
            // program folder.
            EXPECT_EQ(platform::UnescapeDesktopString(EntryValue(entry.first, "Path")), c.programFolder);
        }
        EXPECT_EQ(EntryValue(c.menuEntry, "Categories"), "Settings;DesktopSettings;");
    }
}

TEST_F(InstallTest, UninstallKeepsTheUsersDataAndAReinstallAddsBackOnlyTheProgramsAndEntries)
{
    ASSERT_TRUE(Succeeded(Script("install.sh", {ProgramFolder()})));
    CDaltoOptions options;
    options.ShowFlyHint = false;
    ASSERT_TRUE(options.SaveToXMLFile(InFolder("config/DaltoOpts.xml")));
    ASSERT_TRUE(WriteBytes(InFolder(ImageFolder() + "Mine.jpg"), "a picture of the user's own"));
    // A sample the user deleted; the reinstall must not bring it back.
    ASSERT_TRUE(fs::remove(InFolder(ImageFolder() + "Night.pcx")));
    ASSERT_TRUE(fs::create_directories(SettingsStore() + "/registry"));
    // A file of the settings store, which a plain uninstall must keep.
    ASSERT_TRUE(WriteBytes(SettingsStore() + "/registry/HKEY_CURRENT_USER.reg", "[Software]\n"));
    const std::set<std::string> programsAndRecord = {"daltocfg", "DaltoScr", kRecord};
    const auto folderBefore = Snapshot(ProgramFolder(), programsAndRecord);
    const auto storeBefore = Snapshot(SettingsStore());

    ASSERT_TRUE(Succeeded(Script("uninstall.sh", {ProgramFolder()})));
    // Only the two programs and both entries are removed; the record, the options, the user's
    // picture and the store stay as they were.
    EXPECT_FALSE(FileExists(InFolder("daltocfg")));
    EXPECT_FALSE(FileExists(InFolder("DaltoScr")));
    EXPECT_FALSE(FileExists(AutostartEntry()));
    EXPECT_FALSE(FileExists(MenuEntry()));
    EXPECT_TRUE(Unchanged(folderBefore, Snapshot(ProgramFolder(), programsAndRecord)));
    EXPECT_TRUE(Unchanged(storeBefore, Snapshot(SettingsStore())));

    ASSERT_TRUE(Succeeded(Script("install.sh", {ProgramFolder()})));
    EXPECT_TRUE(HoldsTheBuiltPrograms(ProgramFolder()));
    EXPECT_TRUE(Valid(AutostartEntry()));
    EXPECT_TRUE(Valid(MenuEntry()));
    // The reinstall adds back only the programs and the entries, so the program folder matches its
    // state before the uninstall.
    EXPECT_TRUE(Unchanged(folderBefore, Snapshot(ProgramFolder(), programsAndRecord)));
}

TEST_F(InstallTest, UninstallAllLeavesOnlyTheUsersOwnFilesAndTheEntriesOfAnotherFolder)
{
    ASSERT_TRUE(Succeeded(Script("install.sh", {ProgramFolder()})));
    const std::string other = folder.File("opt/other");
    // The second install rewrites both entries to start the programs in other.
    ASSERT_TRUE(Succeeded(Script("install.sh", {other})));
    CDaltoOptions options;
    ASSERT_TRUE(options.SaveToXMLFile(InFolder("config/DaltoOpts.xml")));
    ASSERT_TRUE(WriteBytes(InFolder("config/Mine.ims"), "<ImageSet Version=\"1\" />"));
    ASSERT_TRUE(WriteBytes(InFolder(ImageFolder() + "Mine.jpg"), "a picture of the user's own"));
    // What a change leaves in the program folder, and the settings store.
    ASSERT_TRUE(WriteBytes(InFolder("TmpWPImg.BMP"), "BM"));
    ASSERT_TRUE(WriteBytes(InFolder(".TmpWPImg.BMP.lock"), ""));
    // The store records this folder, so --all removes it.
    WriteSettingsStore(ProgramFolder());
    // The wallpaper, the copies handed to the desktop, and a file of the user's own.
    const std::string wallpapers = folder.File("data/dalto/");
    ASSERT_TRUE(fs::create_directories(wallpapers));
    // The plain and numbered names are made alongside one of the user's own.
    for (const char* name : {"Wallpaper.BMP", "Wallpaper-3.BMP", "Wallpaper-12.BMP", "Wallpaper-mine.BMP"})
        ASSERT_TRUE(WriteBytes(wallpapers + name, "BM"));
    const auto entriesBefore = Snapshot(folder.File("config/autostart"));
    const auto menuBefore = Snapshot(folder.File("data/applications"));

    ASSERT_TRUE(Succeeded(Script("uninstall.sh", {"--all", ProgramFolder()})));
    // The numbered copies are removed; the plain wallpaper and the user's file stay.
    EXPECT_EQ(test_support::FolderNames(wallpapers), (std::vector<std::string>{"Wallpaper-mine.BMP", "Wallpaper.BMP"}));
    // Only the image folder is left, holding only the user's picture; the config folder, the
    // temporary image and its lock are all gone.
    EXPECT_EQ(test_support::FolderNames(ProgramFolder()), std::vector<std::string>{"images"});
    EXPECT_EQ(test_support::FolderNames(InFolder(ImageFolder())), std::vector<std::string>{"Mine.jpg"});
    EXPECT_FALSE(FileExists(SettingsStore()));
    // The entries now start the other folder's programs.
    EXPECT_TRUE(Unchanged(entriesBefore, Snapshot(folder.File("config/autostart"))));
    EXPECT_TRUE(Unchanged(menuBefore, Snapshot(folder.File("data/applications"))));
    EXPECT_TRUE(HoldsTheBuiltPrograms(other));
}

TEST_F(InstallTest, HelpPrintsTheUsageAndAnUnknownOptionIsRefusedWithNothingWritten)
{
    ASSERT_TRUE(Succeeded(Script("install.sh", {ProgramFolder()})));
    // A store that records this install, so a refusal that wrote or removed anything would show in
    // the snapshot.
    WriteSettingsStore(ProgramFolder());
    struct TCase {
        const char* script;
        std::vector<std::string> arguments;
        bool succeeds;
        const char* said; // besides the usage
    };
    // --help wins even after --all and a folder. A lone "-" is refused as an option, and a second
    // folder argument is refused.
    const TCase cases[] = {
        {"install.sh", {"--help"}, true, ""},
        {"install.sh", {"-h"}, true, ""},
        {"uninstall.sh", {"--help"}, true, ""},
        {"uninstall.sh", {"-h"}, true, ""},
        {"uninstall.sh", {"--all", "--help", ProgramFolder()}, true, ""},
        {"install.sh", {"--all"}, false, "unknown option: --all"},
        {"install.sh", {"-x", ProgramFolder()}, false, "unknown option: -x"},
        {"uninstall.sh", {"--al", ProgramFolder()}, false, "unknown option: --al"},
        {"uninstall.sh", {"--all", "-"}, false, "unknown option: -"},
        {"install.sh", {ProgramFolder(), "more"}, false, "one program folder only"},
    };
    const TFiles before = Everything();
    for (const TCase& c : cases) {
        std::string command = c.script;
        for (const std::string& argument : c.arguments) command += " " + argument;
        SCOPED_TRACE(command);
        const TRun run = Script(c.script, c.arguments, true, folder.File("work"));
        EXPECT_EQ(run.exitCode == 0, c.succeeds) << run.output;
        EXPECT_NE(run.exitCode, -1) << run.output;
        // Each run, refused or not, prints the usage line, which starts with the script's path and
        // an opening bracket.
        EXPECT_NE(run.output.find(std::string("./scripts/") + c.script + " ["), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        // The snapshot is taken once before the loop, so every case must leave each file exactly
        // as it was.
        EXPECT_TRUE(Unchanged(before, Everything()));
    }
}

TEST_F(InstallTest, UninstallRemovesNothingFromAFolderWithoutAnInstall)
{
    ASSERT_TRUE(Succeeded(Script("install.sh", {ProgramFolder()})));
    // An install, a store that records it and a numbered wallpaper copy, all of which a wrong
    // uninstall would touch.
    WriteSettingsStore(ProgramFolder());
    ASSERT_TRUE(fs::create_directories(folder.File("data/dalto")));
    ASSERT_TRUE(WriteBytes(folder.File("data/dalto/Wallpaper-1.BMP"), "BM"));
    // A folder of the user's with files of the names an install has.
    const std::string others = folder.File("work/others");
    // Names an install has, in a folder that holds no install; --all must not treat them as an
    // install.
    for (const char* name : {"config/DaltoOpts.xml", "images/Meadow.jpg", "TmpWPImg.BMP"}) {
        fs::create_directories(fs::path(others + "/" + name).parent_path());
        ASSERT_TRUE(WriteBytes(others + "/" + name, "the user's"));
    }
    struct TCase {
        const char* what;
        std::vector<std::string> arguments;
    };
    const TCase cases[] = {
        {"a mistyped folder", {"--all", folder.File("opt/dalto-typo")}},
        {"a mistyped folder, without --all", {folder.File("opt/dalto-typo")}},
        {"a folder of other files", {"--all", others}},
        {"the default folder, where nothing is installed", {"--all"}},
    };
    const TFiles before = Everything();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TRun run = Script("uninstall.sh", c.arguments);
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_NE(run.exitCode, -1) << run.output;
        EXPECT_NE(run.output.find("holds no install"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("nothing removed"), std::string::npos) << run.output;
        // No text with "removed" followed by a space may appear in the output.
        EXPECT_EQ(run.output.find("removed "), std::string::npos) << run.output;
        EXPECT_TRUE(Unchanged(before, Everything()));
    }
    // The refusal must not create the mistyped folder.
    EXPECT_FALSE(FileExists(folder.File("opt/dalto-typo")));
}

TEST_F(InstallTest, UninstallAllRemovesTheSettingsStoreOnlyWhereItRecordsThatInstall)
{
    ASSERT_TRUE(fs::create_directories(folder.File("data/dalto")));
    const std::string copy = folder.File("data/dalto/Wallpaper-2.BMP");
    struct TCase {
        const char* what;
        std::string programFolder, recordedFolder;
        bool storeRemoved;
    };
    // The store is removed only when its InstallPath is exactly this folder with a slash. A name
    // that only starts with the folder's, such as dalto2, does not count, and escaped quotes,
    // backslashes and a tab must still match.
    const TCase cases[] = {
        {"the store of this install", ProgramFolder(), ProgramFolder(), true},
        {"a folder whose name the store escapes", folder.File("opt/it's \"my\" \\ dalto\t1"),
         folder.File("opt/it's \"my\" \\ dalto\t1"), true},
        {"the store of another install", ProgramFolder(), folder.File("opt/other"), false},
        {"the store of an install in a folder of a longer name", ProgramFolder(), ProgramFolder() + "2", false},
        {"a store that records no install", ProgramFolder(), "", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a store, so what one case left cannot decide the next.
        fs::remove_all(SettingsStore());
        ASSERT_TRUE(Succeeded(Script("install.sh", {c.programFolder})));
        WriteSettingsStore(c.recordedFolder);
        // The wallpaper copy is written again each time; it must go exactly when the store goes.
        ASSERT_TRUE(WriteBytes(copy, "BM"));
        const TFiles store = Snapshot(SettingsStore());

        const TRun run = Script("uninstall.sh", {"--all", c.programFolder});
        ASSERT_TRUE(Succeeded(run));
        EXPECT_FALSE(FileExists(c.programFolder + "/daltocfg"));
        EXPECT_EQ(FileExists(SettingsStore()), !c.storeRemoved) << run.output;
        EXPECT_EQ(FileExists(copy), !c.storeRemoved);
        if (!c.storeRemoved) {
            EXPECT_TRUE(Unchanged(store, Snapshot(SettingsStore())));
            // A store that is kept must be left byte for byte, and the output must say so.
            EXPECT_NE(run.output.find("kept the settings store " + SettingsStore()), std::string::npos) << run.output;
        }
    }
}

// An install made before the record was kept and before the sample pictures
// went to the default image folder.
TEST_F(InstallTest, UninstallAllOverAnOldInstallWithoutARecordRemovesTheSamplesByNameAndContent)
{
    const std::string samples = std::string(DALTO_SOURCE_DIR) + "/data/";
    const std::vector<std::string> pictures = test_support::FolderNames(samples + "pictures");
    ASSERT_GE(pictures.size(), 2u);
    for (const bool uninstalledBefore : {false, true}) {
        SCOPED_TRACE(uninstalledBefore ? "uninstalled without --all first" : "--all at once");
        fs::remove_all(ProgramFolder());
        ASSERT_TRUE(Succeeded(Script("install.sh", {ProgramFolder()})));
        // Pictures in pictures/ and no record stand for an old install.
        fs::rename(InFolder(ImageFolder()), InFolder("pictures"));
        ASSERT_TRUE(fs::remove(InFolder(kRecord)));
        // The user's own: a picture of a sample's name, another picture, a glass pane.
        ASSERT_TRUE(WriteBytes(InFolder("pictures/" + pictures[0]), "a picture of the user's own"));
        ASSERT_TRUE(WriteBytes(InFolder("pictures/Mine.jpg"), "another"));
        ASSERT_TRUE(WriteBytes(InFolder("glasspanes/Mine.jpg"), "a pane"));
        // In the second pass a plain uninstall runs first, and the --all after it must still find
        // the old samples.
        if (uninstalledBefore) ASSERT_TRUE(Succeeded(Script("uninstall.sh", {ProgramFolder()})));

        ASSERT_TRUE(Succeeded(Script("uninstall.sh", {"--all", ProgramFolder()})));
        // Only the user's files are left, in the two folders that hold them.
        EXPECT_EQ(test_support::FolderNames(ProgramFolder()), (std::vector<std::string>{"glasspanes", "pictures"}));
        EXPECT_EQ(test_support::FolderNames(InFolder("pictures")), (std::vector<std::string>{pictures[0], "Mine.jpg"}));
        EXPECT_EQ(ReadBytes(InFolder("pictures/" + pictures[0])), "a picture of the user's own");
        EXPECT_EQ(test_support::FolderNames(InFolder("glasspanes")), std::vector<std::string>{"Mine.jpg"});
    }
}

TEST_F(InstallTest, TheIdleCommandTheInstallPrintsStartsTheScreenSaver)
{
    DALTO_SKIP_UNLESS(!test_support::CXvfbServer::FindOnPath("xautolock").empty(), "xautolock is not installed");
    test_support::CXvfbServer server("320x240x24");
    DALTO_SKIP_UNLESS(!server.DisplayName().empty(), "no Xvfb");
    // A quote, an apostrophe and a dollar sign in the folder test that the printed command
    // survives bash.
    const std::string programFolder = folder.File("opt/it's \"my\" $saver");
    const TRun install = Script("install.sh", {programFolder});
    ASSERT_TRUE(Succeeded(install));
    std::string line, command;
    // Takes the last output line whose first non-blank text is "xautolock ", indented or not.
    for (std::istringstream lines(install.output); std::getline(lines, line);)
        if (line.find_first_not_of(' ') != std::string::npos &&
            line.compare(line.find_first_not_of(' '), 10, "xautolock ") == 0)
            command = line;
    ASSERT_FALSE(command.empty()) << install.output;

    const std::string display = "DISPLAY=" + server.DisplayName();
    struct TEndLeftProcesses {
        std::string marker;
        // Ends every process carrying the marker when the test leaves, even through a failed
        // ASSERT, so the idle program and the saver do not outlive it.
        ~TEndLeftProcesses() { test_support::EndProcessesCarrying(marker); }
    } endLeft{marker};
    // The printed command must run under bash with the test's display and exit with 0.
    ASSERT_TRUE(Succeeded(Run({"env", display, "bash", "-c", command}, folder.Path())));

    const std::string saverCommand = programFolder + "/DaltoScr /s ";
    const auto saverRuns = [&] {
        for (const pid_t pid : test_support::ProcessesCarrying(marker))
            if (test_support::CommandLineOf(pid) == saverCommand) return true;
        return false;
    };
    // The idle time is minutes; a running xautolock starts its locker at once
    // when asked, but misses a request that comes while it is still starting.
    auto asked = std::chrono::steady_clock::time_point();
    // asked starts at the clock's epoch, so the first pass asks at once; after that it asks again
    // every 2 seconds, in case a request came while xautolock was still starting.
    EXPECT_TRUE(WaitFor([&] {
        if (saverRuns()) return true;
        if (std::chrono::steady_clock::now() - asked > std::chrono::seconds(2)) {
            Run({"env", display, "xautolock", "-locknow"}, folder.Path());
            asked = std::chrono::steady_clock::now();
        }
        return false;
    })) << saverCommand;
    test_support::CX11Probe probe(server.DisplayName());
    ASSERT_TRUE(probe.IsOpen());
    EXPECT_TRUE(WaitFor([&] {
        for (const Window window : probe.Children(probe.Root()))
            if (probe.TextProperty(window, "WM_CLASS").rfind(std::string("DaltoScr") + '\0', 0) == 0) return true;
        return false;
    })) << "no window of the screen saver";
}
