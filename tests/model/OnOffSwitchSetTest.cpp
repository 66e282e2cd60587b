/*
 * Checks the on/off switch and the set that reads and writes a row of switches as 0 and 1
 * characters. A single switch accepts ON or OFF in any letter case, or 1 or 0, and leaves its
 * value unchanged on any other text. The set maps the rightmost character to switch 0 and keeps
 * the switches read before a bad character. It either copies an added switch or takes ownership of
 * a heap switch passed to AddOwned.
 */
#include "model/OnOffSwitchSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(OnOffSwitch, FromString)
{
    const struct {
        std::string text;
        bool accepted;
        bool on; // when accepted
    } cases[] = {
        {"ON", true, true},   {"on", true, true},    {"oN", true, true},
        {"1", true, true},    {"OFF", true, false},  {"off", true, false},
        {"0", true, false},   {"", false, false},    {"2", false, false},
        {" 1", false, false}, {"1 ", false, false},  {"01", false, false},
        {"yes", false, false}, {"ONN", false, false}, {"TRUE", false, false},
    };
    for (const auto& c : cases) {
        // Each text is tried over both starting values, so a rejected text must leave either value
        // as it was.
        for (const bool before : {false, true}) {
            SCOPED_TRACE("'" + c.text + "' over " + (before ? "on" : "off"));
            COnOffSwitch sw(before);
            EXPECT_EQ(sw.FromString(c.text), c.accepted);
            // On rejection the value must still be the one the switch started with.
            EXPECT_EQ(sw.value, c.accepted ? c.on : before);
        }
    }
}

TEST(OnOffSwitch, ToString)
{
    EXPECT_EQ(COnOffSwitch(true).ToString(true), "1");
    EXPECT_EQ(COnOffSwitch(false).ToString(true), "0");
    EXPECT_EQ(COnOffSwitch(true).ToString(false), "ON");
    EXPECT_EQ(COnOffSwitch(false).ToString(false), "OFF");
}

TEST(OnOffSwitchSet, FromStringRightmostIsSwitchZero)
{
    // Reading runs right to left and stops at the first character that is not 0 or 1. "1x01" keeps
    // the two switches read from "01", while "10x" fails at once and leaves none. The written form
    // puts the highest index first.
    const struct {
        std::string text;
        bool accepted;
        std::vector<bool> switches; // index order
        std::string written;
    } cases[] = {
        {"101", true, {true, false, true}, "101"},
        {"001", true, {true, false, false}, "001"},
        {"110", true, {false, true, true}, "110"},
        {"", true, {}, ""},
        {"111111111111111", true, std::vector<bool>(15, true), "111111111111111"},
        {"1x01", false, {true, false}, "01"},
        {" 1", false, {true}, "1"},
        {"10x", false, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        COnOffSwitchSet set;
        set.FromString("0000000"); // a fresh parse must not keep these
        EXPECT_EQ(set.FromString(c.text), c.accepted);
        ASSERT_EQ(set.GetCount(), static_cast<int>(c.switches.size()));
        for (int i = 0; i < set.GetCount(); ++i)
            EXPECT_EQ(set.GetAt(i)->value, c.switches[static_cast<size_t>(i)]) << "switch " << i;
        EXPECT_EQ(set.ToString(), c.written);
    }
}

TEST(OnOffSwitchSet, OwnershipAndLending)
{
    COnOffSwitchSet set;
    // A null pointer is refused and adds nothing.
    EXPECT_FALSE(set.AddOwned(nullptr));
    EXPECT_EQ(set.GetCount(), 0);

    COnOffSwitch mine(true);
    EXPECT_TRUE(set.Add(mine));
    mine.value = false; // the set holds its own copy
    auto* owned = new COnOffSwitch(false);
    EXPECT_TRUE(set.AddOwned(owned));

    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_TRUE(set.GetAt(0)->value);
    // AddOwned stores the very pointer it was given, not a copy.
    EXPECT_EQ(set.GetAt(1), owned);
    EXPECT_EQ(set.GetAt(-1), nullptr);
    EXPECT_EQ(set.GetAt(2), nullptr);
    // Switch 0 (on) is written rightmost and switch 1 (off) to its left, giving "01".
    EXPECT_EQ(set.ToString(), "01");

    // After Clear, index 0 is out of range and yields nullptr.
    set.Clear();
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(set.GetAt(0), nullptr);
}

} // namespace
