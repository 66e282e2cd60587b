/*
 * Tests how the registry answers the HKEY_CLASSES_ROOT shell-open command keys for mailto and http
 * from the desktop's default applications. It covers Exec values turned into command lines with
 * %1, mimeapps.list files read in XDG order, and user desktop entries hiding system ones. It also
 * checks that the keys are absent when no usable default exists. A last test builds a private XDG
 * tree for each case and compares FindDefaultSchemeCommand with xdg-mime or GLib's gio run in that
 * same tree. Since the answers come only from files in a temporary folder, each case controls
 * exactly what is found.
 */
#include "platform/DefaultApps.h"
#include "platform/Registry.h"
#include "platform/TextFile.h"

#include "../support/ProgramRun.h"
#include "../support/Requirement.h"
#include "../support/TestFolders.h"
#include "../support/XdgFoldersTest.h"

#include <gtest/gtest.h>

#include <map>

#include <unistd.h>

using namespace platform;
using test_support::ScopedEnv;
using test_support::TempFolder;
using test_support::WriteBytes;

namespace {

// The mailto path has a leading backslash and the http path has none; both spellings have to open
// the key.
const char* const kMailCommandKey = "\\mailto\\shell\\open\\command";
const char* const kWebCommandKey = "http\\shell\\open\\command";

// A home of its own: config, system config, user data and system data folders.
class DefaultAppsTest : public test_support::XdgFoldersTest {
protected:
    // Creates the parent folders with mode 0700 before writing, so a test can name a file at any
    // depth under the temporary folder.
    void Write(const std::string& relativePath, const std::string& text)
    {
        const std::string path = folder_.File(relativePath);
        ASSERT_TRUE(ForceDirectories(path.substr(0, path.rfind('/')), 0700));
        WriteBytes(path, text);
    }
    void WriteEntry(const std::string& relativeFolder, const std::string& id, const std::string& lines)
    {
        // Every entry gets the group header, Type and Name, so a case adds only the keys under
        // test, such as Exec or Hidden.
        Write(relativeFolder + "/applications/" + id, "[Desktop Entry]\nType=Application\nName=X\n" + lines);
    }
    static std::string Defaults(const std::string& lines) { return "[Default Applications]\n" + lines; }

    // Opens a fresh read-only registry on each call, so the answer reflects the files as they are
    // at that moment; a key that does not open is reported as "(no key)".
    static std::string AnsweredCommand(const char* key)
    {
        CRegistry registry;
        if (!registry.OpenKeyReadOnly(RootKey::HKEY_CLASSES_ROOT, key)) return "(no key)";
        return registry.ReadString("");
    }

    // etc comes before etc2 in XDG_CONFIG_DIRS, so a list in etc outranks one in etc2.
    ScopedEnv twoConfigDirs_{"XDG_CONFIG_DIRS", folder_.File("etc") + ":" + folder_.File("etc2")};
    // With the desktop named XFCE, config/xfce-mimeapps.list outranks config/mimeapps.list, as
    // ListsAreReadInXdgOrder expects.
    ScopedEnv desktop_{"XDG_CURRENT_DESKTOP", "XFCE"};
};

// ---- the desktop's own tools as the reference ----

// A file of a private XDG tree: config/, etc/ and etc2/ (XDG_CONFIG_DIRS), data/,
// usr/ and usr2/ (XDG_DATA_DIRS). Files of the same path are joined.
struct TTreeFile {
    std::string path;
    std::string text;
};

// An installed program "<name>.desktop" whose Exec names it: "true <name> %u".
TTreeFile Entry(const std::string& dataFolder, const std::string& name, bool namesMailto)
{
    // The Exec value "true <name> %u" lets OurAnswer get the name back from the command; when
    // namesMailto is set, the entry also lists the mailto scheme in its MimeType.
    return {dataFolder + "/applications/" + name + ".desktop",
            "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true " + name + " %u\n" +
                (namesMailto ? "MimeType=text/plain;x-scheme-handler/mailto;\n" : "")};
}
// Gives one group header and one mailto line; several parts for the same path are joined by
// PrivateXdgTree, each bringing its own header.
TTreeFile MailtoLine(const std::string& path, const std::string& group, const std::string& ids)
{
    return {path, "[" + group + "]\nx-scheme-handler/mailto=" + ids + "\n"};
}
TTreeFile Default(const std::string& path, const std::string& ids) { return MailtoLine(path, "Default Applications", ids); }
TTreeFile Added(const std::string& path, const std::string& ids) { return MailtoLine(path, "Added Associations", ids); }
TTreeFile Removed(const std::string& path, const std::string& ids) { return MailtoLine(path, "Removed Associations", ids); }
// The mimeinfo.cache of a data folder, with the mailto line under its [MIME Cache] group.
TTreeFile Cache(const std::string& dataFolder, const std::string& ids)
{
    return MailtoLine(dataFolder + "/applications/mimeinfo.cache", "MIME Cache", ids);
}

enum class Reference { XdgMime, Gio };

class PrivateXdgTree {
public:
    PrivateXdgTree(const std::vector<TTreeFile>& files, const std::string& desktop) : desktop_(desktop)
    {
        // The map joins the texts of parts that share a path, so each file is written once, in
        // path order.
        std::map<std::string, std::string> texts;
        for (const TTreeFile& file : files) texts[file.path] += file.text;
        for (const auto& [path, text] : texts) {
            const std::string full = folder_.File(path);
            EXPECT_TRUE(ForceDirectories(full.substr(0, full.rfind('/')), 0700));
            WriteBytes(full, text);
        }
    }

