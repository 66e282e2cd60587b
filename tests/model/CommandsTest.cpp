// Parameter maps, commands and command lists.
#include "model/CommandList.h"
#include "model/CommandObject.h"
#include "model/StringMap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using TEntries = std::vector<std::pair<std::string, std::string>>;

// Lists entries by index in the map's own order, so tests compare contents and order together,
// with each key as it was last spelled.
TEntries EntriesOf(const CStringMap& map)
{
    TEntries entries;
    for (int i = 0; i < map.GetCount(); ++i) entries.emplace_back(map.KeyAt(i), map.ValueAt(i));
    return entries;
}

// Calls SetValue in order, so repeated keys follow the remove-then-append rule tested below.
CStringMap MapOf(const TEntries& entries)
{
    CStringMap map;
    for (const auto& [key, value] : entries) map.SetValue(key, value);
    return map;
}

// Parameters keep the order given, except that a repeated key moves to the end.
CCommandObject MakeCommand(const std::string& name, const TEntries& parameters)
{
    CCommandObject command;
    command.SetCommand(name);
    for (const auto& [key, value] : parameters) command.Parameters.SetValue(key, value);
    return command;
}

// Deliberately not sorted, so tests show that insertion order is kept.
const TEntries kWallpaperParameters = {{"IMAGE", "/p/a.jpg"}, {"STYLE", "Tile"}, {"BKGCOLOR", "0080C0"}};

