// The effect records drawn with the proverb and the calendar.
#include "model/BlendEffect.h"
#include "model/CalendarEffect.h"
#include "model/ProverbEffect.h"
#include "model/ShadowEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a calendar effect with each field set by hand, away from the defaults (BLEND, distance 2,
// black, alpha 180, not transparent), so a load that overwrites a field is visible.
CCalendarEffect MakeCalendarEffect(int32_t type, int32_t distance, TColor color, int32_t alpha, bool transparent)
{
    CCalendarEffect effect;
    effect.Type = type;
    effect.ShadowEffect.ShadowDistance = distance;
    effect.ShadowEffect.ShadowColor = color;
    effect.BlendEffect.Alpha = alpha;
    effect.BlendEffect.Transparent = transparent;
    return effect;
}

// An absent or unknown word reads as NONE, not as the class default.
TEST(EffectType, WordsReadInAnyCaseAndAnythingElseAsNone)
{
    // Each case gives the Type attribute text and the type the proverb and the calendar are
    // expected to read from it.
    struct Case {
        std::string typeAttribute;
        int32_t proverb;
        int32_t calendar;
    };
    // A word must match whole, so a leading space gives NONE, and a number such as "1" is not read
    // as a value. BLEND is a word of the calendar only; the proverb reads it as NONE.
    const std::vector<Case> cases = {
        {"", CProverbEffect::NONE, CCalendarEffect::NONE},
        {" Type=\"\"", CProverbEffect::NONE, CCalendarEffect::NONE},
        {" Type=\"shadow\"", CProverbEffect::SHADOW, CCalendarEffect::SHADOW},
        {" Type=\"Shadow\"", CProverbEffect::SHADOW, CCalendarEffect::SHADOW},
        {" Type=\" SHADOW\"", CProverbEffect::NONE, CCalendarEffect::NONE},
        {" Type=\"none\"", CProverbEffect::NONE, CCalendarEffect::NONE},
        {" Type=\"blend\"", CProverbEffect::NONE, CCalendarEffect::BLEND},
        {" Type=\"1\"", CProverbEffect::NONE, CCalendarEffect::NONE},
    };
    for (const Case& c : cases) {
        CProverbEffect proverb;
        // The load returns true whatever the word, so an unknown type does not fail the record.
        ASSERT_TRUE(proverb.LoadFromXMLString("<ProverbEffect" + c.typeAttribute + " />")) << c.typeAttribute;
        EXPECT_EQ(proverb.Type, c.proverb) << c.typeAttribute;

        CCalendarEffect calendar;
        ASSERT_TRUE(calendar.LoadFromXMLString("<CalendarEffect" + c.typeAttribute + " />")) << c.typeAttribute;
        EXPECT_EQ(calendar.Type, c.calendar) << c.typeAttribute;
    }
}

TEST(EffectType, ValueWithoutWordIsSavedEmptyAndReadsAsNone)
{
    struct Case {
        int32_t type;
        const char* proverb;
        const char* calendar;
    };
    // The proverb names 0 and 1 only and the calendar also 2; any other value, negative included,
    // has no word and gives empty text.
    const std::vector<Case> cases = {
        {0, "NONE", "NONE"}, {1, "SHADOW", "SHADOW"}, {2, "", "BLEND"}, {7, "", ""}, {-1, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CProverbEffect::TypeToString(c.type), c.proverb) << c.type;
        EXPECT_EQ(CCalendarEffect::TypeToString(c.type), c.calendar) << c.type;
    }

    CProverbEffect proverb;
    proverb.Type = 7;
    // A value without a word is saved as an empty Type attribute, which reads back as NONE, so
    // such a value does not survive a save and load.
    const std::string saved = proverb.SaveToXMLString();
    // rfind with start position 0 looks for the prefix only at the front, so the result is 0
    // exactly when the saved text begins with it.
    EXPECT_EQ(saved.rfind("<ProverbEffect Type=\"\">", 0), 0u) << saved;
    proverb.Type = CProverbEffect::SHADOW;
    // SHADOW is set first so that the NONE read from the empty attribute is visible.
    ASSERT_TRUE(proverb.LoadFromXMLString(saved));
    EXPECT_EQ(proverb.Type, CProverbEffect::NONE);

    CCalendarEffect calendar;
    calendar.Type = 7;
    CCalendarEffect loaded;
    // The calendar behaves alike: value 7 saved and read back gives NONE.
    ASSERT_TRUE(loaded.LoadFromXMLString(calendar.SaveToXMLString()));
    EXPECT_EQ(loaded.Type, CCalendarEffect::NONE);
}

