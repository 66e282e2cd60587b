/*
 * Tests CRegistry, which opens a key path under a root and reads, writes and deletes typed values,
 * and CRegistryStore, which keeps each root in one text file named after the root in a registry
 * folder under the config home. Each test runs in the XdgFoldersTest fixture, so folder_ gives it
 * a private tree and a store of its own. Failures come out as RegistryError carrying a
 * RegistryFailure, which FailureOf collects. UseStore runs one open-and-write sequence, and
 * UseStoreAs forks to run it as another user and reports back over a pipe. Cases that need root to
 * chown or change user are skipped or reported when it is missing.
 */
#include "platform/Registry.h"
#include "platform/RegistryStore.h"
#include "platform/TextFile.h"

#include "../support/Requirement.h"
#include "../support/TestFolders.h"
#include "../support/XdgFoldersTest.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform;
using test_support::ReadBytes;
using test_support::WriteBytes;

namespace {

// Key paths match without regard to case, as the lower-case path read back below shows.
// kLauncherKey lies under kDaltoKey, so creating it makes the parent keys exist too.
const char* const kDaltoKey = "Software\\Morvale\\Dalto";
const char* const kLauncherKey = "Software\\Morvale\\Dalto\\CommandLauncher";

// Every test gets an empty store of its own, and no desktop defaults.
class RegistryTest : public test_support::XdgFoldersTest {
protected:
    // Builds the expected store path for a root, e.g. "HKEY_CURRENT_USER" gives
    // <folder>/config/dalto/registry/HKEY_CURRENT_USER.reg. Tests compare it with CRegistryStore's
    // own paths, and use it to plant or inspect the file directly.
    std::string StoreFile(const char* root = "HKEY_CURRENT_USER") const
    {
        return folder_.Path() + "/config/dalto/registry/" + root + ".reg";
    }
};

// Runs action and returns the RegistryFailure of the RegistryError it throws, also checking that
// the message is not empty. If nothing is thrown, the test is marked failed and StoreFailure is
// returned only so the function has a result. Other exception types pass through uncaught.
RegistryFailure FailureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const RegistryError& error) {
        EXPECT_FALSE(std::string(error.what()).empty());
        return error.Failure();
    }
    ADD_FAILURE() << "no RegistryError raised";
    return RegistryFailure::StoreFailure;
}

mode_t FileMode(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    // The 07777 mask keeps only the permission, setuid, setgid and sticky bits, so a plain file
    // with mode 0600 compares equal to 0600u. If stat fails, info stays zeroed and the result is
    // 0.
    return info.st_mode & 07777;
}

} // namespace

TEST_F(RegistryTest, StoreFollowsXdgConfigHome)
{
    // The store folder follows the config home the fixture sets, and each root gets its own file
    // inside it.
    EXPECT_EQ(CRegistryStore::Folder(), folder_.Path() + "/config/dalto/registry/");
    EXPECT_EQ(CRegistryStore(RootKey::HKEY_LOCAL_MACHINE).FilePath(), StoreFile("HKEY_LOCAL_MACHINE"));
}

TEST_F(RegistryTest, FreshStoreHasOnlyTheDesktopKey)
{
    CRegistry registry;
    // Leading and trailing backslashes and differences of case still find the desktop key.
    // Writable and read-only opens both see it.
    EXPECT_TRUE(registry.OpenKey(RootKey::HKEY_CURRENT_USER, "\\Control Panel\\desktop\\", false));
    EXPECT_TRUE(registry.OpenKeyReadOnly(RootKey::HKEY_CURRENT_USER, "control panel\\DESKTOP"));
    EXPECT_FALSE(registry.OpenKey(RootKey::HKEY_CURRENT_USER, kDaltoKey, false));
    // The failed OpenKey just before leaves no key open.
    EXPECT_FALSE(registry.HasOpenKey());
    EXPECT_FALSE(registry.OpenKeyReadOnly(RootKey::HKEY_LOCAL_MACHINE, kDaltoKey));
    EXPECT_FALSE(registry.OpenKeyReadOnly(RootKey::HKEY_LOCAL_MACHINE, "Control Panel\\desktop"));
    // The doubled backslash makes an empty path segment, which is refused even when creation is
    // asked for.
    EXPECT_FALSE(registry.OpenKey(RootKey::HKEY_CURRENT_USER, "Software\\\\Morvale", true));
    // Looking creates nothing.
    EXPECT_FALSE(CRegistry::KeyExists(RootKey::HKEY_CURRENT_USER, kDaltoKey));
    // Neither failed opens nor KeyExists wrote a store file, so access finds nothing and returns
    // -1.
    EXPECT_EQ(::access(StoreFile().c_str(), F_OK), -1);
}

