/*
 * Tests the engine's launching helpers, RunCommandLine, LaunchDefaultEMailClient, OpenURL,
 * OpenMailTo and WaitMSec, against recording doubles for the process runner and the URL opener,
 * with a registry store that starts empty and temporary XDG folders. Mail and browser commands
 * come either from registry values written with WriteValue or from desktop entries and mimeapps
 * lists written into the test's folder. Each case checks which program and arguments reached the
 * runner, what the opener received, or what text reached stderr. A few tests use the real process
 * starter or Qt's event loop to check behaviour outside the doubles.
 */
#include "engine/Functions.h"

#include "platform/Registry.h"
#include "platform/TextFile.h"

#include "../support/QtApplication.h"
#include "../support/ShellTestDoubles.h"
#include "../support/TestFolders.h"
#include "../support/XdgFoldersTest.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using platform::RootKey;
using test_support::CRecordingProcessRunner;
using test_support::CRecordingUrlOpener;
using test_support::ProgramCall;
using test_support::ScopedEnv;
using test_support::WriteBytes;
using Args = std::vector<std::string>;

namespace {

// An empty registry store and no desktop defaults, unless a test adds them.
class FunctionsTest : public test_support::XdgFoldersTest {
protected:
    // Opens the key with creation allowed, then writes; an ASSERT inside a helper returns only
    // from the helper, so a failed open skips the write but not the rest of the test.
    static void WriteValue(RootKey root, const std::string& key, const std::string& name, const std::string& value)
    {
        platform::CRegistry registry;
        ASSERT_TRUE(registry.OpenKey(root, key, true));
        registry.WriteString(name, value);
    }
    static void SetMailCommand(const std::string& command)
    {
        // An empty value name writes the key's default value, which is where the tests put the
        // mail command.
        WriteValue(RootKey::HKEY_CLASSES_ROOT, "mailto\\shell\\open\\command", "", command);
    }
    static void SetProgramFiles(const std::string& path, const std::string& dir)
    {
        // ProgramFilesPath holds the placeholder text and ProgramFilesDir the folder it turns
        // into.
        const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
        WriteValue(RootKey::HKEY_LOCAL_MACHINE, key, "ProgramFilesPath", path);
        WriteValue(RootKey::HKEY_LOCAL_MACHINE, key, "ProgramFilesDir", dir);
    }