TEST(ShadowEffect, AttributesFallBackOnTheirOwn)
{
    struct Case {
        std::string attributes;
        int32_t distance;
        TColor color;
    };
    // The shadow holds distance 9 and red before each load.
    const std::vector<Case> cases = {
        {" ShadowDistance=\"5\" ShadowColor=\"0080C0\"", 5, 0xC08000},
        {" ShadowDistance=\"5\" ShadowColor=\"#FFFF00\"", 5, clYellow},
        {" ShadowDistance=\"5\"", 5, clWhite},
        {" ShadowDistance=\"5\" ShadowColor=\"12345\"", 5, clWhite},
        {" ShadowColor=\"000000\"", 2, clBlack},
        {" ShadowDistance=\"far\" ShadowColor=\"000000\"", 2, clBlack},
        {" ShadowDistance=\"-3\" ShadowColor=\"000000\"", -3, clBlack},
    };
    // Each attribute falls back on its own: a missing or unreadable distance gives 2, not the held
    // 9, and a negative distance is kept. A missing colour, or one not of six hex digits such as
    // "12345", gives clWhite rather than the held red; six digits read with or without a hash,
    // lowest byte first, so "0080C0" gives 0xC08000.
    for (const Case& c : cases) {
        CShadowEffect shadow;
        shadow.ShadowDistance = 9;
        shadow.ShadowColor = clRed;
        ASSERT_TRUE(shadow.LoadFromXMLString("<ShadowEffect" + c.attributes + " />")) << c.attributes;
        EXPECT_EQ(shadow.ShadowDistance, c.distance) << c.attributes;
        EXPECT_EQ(shadow.ShadowColor, c.color) << c.attributes;
    }
}

TEST(BlendEffect, AttributesFallBackOnTheirOwn)
{
    struct Case {
        std::string attributes;
        int32_t alpha;
        bool transparent;
    };
    // The blend holds 20 and true before each load.
    const std::vector<Case> cases = {
        {" Alpha=\"255\" Transparent=\"False\"", 255, false},
        {" Alpha=\"abc\" Transparent=\"TRUE\"", 180, true},
        {" Transparent=\"1\"", 180, true},
        {" Alpha=\"300\" Transparent=\"yes\"", 300, false},
        {" Alpha=\"-1\"", -1, false},
    };
    for (const Case& c : cases) {
        // Each load starts from alpha 20 and transparent. A missing or unreadable Alpha gives 180
        // and is not held to any range, so 300 and -1 are kept; Transparent reads "TRUE" and "1"
        // as true, and "yes" or a missing attribute as false.
        CCalendarEffect calendar = MakeCalendarEffect(CCalendarEffect::BLEND, 2, clBlack, 20, true);
        ASSERT_TRUE(calendar.LoadFromXMLString("<CalendarEffect Type=\"BLEND\"><BlendEffect" + c.attributes +
                                               " /></CalendarEffect>"))
            << c.attributes;
        EXPECT_EQ(calendar.BlendEffect.Alpha, c.alpha) << c.attributes;
        EXPECT_EQ(calendar.BlendEffect.Transparent, c.transparent) << c.attributes;
    }
}

// The owner matches its children without regard to case; the child itself
// checks its name exactly and refuses a version.
TEST(EffectRecords, RefusedChildKeepsItsValuesAndTheOwnerLoads)
{
    // Each case names the children for a calendar and a proverb that hold distance 9 and alpha 20,
    // with the distance and alpha expected after the load.
    struct Case {
        const char* name;
        std::string children;
        int32_t distance;
        int32_t alpha;
    };
    const std::vector<Case> cases = {
        {"shadow with a version", "<ShadowEffect Version=\"1\" ShadowDistance=\"7\" />", 9, 20},
        {"shadow in lower case", "<shadoweffect ShadowDistance=\"7\" />", 9, 20},
        {"blend in another case", "<BLENDEFFECT Alpha=\"99\" />", 9, 20},
        {"second shadow wins", "<ShadowEffect ShadowDistance=\"7\" /><ShadowEffect ShadowDistance=\"8\" />", 8, 20},
        {"other children ignored", "<Other ShadowDistance=\"7\" /><BlendEffect Alpha=\"99\" />", 9, 99},
    };
    for (const Case& c : cases) {
        // Type starts at NONE and must read SHADOW from the root whatever the children do.
        // Children load in order, so of two shadows the second sets the distance, and a child of
        // an unknown name is skipped.
        CCalendarEffect calendar = MakeCalendarEffect(CCalendarEffect::NONE, 9, clRed, 20, true);
        ASSERT_TRUE(calendar.LoadFromXMLString("<CalendarEffect Type=\"SHADOW\">" + c.children + "</CalendarEffect>"))
            << c.name;
        EXPECT_EQ(calendar.Type, CCalendarEffect::SHADOW) << c.name;
        EXPECT_EQ(calendar.ShadowEffect.ShadowDistance, c.distance) << c.name;
        EXPECT_EQ(calendar.BlendEffect.Alpha, c.alpha) << c.name;
        // A refused child leaves no error message on its owner.
        EXPECT_EQ(calendar.GetErrMsg(), "") << c.name;

        CProverbEffect proverb;
        proverb.ShadowEffect.ShadowDistance = 9;
        ASSERT_TRUE(proverb.LoadFromXMLString("<ProverbEffect Type=\"SHADOW\">" + c.children + "</ProverbEffect>"))
            << c.name;
        // The proverb has no blend child, so only its distance is compared; it follows the same
        // rules as the calendar.
        EXPECT_EQ(proverb.ShadowEffect.ShadowDistance, c.distance) << c.name;
    }

    CShadowEffect shadow;
    // Loaded on its own, a shadow refuses a version, and the message quotes the version text.
    EXPECT_FALSE(shadow.LoadFromXMLString("<ShadowEffect Version=\"1\" />"));
    EXPECT_EQ(shadow.GetErrMsg(), "Can't load XML of version: 1");
    CCalendarEffect calendar;
    // The root must carry the effect's own name; a proverb root fails, and the type keeps the
    // fresh calendar's default BLEND.
    EXPECT_FALSE(calendar.LoadFromXMLString("<ProverbEffect Type=\"SHADOW\" />"));
    EXPECT_EQ(calendar.GetErrMsg(), "Wrong type of feed in XML.");
    EXPECT_EQ(calendar.Type, CCalendarEffect::BLEND);
}

