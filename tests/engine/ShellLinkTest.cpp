/*
 * Tests CShellLink, which keeps a shortcut as a freedesktop desktop entry. SetLinkFile gives the
 * name a .lnk extension, CreateLinkFile writes a .desktop file of the same base name in the same
 * folder, and LoadLinkFile reads that file back into the fields. A fixture builds each link in a
 * temporary folder's autostart subfolder and reads single keys of the written entry with the INI
 * reader. Where desktop-file-validate is installed, its verdict is checked as well. The last tests
 * cover the desktop-entry Exec quoting and string escaping that the entry relies on, each checked
 * as a round trip.
 */
#include "engine/ShellLink.h"

#include "platform/CommandLine.h"
#include "platform/DesktopEntry.h"
#include "platform/IniText.h"
#include "platform/TextFile.h"

#include "../support/TestFolders.h"
#include "../support/Requirement.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

namespace {

// One name passed to SetLinkFile and the LinkFile it must end up as.
struct ExtCase {
    const char* given;
    const char* stored;
};

TEST(ShellLinkTest, SetLinkFileGivesTheNameTheLinkExtension)
{
    // An extension in the last path part is swapped for .lnk, so my.wallpaper.changer.exe keeps
    // its inner dots and loses only .exe. A dot in a folder name, as in /a.b, is not taken as an
    // extension, and an empty name becomes just .lnk.
    const std::vector<ExtCase> cases = {
        {"/a/Changer", "/a/Changer.lnk"},
        {"/a/Changer.lnk", "/a/Changer.lnk"},
        {"/a/my.wallpaper.changer.exe", "/a/my.wallpaper.changer.lnk"},
        {"/a.b/Changer", "/a.b/Changer.lnk"},
        {"Morvale Wallpaper Changer.lnk", "Morvale Wallpaper Changer.lnk"},
        {"", ".lnk"},
    };
    for (const ExtCase& c : cases) {
        CShellLink link;
        // Every link in these tests starts from SetDefaults before any field is set.
        link.SetDefaults();
        link.SetLinkFile(c.given);
        EXPECT_EQ(link.LinkFile, c.stored) << c.given;
    }
    // EntryFileName swaps .lnk for .desktop and keeps the blanks and the exclamation mark of the
    // name as they are.
    EXPECT_EQ(CShellLink::EntryFileName("/s/Dalto! changer.lnk"), "/s/Dalto! changer.desktop");
}

// The desktop-file validator's verdict on a file, with its messages.
bool Validates(const std::string& path, std::string& messages)
{
    // The path goes in single quotes for the shell, and stderr is joined to stdout so that the
    // messages hold everything the tool reports.
    const std::string command = "desktop-file-validate '" + path + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    // If popen fails, the file counts as invalid.
    if (!pipe) return false;
    char buffer[512];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) messages.append(buffer, got);
    const int status = ::pclose(pipe);
    // The file passes only on a normal exit with status 0 and with no "error" anywhere in the
    // output, so a tool that reports an error but exits 0 still fails it.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && messages.find("error") == std::string::npos;
}

// The validator is looked for only at this fixed path; when it is missing, the validation is
// skipped or left out.
bool HasValidator() { return ::access("/usr/bin/desktop-file-validate", X_OK) == 0; }

class ShellLinkFileTest : public testing::Test {
protected:
    // Names the link Morvale Wallpaper Changer.lnk in the autostart subfolder, so EntryPath below
    // names the entry that CreateLinkFile writes.
    CShellLink MakeLink(const std::string& target, const std::string& arguments, const std::string& folder)
    {
        CShellLink link;
        link.SetDefaults();
        link.SetLinkFile(folder_.Path() + "/autostart/Morvale Wallpaper Changer.lnk");
        link.SetTargetPath(target);
        link.SetArguments(arguments);
        link.SetWorkingDirectory(folder);
        return link;
    }
    std::string EntryPath() const { return folder_.Path() + "/autostart/Morvale Wallpaper Changer.desktop"; }
    std::string EntryValue(const char* key) const
    {
        std::string value;
        return platform::FindIniValue(ReadBytes(EntryPath()), "Desktop Entry", key, value) ? value : "<none>";
    }

    TempFolder folder_;
};

