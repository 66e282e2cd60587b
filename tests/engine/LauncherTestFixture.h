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
#include "model/PrjEnv.h"
#include "platform/DateTime.h"
#include "platform/ExePath.h"
#include "platform/Registry.h"
#include "platform/gui/DesktopIconBackend.h"
#include "platform/gui/Dialogs.h"

#include "../platform/TestFolders.h"
#include "../platform_gui/RecordingRunner.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace launcher_test {

inline bool FileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Every box and beep, in order.
class CRecordingDialogs : public platform::IDialogs {
public:
    CRecordingDialogs() { platform::SetDialogs(this); }
    ~CRecordingDialogs() override { platform::SetDialogs(nullptr); }
    CRecordingDialogs(const CRecordingDialogs&) = delete;
    CRecordingDialogs& operator=(const CRecordingDialogs&) = delete;

    platform::EMsgResult MessageBox(platform::EMsgType type, const std::string&, const std::string& text,
                                    platform::EMsgButtons buttons) override
    {
        texts.push_back(text);
        types.push_back(type);
        okOnly = okOnly && buttons == platform::EMsgButtons::Ok;
        return platform::EMsgResult::Ok;
    }
    void Beep(platform::EBeep beep) override { beeps.push_back(beep); }

    std::vector<std::string> texts;
    std::vector<platform::EMsgType> types;
    std::vector<platform::EBeep> beeps;
    bool okOnly = true;
};

// A desktop icon view that writes each call into a shared log.
class CRecordingIconBackend : public platform::IDesktopIconBackend {
public:
    explicit CRecordingIconBackend(std::vector<std::string>& log) : m_log(log) {}
    void ShowIcons(bool show) override { m_log.push_back("ShowIcons " + std::to_string(show)); }
    void ShowDesktop(bool show) override { m_log.push_back("ShowDesktop " + std::to_string(show)); }
    void SetIconTextColor(TColor color) override { m_log.push_back("SetIconTextColor " + std::to_string(color)); }
    void SetIconTextBkColor(TColor color) override { m_log.push_back("SetIconTextBkColor " + std::to_string(color)); }
    void SetIconTextTransparent(bool on) override { m_log.push_back("SetIconTextTransparent " + std::to_string(on)); }

private:
    std::vector<std::string>& m_log;
};

// Holds an exclusive lock on a file for the life of the object.
class CFolderLock {
public:
    explicit CFolderLock(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
    }
    ~CFolderLock()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

private:
    int m_fd;
};

inline int RemoveTreeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

inline void RemoveTree(const std::string& path) { ::nftw(path.c_str(), RemoveTreeEntry, 16, FTW_DEPTH | FTW_PHYS); }

class CLauncherTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QCoreApplication::instance()) return;
        static int argc = 1;
        static char name[] = "test_engine";
        static char* argv[] = {name, nullptr};
        Application().reset(new QApplication(argc, argv));
    }
    static void TearDownTestSuite() { Application().reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(qobject_cast<QApplication*>(QCoreApplication::instance()))
            << "another test left a non-widget application";
        for (const std::string& file : {CPrjEnv::GetInstance()->GetDaltoOptsFileName(),
                                        CPrjEnv::GetInstance()->GetImgOptsFileName(),
                                        CPrjEnv::GetInstance()->GetPvbOptsFileName(),
                                        CPrjEnv::GetInstance()->GetCldOptsFileName()})
            ASSERT_FALSE(FileExists(file)) << file << " would replace the options the tests set";
        ASSERT_EQ(::mkdir(PictureFolder().c_str(), 0700), 0) << PictureFolder();
        ResetSingletons();
        platform::SetDesktopIconBackendFinder(
            [this] { return std::unique_ptr<platform::IDesktopIconBackend>(new CRecordingIconBackend(iconCalls)); });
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
        RemoveTree(PictureFolder());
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
    std::unique_ptr<TCommandLauncherForm> MakeLauncher()
    {
        auto launcher = std::make_unique<TCommandLauncherForm>(nullptr, Environment());
        launcher->DaltoOptions.EnableProverbRender = false;
        launcher->DaltoOptions.EnableCalendarRender = false;
        launcher->DaltoOptions.EnableEmailChecker = false;
        launcher->ImageOptions.SchemeName.clear();
        launcher->ImageOptions.GlassPaneName.clear();
        launcher->ProverbOptions.SchemeName.clear();
        return launcher;
    }

    // Makes the running desktop (LXDE here) take every wallpaper.
    void UseAcceptingDesktop()
    {
        currentDesktop.reset(new platform_test::ScopedEnv("XDG_CURRENT_DESKTOP", "LXDE"));
        runner.reset(new wallpaper_test::CRecordingRunner);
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

    platform_test::TempFolder folder;
    platform_test::ScopedEnv configHome{"XDG_CONFIG_HOME", folder.File("config")};
    platform_test::ScopedEnv dataHome{"XDG_DATA_HOME", folder.File("data")};
    platform_test::ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", folder.Path()};
    platform_test::ScopedEnv noDesktop{"XDG_CURRENT_DESKTOP", nullptr};
    platform_test::ScopedEnv noDisplay{"DISPLAY", nullptr};
    platform_test::ScopedEnv noWayland{"WAYLAND_DISPLAY", nullptr};
    CFolderLock programFolderLock{ProgramFolder() + ".launcher-tests.lock"};
    CRecordingDialogs dialogs;
    std::vector<std::string> iconCalls;
    std::unique_ptr<platform_test::ScopedEnv> currentDesktop;
    std::unique_ptr<wallpaper_test::CRecordingRunner> runner;

    TDateTime now = platform::EncodeDate(2024, 3, 13) + platform::EncodeTime(10, 30, 0, 0);
    double nowStep = 0;
    int nowCalls = 0;
    int seedCalls = 0;
    std::vector<int> randoms;
    size_t randomCalls = 0;
    TRect32 desktop = Rect32(0, 0, 100, 50);

private:
    static std::unique_ptr<QApplication>& Application()
    {
        static std::unique_ptr<QApplication> application;
        return application;
    }

    char m_savedFolder[4096] = {};
};

} // namespace launcher_test