TEST(CalendarEffect, DefaultSavedFormAndRoundTrip)
{
    const CCalendarEffect fresh;
    const std::string saved = fresh.SaveToXMLString();
    // The default calendar saves both children, shadow before blend, each as an empty element
    // ending in " />", with attributes in a fixed order.
    EXPECT_EQ(saved, "<CalendarEffect Type=\"BLEND\"><ShadowEffect ShadowDistance=\"2\" ShadowColor=\"000000\" />"
                     "<BlendEffect Alpha=\"180\" Transparent=\"False\" /></CalendarEffect>");

    CCalendarEffect loaded = MakeCalendarEffect(CCalendarEffect::NONE, 9, clRed, 20, true);
    // Loading the default text over hand-set values restores each of them.
    ASSERT_TRUE(loaded.LoadFromXMLString(saved));
    EXPECT_EQ(loaded.Type, CCalendarEffect::BLEND);
    EXPECT_EQ(loaded.ShadowEffect.ShadowDistance, 2);
    EXPECT_EQ(loaded.ShadowEffect.ShadowColor, clBlack);
    EXPECT_EQ(loaded.BlendEffect.Alpha, 180);
    EXPECT_FALSE(loaded.BlendEffect.Transparent);

    // The proverb's default type is SHADOW, and it saves the shadow child only.
    EXPECT_EQ(CProverbEffect().SaveToXMLString(),
              "<ProverbEffect Type=\"SHADOW\"><ShadowEffect ShadowDistance=\"2\" ShadowColor=\"000000\" />"
              "</ProverbEffect>");
}

TEST(EffectRecords, AssignAndSetDefaultsCoverTheBlendFields)
{
    CCalendarEffect source = MakeCalendarEffect(CCalendarEffect::SHADOW, 6, clNavy, 77, true);
    // The failed load leaves an error message on the source.
    EXPECT_FALSE(source.LoadFromXMLString("<Wrong />"));

    CCalendarEffect copy;
    // Assign copies the fields but not the message: the copy's message stays empty after the
    // source's failed load.
    copy.Assign(source);
    EXPECT_EQ(copy.SaveToXMLString(), source.SaveToXMLString());
    EXPECT_EQ(copy.GetErrMsg(), "");
    // The nested shadow and blend are copied by value, so changing the copy leaves the source's 6
    // and 77.
    copy.ShadowEffect.ShadowDistance = 1;
    copy.BlendEffect.Alpha = 1;
    EXPECT_EQ(source.ShadowEffect.ShadowDistance, 6);
    EXPECT_EQ(source.BlendEffect.Alpha, 77);

    const std::string before = source.SaveToXMLString();
    // Assigning an object to itself leaves it as it was.
    source.Assign(source);
    EXPECT_EQ(source.SaveToXMLString(), before);

    // SetDefaults brings the shadow and blend back along with the type, to the text a fresh object
    // saves.
    source.SetDefaults();
    EXPECT_EQ(source.SaveToXMLString(), CCalendarEffect().SaveToXMLString());

    CProverbEffect proverb;
    proverb.Type = CProverbEffect::NONE;
    proverb.ShadowEffect.ShadowColor = clRed;
    CProverbEffect proverbCopy;
    proverbCopy.Assign(proverb);
    EXPECT_EQ(proverbCopy.SaveToXMLString(), proverb.SaveToXMLString());
    proverb.SetDefaults();
    EXPECT_EQ(proverb.SaveToXMLString(), CProverbEffect().SaveToXMLString());
    // Resetting the source leaves the copy's red colour in place.
    EXPECT_EQ(proverbCopy.ShadowEffect.ShadowColor, clRed);
}

} // namespace