TEST_F(ShellLinkFileTest, TheStartupShortcutIsAValidAutostartEntry)
{
    CShellLink link = MakeLink("/opt/dalto/daltocfg", "-ChangeNow", "/opt/dalto");
    ASSERT_TRUE(link.CreateLinkFile());
    // Exec joins the target and the arguments with one blank, and Path holds the working folder.
    // Terminal=false is written though no field set it, and no Icon or Comment line appears
    // because neither was set.
    EXPECT_EQ(ReadBytes(EntryPath()),
              "[Desktop Entry]\nType=Application\nName=Morvale Wallpaper Changer\nExec=/opt/dalto/daltocfg -ChangeNow\n"
              "Path=/opt/dalto\nTerminal=false\n");
    // The byte check above runs even without the validator; only the validation is skipped.
    DALTO_SKIP_UNLESS(HasValidator(), "desktop-file-validate is not installed");
    std::string messages;
    EXPECT_TRUE(Validates(EntryPath(), messages)) << messages;
}

struct RoundTripCase {
    const char* target;
    const char* arguments;
    const char* folder;
};

TEST_F(ShellLinkFileTest, AwkwardValuesSurviveAndStayValid)
{
    // Each case stresses a different escaping path: blanks in the target and folder; $, backquote,
    // quotes and semicolon; percent signs and backslashes; an empty quoted argument; a folder with
    // a leading blank.
    const std::vector<RoundTripCase> cases = {
        {"/opt/My Programs/dalto cfg", "-ChangeNow", "/opt/My Programs"},
        {"/opt/a$b/`x`/prog", "\"100% sure\" \\\\server\\share 'q' a;b", "/tmp/odd\\folder"},
        {"prog", "\"say \\\"hi\\\"\" \"\" ~ *.bmp #1", ""},
        {"/p", "", " leading blank"},
    };
    for (const RoundTripCase& c : cases) {
        CShellLink written = MakeLink(c.target, c.arguments, c.folder);
        // The tab, newline and backslash in the description must come back unchanged, so the
        // Comment value has to escape them.
        written.Description = "Changes the\twallpaper\nat log-on \\ now";
        written.IconPath = "/opt/dalto/dalto.png";
        ASSERT_TRUE(written.CreateLinkFile()) << c.target;

        CShellLink read;
        read.SetDefaults();
        read.SetLinkFile(written.LinkFile);
        ASSERT_TRUE(read.LoadLinkFile()) << c.target;
        EXPECT_EQ(read.TargetPath, c.target);
        // Arguments are compared after splitting, because the stored command line may quote them
        // differently while meaning the same words.
        EXPECT_EQ(platform::SplitCommandLineArguments(read.Arguments), platform::SplitCommandLineArguments(c.arguments))
            << c.arguments;
        EXPECT_EQ(read.WorkingDirectory, c.folder);
        EXPECT_EQ(read.Description, written.Description);
        EXPECT_EQ(read.IconPath, written.IconPath);
        // Here a missing validator only leaves out the check, so the round trip itself still runs.
        if (HasValidator()) {
            std::string messages;
            EXPECT_TRUE(Validates(EntryPath(), messages)) << c.target << "\n" << ReadBytes(EntryPath()) << messages;
        }
    }
}

TEST_F(ShellLinkFileTest, DefaultFieldsWriteNoOptionalKeys)
{
    CShellLink link = MakeLink("/bin/prog", "", "");
    ASSERT_TRUE(link.CreateLinkFile());
    // With an empty folder and no icon or description, the Path, Icon and Comment keys are left
    // out rather than written empty.
    for (const char* key : {"Path", "Icon", "Comment"}) EXPECT_EQ(EntryValue(key), "<none>") << key;
    EXPECT_EQ(EntryValue("Exec"), "/bin/prog");
    // These two values are the ones SetDefaults leaves in place.
    EXPECT_EQ(link.ShowCmd, SW_SHOWNORMAL);
    EXPECT_EQ(link.HotKey, 0);
}

TEST_F(ShellLinkFileTest, ReplacesAnOldEntry)
{
    ASSERT_TRUE(MakeLink("/old/prog", "", "").CreateLinkFile());
    ASSERT_TRUE(MakeLink("/new/prog", "-x", "").CreateLinkFile());
    // The second write replaces the whole Exec value and adds nothing to it.
    EXPECT_EQ(EntryValue("Exec"), "/new/prog -x");
}