    // The desktop id our lookup answers, from the Exec value "true <name> %u".
    std::string OurAnswer() const
    {
        // Every XDG folder of the private tree is set only for the span of this lookup, matching
        // the environment handed to the reference tool.
        const ScopedEnv configHome{"XDG_CONFIG_HOME", folder_.File("config")};
        const ScopedEnv configDirs{"XDG_CONFIG_DIRS", folder_.File("etc") + ":" + folder_.File("etc2")};
        const ScopedEnv dataHome{"XDG_DATA_HOME", folder_.File("data")};
        const ScopedEnv dataDirs{"XDG_DATA_DIRS", folder_.File("usr") + ":" + folder_.File("usr2")};
        // An empty desktop name passes nullptr, so the variable is left unset rather than set to
        // an empty string.
        const ScopedEnv desktop{"XDG_CURRENT_DESKTOP", desktop_.empty() ? nullptr : desktop_.c_str()};
        const std::string command = FindDefaultSchemeCommand("mailto");
        const std::string prefix = "\"true\" ", suffix = " %1";
        // A command not shaped like "\"true\" <name> %1", including an empty answer for no
        // default, is returned whole, so a mismatch shows the full command.
        if (command.size() < prefix.size() + suffix.size() || command.compare(0, prefix.size(), prefix) != 0)
            return command;
        // For example, "\"true\" b %1" loses its 7-character prefix and 3-character suffix,
        // leaving "b", which becomes "b.desktop".
        return command.substr(prefix.size(), command.size() - prefix.size() - suffix.size()) + ".desktop";
    }

    // What "xdg-mime query default" or GLib's "gio mime" answer in the same tree.
    std::string ReferenceAnswer(Reference reference) const
    {
        const std::string output = folder_.File("reference.out"), errors = folder_.File("reference.err");
        const std::string query = reference == Reference::XdgMime ? "xdg-mime query default x-scheme-handler/mailto"
                                                                  : "gio mime x-scheme-handler/mailto";
        // The reference tool gets HOME, the C locale and the same XDG folders as our lookup, so
        // both read the same lists.
        std::vector<std::string> environment = {
            "PATH=/usr/bin:/bin", "HOME=" + folder_.Path(), "LC_ALL=C",
            "XDG_CONFIG_HOME=" + folder_.File("config"),
            "XDG_CONFIG_DIRS=" + folder_.File("etc") + ":" + folder_.File("etc2"),
            "XDG_DATA_HOME=" + folder_.File("data"),
            "XDG_DATA_DIRS=" + folder_.File("usr") + ":" + folder_.File("usr2")};
        if (!desktop_.empty()) environment.push_back("XDG_CURRENT_DESKTOP=" + desktop_);
        // The shell sends the tool's standard output to a file in the tree; errors go to a
        // separate file given to the run.
        test_support::CProgramRun run("/bin/sh", {"-c", "exec " + query + " >'" + output + "'"}, environment, errors);
        const test_support::TRun ended = test_support::FinishRun(run, errors, std::chrono::seconds(20));
        // A tool that does not finish within 20 seconds yields "(did not end)", which matches no
        // expected id.
        if (!ended.finished) return "(did not end)";
        const std::string text = test_support::ReadBytes(output);
        const std::string line = text.substr(0, text.find('\n'));
        // The first line of xdg-mime's output is taken as the bare id; the case with no default
        // expects it to be empty.
        if (reference == Reference::XdgMime) return line;
        // "Default application for "x-scheme-handler/mailto": b.desktop", or "No default ..."
        if (line.rfind("Default application for", 0) != 0) return "";
        // The id follows the last ": ", so a line ending in "mailto\": b.desktop" gives
        // "b.desktop"; a line not starting with "Default application for" gives the empty id.
        return line.substr(line.rfind(": ") + 2);
    }

private:
    TempFolder folder_;
    std::string desktop_;
};

bool HasReferenceTools()
{
    // Both tools are looked for only at their /usr/bin paths, in line with the PATH given to them.
    return ::access("/usr/bin/xdg-mime", X_OK) == 0 && ::access("/usr/bin/gio", X_OK) == 0;
}

} // namespace

