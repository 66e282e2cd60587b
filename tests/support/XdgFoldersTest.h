// A fixture whose XDG base folders lie in a fresh temporary folder.
#pragma once

#include "TestFolders.h"

#include <gtest/gtest.h>

namespace test_support {

// The user's config/ and data/ and the system's etc/ and usr/ are folders of
// folder_ (made only when a test writes there): an empty registry store and no
// desktop defaults, unless a test adds them.
class XdgFoldersTest : public ::testing::Test {
protected:
    TempFolder folder_;
    ScopedEnv configHome_{"XDG_CONFIG_HOME", folder_.File("config")};
    ScopedEnv configDirs_{"XDG_CONFIG_DIRS", folder_.File("etc")};
    ScopedEnv dataHome_{"XDG_DATA_HOME", folder_.File("data")};
    ScopedEnv dataDirs_{"XDG_DATA_DIRS", folder_.File("usr")};
};

} // namespace test_support
