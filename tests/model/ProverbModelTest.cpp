// Proverbs, proverb schemes and the proverb options.
#include "model/ProverbOptions.h"
#include "model/ProverbRec.h"
#include "model/ProverbSet.h"
#include "modules/xUtils/XUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

std::string ProverbSet(const std::string& records)
{
    return "<ProverbSet Version=\"1\">" + records + "</ProverbSet>";
}

std::string Options(const std::string& children)
{
    return "<ProverbOptions Version=\"1\">" + children + "</ProverbOptions>";
}

// The defaults exactly as saved. Fonts appear as a quoted name, size, bracketed style list and
// bracketed colour, with the quotes escaped as &quot;.
const char kDefaultOptions[] =
    "<ProverbOptions Version=\"1\"><SchemeName>Default</SchemeName><AntiAlias>True</AntiAlias>"
    "<ShowOrigin>True</ShowOrigin><Position>RIGHTTOP</Position><RectWidth>440</RectWidth>"
    "<Margin>6</Margin><ReservedBottomMargin>34</ReservedBottomMargin>"
    "<TextFont>&quot;Comic Sans MS&quot;, 16, [Bold], [clYellow]</TextFont>"
    "<OriginFont>&quot;Comic Sans MS&quot;, 11, [Bold|Italic], [clAqua]</OriginFont>"
    "<TextAlignment>LEFT</TextAlignment><OriginAlignment>RIGHT</OriginAlignment>"
    "<ChangeOrder>SEQUENTIAL</ChangeOrder>"
    "<ProverbEffect Type=\"SHADOW\"><ShadowEffect ShadowDistance=\"2\" ShadowColor=\"000000\" /></ProverbEffect>"
    "<ChangeFrequency Type=\"SAMEASIMAGE\"><TimePeriod Amount=\"1\" Unit=\"DAY\" />"
    "<SpecifiedDay Unit=\"WEEK\" DayCount=\"1\" /></ChangeFrequency></ProverbOptions>";

// Every field away from its default.
void Change(CProverbOptions& options)
{
    options.SchemeName = "Wisdom";
    options.AntiAlias = false;
    options.ShowOrigin = false;
    options.Position.value = CSquarePosition::LEFTBOTTOM;
    options.RectWidth = 300;
    options.Margin = 1;
    options.ReservedBottomMargin = 0;
    options.TextFont = TFont{"Arial", 20, TFontStyle::fsUnderline, clRed};
    options.OriginFont = TFont{"Courier New", 9, TFontStyles(), clBlue};
    options.TextAlignment.value = CRowAlignment::CENTER;
    options.OriginAlignment.value = CRowAlignment::LEFT;
    options.ChangeOrder.value = CChangeOrder::RANDOM;
    // The shadow distance is set although the effect type is NONE; the saved form keeps it, as the
    // NONE 4 case below shows.
    options.ProverbEffect.Type = CProverbEffect::NONE;
    options.ProverbEffect.ShadowEffect.ShadowDistance = 4;
    // Amount 3 is what the frequency cases below expect to survive a Type-only element.
    options.ChangeFrequency.Type = CChangeFrequency::PERIODICAL;
    options.ChangeFrequency.TimePeriod.Amount = 3;
}

} // namespace

TEST(ProverbRec, TextsAreTrimmedWhenSet)
{
    CProverbRec proverb(" \t Look before you leap.\r\n", "  Proverb  ");
    EXPECT_EQ(proverb.Text, "Look before you leap.");
    EXPECT_EQ(proverb.Origin, "Proverb");
    // Only the ends are trimmed, so the inner newline stays.
    proverb.SetText("\n two\nlines \n");
    // The control characters 0x01 and 0x1F count as trimmable at the ends, like white space.
    proverb.SetOrigin("\x01 x \x1F");
    EXPECT_EQ(proverb.Text, "two\nlines");
    EXPECT_EQ(proverb.Origin, "x");
}

TEST(ProverbRec, LineBreaksSurviveTheRoundTrip)
{
    const CProverbRec proverb("First line\r\nsecond line", "Someone & \"others\"");
    // CR and LF are written as character references, and &, quotes and the rest are escaped, so
    // the loaded Text and Origin equal the saved ones.
    EXPECT_EQ(proverb.SaveToXMLString(),
              "<ProverbRec><Text>First line&#x0D;&#x0A;second line</Text>"
              "<Origin>Someone &amp; &quot;others&quot;</Origin></ProverbRec>");
    CProverbRec loaded;
    ASSERT_TRUE(loaded.LoadFromXMLString(proverb.SaveToXMLString()));
    EXPECT_EQ(loaded.Text, proverb.Text);
    EXPECT_EQ(loaded.Origin, proverb.Origin);
}

