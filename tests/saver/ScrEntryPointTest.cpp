#include "saver/ScrEntryPoint.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

struct TCommandCase {
    const char* arguments;
    TScrMode mode;
    long long parent;
    bool foreground;
    bool previewTool;
};

const std::vector<TCommandCase> kCommandCases = {
    // Nothing, or only blanks: configure without a parent.
    {"", smConfigure, 0, false, false},
    {"   ", smConfigure, 0, false, false},
    // Full screen with "/", "-" or bare, in either case.
    {"/s", smSaver, 0, false, false},
    {"-S", smSaver, 0, false, false},
    {"s", smSaver, 0, false, false},
    {"  /S", smSaver, 0, false, false},
    {"/s 123", smSaver, 0, false, false},
    // Configure: the number after colons or blanks; alone, the foreground window.
    {"/c:1234", smConfigure, 1234, false, false},
    {"/c 1234", smConfigure, 1234, false, false},
    {"-C : :42", smConfigure, 42, false, false},
    {"/c", smConfigure, 0, true, false},
    {"c  ::  ", smConfigure, 0, true, false},
    {"/c:abc", smConfigure, 0, false, false},
    // Preview: p or l, then a window number or the preview tool's word.
    {"/p 4711", smPreview, 4711, false, false},
    {"/P:4711", smPreview, 4711, false, false},
    {"-l 99", smPreview, 99, false, false},
    {"/L", smPreview, 0, false, false},
    {"/p 12abc", smPreview, 12, false, false},
    {"/p -5", smPreview, -5, false, false},
    {"/p scrprev", smPreview, 0, false, true},
    {"/p ScrPrev", smPreview, 0, false, true},
    {"/p:SCRPREV", smPreview, 0, false, true},
    // Another mix of cases, or more after the word, is read as a number: 0.
    {"/p SCRprev", smPreview, 0, false, false},
    {"/p scrprev ", smPreview, 0, false, false},
    {"/p 99999999999999999999999", smPreview, std::numeric_limits<long long>::max(), false, false},
    // Change the password, with the parent's number.
    {"/a 77", smChangePassword, 77, false, false},
    {"-A:77", smChangePassword, 77, false, false},
    {"/a", smChangePassword, 0, false, false},
    // Any other letter runs nothing.
    {"/x", smNone, 0, false, false},
    {"/d", smNone, 0, false, false},
    {"/", smNone, 0, false, false},
    {"//s", smNone, 0, false, false},
    {"-/s", smNone, 0, false, false},
    {"1", smNone, 0, false, false},
};

} // namespace

TEST(ScrEntryPointTest, ReadsEachFormOfTheCommandLine)
{
    for (const TCommandCase& c : kCommandCases) {
        SCOPED_TRACE(std::string("arguments \"") + c.arguments + "\"");
        const TScrCommand command = ParseScrArguments(c.arguments);
        EXPECT_EQ(int(command.Mode), int(c.mode));
        EXPECT_EQ(command.ParentWindow, c.parent);
        EXPECT_EQ(command.ForegroundParent, c.foreground);
        EXPECT_EQ(command.PreviewTool, c.previewTool);
    }
}

TEST(ScrEntryPointTest, JoinsTheProgramArgumentsAsOneLine)
{
    char program[] = "DaltoScr", p[] = "/p", number[] = "4711", c[] = "/c:", parent[] = "9";
    char* preview[] = {program, p, number, nullptr};
    char* configure[] = {program, c, parent, nullptr};
    char* none[] = {program, nullptr};

    EXPECT_EQ(JoinScrArguments(3, preview), "/p 4711");
    EXPECT_EQ(ParseScrArguments(JoinScrArguments(3, preview)).ParentWindow, 4711);
    EXPECT_EQ(ParseScrArguments(JoinScrArguments(3, configure)).ParentWindow, 9);
    EXPECT_EQ(ParseScrArguments(JoinScrArguments(1, none)).Mode, smConfigure);
}