TEST(ExecToCommandLine, GivesWindowsCommandsWithPercentOne)
{
    struct Case {
        const char* exec;
        const char* command;
    };
    // The program is quoted and each %u, %U, %f or %F becomes %1. The other field codes in these
    // cases vanish, and %% becomes %, while a lone trailing % stays. Blank Exec gives an empty
    // command, and an unclosed quote is closed at the end.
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
    // The key holds only the default, unnamed value.
    EXPECT_EQ(registry.GetValueNames(), std::vector<std::string>{""});
    // gone.desktop is not installed, so the next id on the same line is used.
    EXPECT_EQ(registry.ReadString(""), "\"thunderbird\" -compose %1");
    // Exec[de] is a localized key and does not count, spaces around '=' are accepted, and of two
    // Exec lines the first is used.
    EXPECT_EQ(AnsweredCommand(kWebCommandKey), "\"/usr/bin/firefox\" %1");
    // Paths under HKEY_CLASSES_ROOT match without regard to ASCII case, while the same path under
    // HKEY_CURRENT_USER does not exist.
    EXPECT_TRUE(CRegistry::KeyExists(RootKey::HKEY_CLASSES_ROOT, "MAILTO\\Shell\\Open\\Command"));
    EXPECT_FALSE(CRegistry::KeyExists(RootKey::HKEY_CURRENT_USER, kMailCommandKey));
}

TEST_F(DefaultAppsTest, CrLfFilesAreRead)
{
    // CR LF line ends, spaces around the value and the trailing ';' are all accepted.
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
        // Each Exec is the row's quoted description, so the command shows which list won; since
        // every row outranks all earlier ones, the answer changes with every row.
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

    // Hidden=true on the user entry hides the system entry of the same id as well, so no key is
    // answered at all.
    WriteEntry("data", "mail.desktop", "Hidden=true\nExec=user-mail %u\n");
    EXPECT_EQ(AnsweredCommand(kMailCommandKey), "(no key)");
}

