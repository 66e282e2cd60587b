/*
 * Tests CFileLock in three areas. The first is which folder holds runtime lock files, given
 * XDG_RUNTIME_DIR, a per-user shared folder under TMPDIR, and a fallback under HOME. The second is
 * that a lock path that is a link, folder, FIFO, or missing folder, or a file others may write or
 * another user owns, is reported as a failure and left untouched. The third is that a lock held
 * elsewhere is waited for at most the given wait. Steps that could hang run under EndsWithin,
 * whose last callable releases the first holder so a stuck attempt can return.
 */
#include "platform/FileLock.h"

#include "../support/TestFolders.h"
#include "../support/Watchdog.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using test_support::ReadBytes;
using test_support::ScopedEnv;
using test_support::TempFolder;
using test_support::WriteBytes;

namespace {

// A fixed user id used as the other owner below; chown to it succeeds only when the process may
// give files away.
constexpr uid_t kOtherUser = 65534;

// Returns the permission, set-id and sticky bits of the path itself rather than a link's target,
// because lstat does not follow links; if lstat fails, info stays zeroed and 0 is returned.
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
        // Runtime means the XDG_RUNTIME_DIR folder, Shared means the per-user folder under TMPDIR,
        // and Home means the fallback under HOME's .cache.
        enum { Runtime, Shared, Home } expected;
    };
    const std::vector<TCase> cases = {
        {"private runtime folder", [](const std::string& runtime, const std::string&) {
             ::mkdir(runtime.c_str(), 0700);
             // The returned pointer stays valid because runtime lives until the end of the loop
             // body, beyond the ScopedEnv that uses it.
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
             // The shared folder exists but belongs to another user, so it is not used and the
             // home fallback is chosen.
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
        // The shared folder name carries the effective user id, so each user has a separate one
        // under TMPDIR.
        const std::string shared = folder.File("dalto-" + std::to_string(::geteuid()));
        const char* value = c.make(runtime, shared);
        const ScopedEnv runtimeDir("XDG_RUNTIME_DIR", value);
        const std::string expected = c.expected == TCase::Runtime  ? runtime + "/"
                                     : c.expected == TCase::Shared ? shared + "/"
                                                                   : folder.File("home/.cache/dalto-run/");
        EXPECT_EQ(CFileLock::RuntimeFolder(), expected) << c.name;
        // Whichever folder is chosen must end up with mode 0700, including a shared or home folder
        // the code creates itself.
        EXPECT_EQ(ModeOf(expected.substr(0, expected.size() - 1)), 0700u) << c.name;
        EXPECT_EQ(CFileLock::RuntimeLockPath("M"), expected + "M.lock") << c.name;
    }
}

// A lock file that cannot be opened, or that another user owns or may write,
// is a failure with its reason, never a lock held by someone else; nothing is
// created through a link, and the file is left as it is.
TEST(FileLock, HostileLockFilesAreReportedAndNeverFollowed)
{
    struct TCase {
        const char* name;
        std::function<void(const std::string& lock, const std::string& outside)> make;
    };
    const auto plainFile = [](mode_t mode, uid_t owner) {
        return [mode, owner](const std::string& lock, const std::string&) {
            WriteBytes(lock, "");
            EXPECT_EQ(::chmod(lock.c_str(), mode), 0);
            EXPECT_EQ(::chown(lock.c_str(), owner, owner), 0) << "needs to give the file away";
        };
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
        {"writable by everyone", plainFile(0666, ::geteuid())},
        {"writable by the group", plainFile(0620, ::geteuid())},
        {"of another user", plainFile(0600, kOtherUser)},
    };
    for (const TCase& c : cases) {
        TempFolder folder;
        // Only the missing-folder case points into a subfolder that is never created.
        const std::string lock =
            std::string(c.name) == "missing folder" ? folder.File("none/x.lock") : folder.File("x.lock");
        const std::string outside = folder.File("outside");
        c.make(lock, outside);
        const bool outsideExisted = test_support::FileExists(outside);
        struct stat before {}, after {};
        ::lstat(lock.c_str(), &before);
        const CFileLock taken(lock, CFileLock::kNoWait);
        EXPECT_FALSE(taken.Held()) << c.name;
        EXPECT_FALSE(taken.Failure().empty()) << c.name;
        ::lstat(lock.c_str(), &after);
        EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
        EXPECT_EQ(test_support::FileExists(outside), outsideExisted) << c.name;
        if (outsideExisted) {
            EXPECT_EQ(ReadBytes(outside), "kept") << c.name;
        }
    }
    // Only another holder: not held, and no failure; a try that does not end
    // fails the test, and the holder then gives the lock up.
    TempFolder folder;
    auto first = std::make_unique<CFileLock>(folder.File("x.lock"), CFileLock::kNoWait);
    ASSERT_TRUE(first->Held());
    // The second try runs under the hang limit; if it does not end in time, the last callable
    // drops the first holder so the try can return.
    const std::unique_ptr<CFileLock> second = test_support::EndsWithin(
        test_support::kHangLimit,
        [&folder] { return std::make_unique<CFileLock>(folder.File("x.lock"), CFileLock::kNoWait); },
        [&first] { first.reset(); });
    EXPECT_FALSE(second->Held());
    // Held false with an empty Failure is how a busy lock is told apart from a broken one.
    EXPECT_TRUE(second->Failure().empty()) << second->Failure();
}

// A holder that keeps the lock (a run stopped while it holds it) is waited for
// no longer than the wait; one that gives it up meanwhile hands it over. A
// wait that never ends fails the test: the holder then gives the lock up.
TEST(FileLock, AnotherHolderIsWaitedForAtMostTheWait)
{
    constexpr std::chrono::milliseconds kWait{300};
    struct TCase {
        const char* name;
        bool givenUp;
    };
    // In both cases `other` takes the lock first; the callback given to the waiting lock counts
    // its calls and, in the given-up case, releases `other` so a later try can take it.
    for (const TCase& c : {TCase{"kept for the whole wait", false}, TCase{"given up while waited for", true}}) {
        TempFolder folder;
        auto other = std::make_unique<CFileLock>(folder.File("x.lock"), CFileLock::kNoWait);
        ASSERT_TRUE(other->Held());
        int tries = 0;
        const auto start = std::chrono::steady_clock::now();
        const std::unique_ptr<CFileLock> lock = test_support::EndsWithin(
            test_support::kHangLimit,
            [&] {
                return std::make_unique<CFileLock>(folder.File("x.lock"), kWait, [&] {
                    ++tries;
                    if (c.givenUp) other.reset();
                });
            },
            [&other] { other.reset(); });
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(lock->Held(), c.givenUp) << c.name;
        EXPECT_TRUE(lock->Failure().empty()) << c.name << ": " << lock->Failure();
        // The callback must run at least once while the lock waits.
        EXPECT_GE(tries, 1) << c.name;
        if (!c.givenUp) {
            // Only a lock kept all along must make the try last the whole 300 ms wait; a lock that
            // is handed over may end sooner.
            EXPECT_GE(waited, kWait) << c.name;
        }
    }
}
