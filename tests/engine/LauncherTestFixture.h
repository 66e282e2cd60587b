// A command launcher in a controlled world: fixed clock, scripted random source
// and virtual desktop, the registry and the Windows folder in a fresh folder per
// test, boxes and desktop icon calls recorded, and the wallpaper setter either
// refusing (no desktop, no display) or accepting through a recorded desktop
// command.
//
// The program folder is the test program's own folder. Pictures of a test go to
// a folder of their own below it; "TmpWPImg.BMP" and the glass panes are shared
// by every launcher test of this build, so each test holds a lock on the program
// folder while it runs.
#pragma once

#include "engine/CommandLauncherForm.h"
#include "engine/DesktopCtrl.h"
#include "engine/WallpaperUtils.h"
#include "model/CommandList.h"
#include "model/CommandObject.h"
#include "model/PrjEnv.h"
#include "platform/DateTime.h"
#include "platform/ExePath.h"
#include "platform/Registry.h"
#include "platform/gui/DesktopIconBackend.h"
#include "platform/gui/Dialogs.h"

#include "../support/ProgramFolderGuards.h"
#include "../support/QtApplication.h"
#include "../support/RecordingDialogs.h"
#include "../support/RecordingIconBackend.h"
#include "../support/RecordingRunner.h"
#include "../support/TestFolders.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace launcher_test {