    // Keeps XDG_CURRENT_DESKTOP unset while the fixture lives, so the test machine's desktop name
    // plays no part.
    ScopedEnv currentDesktop_{"XDG_CURRENT_DESKTOP", nullptr};
    CRecordingProcessRunner runner_;
    CRecordingUrlOpener opener_;
};

// Expected runner record for a program started with the given arguments.
ProgramCall Started(const std::string& program, const Args& arguments = {}) { return {true, program, arguments}; }

TEST_F(FunctionsTest, RunCommandLineStartsTheProgramWithItsArgumentsDirectly)
{
    // The quoted path keeps its blank and the quoted argument loses its quotes, so the line splits
    // into the program and three arguments.
    EXPECT_TRUE(RunCommandLine("\"/opt/My Mail/mail\" -compose \"to=a b\" $HOME;x"));
    ASSERT_EQ(runner_.calls.size(), 1u);
    // No shell: the variable and the separator reach the program as they stand.
    EXPECT_EQ(runner_.calls[0], Started("/opt/My Mail/mail", {"-compose", "to=a b", "$HOME;x"}));
}

TEST_F(FunctionsTest, RunCommandLineRefusesALineWithoutProgram)
{
    // Each line is blank or names an empty quoted program; none of them reaches the runner.
    for (const char* line : {"", "   ", "\"\" -x"}) EXPECT_FALSE(RunCommandLine(line)) << line;
    EXPECT_TRUE(runner_.calls.empty());
}

TEST_F(FunctionsTest, RunCommandLineReportsAProgramThatCannotStart)
{
    // The runner double reports a failed start, which RunCommandLine passes on as false.
    runner_.startResult = false;
    EXPECT_FALSE(RunCommandLine("missing-program"));
}

struct MailCase {
    const char* registered;
    ProgramCall expected;
};

TEST_F(FunctionsTest, LaunchDefaultEMailClientStartsTheProgramPartAlone)
{
    const std::vector<MailCase> cases = {
        // A quoted program path: only the path, whatever follows.
        {"\"C:\\Program Files\\Outlook Express\\msimn.exe\" /mailurl:%1",
         Started("C:\\Program Files\\Outlook Express\\msimn.exe")},
        {"  \"thunderbird\" -compose %1  ", Started("thunderbird")},
        // Unquoted, the last dot is the extension's, and the rest ends at a blank.
        {"C:\\Mail\\mail.exe -compose %1", Started("C:\\Mail\\mail.exe")},
        // A colon in the arguments is the last delimiter and no blank follows: whole.
        {"C:\\Mail\\mail.exe /mailurl:%1", Started("C:\\Mail\\mail.exe /mailurl:%1")},
        // None of the delimiters: up to the first blank.
        {"evolution --component=mail %1", Started("evolution")},
        {"evolution", Started("evolution")},
        // Netscape's program is asked for its mail window.
        {"\"C:\\Netscape\\Program\\netscape.exe\" -mail %1", Started("C:\\Netscape\\Program\\netscape.exe", {"-mail"})},
    };
    // The runner is cleared and the registry value overwritten, so each case sees only its own
    // command and call.
    for (const MailCase& c : cases) {
        runner_.calls.clear();
        SetMailCommand(c.registered);
        LaunchDefaultEMailClient();
        // ASSERT before indexing, so a case with no call does not read past the end.
        ASSERT_EQ(runner_.calls.size(), 1u) << c.registered;
        EXPECT_EQ(runner_.calls[0], c.expected) << c.registered;
    }
}

TEST_F(FunctionsTest, LaunchDefaultEMailClientReplacesTheProgramFilesPlaceholder)
{
    SetProgramFiles("%ProgramFiles%", "/opt/programs");
    SetMailCommand("\"%ProgramFiles%\\Mail\\mail.exe\" %1");
    LaunchDefaultEMailClient();
    ASSERT_EQ(runner_.calls.size(), 1u);
    // Only the placeholder is replaced; the backslashes after it stay as written.
    EXPECT_EQ(runner_.calls[0], Started("/opt/programs\\Mail\\mail.exe"));
}

TEST_F(FunctionsTest, LaunchDefaultEMailClientKeepsThePlaceholderWhenAFolderIsMissing)
{
    // An empty folder leaves the placeholder in the path rather than making a path that starts
    // with a backslash.
    SetProgramFiles("%ProgramFiles%", "");
    SetMailCommand("\"%ProgramFiles%\\mail.exe\"");
    LaunchDefaultEMailClient();
    ASSERT_EQ(runner_.calls.size(), 1u);
    EXPECT_EQ(runner_.calls[0], Started("%ProgramFiles%\\mail.exe"));
}

TEST_F(FunctionsTest, LaunchDefaultEMailClientWithoutAMailProgramSaysSoInOneLine)
{
    // Both messages share this text; only the case with nothing stored adds, in parentheses, the
    // scheme type looked up on the desktop.
    const std::string none = "The default email client is not started: no default mail program is set";
    struct TCase {
        const char* name;
        const char* storedCommand; // null: none stored, the desktop has no default either
        std::string told;
    };
    const std::vector<TCase> cases = {
        {"no stored command, no desktop default", nullptr, none + " (x-scheme-handler/mailto).\n"},
        {"blank stored command", "   ", none + ".\n"},
    };
    for (const TCase& c : cases) {
        // The first case writes nothing, so the registry stays as empty as the fixture made it;
        // the second writes only blanks.
        if (c.storedCommand) SetMailCommand(c.storedCommand);
        ::testing::internal::CaptureStderr();
        LaunchDefaultEMailClient();
        // One line on stderr and no runner call: a missing program is reported, not started.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.told) << c.name;
        EXPECT_TRUE(runner_.calls.empty()) << c.name;
    }
}

// A mail program freshly installed, with no [Default Applications] line
// anywhere: the desktop finds it through the desktop database or an added
// association, and so does the launcher.
TEST_F(FunctionsTest, LaunchDefaultEMailClientStartsTheProgramTheDesktopAssociatesWithMailto)
{
    struct TCase {
        const char* name;
        const char* file;
        const char* text;
    };
    const std::vector<TCase> cases = {
        {"the desktop database", "usr/applications/mimeinfo.cache",
         "[MIME Cache]\nx-scheme-handler/mailto=mailer.desktop;\n"},
        {"an added association", "config/mimeapps.list",
         "[Added Associations]\nx-scheme-handler/mailto=mailer.desktop;\n"},
    };
    for (const TCase& c : cases) {
        test_support::TempFolder tree;
        // Both variables point into this case's own folder, so only its two files can name a
        // handler.
        const ScopedEnv configHome("XDG_CONFIG_HOME", tree.File("config"));
        const ScopedEnv dataDirs("XDG_DATA_DIRS", tree.File("usr"));
        ASSERT_TRUE(platform::ForceDirectories(tree.File("usr/applications"), 0700));
        ASSERT_TRUE(platform::ForceDirectories(tree.File("config"), 0700));
        WriteBytes(tree.File("usr/applications/mailer.desktop"),
                   "[Desktop Entry]\nType=Application\nName=Mailer\nExec=mailer %u\n");
        // Only the file that names the handler differs between cases; the desktop entry is the
        // same in each.
        WriteBytes(tree.File(c.file), c.text);
        runner_.calls.clear();
        ::testing::internal::CaptureStderr();
        LaunchDefaultEMailClient();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.name;
        ASSERT_EQ(runner_.calls.size(), 1u) << c.name;
        // The entry's %u is dropped since there is no address, leaving the program alone.
        EXPECT_EQ(runner_.calls[0], Started("mailer")) << c.name;
    }
}

// The desktop's default mailto handler starts as the desktop starts it with no
// address: its whole Exec line, the address codes removed.
class DesktopMailProgramTest : public FunctionsTest {
protected:
    void SetUp() override
    {
        // Each test gets mailer.desktop as the default mailto handler; the entry itself is written
        // by the test through WriteEntry.
        ASSERT_TRUE(platform::ForceDirectories(folder_.Path() + "/data/applications", 0700));
        ASSERT_TRUE(platform::ForceDirectories(folder_.Path() + "/config", 0700));
        WriteBytes(folder_.Path() + "/config/mimeapps.list",
                   "[Default Applications]\nx-scheme-handler/mailto=mailer.desktop\n");
    }
    std::string EntryPath() const { return folder_.Path() + "/data/applications/mailer.desktop"; }
    void WriteEntry(const std::string& lines) const
    {
        // Name and Icon are fixed so that the %c and %i codes expand to known values.
        WriteBytes(EntryPath(), "[Desktop Entry]\nType=Application\nName=Mail Box\nIcon=mail-icon\n" + lines);
    }
};

TEST_F(DesktopMailProgramTest, StartsTheWholeExecLineWithoutAnAddress)
{
    struct TCase {
        const char* name;
        std::string lines;
        ProgramCall expected;
        const char* terminal = nullptr; // $TERMINAL
    };
    // Worked example, the codes case: %i becomes the two arguments --icon and mail-icon, %c the
    // Name as one argument despite its blank, %k the entry's path, %u and %f vanish while mailto:
    // keeps its text, and %% becomes a single percent sign. With Terminal=true the program follows
    // -e after $TERMINAL, or after x-terminal-emulator when it is unset; in the sh -c case the
    // doubled backslashes unquote to a single script argument.
    const std::vector<TCase> cases = {
        {"plain", "Exec=/usr/bin/mailer -compose %u\n", Started("/usr/bin/mailer", {"-compose"})},
        {"snap's env", "Exec=env BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/tb.desktop /snap/bin/tb %u\n",
         Started("env", {"BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/tb.desktop", "/snap/bin/tb"})},
        {"flatpak", "Exec=/usr/bin/flatpak run --branch=stable --command=tb --file-forwarding org.tb.Tb @@u %U @@\n",
         Started("/usr/bin/flatpak",
                 {"run", "--branch=stable", "--command=tb", "--file-forwarding", "org.tb.Tb", "@@u", "@@"})},
        {"sh -c", "Exec=sh -c \"exec mutt \\\\\"\\\\$@\\\\\"\" sh %u\n",
         Started("sh", {"-c", "exec mutt \"$@\"", "sh"})},
        {"codes for the icon, the name and the entry", "Exec=mailer %i --class=%c %k mailto:%u %f 100%%\n",
         Started("mailer", {"--icon", "mail-icon", "--class=Mail Box", EntryPath(), "mailto:", "100%"})},
        {"terminal, $TERMINAL unset", "Exec=mutt %u\nTerminal=true\n", Started("x-terminal-emulator", {"-e", "mutt"})},
        {"terminal, $TERMINAL set", "Exec=mutt %u\nTerminal=true\n", Started("foot", {"-e", "mutt"}), "foot"},
        {"Terminal=false", "Exec=mutt %u\nTerminal=false\n", Started("mutt")},
    };
    for (const TCase& c : cases) {
        runner_.calls.clear();
        // A null value leaves TERMINAL unset for the case.
        const ScopedEnv terminal("TERMINAL", c.terminal);
        WriteEntry(c.lines);
        ::testing::internal::CaptureStderr();
        LaunchDefaultEMailClient();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.name;
        ASSERT_EQ(runner_.calls.size(), 1u) << c.name;
        EXPECT_EQ(runner_.calls[0], c.expected) << c.name;
    }
}

TEST_F(DesktopMailProgramTest, AProgramThatCannotStartIsToldInOneLine)
{
    WriteEntry("Exec=missing-mailer %u\n");
    // The message names the Exec program, not the entry file.
    runner_.startResult = false;
    ::testing::internal::CaptureStderr();
    LaunchDefaultEMailClient();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "The default email client is not started: missing-mailer cannot be started.\n");
}

