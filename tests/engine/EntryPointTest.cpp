/*
 * Checks BuildCommandList against a table of argument lists. Only a first argument equal to
 * -ChangeNow, byte for byte, yields exactly one ChangeNow command with no parameters and no
 * dialog. Any other first argument leaves the list empty and shows one OK-only error dialog that
 * quotes it, with an exclamation beep, as recorded by CRecordingDialogs.
 */
#include "engine/EntryPoint.h"

#include "model/CommandList.h"
#include "model/CommandObject.h"

#include "../support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using test_support::CRecordingDialogs;

TEST(EntryPointTest, OnlyTheExactChangeNowSwitchBuildsACommand)
{
    struct TCase {
        std::vector<std::string> arguments;
        bool accepted;
    };
    const std::vector<TCase> cases = {
        {{"-ChangeNow"}, true},
        // Arguments after the first are ignored.
        {{"-ChangeNow", "extra"}, true},
        {{"-ChangeNow", "-bogus", "more"}, true},
        {{"-changenow"}, false},
        {{"ChangeNow"}, false},
        {{"/ChangeNow"}, false},
        {{"-ChangeNow "}, false},
        {{""}, false},
        {{"-bogus", "-ChangeNow"}, false},
    };
    for (const TCase& c : cases) {
        // A fresh recorder and list for each case, so texts, types and beeps hold only what this
        // case's call showed.
        CRecordingDialogs dialogs;
        CCommandList list;
        // front() needs at least one argument; every case has one, and the empty-string case makes
        // the first argument empty, not the list.
        const std::string& first = c.arguments.front();
        EXPECT_EQ(BuildCommandList(c.arguments, list), c.accepted) << first;
        if (c.accepted) {
            // ASSERT ends the whole test, not just this case, so GetAt(0) below is never reached
            // with a wrong count.
            ASSERT_EQ(list.GetCount(), 1) << first;
            EXPECT_EQ(list.GetAt(0)->Command, "ChangeNow");
            EXPECT_EQ(list.GetAt(0)->Parameters.GetCount(), 0);
            EXPECT_TRUE(dialogs.texts.empty()) << first;
        } else {
            EXPECT_EQ(list.GetCount(), 0) << first;
            // The argument is quoted unchanged, after the exclamation beep.
            EXPECT_EQ(dialogs.texts, std::vector<std::string>{"Unrecogonized command: '" + first + "'."});
            EXPECT_EQ(dialogs.types, std::vector<platform::EMsgType>{platform::EMsgType::Error});
            EXPECT_EQ(dialogs.beeps, std::vector<platform::EBeep>{platform::EBeep::Exclamation});
            EXPECT_TRUE(dialogs.okOnly);
        }
    }
}
