#include "platform/DefaultApps.h"
#include "platform/Registry.h"
#include "platform/TextFile.h"

#include "../support/TestFolders.h"
#include "../support/XdgFoldersTest.h"

#include <gtest/gtest.h>

using namespace platform;
using test_support::ScopedEnv;
using test_support::WriteBytes;

namespace {

const char* const kMailCommandKey = "\\mailto\\shell\\open\\command";
const char* const kWebCommandKey = "http\\shell\\open\\command";

// A home of its own: config, system config, user data and system data folders.
class DefaultAppsTest : public test_support::XdgFoldersTest {
protected:
    void Write(const std::string& relativePath, const std::string& text)
    {
        const std::string path = folder_.File(relativePath);
        ASSERT_TRUE(ForceDirectories(path.substr(0, path.rfind('/')), 0700));
        WriteBytes(path, text);
    }
    void WriteEntry(const std::string& relativeFolder, const std::string& id, const std::string& lines)
    {
        Write(relativeFolder + "/applications/" + id, "[Desktop Entry]\nType=Application\nName=X\n" + lines);
    }
    static std::string Defaults(const std::string& lines) { return "[Default Applications]\n" + lines; }

    static std::string AnsweredCommand(const char* key)
    {
        CRegistry registry;
        if (!registry.OpenKeyReadOnly(RootKey::HKEY_CLASSES_ROOT, key)) return "(no key)";
        return registry.ReadString("");
    }

    ScopedEnv twoConfigDirs_{"XDG_CONFIG_DIRS", folder_.File("etc") + ":" + folder_.File("etc2")};
    ScopedEnv desktop_{"XDG_CURRENT_DESKTOP", "XFCE"};
};

} // namespace

TEST(ExecToCommandLine, GivesWindowsCommandsWithPercentOne)
{
    struct Case {
        const char* exec;
        const char* command;
    };
    const std::vector<Case> cases = {
        {"firefox %u", "\"firefox\" %1"},
        {"/usr/bin/thunderbird -compose %U", "\"/usr/bin/thunderbird\" -compose %1"},
        {"evince %f", "\"evince\" %1"},
        {"app %F", "\"app\" %1"},
        {"\"/opt/My App/app\" --url=%u", "\"/opt/My App/app\" --url=%1"},
        {"evolution %i %c %k mailto:%u", "\"evolution\" mailto:%1"},
        {"app --share=100%% %d %D %n %N %v %m", "\"app\" --share=100%"},
        {"app %%u 100%%%u", "\"app\" %u 100%%1"},
        {"app \"two words\" \"say \\\"hi\\\"\" %u", "\"app\" \"two words\" \"say \\\"hi\\\"\" %1"},
        {"\"my\\sapp\" %u", "\"my app\" %1"}, // string escapes come before the splitting
        {"my\\sapp %u", "\"my\" app %1"},
        {"  app\t\t%u  ", "\"app\" %1"},
        {"app \"\" %u", "\"app\" \"\" %1"},
        {"app \"unclosed %u", "\"app\" \"unclosed %1\""},
        {"app 50%", "\"app\" 50%"},
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ExecToCommandLine(c.exec), c.command) << c.exec;
}

TEST_F(DefaultAppsTest, MailAndWebCommandsComeFromTheDesktopDefaults)
{
    Write("config/mimeapps.list", Defaults("x-scheme-handler/mailto=gone.desktop;mail.desktop;\n"
                                           "x-scheme-handler/http=web.desktop\n"));
    WriteEntry("data", "mail.desktop", "Exec=thunderbird -compose %u\n");
    WriteEntry("usr", "web.desktop", "Exec[de]=falsch %u\nExec = /usr/bin/firefox %u\nExec=second %u\n");

    CRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(RootKey::HKEY_CLASSES_ROOT, kMailCommandKey));
    EXPECT_EQ(registry.GetValueNames(), std::vector<std::string>{""});
    EXPECT_EQ(registry.ReadString(""), "\"thunderbird\" -compose %1");
    EXPECT_EQ(AnsweredCommand(kWebCommandKey), "\"/usr/bin/firefox\" %1");
    EXPECT_TRUE(CRegistry::KeyExists(RootKey::HKEY_CLASSES_ROOT, "MAILTO\\Shell\\Open\\Command"));
    EXPECT_FALSE(CRegistry::KeyExists(RootKey::HKEY_CURRENT_USER, kMailCommandKey));
}