// A key set again, in any case, replaces its entry and moves to the end, spelled
// as the caller spelled it this time.
TEST(StringMap, SetValueRemovesThenAppends)
{
    struct Case {
        const char* name;
        TEntries sets;
        TEntries expected;
    };
    // In "key in another case", "style" replaces "STYLE", moves behind BKGCOLOR and keeps its new
    // spelling. An empty key is matched like any other.
    const std::vector<Case> cases = {
        {"new keys in order", kWallpaperParameters, kWallpaperParameters},
        {"same key again",
         {{"IMAGE", "a"}, {"STYLE", "Tile"}, {"BKGCOLOR", "000000"}, {"STYLE", "Center"}},
         {{"IMAGE", "a"}, {"BKGCOLOR", "000000"}, {"STYLE", "Center"}}},
        {"key in another case",
         {{"IMAGE", "a"}, {"STYLE", "Tile"}, {"BKGCOLOR", "000000"}, {"style", "Auto"}},
         {{"IMAGE", "a"}, {"BKGCOLOR", "000000"}, {"style", "Auto"}}},
        {"last key again", {{"A", "1"}, {"B", "2"}, {"b", "3"}}, {{"A", "1"}, {"b", "3"}}},
        {"empty key and value", {{"", ""}, {"A", "1"}, {"", "x"}}, {{"A", "1"}, {"", "x"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(EntriesOf(MapOf(c.sets)), c.expected) << c.name;

    CStringMap map = MapOf(kWallpaperParameters);
    // SetValue returns the entry's new index: "Image" matches IMAGE, which is removed and appended
    // at index 2 of three entries; "NEW" then appends at index 3.
    EXPECT_EQ(map.SetValue("Image", "b.jpg"), 2);
    EXPECT_EQ(map.SetValue("NEW", ""), 3);
}

TEST(StringMap, LookupsAndIndexes)
{
    CStringMap map = MapOf(kWallpaperParameters);
    map.SetValue("style", "Stretch");

    // GetValue writes value only on a hit and matches keys in any case ("bkgColor"), so the failed
    // lookups below must leave the sentinel as it was.
    std::string value = "untouched";
    EXPECT_TRUE(map.GetValue("STYLE", value));
    EXPECT_EQ(value, "Stretch");
    EXPECT_TRUE(map.GetValue("bkgColor", value));
    EXPECT_EQ(value, "0080C0");
    value = "untouched";
    // "STYLES" must not match by prefix; the empty key is absent because none was set.
    EXPECT_FALSE(map.GetValue("STYLES", value));
    EXPECT_FALSE(map.GetValue("", value));
    EXPECT_EQ(value, "untouched");

    // Indexes below zero, equal to the count of 3, or far past it give empty strings.
    for (int index : {-1, 3, 1000}) {
        EXPECT_EQ(map.KeyAt(index), "") << index;
        EXPECT_EQ(map.ValueAt(index), "") << index;
    }

    // Remove ignores case and also accepts an absent key; the remaining entries keep their order,
    // with "style" last from the earlier SetValue.
    map.Remove("image");
    map.Remove("absent");
    EXPECT_EQ(EntriesOf(map), (TEntries{{"BKGCOLOR", "0080C0"}, {"style", "Stretch"}}));
    map.Clear();
    EXPECT_EQ(map.GetCount(), 0);
}

TEST(StringMap, AssignCopiesValuesIndependently)
{
    CStringMap source = MapOf(kWallpaperParameters);
    CStringMap copy = MapOf({{"OLD", "x"}});
    // Assign replaces the old entries rather than merging, and a later change to the copy must not
    // reach the source.
    copy.Assign(source);
    EXPECT_EQ(EntriesOf(copy), kWallpaperParameters);

    copy.SetValue("IMAGE", "changed");
    EXPECT_EQ(EntriesOf(source), kWallpaperParameters);

    // Assigning a map to itself must leave its entries intact.
    source.Assign(source);
    EXPECT_EQ(EntriesOf(source), kWallpaperParameters);
}

TEST(CommandObject, ParametersComeOnlyFromAFirstChildNamedExactlyPARAMETERS)
{
    struct Case {
        const char* name;
        std::string xml;
        std::string command;
        TEntries parameters;
    };
    // Parameters come only from the first element child, matched by the exact upper-case name;
    // text and comments before it do not count, and a second PARAMETERS is ignored. Keys go
    // through SetValue, so a later key differing in case replaces the earlier one at the end. A
    // missing COMMAND gives an empty name, and the name is not trimmed.
    const std::vector<Case> cases = {
        {"first child",
         "<COMMANDOBJECT COMMAND=\"SetWallpaper\"><PARAMETERS IMAGE=\"a.jpg\" STYLE=\"Tile\" /></COMMANDOBJECT>",
         "SetWallpaper", {{"IMAGE", "a.jpg"}, {"STYLE", "Tile"}}},
        {"no child", "<COMMANDOBJECT COMMAND=\"ChangeNow\" />", "ChangeNow", {}},
        {"lower case", "<COMMANDOBJECT COMMAND=\"X\"><parameters IMAGE=\"a.jpg\" /></COMMANDOBJECT>", "X", {}},
        {"not first",
         "<COMMANDOBJECT COMMAND=\"X\"><OTHER /><PARAMETERS IMAGE=\"a.jpg\" /></COMMANDOBJECT>", "X", {}},
        {"text before is no element",
         "<COMMANDOBJECT COMMAND=\"X\">text<!-- c --><PARAMETERS IMAGE=\"a.jpg\" /></COMMANDOBJECT>", "X",
         {{"IMAGE", "a.jpg"}}},
        {"second PARAMETERS ignored",
         "<COMMANDOBJECT COMMAND=\"X\"><PARAMETERS A=\"1\" /><PARAMETERS B=\"2\" /></COMMANDOBJECT>", "X",
         {{"A", "1"}}},
        {"keys differing in case: the later wins, at its place",
         "<COMMANDOBJECT COMMAND=\"X\"><PARAMETERS style=\"Tile\" IMAGE=\"a\" STYLE=\"Auto\" /></COMMANDOBJECT>",
         "X", {{"IMAGE", "a"}, {"STYLE", "Auto"}}},
        {"no COMMAND", "<COMMANDOBJECT><PARAMETERS A=\"1\" /></COMMANDOBJECT>", "", {{"A", "1"}}},
        {"command name unchanged", "<COMMANDOBJECT COMMAND=\" changenow \" />", " changenow ", {}},
    };
    // Starting each load from "Earlier" with OLD shows that a load resets both the name and the
    // parameters before reading.
    for (const Case& c : cases) {
        // A reused object: nothing of the earlier load may remain.
        CCommandObject command = MakeCommand("Earlier", {{"OLD", "value"}});
        ASSERT_TRUE(command.LoadFromXMLString(c.xml)) << c.name;
        EXPECT_EQ(command.Command, c.command) << c.name;
        EXPECT_EQ(EntriesOf(command.Parameters), c.parameters) << c.name;
    }
}

TEST(CommandObject, RefusedElementsLeaveTheCommand)
{
    struct Case {
        std::string xml;
        std::string error;
    };
    // A non-empty Version on COMMANDOBJECT, a wrongly cased tag or empty text is refused, each
    // with its own message; the failed load leaves the name and parameters unchanged.
    const std::vector<Case> cases = {
        {"<COMMANDOBJECT Version=\"1\" COMMAND=\"X\" />", "Can't load XML of version: 1"},
        {"<CommandObject COMMAND=\"X\" />", "Wrong type of feed in XML."},
        {"", "Parse XML error:\nError document empty."},
    };
    for (const Case& c : cases) {
        CCommandObject command = MakeCommand("ChangeNow", {{"A", "1"}});
        EXPECT_FALSE(command.LoadFromXMLString(c.xml)) << c.xml;
        EXPECT_EQ(command.GetErrMsg(), c.error) << c.xml;
        EXPECT_EQ(command.Command, "ChangeNow");
        EXPECT_EQ(EntriesOf(command.Parameters), (TEntries{{"A", "1"}}));
    }
    // An empty Version value is accepted, so only a non-empty version is refused.
    CCommandObject emptyVersion;
    EXPECT_TRUE(emptyVersion.LoadFromXMLString("<COMMANDOBJECT Version=\"\" COMMAND=\"X\" />"));
}

TEST(CommandObject, SavedForm)
{
    // The saved form always has a PARAMETERS child, even when it is empty, with attributes in the
    // map's order.
    EXPECT_EQ(MakeCommand("ClearWallpaper", {}).SaveToXMLString(),
              "<COMMANDOBJECT COMMAND=\"ClearWallpaper\"><PARAMETERS /></COMMANDOBJECT>");
    EXPECT_EQ(MakeCommand("SetWallpaper", kWallpaperParameters).SaveToXMLString(),
              "<COMMANDOBJECT COMMAND=\"SetWallpaper\"><PARAMETERS IMAGE=\"/p/a.jpg\" STYLE=\"Tile\" "
              "BKGCOLOR=\"0080C0\" /></COMMANDOBJECT>");
}

TEST(CommandObject, RoundTripKeepsNameAndParametersInOrder)
{
    // The path holds quotes, angle brackets and an ampersand, so the round trip checks that they
    // are escaped on save and restored on load; STYLE coming first checks that order is kept.
    const CCommandObject stored =
        MakeCommand("SetWallpaper", {{"STYLE", "Bestfit"}, {"IMAGE", "/home/u/My \"best\" <pic> & co.jpg"}});
    CCommandObject loaded;
    ASSERT_TRUE(loaded.LoadFromXMLString(stored.SaveToXMLString()));
    EXPECT_EQ(loaded.Command, stored.Command);
    EXPECT_EQ(EntriesOf(loaded.Parameters), EntriesOf(stored.Parameters));
}

TEST(CommandObject, AssignCopiesParametersIndependently)
{
    CCommandObject source = MakeCommand("SetWallpaper", kWallpaperParameters);
    CCommandObject copy = MakeCommand("Other", {{"OLD", "x"}});
    copy.Assign(source);
    EXPECT_EQ(copy.Command, "SetWallpaper");
    EXPECT_EQ(EntriesOf(copy.Parameters), kWallpaperParameters);

    copy.Parameters.SetValue("IMAGE", "changed");
    EXPECT_EQ(EntriesOf(source.Parameters), kWallpaperParameters);

    source.Assign(source);
    EXPECT_EQ(EntriesOf(source.Parameters), kWallpaperParameters);
}

TEST(CommandList, VersionAttributeIsSpelledInCapitals)
{
    struct Case {
        std::string attributes;
        bool accepted;
        std::string error;
    };
    // The list reads only the VERSION attribute spelled in capitals, so other spellings count as
    // missing and fail with an empty version. "1.0" is compared as text and refused.
    const std::vector<Case> cases = {
        {" VERSION=\"1\"", true, ""},
        {" VERSION=\"1\" Version=\"2\"", true, ""},
        {" Version=\"1\"", false, "Can't load XML of version: "},
        {" version=\"1\"", false, "Can't load XML of version: "},
        {"", false, "Can't load XML of version: "},
        {" VERSION=\"1.0\"", false, "Can't load XML of version: 1.0"},
    };
    for (const Case& c : cases) {
        CCommandList list;
        list.Add(MakeCommand("ChangeNow", {}));
        const bool loaded =
            list.LoadFromXMLString("<COMMANDLIST" + c.attributes + "><COMMANDOBJECT COMMAND=\"A\" />"
                                   "<COMMANDOBJECT COMMAND=\"B\" /></COMMANDLIST>");
        EXPECT_EQ(loaded, c.accepted) << c.attributes;
        EXPECT_EQ(list.GetErrMsg(), c.error) << c.attributes;
        // A refused load keeps the one earlier command, while an accepted load replaces it with
        // the two loaded ones.
        EXPECT_EQ(list.GetCount(), c.accepted ? 2 : 1) << c.attributes;
    }
}

TEST(CommandList, LoadKeepsNamedCommandsInOrder)
{
    CCommandList list;
    list.Add(MakeCommand("Earlier", {}));
    // Of six elements only three become commands: the one with an empty COMMAND is dropped, and
    // the versioned and lower-case ones are refused by the command itself. The list load still
    // succeeds and its message stays empty.
    ASSERT_TRUE(list.LoadFromXMLString("<COMMANDLIST VERSION=\"1\">"
                                       "<COMMANDOBJECT COMMAND=\"SetWallpaper\"><PARAMETERS IMAGE=\"a\" /></COMMANDOBJECT>"
                                       "<COMMANDOBJECT COMMAND=\"\"><PARAMETERS IMAGE=\"b\" /></COMMANDOBJECT>"
                                       "<COMMANDOBJECT Version=\"1\" COMMAND=\"Refused\" />"
                                       "<commandobject COMMAND=\"Refused\" />"
                                       "<COMMANDOBJECT COMMAND=\"ChangeNow\" />"
                                       "<COMMANDOBJECT COMMAND=\"SetWallpaper\" />"
                                       "</COMMANDLIST>"));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(0)->Command, "SetWallpaper");
    EXPECT_EQ(EntriesOf(list.GetAt(0)->Parameters), (TEntries{{"IMAGE", "a"}}));
    EXPECT_EQ(list.GetAt(1)->Command, "ChangeNow");
    EXPECT_EQ(list.GetAt(1)->Parameters.GetCount(), 0);
    // Nothing carries over from the command before.
    EXPECT_EQ(list.GetAt(2)->Parameters.GetCount(), 0);
    EXPECT_EQ(list.GetErrMsg(), "");
}

TEST(CommandList, SavedFormAndRoundTrip)
{
    CCommandList list;
    list.Add(MakeCommand("SetWallpaper", {{"IMAGE", "a.jpg"}}));
    list.Add(MakeCommand("ClearWallpaper", {}));
    // The list saves VERSION in capitals as "1", the form its loader requires.
    const std::string saved = list.SaveToXMLString();
    EXPECT_EQ(saved, "<COMMANDLIST VERSION=\"1\"><COMMANDOBJECT COMMAND=\"SetWallpaper\"><PARAMETERS IMAGE=\"a.jpg\" />"
                     "</COMMANDOBJECT><COMMANDOBJECT COMMAND=\"ClearWallpaper\"><PARAMETERS /></COMMANDOBJECT>"
                     "</COMMANDLIST>");

    CCommandList loaded;
    ASSERT_TRUE(loaded.LoadFromXMLString(saved));
    EXPECT_EQ(loaded.SaveToXMLString(), saved);
}

TEST(CommandList, AddCopiesAndGetAtLends)
{
    CCommandObject command = MakeCommand("SetWallpaper", kWallpaperParameters);
    CCommandList list;
    // Add stores a copy, so the later changes to command must not reach the stored one.
    EXPECT_TRUE(list.Add(command));
    command.Parameters.SetValue("IMAGE", "changed");
    command.SetCommand("Changed");

    // GetAt returns a pointer into the list rather than a copy, and nullptr for any index outside
    // 0 to count minus 1.
    CCommandObject* stored = list.GetAt(0);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Command, "SetWallpaper");
    EXPECT_EQ(EntriesOf(stored->Parameters), kWallpaperParameters);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(1), nullptr);

    // After Clear the count is zero, so index 0 is out of range and gives nullptr.
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetAt(0), nullptr);
}

} // namespace
