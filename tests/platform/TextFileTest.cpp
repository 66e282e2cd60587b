#include "platform/Conversions.h"
#include "platform/ReplacementFile.h"
#include "platform/TemporaryFile.h"
#include "platform/TextFile.h"

#include "../support/TestFolders.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/file.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

namespace {

std::string ErrorText(const std::string& path)
{
    try {
        LoadStringFromFile(path);
    } catch (const Error& error) {
        return error.what();
    }
    return "(no error)";
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

mode_t FileMode(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(LoadStringFromFile, EveryLineEndsInCrLf)
{
    struct Case {
        std::string content, expected;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\n", "a\r\n"},
        {"a\r\n", "a\r\n"},
        {"a\r", "a\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"\n", "\r\n"},
        {"\r\n\r\n", "\r\n\r\n"},
        {"a\n\r", "a\r\n\r\n"},      // LF then CR: two line ends, not one
        {"a\r\r\n", "a\r\n\r\n"},    // a lone CR, then CR LF
        {"a\n\nb", "a\r\n\r\nb\r\n"}, // empty lines stay
        {std::string("a\0b", 3), std::string("a\0b\r\n", 5)},
        {"caf\xC3\xA9\n", "caf\xC3\xA9\r\n"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.File("text.xml");
        WriteBytes(path, c.content);
        EXPECT_EQ(LoadStringFromFile(path), c.expected) << "content: " << testing::PrintToString(c.content);
    }
}

TEST(LoadStringFromFile, UnopenableFilesRaiseCannotOpen)
{
    TempFolder folder;
    const std::string missing = folder.File("missing.xml");
    EXPECT_EQ(ErrorText(missing), "Cannot open file " + missing);
    EXPECT_EQ(ErrorText(folder.Path()), "Cannot open file " + folder.Path());

    // A FIFO without a writer would block a plain open for ever.
    const std::string fifo = folder.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ErrorText(fifo), "Cannot open file " + fifo);
}

TEST(LoadStringFromFile, RefusesFilesOverTheLimit)
{
    TempFolder folder;
    const std::string path = folder.File("huge.xml");
    WriteBytes(path, "x");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kMaxFileReadSize) + 1), 0);
    EXPECT_NE(ErrorText(path).find("larger than the limit"), std::string::npos) << ErrorText(path);
}

TEST(LoadBytesFromFile, LimitIsInclusive)
{
    TempFolder folder;
    const std::string path = folder.File("ten");
    WriteBytes(path, "0123456789");
    std::string bytes, reason;
    EXPECT_TRUE(LoadBytesFromFile(path, bytes, reason, 10));
    EXPECT_EQ(bytes, "0123456789");
    EXPECT_FALSE(LoadBytesFromFile(path, bytes, reason, 9));
    EXPECT_NE(reason.find(path), std::string::npos);
}

TEST(SaveStringToFileAtomically, WritesBytesWithTheGivenModeAndLeavesNoTemporaryFile)
{
    TempFolder folder;
    const std::string path = folder.File("DaltoOpts.xml");
    const std::string bytes("<a>\r\n\0\xFF</a>", 11);
    const mode_t oldMask = ::umask(0077);
    std::string reason;
    EXPECT_TRUE(SaveStringToFileAtomically(path, "old", 0644, reason)) << reason;
    EXPECT_EQ(FileMode(path), 0644u);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    EXPECT_TRUE(SaveStringToFileAtomically(path, bytes, 0644, reason)) << reason;
    ::umask(oldMask);
    EXPECT_EQ(ReadBytes(path), bytes);
    // An existing file keeps its mode.
    EXPECT_EQ(FileMode(path), 0640u);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"DaltoOpts.xml"});
}

TEST(SaveStringToFileAtomically, FailureKeepsTheOldContentAndRemovesTheTemporaryFile)
{
    TempFolder folder;
    // A folder in place of the file: everything works up to the rename.
    const std::string path = folder.File("ImgOpts.xml");
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    WriteBytes(path + "/inside", "kept");
    std::string reason;
    EXPECT_FALSE(SaveStringToFileAtomically(path, "new", 0600, reason));
    EXPECT_NE(reason.find(path), std::string::npos) << reason;
    EXPECT_EQ(ReadBytes(path + "/inside"), "kept");
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"ImgOpts.xml"});

    EXPECT_FALSE(SaveStringToFileAtomically(folder.File("no/such/folder.xml"), "x", 0600, reason));
    EXPECT_FALSE(reason.empty());
}