// Through the real process starter: an entry whose program is a shell line runs
// it whole (its program alone would start a shell that does nothing).
TEST_F(DesktopMailProgramTest, AShellLineEntryRunsForReal)
{
    platform::SetProcessRunner(nullptr); // the fixture's double is set back to none at the end
    const std::string mark = folder_.File("started");
    // The shell writes its $0 into the mark file; $0 is mailer, the first word after the script,
    // so the file shows the whole line ran.
    WriteEntry("Exec=sh -c \"echo \\\\\"\\\\$0\\\\\" > " + mark + "\" mailer %u\n");
    LaunchDefaultEMailClient();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls, processing Qt events every 10 ms, until the mark file exists and has content, failing
    // the test after 20 seconds.
    while (!test_support::FileExists(mark) || test_support::ReadBytes(mark).empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the entry's shell line never ran";
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(test_support::ReadBytes(mark), "mailer\n");
}

struct UrlCase {
    const char* address;
    const char* opened;
};

TEST_F(FunctionsTest, OpenURLPutsHttpBeforeAnAddressWithoutScheme)
{
    const std::vector<UrlCase> cases = {
        {"example.org", "http://example.org"},
        {"http://example.org/a?b=c", "http://example.org/a?b=c"},
        {"https://example.org", "https://example.org"},
        // Exactly the prefix, or another case, is no address with a scheme.
        {"http://", "http://http://"},
        {"https://", "http://https://"},
        {"HTTP://example.org", "http://HTTP://example.org"},
        {"ftp://example.org", "http://ftp://example.org"},
        {"", "http://"},
    };
    for (const UrlCase& c : cases) {
        opener_.opened.clear();
        OpenURL(c.address);
        EXPECT_EQ(opener_.opened, Args{c.opened}) << c.address;
    }
    // While the opener succeeds, nothing goes through the runner.
    EXPECT_TRUE(runner_.calls.empty());
}

struct FallbackCase {
    const char* registered;
    std::vector<ProgramCall> expected;
};

TEST_F(FunctionsTest, OpenURLFallsBackToTheRegisteredWebProgram)
{
    // The opener fails, so OpenURL turns to the http command stored in the registry.
    opener_.result = false;
    // Example: for the -url line the quoted program is started with its arguments as they stand,
    // the quotes around %1 removed but %1 not replaced, and the address appended last.
    const std::vector<FallbackCase> cases = {
        {"\"/usr/bin/browser\" %1", {Started("/usr/bin/browser", {"http://example.org/a b"})}},
        {"\"C:\\Browser\\b.exe\" -url \"%1\"", {Started("C:\\Browser\\b.exe", {"-url", "%1", "http://example.org/a b"})}},
        // Without a double quote everything is cut: there is no program to start.
        {"browser %1", {}},
        {"\"\" %1", {}},
        {"", {}},
    };
    for (const FallbackCase& c : cases) {
        runner_.calls.clear();
        WriteValue(RootKey::HKEY_CLASSES_ROOT, "http\\shell\\open\\command", "", c.registered);
        OpenURL("example.org/a b");
        EXPECT_EQ(runner_.calls, c.expected) << c.registered;
    }
}

TEST_F(FunctionsTest, OpenMailToPutsMailtoBeforeAPlainAddress)
{
    // Only a lowercase mailto: followed by more text counts as a mail address already prefixed.
    const std::vector<UrlCase> cases = {
        {"someone@example.org", "mailto:someone@example.org"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"mailto:", "mailto:mailto:"},
        {"MAILTO:x@y", "mailto:MAILTO:x@y"},
    };
    for (const UrlCase& c : cases) {
        opener_.opened.clear();
        OpenMailTo(c.address);
        EXPECT_EQ(opener_.opened, Args{c.opened}) << c.address;
    }
    opener_.result = false;
    // A failing opener has no registry fallback for mail, so the runner stays unused.
    OpenMailTo("x@y");
    EXPECT_TRUE(runner_.calls.empty());
}

// Waits need an application whose events they process.
using WaitMSecTest = test_support::TQtApplicationTest<QCoreApplication>;

using Clock = std::chrono::steady_clock;

// Far beyond the longest wait (999 ms), however busy the machine: only a wait
// that does not end meets it.
constexpr long kHangMSec = 20000;

long ElapsedMSec(Clock::time_point start)
{
    // Whole milliseconds since start, truncated.
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

TEST_F(WaitMSecTest, ZeroReturnsAtOnceWithoutProcessingEvents)
{
    bool fired = false;
    // A zero-delay timer is pending; WaitMSec(0) must return without running it.
    QTimer::singleShot(0, [&] { fired = true; });
    const Clock::time_point start = Clock::now();
    WaitMSec(0);
    EXPECT_LT(ElapsedMSec(start), kHangMSec);
    EXPECT_FALSE(fired);
    // Runs the pending timer here so that it cannot fire in a later test.
    QCoreApplication::processEvents();
}

TEST_F(WaitMSecTest, WaitsAtLeastTheTimeWhileEventsRun)
{
    bool fired = false;
    // The 10 ms timer falls inside the 50 ms wait, so it fires only if the wait processes events.
    QTimer::singleShot(10, [&] { fired = true; });
    const Clock::time_point start = Clock::now();
    WaitMSec(50);
    EXPECT_GE(ElapsedMSec(start), 50);
    EXPECT_LT(ElapsedMSec(start), kHangMSec);
    EXPECT_TRUE(fired);
}

TEST_F(WaitMSecTest, MoreThan999IsAConversionError)
{
    EXPECT_NO_THROW(WaitMSec(999));
    // 999 is the largest accepted value; 1000 and above raise platform::ConvertError instead of
    // waiting.
    EXPECT_THROW(WaitMSec(1000), platform::ConvertError);
    EXPECT_THROW(WaitMSec(65535), platform::ConvertError);
}

TEST(RunCommandLineProcessTest, StartsARealProgramAndReportsAMissingOne)
{
    // The test relies on /bin/true, which ignores its argument; the quoted path names no file, so
    // that start fails.
    EXPECT_TRUE(RunCommandLine("/bin/true --ignored"));
    EXPECT_FALSE(RunCommandLine("\"/nonexistent/folder/program\" -x"));
}

} // namespace
