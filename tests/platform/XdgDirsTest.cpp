/*
 * Checks how the XDG folder functions read their environment variables. Only absolute values
 * count, and trailing slashes are trimmed, with "/" itself kept. Otherwise they fall back to
 * HOME-based or fixed defaults. ScopedEnv sets each variable per case and restores it afterwards.
 */
#include "platform/XdgDirs.h"

#include "../support/TestFolders.h"

#include <gtest/gtest.h>

using namespace platform;
using test_support::ScopedEnv;

TEST(XdgDirs, HomeFoldersIgnoreRelativeValues)
{
    struct Case {
        const char* value; // null: unset
        const char* configHome;
    };
    const std::vector<Case> cases = {
        {nullptr, "/home/u/.config"},
        {"", "/home/u/.config"},
        {"relative/config", "/home/u/.config"},
        {"/elsewhere/", "/elsewhere"},
        {"/", "/"},
    };
    const ScopedEnv home("HOME", "/home/u/");
    for (const Case& c : cases) {
        const ScopedEnv config("XDG_CONFIG_HOME", c.value);
        const ScopedEnv data("XDG_DATA_HOME", c.value);
        EXPECT_EQ(XdgConfigHome(), c.configHome) << (c.value ? c.value : "(unset)");
        // Data home follows the config rule: an absolute value wins, trimmed the same way, e.g.
        // "/elsewhere/" gives "/elsewhere"; anything else gives HOME plus /.local/share.
        const std::string expectedData = c.value && c.value[0] == '/' ? c.configHome : "/home/u/.local/share";
        EXPECT_EQ(XdgDataHome(), expectedData) << (c.value ? c.value : "(unset)");
    }
}

TEST(XdgDirs, FolderListsKeepAbsoluteEntriesInOrder)
{
    {
        const ScopedEnv dirs("XDG_CONFIG_DIRS", "relative:/b/::/c//");
        EXPECT_EQ(XdgConfigDirs(), (std::vector<std::string>{"/b", "/c"}));
    }
    {
        const ScopedEnv dirs("XDG_CONFIG_DIRS", "only/relative");
        // A list with no absolute entry falls back to the default rather than to an empty list.
        EXPECT_EQ(XdgConfigDirs(), std::vector<std::string>{"/etc/xdg"});
    }
    const ScopedEnv dirs("XDG_DATA_DIRS", nullptr);
    EXPECT_EQ(XdgDataDirs(), (std::vector<std::string>{"/usr/local/share", "/usr/share"}));
}