TEST_F(DefaultAppsTest, CrLfFilesAreRead)
{
    Write("config/mimeapps.list", "[Default Applications]\r\nx-scheme-handler/mailto = mail.desktop ;\r\n");
    Write("data/applications/mail.desktop", "[Desktop Entry]\r\nExec=mail %u\r\nHidden=false\r\n");
    EXPECT_EQ(AnsweredCommand(kMailCommandKey), "\"mail\" %1");
}

TEST_F(DefaultAppsTest, ListsAreReadInXdgOrder)
{
    struct Case {
        const char* what;
        const char* listFile;
        const char* entryId;
    };
    // Each row adds a list that outranks the ones of the rows above it.
    const std::vector<Case> cases = {
        {"system data", "usr/applications/mimeapps.list", "a.desktop"},
        {"user data", "data/applications/mimeapps.list", "b.desktop"},
        {"second system config", "etc2/mimeapps.list", "c.desktop"},
        {"first system config", "etc/mimeapps.list", "d.desktop"},
        {"user config", "config/mimeapps.list", "e.desktop"},
        {"desktop-specific user config", "config/xfce-mimeapps.list", "f.desktop"},
    };
    for (const Case& c : cases) {
        Write(c.listFile, Defaults(std::string("x-scheme-handler/http=") + c.entryId + "\n"));
        WriteEntry("usr", c.entryId, std::string("Exec=\"") + c.what + "\"\n");
        EXPECT_EQ(AnsweredCommand(kWebCommandKey), std::string("\"") + c.what + "\"") << c.what;
    }
}

TEST_F(DefaultAppsTest, UserEntryHidesTheSystemEntryOfTheSameId)
{
    Write("config/mimeapps.list", Defaults("x-scheme-handler/mailto=mail.desktop\n"));
    WriteEntry("usr", "mail.desktop", "Exec=system-mail %u\n");
    WriteEntry("data", "mail.desktop", "Exec=user-mail %u\n");
    EXPECT_EQ(AnsweredCommand(kMailCommandKey), "\"user-mail\" %1");

    WriteEntry("data", "mail.desktop", "Hidden=true\nExec=user-mail %u\n");
    EXPECT_EQ(AnsweredCommand(kMailCommandKey), "(no key)");
}

TEST_F(DefaultAppsTest, WithoutAUsableDefaultTheKeyDoesNotExist)
{
    struct Case {
        const char* what;
        std::string list;
    };
    const std::vector<Case> cases = {
        {"no list", ""},
        {"other group", "[Added Associations]\nx-scheme-handler/mailto=mail.desktop\n"},
        {"other type", Defaults("x-scheme-handler/https=mail.desktop\n")},
        {"entry not installed", Defaults("x-scheme-handler/mailto=missing.desktop\n")},
        {"id with a path", Defaults("x-scheme-handler/mailto=../applications/mail.desktop\n")},
        {"entry without Exec", Defaults("x-scheme-handler/mailto=noexec.desktop\n")},
        {"empty value", Defaults("x-scheme-handler/mailto=\n")},
    };
    WriteEntry("data", "mail.desktop", "Exec=mail %u\n");
    WriteEntry("data", "noexec.desktop", "TryExec=mail\n");
    for (const Case& c : cases) {
        Write("config/mimeapps.list", c.list);
        EXPECT_EQ(AnsweredCommand(kMailCommandKey), "(no key)") << c.what;
        EXPECT_FALSE(CRegistry::KeyExists(RootKey::HKEY_CLASSES_ROOT, kMailCommandKey)) << c.what;
    }
}

TEST_F(DefaultAppsTest, StoredKeyWinsAndAWriteKeepsTheDesktopAnswer)
{
    Write("config/mimeapps.list", Defaults("x-scheme-handler/mailto=mail.desktop\n"
                                           "x-scheme-handler/http=web.desktop\n"));
    WriteEntry("data", "mail.desktop", "Exec=mail %u\n");
    WriteEntry("data", "web.desktop", "Exec=web %u\n");

    CRegistry registry;
    ASSERT_TRUE(registry.OpenKey(RootKey::HKEY_CLASSES_ROOT, kMailCommandKey, true));
    registry.WriteString("Extra", "x");
    EXPECT_EQ(registry.GetValueNames(), (std::vector<std::string>{"", "Extra"}));
    EXPECT_EQ(AnsweredCommand(kMailCommandKey), "\"mail\" %1");

    ASSERT_TRUE(registry.OpenKey(RootKey::HKEY_CLASSES_ROOT, kWebCommandKey, false));
    registry.WriteString("", "\"stored\" %1");
    WriteEntry("data", "web.desktop", "Exec=changed %u\n");
    EXPECT_EQ(AnsweredCommand(kWebCommandKey), "\"stored\" %1");
}