TEST(ProverbSet, LoadCarriesMissingFieldsFromTheProverbBefore)
{
    // A record missing Text or Origin takes it from the record read before it, even one dropped
    // for lacking text: Y reaches B. Empty Text drops a record. Child names match in any letter
    // case. Version="1" and a lower-case record name are skipped, while Version="" is accepted.
    // Duplicates are both kept.
    const struct {
        std::string records;
        std::vector<std::pair<std::string, std::string>> expected;
    } cases[] = {
        {"<ProverbRec><Text>A</Text><Origin>X</Origin></ProverbRec><ProverbRec><Text>B</Text></ProverbRec>",
         {{"A", "X"}, {"B", "X"}}},
        {"<ProverbRec><Text>A</Text><Origin>X</Origin></ProverbRec><ProverbRec><Origin>Y</Origin></ProverbRec>",
         {{"A", "X"}, {"A", "Y"}}},
        {"<ProverbRec><Origin>Y</Origin></ProverbRec><ProverbRec><Text>B</Text></ProverbRec>", {{"B", "Y"}}},
        {"<ProverbRec><Text></Text><Origin>X</Origin></ProverbRec>", {}},
        {"<ProverbRec><text>a</text><ORIGIN>o</ORIGIN></ProverbRec>", {{"a", "o"}}},
        {"<ProverbRec Version=\"1\"><Text>v</Text></ProverbRec><proverbrec><Text>l</Text></proverbrec>"
         "<ProverbRec Version=\"\"><Text>e</Text></ProverbRec>",
         {{"e", ""}}},
        {"<ProverbRec><Text>same</Text></ProverbRec><ProverbRec><Text>same</Text></ProverbRec>",
         {{"same", ""}, {"same", ""}}},
    };
    for (const auto& c : cases) {
        CProverbSet set;
        // No expected list contains "old", so loading replaces the contents. The carried origin
        // also starts empty, as the "e" case shows.
        set.Add(CProverbRec("old", "old"));
        ASSERT_TRUE(set.LoadFromXMLString(ProverbSet(c.records))) << c.records;
        ASSERT_EQ(set.GetCount(), static_cast<int>(c.expected.size())) << c.records;
        for (int i = 0; i < set.GetCount(); ++i) {
            EXPECT_EQ(set.GetAt(i)->Text, c.expected[i].first) << c.records;
            EXPECT_EQ(set.GetAt(i)->Origin, c.expected[i].second) << c.records;
        }
    }
}

TEST(ProverbSet, RoundTripAndRefusedRoot)
{
    CProverbSet set;
    set.Add(CProverbRec("One\r\ntwo", "Me"));
    EXPECT_TRUE(set.AddOwned(new CProverbRec("Three", "")));
    // A null pointer is refused and adds nothing.
    EXPECT_FALSE(set.AddOwned(nullptr));

    CProverbSet loaded;
    ASSERT_TRUE(loaded.LoadFromXMLString(set.SaveToXMLString()));
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetAt(0)->Text, "One\r\ntwo");
    EXPECT_EQ(loaded.GetAt(1)->Text, "Three");
    EXPECT_EQ(loaded.SaveToXMLString(), set.SaveToXMLString());

    // A root without Version is refused, and the message ends after the colon with an empty
    // version. The two proverbs stay.
    EXPECT_FALSE(loaded.LoadFromXMLString("<ProverbSet/>"));
    EXPECT_EQ(loaded.GetErrMsg(), "Can't load XML of version: ");
    EXPECT_EQ(loaded.GetCount(), 2);
    // CloneAt returns a new object owned by the caller; indices -1 and 2 give nullptr.
    std::unique_ptr<CProverbRec> clone(loaded.CloneAt(1));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Text, "Three");
    EXPECT_EQ(loaded.CloneAt(2), nullptr);
    EXPECT_EQ(loaded.CloneAt(-1), nullptr);
}

TEST(ProverbOptions, DefaultsAsStored)
{
    const CProverbOptions options;
    EXPECT_EQ(options.SaveToXMLString(), kDefaultOptions);
    EXPECT_EQ(options.ChangeFrequency.Type, CChangeFrequency::SAMEASIMAGE);
    // Style sets combine with |, and TFont compares name, size, styles and colour.
    EXPECT_EQ(options.TextFont, (TFont{"Comic Sans MS", 16, TFontStyle::fsBold, clYellow}));
    EXPECT_EQ(options.OriginFont, (TFont{"Comic Sans MS", 11, TFontStyle::fsBold | TFontStyle::fsItalic, clAqua}));
}

