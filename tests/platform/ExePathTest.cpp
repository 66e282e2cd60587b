/*
 * Checks that the executable path helpers name the running test binary: the file must equal the
 * resolved /proc/self/exe, and the folder must end in '/' and prefix it.
 */
#include "platform/ExePath.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace platform;

TEST(ExePath, NamesTheRunningTestProgram)
{
    const std::string file = GetExeFileName();
    char resolved[PATH_MAX];
    ASSERT_NE(::realpath("/proc/self/exe", resolved), nullptr);
    EXPECT_EQ(file, resolved);
    EXPECT_EQ(file.substr(file.rfind('/') + 1), "test_platform");

    const std::string folder = GetExeFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder + "test_platform", file);
}
