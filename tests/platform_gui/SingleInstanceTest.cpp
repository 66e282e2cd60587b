#include "platform/gui/SingleInstance.h"

#include "platform/FileLock.h"

#include "../support/QtApplication.h"
#include "../support/TestFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using test_support::ScopedEnv;
using test_support::TempFolder;

namespace {

class SingleInstanceTest : public test_support::TQtApplicationTest<QCoreApplication> {
protected:
    TempFolder folder;
    ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", folder.Path().c_str()};
};

} // namespace

TEST_F(SingleInstanceTest, TheLockAnswersRunningNotRunningOrReportsWhyItCannotBeTaken)
{
    // Held by another open of the lock file: another instance runs.
    const platform::CFileLock other(folder.File("Held.lock"), platform::CFileLock::kNoWait);
    ASSERT_TRUE(other.Held());
    EXPECT_TRUE(platform::IsInstanceRunning("Held"));

    EXPECT_FALSE(platform::IsInstanceRunning("Free"));
    EXPECT_TRUE(platform::IsInstanceRunning("Free")) << "the first call keeps the lock";

    // A lock file that cannot be opened does not silence the program: it is
    // reported and the run goes on.
    ASSERT_EQ(::mkdir(folder.File("Blocked.lock").c_str(), 0700), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::IsInstanceRunning("Blocked"));
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("Cannot open the lock file " + folder.File("Blocked.lock")), std::string::npos)
        << reported;
}

TEST_F(SingleInstanceTest, TheActivationSocketLivesInThePrivateRuntimeFolder)
{
    const platform::CActivationServer server("SomeTitle");
    struct stat info {};
    ASSERT_EQ(::lstat(folder.File("SomeTitle.socket").c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
}