TEST(ProverbOptions, RoundTripRestoresEveryField)
{
    CProverbOptions changed;
    Change(changed);
    CProverbOptions loaded;
    ASSERT_TRUE(loaded.LoadFromXMLString(changed.SaveToXMLString()));
    EXPECT_EQ(loaded.SaveToXMLString(), changed.SaveToXMLString());
    EXPECT_EQ(loaded.TextFont, changed.TextFont);

    // Saved defaults bring a changed object back to its defaults.
    ASSERT_TRUE(changed.LoadFromXMLString(CProverbOptions().SaveToXMLString()));
    // Every field is written, so loading saved defaults leaves no changed value behind.
    EXPECT_EQ(changed.SaveToXMLString(), kDefaultOptions);
}

TEST(ProverbOptions, AssignCopiesEveryField)
{
    CProverbOptions changed;
    Change(changed);
    CProverbOptions target;
    target.Assign(changed);
    EXPECT_EQ(target.SaveToXMLString(), changed.SaveToXMLString());
    // Assigning a fresh object brings the target back to the exact default text.
    target.Assign(CProverbOptions());
    EXPECT_EQ(target.SaveToXMLString(), kDefaultOptions);
}

TEST(ProverbOptions, FieldsOfAStoredFile)
{
    using Field = std::function<std::string(const CProverbOptions&)>;
    const Field scheme = [](const CProverbOptions& o) { return o.SchemeName; };
    const Field width = [](const CProverbOptions& o) { return std::to_string(o.RectWidth); };
    const Field position = [](const CProverbOptions& o) { return o.Position.ToString(); };
    const Field textFont = [](const CProverbOptions& o) { return FontToString(o.TextFont, true); };
    const Field originAlign = [](const CProverbOptions& o) { return o.OriginAlignment.ToString(); };
    const Field antiAlias = [](const CProverbOptions& o) { return std::string(o.AntiAlias ? "T" : "F"); };
    const Field frequency = [](const CProverbOptions& o) {
        return CChangeFrequency::TypeToString(o.ChangeFrequency.Type) + " " +
               std::to_string(o.ChangeFrequency.TimePeriod.Amount);
    };
    const Field effect = [](const CProverbOptions& o) {
        return CProverbEffect::TypeToString(o.ProverbEffect.Type) + " " +
               std::to_string(o.ProverbEffect.ShadowEffect.ShadowDistance);
    };
    // Each case loads over Change's values. An empty SchemeName gives Default, and inner runs of
    // spaces are condensed with the ends trimmed. A non-numeric or empty width gives 440. Unknown
    // position or alignment text keeps the value held, while an empty element gives the default.
    // An empty font gives the default font. "0" is false, and "nope" gives the default True. A
    // Type attribute matches in any letter case, and a versioned effect leaves NONE 4.
    const struct {
        std::string children;
        Field field;
        std::string expected;
    } cases[] = {
        {"<SchemeName></SchemeName>", scheme, "Default"},
        {"<schemename> Old   sayings </schemename>", scheme, "Old sayings"},
        {"<RectWidth>wide</RectWidth>", width, "440"},
        {"<RectWidth/>", width, "440"},
        {"<Position>MIDDLE</Position>", position, "LEFTBOTTOM"},
        {"<Position></Position>", position, "RIGHTTOP"},
        {"<position>center</position>", position, "CENTER"},
        {"<TextFont></TextFont>", textFont, "\"Comic Sans MS\", 16, [Bold], [clYellow]"},
        {"<TextFont>\"Verdana\", 12, [], [clRed]</TextFont>", textFont, "\"Verdana\", 12, [], [clRed]"},
        {"<OriginAlignment/>", originAlign, "RIGHT"},
        {"<OriginAlignment>middle</OriginAlignment>", originAlign, "LEFT"},
        {"<AntiAlias>0</AntiAlias>", antiAlias, "F"},
        {"<AntiAlias>nope</AntiAlias>", antiAlias, "T"},
        // A nested element in another case is found but refused: the frequency stays.
        {"<changefrequency Type=\"STARTUP\"/>", frequency, "PERIODICAL 3"},
        {"<ChangeFrequency Type=\"specifiedday\"/>", frequency, "SPECIFIEDDAY 3"},
        {"<ProverbEffect Type=\"shadow\"><ShadowEffect ShadowDistance=\"7\"/></ProverbEffect>", effect, "SHADOW 7"},
        {"<ProverbEffect Version=\"1\"/>", effect, "NONE 4"},
        // Absent fields keep what the object held.
        {"<Unknown>1</Unknown>", scheme, "Wisdom"},
    };
    for (const auto& c : cases) {
        CProverbOptions options;
        Change(options);
        ASSERT_TRUE(options.LoadFromXMLString(Options(c.children))) << c.children;
        // The case text names the failing case.
        EXPECT_EQ(c.field(options), c.expected) << c.children;
    }
}
