// Program locations, for the configuration program and for a screen saver that
// learns the program folder from the registry.
#include "model/PrjEnv.h"

#include "platform/ExePath.h"
#include "platform/Registry.h"

#include "../support/TestFolders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Key under which the tests write the InstallPath value, in the test's own registry store.
const char kInstallKey[] = "Software\\Morvale\\Dalto";

// A registry store of its own in a fresh folder, so the user's is never touched.
class PrjEnvTest : public ::testing::Test {
protected:
    // Passes true as the third argument; the key-without-value case calls only this to get a key
    // that exists with no value.
    static platform::CRegistry OpenInstallKey()
    {
        platform::CRegistry registry;
        EXPECT_TRUE(registry.OpenKey(platform::RootKey::HKEY_LOCAL_MACHINE, kInstallKey, true));
        return registry;
    }
    static void WriteInstallPath(const std::string& value) { OpenInstallKey().WriteString("InstallPath", value); }

private:
    test_support::TempFolder m_folder;
    // Declared after m_folder, so it is initialised after it and m_folder.Path() is already valid.
    test_support::ScopedEnv m_configHome{"XDG_CONFIG_HOME", m_folder.Path()};
};

TEST_F(PrjEnvTest, OnlyAScreenSaverFileReadsTheRegistry)
{
    // The registry path is used only when the program file ends in .scr in any letter case,
    // including a bare ".scr" name. ".scr.old", ".scrx" and a folder named savers.scr do not
    // count, and those programs get their own folder with a final slash.
    WriteInstallPath("/srv/dalto");
    struct Case {
        const char* programFile;
        const char* installPath;
    };
    const std::vector<Case> cases = {
        {"/opt/dalto/daltocfg", "/opt/dalto/"},
        {"/opt/dalto/daltocfg.exe", "/opt/dalto/"},
        {"/opt/dalto/DaltoScr", "/opt/dalto/"},
        {"/savers/DaltoScr.scr", "/srv/dalto/"},
        {"/savers/DaltoScr.SCR", "/srv/dalto/"},
        {"/savers/DaltoScr.sCr", "/srv/dalto/"},
        {"/savers/DaltoScr.scr.old", "/savers/"},
        {"/savers/DaltoScr.scrx", "/savers/"},
        {"/savers.scr/DaltoScr", "/savers.scr/"},
        {"/savers/.scr", "/srv/dalto/"},
    };
    for (const Case& c : cases) EXPECT_EQ(CPrjEnv(c.programFile).GetInstallPath(), c.installPath) << c.programFile;
}

TEST_F(PrjEnvTest, ScreenSaverFallsBackToItsOwnFolder)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* configPath;
    };
    const std::vector<Case> cases = {
        {"no key", [] {}, "/savers/config/"},
        {"key without value", [] { OpenInstallKey(); }, "/savers/config/"},
        {"empty value", [] { WriteInstallPath(""); }, "/savers/config/"},
        {"value of another type", [] { OpenInstallKey().WriteInteger("InstallPath", 5); }, "/savers/config/"},
        {"value without final slash", [] { WriteInstallPath("/srv/my dalto"); }, "/srv/my dalto/config/"},
        {"value with final slash", [] { WriteInstallPath("/srv/my dalto/"); }, "/srv/my dalto/config/"},
        {"value name in another case", [] { OpenInstallKey().WriteString("INSTALLPATH", "/srv/x"); }, "/srv/x/config/"},
    };
    for (const Case& c : cases) {
        // Opens without creating and deletes the value, so each case starts without InstallPath; a
        // key made by an earlier case stays.
        platform::CRegistry cleaner;
        if (cleaner.OpenKey(platform::RootKey::HKEY_LOCAL_MACHINE, kInstallKey, false))
            cleaner.DeleteValue("InstallPath");
        c.prepare();
        // The config path is the install path plus "config/". A missing, empty or non-string value
        // falls back to the program's own folder. A missing final slash is added, and the value
        // name matches in any letter case.
        EXPECT_EQ(CPrjEnv("/savers/DaltoScr.scr").GetConfigPath(), c.configPath) << c.name;
    }
}

TEST_F(PrjEnvTest, NothingIsCached)
{
    const CPrjEnv saver("/savers/DaltoScr.scr");
    EXPECT_EQ(saver.GetInstallPath(), "/savers/");
    WriteInstallPath("/srv/first");
    // The same object follows each registry write, so the install path is read again on every
    // call.
    EXPECT_EQ(saver.GetInstallPath(), "/srv/first/");
    WriteInstallPath("/srv/second/");
    // The config program file is built from the current install path plus "daltocfg".
    EXPECT_EQ(saver.GetConfigProgramFile(), "/srv/second/daltocfg");
}

TEST_F(PrjEnvTest, EveryLocationBuildsOnTheProgramFolder)
{
    // The registry value is present but ignored, since this program is no screen saver.
    WriteInstallPath("/srv/ignored");
    const CPrjEnv env("/opt/dalto/daltocfg");
    struct Case {
        std::string actual;
        const char* expected;
    };
    // Image schemes share the config folder with the option files, while proverbs, glass panes and
    // sounds each have their own subfolder.
    const std::vector<Case> cases = {
        {env.GetExePath(), "/opt/dalto/"},
        {env.GetInstallPath(), "/opt/dalto/"},
        {env.GetConfigPath(), "/opt/dalto/config/"},
        {env.GetDaltoOptsFileName(), "/opt/dalto/config/DaltoOpts.xml"},
        {env.GetImgOptsFileName(), "/opt/dalto/config/ImgOpts.xml"},
        {env.GetPvbOptsFileName(), "/opt/dalto/config/PvbOpts.xml"},
        {env.GetCldOptsFileName(), "/opt/dalto/config/CldOpts.xml"},
        {env.GetEmlAcntsFileName(), "/opt/dalto/config/EmlAcnts.xml"},
        {env.GetEmlChkOptsFileName(), "/opt/dalto/config/EmlChkOpts.xml"},
        {env.GetImageSchemePath() + "Default" + env.GetImageSchemeExt(), "/opt/dalto/config/Default.ims"},
        {env.GetProverbSchemePath() + "Default" + env.GetProverbSchemeExt(), "/opt/dalto/proverbs/Default.pbs"},
        {env.GetGlassPanePath() + "Frost" + env.GetGlassPaneExt(), "/opt/dalto/glasspanes/Frost.jpg"},
        {env.GetSoundPath() + "Ding" + env.GetSoundExt(), "/opt/dalto/sound/Ding.wav"},
        {env.GetConfigProgramName(), "daltocfg"},
        {env.GetConfigProgramFile(), "/opt/dalto/daltocfg"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST_F(PrjEnvTest, InstanceIsTheRunningProgram)
{
    // Repeated calls return the same pointer, built for the running executable, so every path
    // starts at its folder.
    CPrjEnv* instance = CPrjEnv::GetInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(CPrjEnv::GetInstance(), instance);
    EXPECT_EQ(instance->GetExePath(), platform::GetExeFolder());
    EXPECT_EQ(instance->GetInstallPath(), platform::GetExeFolder());
    EXPECT_EQ(instance->GetConfigPath(), platform::GetExeFolder() + "config/");
}

} // namespace
