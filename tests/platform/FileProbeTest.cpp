/*
 * Checks that CFileProbe::Exists gives the same answer as FileExists for many kinds of name. These
 * include files in two folders, links that resolve or dangle, a folder, trailing slashes, and
 * empty and relative names. One probe is reused across folders and then across a change of the
 * current folder, so whatever it keeps between calls must not change any answer.
 */
#include "platform/FileProbe.h"
#include "platform/TextFile.h"

#include "../support/TestFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using test_support::TempFolder;
using test_support::WriteBytes;

// The probe answers as FileExists does, name after name, whichever folder the
// name before it was in.
TEST(FileProbe, AnswersAsFileExistsAcrossFolders)
{
    TempFolder folder;
    const std::string a = folder.File("a") + "/", b = folder.File("b") + "/";
    ASSERT_EQ(::mkdir(a.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(b.c_str(), 0700), 0);
    WriteBytes(a + "one.jpg", "1");
    WriteBytes(b + "two.jpg", "2");
    ASSERT_EQ(::symlink((a + "one.jpg").c_str(), (b + "link.jpg").c_str()), 0);
    ASSERT_EQ(::symlink((a + "gone.jpg").c_str(), (b + "dangling.jpg").c_str()), 0);
    ASSERT_EQ(::mkdir((a + "sub.jpg").c_str(), 0700), 0);

    const std::vector<std::string> names = {
        a + "one.jpg", a + "two.jpg", b + "two.jpg", b + "link.jpg", b + "dangling.jpg", a + "one.jpg",
        a + "sub.jpg", a, a + ".", b + "../a/one.jpg", folder.File("missing") + "/one.jpg", "", "relative.jpg",
        "/", a + "one.jpg/"};
    platform::CFileProbe probe;
    for (const std::string& name : names) EXPECT_EQ(probe.Exists(name), platform::FileExists(name)) << name;
    EXPECT_TRUE(probe.Exists(a + "one.jpg"));
    // A folder, even one named sub.jpg, does not count as an existing file.
    EXPECT_FALSE(probe.Exists(a + "sub.jpg"));

    // Relative names from the current folder, mixed with full ones.
    std::vector<char> before(4096);
    ASSERT_NE(::getcwd(before.data(), before.size()), nullptr);
    // Changing the current folder after full names were probed checks that relative names resolve
    // against the new folder; the earlier folder is restored at the end.
    ASSERT_EQ(::chdir(folder.File("a").c_str()), 0);
    const std::vector<std::string> relative = {
        "one.jpg", "../a/one.jpg", "../b/two.jpg", b + "two.jpg", "../b/two.jpg", "../b/link.jpg",
        "../b/dangling.jpg", "./sub.jpg", "../b/", "../missing/one.jpg", "sub.jpg/", "../b/../a/one.jpg"};
    platform::CFileProbe fresh;
    for (const std::string& name : relative) {
        EXPECT_EQ(fresh.Exists(name), platform::FileExists(name)) << name;
        EXPECT_EQ(probe.Exists(name), platform::FileExists(name)) << name << ", after full names";
    }
    EXPECT_TRUE(fresh.Exists("../b/link.jpg"));
    ASSERT_EQ(::chdir(before.data()), 0);
}

} // namespace
