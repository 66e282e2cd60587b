#include "platform/CommandLine.h"

#include <gtest/gtest.h>

using platform::JoinCommandLineArguments;
using platform::SplitCommandLine;
using platform::SplitCommandLineArguments;
using Args = std::vector<std::string>;

namespace {

struct SplitCase {
    const char* commandLine;
    Args expected;
};

TEST(CommandLineTest, SplitsTheWindowsWay)
{
    const std::vector<SplitCase> cases = {
        {"", {}},
        {" \t ", {}},
        {"prog", {"prog"}},
        {"  prog  a   b  ", {"prog", "a", "b"}},
        {"prog\ta\tb", {"prog", "a", "b"}},
        // A quoted program name keeps its blanks; its backslashes are plain.
        {"\"C:\\Program Files\\Mail\\mail.exe\" /mail", {"C:\\Program Files\\Mail\\mail.exe", "/mail"}},
        {"\"/opt/my app/run\"", {"/opt/my app/run"}},
        {"\"C:\\dir\\\" x", {"C:\\dir\\", "x"}},
        {"\"unclosed name", {"unclosed name"}},
        {"\"\" a", {"", "a"}},
        // Unquoted names end at the first blank, even inside a folder name.
        {"C:\\Program Files\\x.exe -a", {"C:\\Program", "Files\\x.exe", "-a"}},
        // Arguments: quotes group and vanish, anywhere in the argument.
        {"p \"a b\" c", {"p", "a b", "c"}},
        {"p a\"b c\"d", {"p", "ab cd"}},
        {"p \"\"", {"p", ""}},
        {"p \"a b", {"p", "a b"}},
        // Backslashes before a quote: 2n give n and a quote mark, 2n+1 give n and a quote.
        {"p a\\\"b", {"p", "a\"b"}},
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},
        {"p \"a\\\\\"", {"p", "a\\"}},
        // Backslashes elsewhere are literal.
        {"p C:\\dir\\ x\\\\y", {"p", "C:\\dir\\", "x\\\\y"}},
        // Two quotes inside a quoted part give one literal quote.
        {"p \"a\"\"b\"", {"p", "a\"b"}},
        // The characters right after a quoted program name begin the first argument.
        {"\"prog\"x y", {"prog", "x", "y"}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(SplitCommandLine(c.commandLine), c.expected) << c.commandLine;
}

TEST(CommandLineTest, ArgumentsAloneFollowTheArgumentRules)
{
    EXPECT_EQ(SplitCommandLineArguments("\"a b\" \\\"c"), (Args{"a b", "\"c"}));
    EXPECT_EQ(SplitCommandLineArguments("   "), Args{});
}

TEST(CommandLineTest, JoinedArgumentsSplitBackUnchanged)
{
    const std::vector<Args> cases = {
        {"-ChangeNow"},
        {"a b", "c"},
        {""},
        {"", "x", ""},
        {"say \"hi\""},
        {"C:\\dir\\"},
        {"C:\\my dir\\"},
        {"a\\\\\"b"},
        {"tab\there"},
        {"\\\\server\\share", "\\"},
    };
    for (const Args& arguments : cases) {
        const std::string joined = JoinCommandLineArguments(arguments);
        EXPECT_EQ(SplitCommandLineArguments(joined), arguments) << joined;
    }
    EXPECT_EQ(JoinCommandLineArguments({"-ChangeNow", "plain"}), "-ChangeNow plain");
}

} // namespace