TEST_F(DefaultAppsTest, WithoutAUsableDefaultTheKeyDoesNotExist)
{
    struct Case {
        const char* what;
        std::string list;
    };
    // Wrong groups, wrong types, ids that are missing or contain a path, entries lacking Exec, and
    // empty values all leave the key absent.
    const std::vector<Case> cases = {
        {"no list", ""},
        {"other group", "[Removed Associations]\nx-scheme-handler/mailto=mail.desktop\n"},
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
        // Each case rewrites the same user list, and both a read-only open and KeyExists must find
        // nothing.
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
    // Creating the key and writing another value keeps the desktop's command as the default value,
    // listed first beside the extra one.
    ASSERT_TRUE(registry.OpenKey(RootKey::HKEY_CLASSES_ROOT, kMailCommandKey, true));
    registry.WriteString("Extra", "x");
    EXPECT_EQ(registry.GetValueNames(), (std::vector<std::string>{"", "Extra"}));
    EXPECT_EQ(AnsweredCommand(kMailCommandKey), "\"mail\" %1");

    ASSERT_TRUE(registry.OpenKey(RootKey::HKEY_CLASSES_ROOT, kWebCommandKey, false));
    // Once a default value is written to the key, the stored command is answered even after the
    // desktop entry changes.
    registry.WriteString("", "\"stored\" %1");
    WriteEntry("data", "web.desktop", "Exec=changed %u\n");
    EXPECT_EQ(AnsweredCommand(kWebCommandKey), "\"stored\" %1");
}

TEST(DefaultMailProgram, IsFoundAsTheDesktopFindsIt)
{
    // The comparison needs both reference tools; without them the test is skipped with the reason
    // given.
    DALTO_SKIP_UNLESS(HasReferenceTools(), "xdg-mime (xdg-utils) or gio (libglib2.0-bin) is not installed");
    struct Case {
        const char* what;
        const char* desktop; // XDG_CURRENT_DESKTOP
        std::vector<TTreeFile> files;
        const char* expected; // the desktop id; "" for none
        Reference reference;
    };
    // xdg-mime's generic mode reads only [Default Applications], and only the first
    // id of a line; from a mimeinfo.cache it takes the first id, installed or not,
    // removed or not. Where that differs from the associations the desktop's lists
    // give, GLib's "gio mime" (which follows them) is the reference instead.
    const std::vector<Case> cases = {
        {"only [Default Applications] in the user's config", "",
         {Default("config/mimeapps.list", "b.desktop"), Entry("usr", "a", true), Entry("usr", "b", false),
          Cache("usr", "a.desktop")},
         "b.desktop", Reference::XdgMime},
        {"desktop-specific list first, for each desktop name", "X-Work:XFCE",
         {Default("config/mimeapps.list", "b.desktop"), Default("config/xfce-mimeapps.list", "a.desktop"),
          Entry("usr", "a", false), Entry("usr", "b", false)},
         "a.desktop", Reference::XdgMime},
        {"default naming a missing entry: the next list", "",
         {Default("config/mimeapps.list", "gone.desktop"), Default("etc/mimeapps.list", "b.desktop"),
          Entry("usr", "b", false)},
         "b.desktop", Reference::XdgMime},
        {"default naming a missing entry: the next id of the line", "",
         {Default("config/mimeapps.list", "gone.desktop;b.desktop;"), Entry("usr", "b", false)}, "b.desktop",
         Reference::Gio},
        {"XDG_CONFIG_DIRS in order", "",
         {Default("etc2/mimeapps.list", "b.desktop"), Default("etc/mimeapps.list", "a.desktop"),
          Entry("usr", "a", false), Entry("usr", "b", false)},
         "a.desktop", Reference::XdgMime},
        {"a default in a data folder outranks an added association", "",
         {Added("config/mimeapps.list", "a.desktop"), Default("usr2/applications/mimeapps.list", "b.desktop"),
          Entry("usr", "a", false), Entry("usr2", "b", false)},
         "b.desktop", Reference::XdgMime},
        {"[Added Associations] only", "",
         {Added("config/mimeapps.list", "b.desktop"), Entry("usr", "b", false)}, "b.desktop", Reference::Gio},
        {"added less removed, removed in a more important list", "",
         {Removed("config/mimeapps.list", "a.desktop"), Added("etc/mimeapps.list", "a.desktop;b.desktop"),
          Entry("usr", "a", false), Entry("usr", "b", false)},
         "b.desktop", Reference::Gio},
        {"an added association outranks the entries' MimeType", "",
         {Added("config/mimeapps.list", "b.desktop"), Cache("usr", "a.desktop"), Entry("usr", "a", true),
          Entry("usr", "b", false)},
         "b.desktop", Reference::Gio},
        {"a removed association takes out an entry's own MimeType", "",
         {Removed("config/mimeapps.list", "a.desktop"), Cache("usr", "a.desktop;b.desktop;"),
          Entry("usr", "a", true), Entry("usr", "b", true)},
         "b.desktop", Reference::Gio},
        {"mimeinfo.cache only", "", {Cache("usr", "b.desktop;a.desktop;"), Entry("usr", "a", true), Entry("usr", "b", true)},
         "b.desktop", Reference::XdgMime},
        {"a cache naming a missing entry", "", {Cache("usr", "gone.desktop;b.desktop;"), Entry("usr", "b", true)},
         "b.desktop", Reference::Gio},
        {"XDG_DATA_DIRS in order", "",
         {Cache("usr2", "b.desktop;"), Cache("usr", "a.desktop;"), Entry("usr", "a", true), Entry("usr2", "b", true)},
         "a.desktop", Reference::XdgMime},
        // GLib reads no MimeType key without a cache.
        {"MimeType key only, no cache", "",
         {Entry("usr", "a", false), Entry("usr", "b", true), Entry("usr", "c", true)}, "b.desktop", Reference::XdgMime},
        {"MimeType key only: the user's entries first", "",
         {Entry("data", "c", true), Entry("usr", "b", true)}, "c.desktop", Reference::XdgMime},
        {"a user's entry of the same id speaks for itself", "",
         {Cache("usr", "a.desktop;b.desktop;"), Entry("usr", "a", true), Entry("usr", "b", true),
          Entry("data", "a", false)},
         "b.desktop", Reference::Gio},
        {"nothing set, nothing associated", "", {Entry("usr", "a", false)}, "", Reference::XdgMime},
    };
    for (const Case& c : cases) {
        // Each case gets a new tree in its own temporary folder, so no file from one case reaches
        // the next.
        const PrivateXdgTree tree(c.files, c.desktop);
        EXPECT_EQ(tree.OurAnswer(), c.expected) << c.what;
        // Our lookup and the chosen tool must both give the expected id in the same tree.
        EXPECT_EQ(tree.ReferenceAnswer(c.reference), c.expected) << c.what;
    }
}
