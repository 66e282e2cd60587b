// CWallpaperUtils in a world of its own: the user's data and config folders
// and the program folder in a fresh folder, the LXDE desktop answering through
// a recording runner, no display, and a 100 x 100 screen.
#pragma once

#include "engine/ActiveDesktopUtils.h"
#include "engine/WallpaperUtils.h"
#include "platform/Registry.h"

#include "../support/RecordingRunner.h"
#include "../support/TestFolders.h"

#include <QSize>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace wallpaper_test {

// A value of the "Control Panel\desktop" key, or "<no key>" / "<absent>".
inline std::string DesktopValue(const std::string& name)
{
    platform::CRegistry registry;
    if (!registry.OpenKeyReadOnly(platform::RootKey::HKEY_CURRENT_USER, "Control Panel\\desktop")) return "<no key>";
    return registry.ValueExists(name) ? registry.ReadString(name) : "<absent>";
}

class CWallpaperUtilsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::mkdir(folder.File("program").c_str(), 0700), 0);
        ResetSingletons();
        utils = CWallpaperUtils::GetInstance();
        utils->PrimaryScreenSize = [] { return QSize(100, 100); };
    }
    void TearDown() override { ResetSingletons(); }

    static void ResetSingletons()
    {
        CWallpaperUtils::ReleaseInstance();
        CActiveDesktopUtils::ReleaseInstance();
    }

    std::string WindowsFolder() const { return folder.File("data/dalto"); }
    std::string Target() const { return WindowsFolder() + "/Wallpaper.BMP"; }

    test_support::TempFolder folder;
    test_support::ScopedEnv dataHome{"XDG_DATA_HOME", folder.File("data")};
    test_support::ScopedEnv configHome{"XDG_CONFIG_HOME", folder.File("config")};
    test_support::ScopedEnv currentDesktop{"XDG_CURRENT_DESKTOP", "LXDE"};
    test_support::ScopedEnv display{"DISPLAY", nullptr};
    test_support::CRecordingRunner runner;
    CWallpaperUtils* utils = nullptr;
};

} // namespace wallpaper_test