TEST_F(RegistryTest, WrittenValuesReadBackInAnotherInstance)
{
    {
        // The writer is scoped so it is destroyed before the reader opens, showing that each write
        // reaches the file on its own, with no flush or close.
        CRegistry writer;
        ASSERT_TRUE(writer.OpenKey(RootKey::HKEY_CURRENT_USER, kLauncherKey, true));
        writer.WriteDateTime("LastImgChgDateTime", 37987.5);
        writer.WriteDateTime("LastPvbChgDateTime", -1.25);
        writer.WriteInteger("LastChgImgIndex", 7);
        writer.WriteInteger("LastChgPvbIndex", -2);
        // The explicit length 23 keeps the embedded NUL and the "end" after it, which the
        // constructor would otherwise cut off. With CR, LF, quotes, '=' and a backslash, this
        // checks that each of these characters round-trips through the text file.
        writer.WriteString("Text", std::string("line 1\r\nline \"2\"=\\\0end", 23));
        // The empty name addresses the key's default value. It is a value of its own and is listed
        // as "" by GetValueNames.
        writer.WriteString("", "default");
        writer.WriteBinaryData("Bytes", {0x00, 0xFF, 0x0A});
    }
    CRegistry reader;
    ASSERT_TRUE(reader.OpenKey(RootKey::HKEY_CURRENT_USER, "SOFTWARE\\morvale\\dalto\\commandlauncher", false));
    EXPECT_EQ(reader.ReadDateTime("lastimgchgdatetime"), 37987.5);
    EXPECT_EQ(reader.ReadDateTime("LastPvbChgDateTime"), -1.25);
    EXPECT_EQ(reader.ReadInteger("LASTCHGIMGINDEX"), 7);
    EXPECT_EQ(reader.ReadInteger("LastChgPvbIndex"), -2);
    EXPECT_EQ(reader.ReadString("Text"), std::string("line 1\r\nline \"2\"=\\\0end", 23));
    EXPECT_EQ(reader.ReadString(""), "default");
    EXPECT_EQ(reader.ReadBinaryData("Bytes"), (std::vector<uint8_t>{0x00, 0xFF, 0x0A}));
    // Names come back in first-write order with their original spelling, not sorted.
    EXPECT_EQ(reader.GetValueNames(), (std::vector<std::string>{"LastImgChgDateTime", "LastPvbChgDateTime",
                                                                "LastChgImgIndex", "LastChgPvbIndex", "Text", "",
                                                                "Bytes"}));
    // Creating kLauncherKey made its ancestor keys exist as well, but only under
    // HKEY_CURRENT_USER.
    EXPECT_TRUE(CRegistry::KeyExists(RootKey::HKEY_CURRENT_USER, "Software\\Morvale"));
    EXPECT_FALSE(CRegistry::KeyExists(RootKey::HKEY_LOCAL_MACHINE, kLauncherKey));
}

TEST_F(RegistryTest, CollectedWritesAreSavedTogetherOnCommit)
{
    CRegistry writer;
    ASSERT_TRUE(writer.OpenKey(RootKey::HKEY_CURRENT_USER, kLauncherKey, true));
    // This write comes before BeginWrites, so it is saved at once and gives the reader its
    // baseline of 1.
    writer.WriteInteger("LastChgImgIndex", 1);
    writer.BeginWrites();
    writer.WriteInteger("LastChgImgIndex", 5);
    writer.WriteDateTime("LastImgChgDateTime", 2.5);
    CRegistry reader;
    ASSERT_TRUE(reader.OpenKey(RootKey::HKEY_CURRENT_USER, kLauncherKey, false));
    // Between BeginWrites and CommitWrites, writes stay in the writer instance. Another instance
    // still sees the old 1 and no date-time at all.
    EXPECT_EQ(reader.ReadInteger("LastChgImgIndex"), 1);
    EXPECT_FALSE(reader.ValueExists("LastImgChgDateTime"));
    writer.CommitWrites();
    // The reader sees the committed values without reopening, so each read looks at the current
    // store.
    EXPECT_EQ(reader.ReadInteger("LastChgImgIndex"), 5);
    EXPECT_EQ(reader.ReadDateTime("LastImgChgDateTime"), 2.5);
    // Writes after the commit go straight to the store again.
    writer.WriteInteger("LastChgImgIndex", 6);
    EXPECT_EQ(reader.ReadInteger("LastChgImgIndex"), 6);
}