class CLauncherTest : public test_support::TQtApplicationTest<QApplication> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qobject_cast<QApplication*>(QCoreApplication::instance()))
            << "another test left a non-widget application";
        for (const std::string& file : {CPrjEnv::GetInstance()->GetDaltoOptsFileName(),
                                        CPrjEnv::GetInstance()->GetImgOptsFileName(),
                                        CPrjEnv::GetInstance()->GetPvbOptsFileName(),
                                        CPrjEnv::GetInstance()->GetCldOptsFileName()})
            ASSERT_FALSE(test_support::FileExists(file)) << file << " would replace the options the tests set";
        ASSERT_EQ(::mkdir(PictureFolder().c_str(), 0700), 0) << PictureFolder();
        ResetSingletons();
        platform::SetDesktopIconBackendFinder(
            [this] { return std::unique_ptr<platform::IDesktopIconBackend>(new test_support::CRecordingIconBackend(iconCalls)); });
        if (!::getcwd(m_savedFolder, sizeof m_savedFolder)) m_savedFolder[0] = '\0';
    }

    void TearDown() override
    {
        // The launcher makes the program folder the current folder.
        if (*m_savedFolder) {
            EXPECT_EQ(::chdir(m_savedFolder), 0);
        }
        ResetSingletons();
        platform::SetDesktopIconBackendFinder(nullptr);
        test_support::RemoveTree(PictureFolder());
    }

    static void ResetSingletons()
    {
        CWallpaperUtils::ReleaseInstance();
        CDesktopCtrl::ReleaseInstance();
    }

    // ---- the launcher's surroundings ----

    TLauncherEnvironment Environment()
    {
        TLauncherEnvironment environment;
        environment.Now = [this] { return now + nowStep * nowCalls++; };
        environment.SeedRandom = [this] { ++seedCalls; };
        environment.Random = [this] {
            const int value = randoms.empty() ? 0 : randoms[randomCalls % randoms.size()];
            ++randomCalls;
            return value;
        };
        environment.VirtualDesktop = [this] { return desktop; };
        environment.Today = [] { return QDate(2024, 3, 13); };
        return environment;
    }

    // A launcher with every stage but the picture switched off, and no glass pane.
    std::unique_ptr<TCommandLauncherForm> MakeLauncher() { return MakeLauncher(Environment()); }
    std::unique_ptr<TCommandLauncherForm> MakeLauncher(TLauncherEnvironment environment)
    {
        auto launcher = std::make_unique<TCommandLauncherForm>(nullptr, std::move(environment));
        launcher->DaltoOptions.EnableProverbRender = false;
        launcher->DaltoOptions.EnableCalendarRender = false;
        launcher->DaltoOptions.EnableEmailChecker = false;
        launcher->ImageOptions.SchemeName.clear();
        launcher->ImageOptions.GlassPaneName.clear();
        launcher->ProverbOptions.SchemeName.clear();
        return launcher;
    }

    // A list of the commands, without parameters, in their order.
    static std::unique_ptr<CCommandList> Commands(const std::vector<std::string>& names)
    {
        auto list = std::make_unique<CCommandList>();
        for (const std::string& name : names) {
            CCommandObject command;
            command.SetCommand(name);
            list->Add(command);
        }
        return list;
    }

    // Makes the running desktop (LXDE here) take every wallpaper.
    void UseAcceptingDesktop()
    {
        currentDesktop.reset(new test_support::ScopedEnv("XDG_CURRENT_DESKTOP", "LXDE"));
        runner.reset(new test_support::CRecordingRunner);
        CWallpaperUtils::ReleaseInstance();
    }

    // ---- files ----

    static std::string ProgramFolder() { return CPrjEnv::GetInstance()->GetInstallPath(); }
    static std::string PictureFolderName() { return "launcher-test-" + std::to_string(::getpid()) + "/"; }
    static std::string PictureFolder() { return ProgramFolder() + PictureFolderName(); }
    static std::string TempWallpaperFile() { return ProgramFolder() + "TmpWPImg.BMP"; }
    std::string WallpaperFile() const { return folder.File("data/dalto/Wallpaper.BMP"); }

    // A BMP picture in the test's picture folder; returns its name relative to
    // the program folder.
    static std::string WritePicture(const std::string& name, const QImage& image)
    {
        const std::string relative = PictureFolderName() + name;
        EXPECT_TRUE(image.save(QString::fromStdString(ProgramFolder() + relative), "BMP")) << relative;
        return relative;
    }

    static QImage Uniform(int width, int height, QRgb colour)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // ---- the schedule state in the registry ----

    static void WriteState(TDateTime image, TDateTime proverb, int32_t imageIndex, int32_t proverbIndex)
    {
        platform::CRegistry registry;
        ASSERT_TRUE(registry.OpenKey(platform::RootKey::HKEY_CURRENT_USER, kStateKey, true));
        registry.WriteDateTime("LastImgChgDateTime", image);
        registry.WriteDateTime("LastPvbChgDateTime", proverb);
        registry.WriteInteger("LastChgImgIndex", imageIndex);
        registry.WriteInteger("LastChgPvbIndex", proverbIndex);
    }

    static bool StateKeyExists()
    {
        return platform::CRegistry::KeyExists(platform::RootKey::HKEY_CURRENT_USER, kStateKey);
    }

    static constexpr const char* kStateKey = "Software\\Morvale\\Dalto\\CommandLauncher";

    // ---- members ----

    test_support::TempFolder folder;
    test_support::ScopedEnv configHome{"XDG_CONFIG_HOME", folder.File("config")};
    test_support::ScopedEnv dataHome{"XDG_DATA_HOME", folder.File("data")};
    test_support::ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", folder.Path()};
    test_support::ScopedEnv noDesktop{"XDG_CURRENT_DESKTOP", nullptr};
    test_support::ScopedEnv noDisplay{"DISPLAY", nullptr};
    test_support::ScopedEnv noWayland{"WAYLAND_DISPLAY", nullptr};
    test_support::CProgramFolderLock programFolderLock;
    test_support::CRecordingDialogs dialogs;
    std::vector<std::string> iconCalls;
    std::unique_ptr<test_support::ScopedEnv> currentDesktop;
    std::unique_ptr<test_support::CRecordingRunner> runner;

    TDateTime now = platform::EncodeDate(2024, 3, 13) + platform::EncodeTime(10, 30, 0, 0);
    double nowStep = 0;
    int nowCalls = 0;
    int seedCalls = 0;
    std::vector<int> randoms;
    size_t randomCalls = 0;
    TRect32 desktop = Rect32(0, 0, 100, 50);

private:
    char m_savedFolder[4096] = {};
};

} // namespace launcher_test