TEST_F(ShellLinkFileTest, AFailedWriteIsReportedAndKeepsTheOldEntry)
{
    ASSERT_TRUE(MakeLink("/old/prog", "", "").CreateLinkFile());
    const std::string before = ReadBytes(EntryPath());
    // Its folder cannot be made: a file stands where it should be.
    WriteBytes(folder_.File("blocker"), "x");
    CShellLink blocked;
    blocked.SetDefaults();
    // The link's folder would lie below a plain file, so creating it must fail.
    blocked.SetLinkFile(folder_.File("blocker") + "/Changer.lnk");
    blocked.SetTargetPath("/bin/prog");
    EXPECT_FALSE(blocked.CreateLinkFile());
    // A folder of the entry's name cannot be replaced by the file.
    ASSERT_TRUE(platform::ForceDirectories(folder_.File("autostart/Busy.desktop"), 0700));
    CShellLink busy = MakeLink("/bin/prog", "", "");
    // SetLinkFile adds .lnk, so this entry would be autostart/Busy.desktop, where a folder now
    // stands.
    busy.SetLinkFile(folder_.File("autostart/Busy"));
    EXPECT_FALSE(busy.CreateLinkFile());
    // Neither failure touched the entry written earlier.
    EXPECT_EQ(ReadBytes(EntryPath()), before);
}

TEST_F(ShellLinkFileTest, ALinkWithoutTargetOrNameIsNotWritten)
{
    // An empty target is refused.
    EXPECT_FALSE(MakeLink("", "-ChangeNow", "").CreateLinkFile());
    CShellLink unnamed;
    unnamed.SetDefaults();
    unnamed.SetTargetPath("/bin/prog");
    // Without SetLinkFile the link has no file name, so it is refused too.
    EXPECT_FALSE(unnamed.CreateLinkFile());
    // Neither refusal leaves an entry behind.
    EXPECT_EQ(::access(EntryPath().c_str(), F_OK), -1);
}

TEST_F(ShellLinkFileTest, LoadFailsWithoutAnEntry)
{
    CShellLink link = MakeLink("/bin/prog", "", "");
    // No entry has been written yet.
    EXPECT_FALSE(link.LoadLinkFile());
    ASSERT_TRUE(platform::ForceDirectories(folder_.Path() + "/autostart", 0700));
    WriteBytes(EntryPath(), "[Desktop Entry]\nType=Application\nName=x\n");
    // An entry without an Exec key cannot be loaded.
    EXPECT_FALSE(link.LoadLinkFile());
}

struct ExecCase {
    std::vector<std::string> argv;
    const char* exec;
};

TEST(DesktopEntryTest, ExecQuotesReservedCharactersAndDoublesPercents)
{
    // Arguments with a blank, $, backslash or quote, and empty arguments, go in double quotes.
    // Inside the quotes, $, " and backslash get a backslash, and string escaping doubles that
    // backslash again, so $HOME is written as "\\$HOME" and a\b as "a\\\\b". A percent sign is
    // doubled wherever it stands.
    const std::vector<ExecCase> cases = {
        {{"/bin/prog", "-ChangeNow"}, "/bin/prog -ChangeNow"},
        {{"/my dir/prog"}, "\"/my dir/prog\""},
        {{"p", "50%"}, "p 50%%"},
        {{"p", "$HOME"}, "p \"\\\\$HOME\""},
        {{"p", "a\\b"}, "p \"a\\\\\\\\b\""},
        {{"p", ""}, "p \"\""},
        {{"p", "say \"hi\""}, "p \"say \\\\\"hi\\\\\"\""},
    };
    for (const ExecCase& c : cases) {
        EXPECT_EQ(platform::BuildDesktopExec(c.argv), c.exec) << c.exec;
        // SplitDesktopExec must undo every step and give back the same argv.
        EXPECT_EQ(platform::SplitDesktopExec(c.exec), c.argv) << c.exec;
    }
}

TEST(DesktopEntryTest, StringEscapesRoundTrip)
{
    // The texts cover a leading blank, a backslash, the three control characters and a literal \s,
    // which must not come back as a blank.
    for (const char* text : {"plain", " lead", "a\\b", "line\nbreak\ttab\rcr", "\\s literal"}) {
        const std::string escaped = platform::EscapeDesktopString(text);
        // The escaped text holds no raw newline, so the value stays on one line.
        EXPECT_EQ(escaped.find('\n'), std::string::npos);
        EXPECT_EQ(platform::UnescapeDesktopString(escaped), text);
    }
    // Only a leading blank becomes \s; inner blanks stay as they are.
    EXPECT_EQ(platform::EscapeDesktopString(" a b"), "\\sa b");
}

} // namespace