// The rename is the last step that can fail: the target turned into a folder
// after the new content was written. The old content stays, the failure and
// its cause are told, and no temporary file is left.
TEST(ReplacementFile, AFailedRenameIsToldAndLeavesTheOldContentAndNoTemporaryFile)
{
    TempFolder folder;
    const std::string path = folder.File("ImgOpts.xml");
    WriteBytes(path, "old");
    {
        CReplacementFile file(path, 0644);
        ASSERT_TRUE(file.IsOpen()) << file.Reason();
        ASSERT_TRUE(file.Write("new"));
        ASSERT_EQ(::unlink(path.c_str()), 0);
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        WriteBytes(path + "/inside", "kept");
        EXPECT_FALSE(file.Commit());
        EXPECT_EQ(file.Reason(), "Cannot replace " + path + ": " + std::strerror(EISDIR));
    }
    EXPECT_EQ(ReadBytes(path + "/inside"), "kept");
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"ImgOpts.xml"});
}

// Temporary files left by saves that were killed: the next save of the same
// file removes those whose writer is gone, and only those.
TEST(SaveStringToFileAtomically, RemovesStaleTemporaryFilesOfTheSameFile)
{
    struct TCase {
        const char* name;
        int ageSeconds;
        bool locked;
        bool removed;
    };
    const std::vector<TCase> cases = {
        {".DaltoOpts.xml.AbC123", 60, false, true},  // its writer died a minute ago
        {".DaltoOpts.xml.zz9ZZ9", 3600, false, true},
        {".DaltoOpts.xml.Fresh1", 0, false, false},  // may be a writer that has not locked it yet
        {".DaltoOpts.xml.Lockd1", 60, true, false},  // a living writer, slow or stopped
        {".ImgOpts.xml.AbC123", 60, false, false},   // another file's
        {".DaltoOpts.xml.AbC12", 60, false, false},  // not a name of ours
        {".DaltoOpts.xml.AbC1234", 60, false, false},
        {"DaltoOpts.xml.AbC123", 60, false, false},
    };
    TempFolder folder;
    std::vector<std::unique_ptr<CFileDescriptor>> holders;
    for (const TCase& c : cases) {
        const std::string path = folder.File(c.name);
        WriteBytes(path, "part");
        ASSERT_TRUE(test_support::BackDate(path, c.ageSeconds)) << c.name;
        if (c.locked) {
            holders.push_back(std::make_unique<CFileDescriptor>(::open(path.c_str(), O_RDONLY | O_CLOEXEC)));
            ASSERT_EQ(::flock(holders.back()->Get(), LOCK_EX), 0);
        }
    }
    std::string reason;
    ASSERT_TRUE(SaveStringToFileAtomically(folder.File("DaltoOpts.xml"), "new", 0644, reason)) << reason;
    for (const TCase& c : cases) EXPECT_NE(FileExists(folder.File(c.name)), c.removed) << c.name;
}

// A link of a temporary file's name never makes a save write elsewhere.
TEST(TemporaryFile, IsCreatedUnderANewNameOnly)
{
    TempFolder folder;
    const std::string target = folder.File("TmpWPImg.BMP");
    ASSERT_EQ(::symlink(folder.File("outside").c_str(), target.c_str()), 0);
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        CTemporaryFile file(target, 0640);
        ASSERT_TRUE(file.IsCreated());
        EXPECT_TRUE(names.insert(file.Path()).second) << file.Path();
        EXPECT_EQ(file.Path().rfind(folder.File(".TmpWPImg.BMP."), 0), 0u) << file.Path();
        EXPECT_EQ(FileMode(file.Path()), 0640u);
        // Its writer holds it: no other save takes it for stale.
        EXPECT_EQ(CTemporaryFile::RemoveStale(target), 0);
    }
    EXPECT_FALSE(FileExists(folder.File("outside")));
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"TmpWPImg.BMP"});
}

TEST(ForceDirectories, CreatesMissingParentsAndFailsOnAFileInTheWay)
{
    TempFolder folder;
    EXPECT_TRUE(ForceDirectories(folder.File("a/b/c/"), 0700));
    EXPECT_TRUE(ForceDirectories(folder.File("a/b/c"), 0700)); // already there
    EXPECT_EQ(FileMode(folder.File("a/b")), 0700u);
    WriteBytes(folder.File("file"), "x");
    EXPECT_FALSE(ForceDirectories(folder.File("file/sub"), 0700));
}