TEST_F(RegistryTest, DateTimeIsStoredAsEightLittleEndianBytes)
{
    CRegistry registry;
    ASSERT_TRUE(registry.OpenKey(RootKey::HKEY_CURRENT_USER, kLauncherKey, true));
    registry.WriteDateTime("LastImgChgDateTime", 1.0);
    EXPECT_EQ(registry.GetDataType("LastImgChgDateTime"), RegDataType::Binary);
    // 1.0 as an IEEE 754 double is 0x3FF0000000000000. Little-endian order puts the six zero bytes
    // first and 0xF0, 0x3F last, and GetDataType reports the value as Binary rather than as a type
    // of its own.
    EXPECT_EQ(registry.ReadBinaryData("LastImgChgDateTime"),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
}

TEST_F(RegistryTest, ReadFailuresAreToldApart)
{
    CRegistry registry;
    ASSERT_TRUE(registry.OpenKey(RootKey::HKEY_CURRENT_USER, kLauncherKey, true));
    registry.WriteString("LastChgImgIndex", "1");
    registry.WriteInteger("Number", 1);
    registry.WriteBinaryData("Seven", std::vector<uint8_t>(7));
    registry.WriteBinaryData("Nine", std::vector<uint8_t>(9));

    struct Case {
        const char* what;
        std::function<void()> read;
        RegistryFailure failure;
    };
    // The 7- and 9-byte cases show that a date-time must be exactly 8 bytes of binary data. Any
    // other size gives WrongSize, not WrongType.
    const std::vector<Case> cases = {
        {"missing integer", [&] { registry.ReadInteger("LastChgPvbIndex"); }, RegistryFailure::ValueMissing},
        {"missing date-time", [&] { registry.ReadDateTime("LastImgChgDateTime"); }, RegistryFailure::ValueMissing},
        {"missing binary", [&] { registry.ReadBinaryData("Nothing"); }, RegistryFailure::ValueMissing},
        {"missing type", [&] { registry.GetDataType("Nothing"); }, RegistryFailure::ValueMissing},
        {"missing raw data", [&] { registry.ReadRawData("Nothing"); }, RegistryFailure::ValueMissing},
        {"integer stored as string", [&] { registry.ReadInteger("LastChgImgIndex"); }, RegistryFailure::WrongType},
        {"string stored as integer", [&] { registry.ReadString("Number"); }, RegistryFailure::WrongType},
        {"date-time stored as integer", [&] { registry.ReadDateTime("Number"); }, RegistryFailure::WrongType},
        {"date-time of 7 bytes", [&] { registry.ReadDateTime("Seven"); }, RegistryFailure::WrongSize},
        {"date-time of 9 bytes", [&] { registry.ReadDateTime("Nine"); }, RegistryFailure::WrongSize},
    };
    for (const Case& c : cases) EXPECT_EQ(FailureOf(c.read), c.failure) << c.what;

    // Unlike the integer, date-time and binary reads, ReadString returns an empty string for a
    // missing value instead of throwing.
    EXPECT_EQ(registry.ReadString("Missing"), "");
    EXPECT_FALSE(registry.ValueExists("Missing"));
    registry.CloseKey();
    // Once the key is closed, even ValueExists throws KeyNotOpen rather than returning false.
    EXPECT_EQ(FailureOf([&] { registry.ReadString("Number"); }), RegistryFailure::KeyNotOpen);
    EXPECT_EQ(FailureOf([&] { registry.ValueExists("Number"); }), RegistryFailure::KeyNotOpen);
}

TEST_F(RegistryTest, WritesNeedAWritableOpenKey)
{
    CRegistry registry;
    EXPECT_EQ(FailureOf([&] { registry.WriteString("TileWallpaper", "0"); }), RegistryFailure::KeyNotOpen);
    ASSERT_TRUE(registry.OpenKeyReadOnly(RootKey::HKEY_CURRENT_USER, "Control Panel\\desktop"));
    // A read-only open rejects writes and deletes with KeyReadOnly. The rejected write leaves
    // neither the value nor a store file behind.
    EXPECT_EQ(FailureOf([&] { registry.WriteString("TileWallpaper", "0"); }), RegistryFailure::KeyReadOnly);
    EXPECT_EQ(FailureOf([&] { registry.WriteInteger("A", 0); }), RegistryFailure::KeyReadOnly);
    EXPECT_EQ(FailureOf([&] { registry.DeleteValue("A"); }), RegistryFailure::KeyReadOnly);
    EXPECT_FALSE(registry.ValueExists("TileWallpaper"));
    EXPECT_EQ(::access(StoreFile().c_str(), F_OK), -1);

    // A key that did not open leaves no key open, whatever was open before.
    EXPECT_FALSE(registry.OpenKey(RootKey::HKEY_CURRENT_USER, "Missing", false));
    // The read-only key opened before counts as closed now, so this reports KeyNotOpen and not
    // KeyReadOnly.
    EXPECT_EQ(FailureOf([&] { registry.WriteString("TileWallpaper", "0"); }), RegistryFailure::KeyNotOpen);
}

TEST_F(RegistryTest, RawDataIsWhatWindowsHandsOut)
{
    CRegistry registry;
    ASSERT_TRUE(registry.OpenKey(RootKey::HKEY_CURRENT_USER,
                                 "Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers", true));
    registry.WriteInteger("Password Delay", 15);
    registry.WriteString("Mouse Threshold", "50");
    // An integer comes out as four little-endian bytes (15 gives 0F 00 00 00), and a string comes
    // out with its terminating NUL ("50" gives '5', '0', 0).
    EXPECT_EQ(registry.ReadRawData("Password Delay"), (std::vector<uint8_t>{15, 0, 0, 0}));
    EXPECT_EQ(registry.ReadRawData("Mouse Threshold"), (std::vector<uint8_t>{'5', '0', 0}));
}

TEST_F(RegistryTest, OverwriteKeepsThePlaceAndDeleteRemoves)
{
    CRegistry registry;
    // This works without creation because a fresh store already has the desktop key.
    ASSERT_TRUE(registry.OpenKey(RootKey::HKEY_CURRENT_USER, "Control Panel\\desktop", false));
    registry.WriteString("TileWallpaper", "1");
    registry.WriteString("WallpaperStyle", "0");
    registry.WriteString("tilewallpaper", "0");
    // Writing "tilewallpaper" replaced TileWallpaper in place, keeping its first spelling and its
    // position.
    EXPECT_EQ(registry.GetValueNames(), (std::vector<std::string>{"TileWallpaper", "WallpaperStyle"}));
    EXPECT_EQ(registry.ReadString("TileWallpaper"), "0");
    registry.WriteInteger("TileWallpaper", 3); // a new type replaces the old one
    EXPECT_EQ(registry.ReadInteger("TileWallpaper"), 3);
    EXPECT_TRUE(registry.DeleteValue("TILEWALLPAPER"));
    // A second delete of the same value returns false; it does not throw.
    EXPECT_FALSE(registry.DeleteValue("TileWallpaper"));
    EXPECT_EQ(registry.GetValueNames(), std::vector<std::string>{"WallpaperStyle"});
}

TEST_F(RegistryTest, StoreFileIsPrivateAndReadable)
{
    CRegistry registry;
    ASSERT_TRUE(registry.OpenKey(RootKey::HKEY_LOCAL_MACHINE, "\\Software\\Morvale\\Dalto", true));
    registry.WriteString("InstallPath", "/opt/dalto/");
    const std::string file = StoreFile("HKEY_LOCAL_MACHINE");
    // The save made the store and its lock file 0600 and the folder 0700. The leading backslash in
    // the path is dropped in the bracketed key header of the file.
    EXPECT_EQ(FileMode(file), 0600u);
    EXPECT_EQ(FileMode(file + ".lock"), 0600u);
    EXPECT_EQ(FileMode(CRegistryStore::Folder()), 0700u);
    EXPECT_NE(ReadBytes(file).find("[Software\\Morvale\\Dalto]\n\"InstallPath\"=\"/opt/dalto/\"\n"),
              std::string::npos);
}

// A store that is a link: a save writes the file the link names, keeping its
// mode, but only through links of this user or of root. A link another user
// planted in a folder of theirs (a root run that kept that user's HOME) is not
// followed: the save fails, nothing is written anywhere.
TEST_F(RegistryTest, AStoreBehindALinkIsWrittenOnlyThroughLinksOfThisUserOrRoot)
{
    // Giving a link another owner with lchown needs root. Without root those cases are skipped,
    // and in CI that is reported as a failure so they are not lost without notice.
    const bool canChown = ::geteuid() == 0;
    if (!canChown && test_support::InContinuousIntegration())
        ADD_FAILURE() << "the rows of another user's link need root (CI must run them)";
    const uid_t other = 65534;
    // target is the real file the links lead to; middle is the inner link in the chain cases.
    const std::string target = folder_.File("real/HKEY_CURRENT_USER.reg");
    const std::string middle = folder_.File("real/middle.reg");
    // With a line that does not read: a store that is written is first copied aside.
    const std::string old = "[Control Panel\\desktop]\n\"Wallpaper\"=\"old\"\njunk\n";
    struct TCase {
        const char* name;
        std::vector<uid_t> linkOwners; // the store's link first; more make a chain
        bool saved;
    };
    const std::vector<TCase> cases = {
        {"link of this user", {::geteuid()}, true},
        {"link of root", {0}, true},
        {"chain of this user's links", {::geteuid(), ::geteuid()}, true},
        {"link of another user", {other}, false},
        {"this user's link to another user's link", {::geteuid(), other}, false},
    };
    for (const TCase& c : cases) {
        const bool needsChown = std::any_of(c.linkOwners.begin(), c.linkOwners.end(),
                                            [](uid_t owner) { return owner != ::geteuid(); });
        // Cases that need a link owned by someone else are skipped when not running as root.
        if (needsChown && !canChown) continue;
        // Each case starts with neither the config tree nor the real folder, so links from the
        // case before do not remain.
        test_support::RemoveTree(folder_.File("config"));
        test_support::RemoveTree(folder_.File("real"));
        ASSERT_TRUE(ForceDirectories(CRegistryStore::Folder(), 0700));
        ASSERT_TRUE(ForceDirectories(folder_.File("real"), 0755));
        ASSERT_TRUE(WriteBytes(target, old));
        // 0644 differs from the store's own 0600, so the final mode check shows that a save keeps
        // the target's mode.
        ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
        // The store links to the middle link, which links to the file, when two are asked.
        const std::vector<std::string> links = c.linkOwners.size() == 1
                                                   ? std::vector<std::string>{StoreFile()}
                                                   : std::vector<std::string>{StoreFile(), middle};
        // Each link names the next one and the last names target. lchown changes the owner of the
        // link itself, not of what it names.
        for (size_t i = 0; i < links.size(); ++i) {
            const std::string& next = i + 1 < links.size() ? links[i + 1] : target;
            ASSERT_EQ(::symlink(next.c_str(), links[i].c_str()), 0) << c.name;
            ASSERT_EQ(::lchown(links[i].c_str(), c.linkOwners[i], c.linkOwners[i]), 0) << c.name;
        }
        CRegistry registry;
        // Opening reads through the links in every case; only the save is refused.
        ASSERT_TRUE(registry.OpenKey(RootKey::HKEY_CURRENT_USER, "Control Panel\\desktop", false)) << c.name;
        if (c.saved) {
            registry.WriteString("Wallpaper", "new");
            EXPECT_NE(ReadBytes(target).find("\"Wallpaper\"=\"new\""), std::string::npos) << c.name;
        } else {
            try {
                registry.WriteString("Wallpaper", "new");
                ADD_FAILURE() << c.name << ": saved";
            } catch (const RegistryError& error) {
                EXPECT_EQ(error.Failure(), RegistryFailure::StoreFailure) << c.name;
                // The message must name the foreign owner, here the uid of other.
                EXPECT_NE(std::string(error.what()).find("belongs to user 65534, not to this user or root"),
                          std::string::npos)
                    << c.name << ": " << error.what();
            }
            // The refused save left target byte for byte as it was.
            EXPECT_EQ(ReadBytes(target), old) << c.name;
        }
        struct stat info {};
        // lstat shows the store path is still a link, so the save rewrote target and did not
        // replace the link with a plain file.
        ASSERT_EQ(::lstat(StoreFile().c_str(), &info), 0) << c.name;
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.name;
        EXPECT_EQ(FileMode(target), 0644u) << c.name;
        // Neither a save nor a refusal leaves temporary files beside the target or the link.
        EXPECT_EQ(test_support::TemporaryFilesBeside(target), 0u) << c.name;
        EXPECT_EQ(test_support::TemporaryFilesBeside(StoreFile()), 0u) << c.name;
        // The .corrupt copy exists only when the save went through, so a refused save did not even
        // copy the unreadable store aside.
        EXPECT_EQ(test_support::FileExists(StoreFile() + ".corrupt"), c.saved) << c.name;
    }
}

TEST_F(RegistryTest, HandEditedFileKeepsItsGoodLinesAndTheOriginalIsSaved)
{
    // The last line has no trailing newline and must still read.
    const std::string original = "[Control Panel\\desktop]\n"
                                 "\"TileWallpaper\"=\"1\n" // quote lost in an edit
                                 "\"WallpaperStyle\"=\"2\"\n"
                                 "\x01\xFF\xFE binary junk\n"
                                 "[Software\\Morvale\\Dalto\\CommandLauncher]\n"
                                 "\"LastChgImgIndex\"=dword:00000004";
    ASSERT_TRUE(ForceDirectories(CRegistryStore::Folder(), 0700));
    WriteBytes(StoreFile(), original);

    CRegistry registry;
    ASSERT_TRUE(registry.OpenKey(RootKey::HKEY_CURRENT_USER, kLauncherKey, false));
    // Reading works even though the file has broken lines: the good lines are kept.
    EXPECT_EQ(registry.ReadInteger("LastChgImgIndex"), 4);
    // This write saves the store again, and the value 4 recovered from the file must survive the
    // rewrite.
    registry.WriteInteger("LastChgPvbIndex", 5);
    EXPECT_EQ(registry.ReadInteger("LastChgImgIndex"), 4);
    ASSERT_TRUE(registry.OpenKey(RootKey::HKEY_CURRENT_USER, "Control Panel\\desktop", false));
    // The lost quote drops only TileWallpaper; the next line still reads.
    EXPECT_EQ(registry.ReadString("WallpaperStyle"), "2");
    EXPECT_FALSE(registry.ValueExists("TileWallpaper"));
    // The .corrupt file holds the original bytes as they were before the rewrite.
    EXPECT_EQ(ReadBytes(StoreFile() + ".corrupt"), original);
}

namespace {

constexpr uid_t kOtherUser = 65534;

// What a run makes of the store: whether it finds a key that is not there,
// whether it can open a key with creation and write to it, and why not.
struct TStoreUse {
    // peeked is whether OpenKey without creation found kDaltoKey; created is whether the creating
    // open worked and a written 3 read back; failure is the OpenFailure text.
    bool peeked = false;
    bool created = false;
    std::string failure;
};

TStoreUse UseStore()
{
    TStoreUse use;
    CRegistry registry;
    use.peeked = registry.OpenKey(RootKey::HKEY_CURRENT_USER, kDaltoKey, false);
    use.created = registry.OpenKey(RootKey::HKEY_CURRENT_USER, kLauncherKey, true);
    // The failure text is taken right after the creating open, so it tells why that open failed.
    use.failure = registry.OpenFailure();
    if (use.created) {
        registry.WriteInteger("LastChgImgIndex", 3);
        use.created = registry.ReadInteger("LastChgImgIndex") == 3;
    }
    return use;
}

// UseStore in a child process that runs as the user; failure tells when the
// child could not become the user or report.
TStoreUse UseStoreAs(uid_t user)
{
    // For the current user there is no need to fork, so the sequence runs in this process.
    if (user == ::geteuid()) return UseStore();
    int channel[2];
    if (::pipe(channel) != 0) return {false, false, "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // setgid comes first because once setuid has given up root the process can no longer
        // change its group. Exit code 2 means the child could not become the user.
        if (::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(2);
        const TStoreUse use = UseStore();
        // The report is two flag characters followed by the failure text. For example, peeked
        // false, created true and no failure gives "01". Exit code 3 means the report was not
        // fully written.
        const std::string report = std::string(1, use.peeked ? '1' : '0') + (use.created ? '1' : '0') + use.failure;
        ::_exit(::write(channel[1], report.data(), report.size()) == ssize_t(report.size()) ? 0 : 3);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[512];
    // Reads until end of file. That comes when the child exits, because the parent closed its own
    // write end just before.
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, size_t(count));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Any abnormal exit, nonzero status or report shorter than the two flags becomes a failure
    // naming the user.
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.size() < 2)
        return {false, false, "the child as user " + std::to_string(user) + " did not report"};
    return {report[0] == '1', report[1] == '1', report.substr(2)};
}

} // namespace

// Only a store that was read and is too large to use is moved aside (and one
// with lines that did not read copied aside, above); a store that cannot be
// opened, such as a file its user took the read permission from, is left as it
// is: the key does not open and the failure tells why.
TEST_F(RegistryTest, AStoreIsMovedAsideOnlyWhenItWasReadAndIsTooLarge)
{
    struct TCase {
        const char* name;
        std::function<void(const std::string&)> make;
        uid_t user; // who runs: the store and its folder are this user's
        bool movedAside;
        const char* failure; // part of the failure when left as it is
    };
    // Writes a valid store and then sets its mode, so only the permissions stand in the way of
    // reading it.
    const auto withMode = [](mode_t mode) {
        return [mode](const std::string& path) {
            WriteBytes(path, "[Software\\Morvale\\Dalto\\CommandLauncher]\n\"LastChgImgIndex\"=dword:00000007\n");
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        };
    };
    const std::vector<TCase> cases = {
        {"larger than the read limit",
         [](const std::string& path) {
             WriteBytes(path, "[Software\\Morvale\\Dalto]\n");
             // truncate pads the file with zero bytes to 17 MiB, above the read limit the case is
             // named for, while its first line is still a valid header.
             ASSERT_EQ(::truncate(path.c_str(), 17 * 1024 * 1024), 0);
         },
         ::geteuid(), true, ""},
        {"a folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }, ::geteuid(), false,
         "not a plain file"},
        {"mode 000, of its user", withMode(0000), kOtherUser, false, "Permission denied"},
        {"write-only, of its user", withMode(0200), kOtherUser, false, "Permission denied"},
    };
    for (const TCase& c : cases) {
        // Changing to another user needs root. Without it the case is reported as a failure, not
        // skipped.
        if (c.user != ::geteuid() && ::geteuid() != 0) {
            ADD_FAILURE() << c.name << ": needs to become another user";
            continue;
        }
        // Each case starts from an empty store folder.
        test_support::RemoveTree(CRegistryStore::Folder());
        ASSERT_TRUE(ForceDirectories(CRegistryStore::Folder(), 0700));
        c.make(StoreFile());
        // The store and its folder are handed to the user who runs, and the folders above get 0711
        // so that user can pass through them without listing them.
        if (c.user != ::geteuid()) {
            // The folders above the store may be passed through by the user.
            for (const std::string& above : {folder_.Path(), folder_.File("config"), folder_.File("config/dalto")})
                ASSERT_EQ(::chmod(above.c_str(), 0711), 0);
            for (const std::string& own : {CRegistryStore::Folder(), StoreFile()})
                ASSERT_EQ(::lchown(own.c_str(), c.user, c.user), 0);
        }
        struct stat before {};
        ASSERT_EQ(::stat(StoreFile().c_str(), &before), 0);
        // The contents are kept only for small plain files. The large file and the folder are
        // compared by inode instead.
        const std::string bytes = S_ISREG(before.st_mode) && before.st_size < 4096 ? ReadBytes(StoreFile()) : "";

        const TStoreUse use = UseStoreAs(c.user);
        // Reading alone changes nothing.
        EXPECT_FALSE(use.peeked) << c.name;
        // The creating open succeeds only where the store was moved aside; where it is left as it
        // is, the key does not open.
        EXPECT_EQ(use.created, c.movedAside) << c.name << ": " << use.failure;
        struct stat aside {}, after {};
        ASSERT_EQ(::stat(StoreFile().c_str(), &after), 0) << c.name;
        if (c.movedAside) {
            EXPECT_TRUE(use.failure.empty()) << c.name << ": " << use.failure;
            ASSERT_EQ(::stat((StoreFile() + ".corrupt").c_str(), &aside), 0) << c.name;
            // The .corrupt file has the old inode, so the store was renamed and not copied. A new
            // small store took its place.
            EXPECT_EQ(aside.st_ino, before.st_ino) << c.name;
            EXPECT_TRUE(S_ISREG(after.st_mode)) << c.name;
            EXPECT_LT(after.st_size, 4096) << c.name;
        } else {
            EXPECT_NE(use.failure.find(c.failure), std::string::npos) << c.name << ": " << use.failure;
            // The failure names both the reason and the store path.
            EXPECT_NE(use.failure.find(StoreFile()), std::string::npos) << c.name << ": " << use.failure;
            EXPECT_EQ(::access((StoreFile() + ".corrupt").c_str(), F_OK), -1) << c.name;
            // Inode, mode and owner are unchanged, so the store was left as it is.
            EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
            EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
            EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
            if (S_ISREG(after.st_mode)) {
                EXPECT_EQ(ReadBytes(StoreFile()), bytes) << c.name;
            }
        }
    }
}

TEST_F(RegistryTest, ConcurrentWritersInTwoProcessesKeepAllValues)
{
    // Each of two forked children writes 60 integers with its own prefix to the same key. Unless
    // each save merges with what the other saved, values are lost, so 120 must remain.
    constexpr int kWrites = 60;
    std::vector<pid_t> children;
    for (const char* prefix : {"A", "B"}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CRegistry registry;
            // The child reports only through its exit status: 1 if the open or any write fails.
            // _exit skips the atexit handlers the child copied from the test process.
            bool ok = registry.OpenKey(RootKey::HKEY_CURRENT_USER, kLauncherKey, true);
            for (int i = 0; ok && i < kWrites; ++i) {
                try {
                    registry.WriteInteger(prefix + std::to_string(i), i);
                } catch (...) {
                    ok = false;
                }
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        // Waits for both children so the store is final before it is read.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    CRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(RootKey::HKEY_CURRENT_USER, kLauncherKey));
    // 2u * kWrites is the 120 distinct names from both prefixes.
    EXPECT_EQ(registry.GetValueNames().size(), 2u * kWrites);
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(registry.ReadInteger("A" + std::to_string(i)), i);
        EXPECT_EQ(registry.ReadInteger("B" + std::to_string(i)), i);
    }
}

TEST_F(RegistryTest, ConcurrentWritersInTwoThreadsKeepAllValues)
{
    constexpr int kWrites = 60;
    // Each thread uses its own CRegistry on HKEY_LOCAL_MACHINE. If the open fails it returns
    // quietly, and the count check below catches the missing values.
    auto writeAll = [](std::string prefix) {
        CRegistry registry;
        if (!registry.OpenKey(RootKey::HKEY_LOCAL_MACHINE, kDaltoKey, true)) return;
        for (int i = 0; i < kWrites; ++i) registry.WriteString(prefix + std::to_string(i), prefix);
    };
    // Each prefix literal is converted to the lambda's std::string parameter when the thread
    // starts.
    std::thread first(writeAll, "A"), second(writeAll, "B");
    first.join();
    second.join();
    CRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(RootKey::HKEY_LOCAL_MACHINE, kDaltoKey));
    // Both threads' 60 names must survive, just as with processes.
    EXPECT_EQ(registry.GetValueNames().size(), 2u * kWrites);
}
