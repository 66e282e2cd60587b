#include "platform/FileLock.h"

#include "../support/TestFolders.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using test_support::ReadBytes;
using test_support::ScopedEnv;
using test_support::TempFolder;
using test_support::WriteBytes;

namespace {

constexpr uid_t kOtherUser = 65534;

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

// Which folder holds the runtime files, when the runtime folder and the shared
// fallback folder are in one state or another.
TEST(FileLockRuntimeFolder, OnlyAPrivateFolderOfTheUserIsTrusted)
{
    struct TCase {
        const char* name;
        // Prepares the runtime folder (given) and the shared fallback; returns
        // the value of XDG_RUNTIME_DIR, nullptr for none.
        std::function<const char*(const std::string& runtime, const std::string& shared)> make;
        enum { Runtime, Shared, Home } expected;
    };
    const std::vector<TCase> cases = {
        {"private runtime folder", [](const std::string& runtime, const std::string&) {
             ::mkdir(runtime.c_str(), 0700);
             return runtime.c_str();
         }, TCase::Runtime},
        {"no runtime folder: the shared one is made", [](const std::string&, const std::string&) {
             return static_cast<const char*>(nullptr);
         }, TCase::Shared},
        {"runtime folder others may enter", [](const std::string& runtime, const std::string&) {
             ::mkdir(runtime.c_str(), 0700);
             ::chmod(runtime.c_str(), 0755);
             return runtime.c_str();
         }, TCase::Shared},
        {"runtime folder is a link", [](const std::string& runtime, const std::string& shared) {
             ::mkdir((shared + "-target").c_str(), 0700);
             ::symlink((shared + "-target").c_str(), runtime.c_str());
             return runtime.c_str();
         }, TCase::Shared},
        {"relative runtime folder", [](const std::string&, const std::string&) { return "run"; }, TCase::Shared},
        {"shared folder made first by another user", [](const std::string&, const std::string& shared) {
             ::mkdir(shared.c_str(), 0700);
             EXPECT_EQ(::chown(shared.c_str(), kOtherUser, kOtherUser), 0);
             return static_cast<const char*>(nullptr);
         }, TCase::Home},
        {"shared folder open to all", [](const std::string&, const std::string& shared) {
             ::mkdir(shared.c_str(), 0700);
             ::chmod(shared.c_str(), 0777);
             return static_cast<const char*>(nullptr);
         }, TCase::Home},
        {"shared name is a link to a folder of ours", [](const std::string&, const std::string& shared) {
             ::mkdir((shared + "-target").c_str(), 0700);
             ::symlink((shared + "-target").c_str(), shared.c_str());
             return static_cast<const char*>(nullptr);
         }, TCase::Home},
        {"shared name is a file", [](const std::string&, const std::string& shared) {
             WriteBytes(shared, "");
             return static_cast<const char*>(nullptr);
         }, TCase::Home},
    };
    for (const TCase& c : cases) {
        TempFolder folder;
        const ScopedEnv tmp("TMPDIR", folder.Path().c_str());
        const ScopedEnv home("HOME", folder.File("home").c_str());
        ASSERT_EQ(::mkdir(folder.File("home").c_str(), 0755), 0);
        const std::string runtime = folder.File("runtime");
        const std::string shared = folder.File("dalto-" + std::to_string(::geteuid()));
        const char* value = c.make(runtime, shared);
        const ScopedEnv runtimeDir("XDG_RUNTIME_DIR", value);
        const std::string expected = c.expected == TCase::Runtime  ? runtime + "/"
                                     : c.expected == TCase::Shared ? shared + "/"
                                                                   : folder.File("home/.cache/dalto-run/");
        EXPECT_EQ(CFileLock::RuntimeFolder(), expected) << c.name;
        EXPECT_EQ(ModeOf(expected.substr(0, expected.size() - 1)), 0700u) << c.name;
        EXPECT_EQ(CFileLock::RuntimeLockPath("M"), expected + "M.lock") << c.name;
    }
}

// A lock file that cannot be opened is a failure with its reason, never a
// lock held by someone else, and nothing is created through a link.
TEST(FileLock, HostileLockFilesAreReportedAndNeverFollowed)
{
    struct TCase {
        const char* name;
        std::function<void(const std::string& lock, const std::string& outside)> make;
    };
    const std::vector<TCase> cases = {
        {"link to a file", [](const std::string& lock, const std::string& outside) {
             WriteBytes(outside, "kept");
             ::symlink(outside.c_str(), lock.c_str());
         }},
        {"link to nowhere", [](const std::string& lock, const std::string& outside) {
             ::symlink(outside.c_str(), lock.c_str());
         }},
        {"folder", [](const std::string& lock, const std::string&) { ::mkdir(lock.c_str(), 0700); }},
        {"FIFO", [](const std::string& lock, const std::string&) { ::mkfifo(lock.c_str(), 0600); }},
        {"missing folder", [](const std::string&, const std::string&) {}},
    };
    for (const TCase& c : cases) {
        TempFolder folder;
        const std::string lock =
            std::string(c.name) == "missing folder" ? folder.File("none/x.lock") : folder.File("x.lock");
        const std::string outside = folder.File("outside");
        c.make(lock, outside);
        const bool outsideExisted = test_support::FileExists(outside);
        const CFileLock taken(lock, CFileLock::EWait::No);
        EXPECT_FALSE(taken.Held()) << c.name;
        EXPECT_FALSE(taken.Failure().empty()) << c.name;
        EXPECT_EQ(test_support::FileExists(outside), outsideExisted) << c.name;
        if (outsideExisted) {
            EXPECT_EQ(ReadBytes(outside), "kept") << c.name;
        }
    }
    // Only another holder: not held, and no failure.
    TempFolder folder;
    const CFileLock first(folder.File("x.lock"));
    ASSERT_TRUE(first.Held());
    const CFileLock second(folder.File("x.lock"), CFileLock::EWait::No);
    EXPECT_FALSE(second.Held());
    EXPECT_TRUE(second.Failure().empty()) << second.Failure();
}
