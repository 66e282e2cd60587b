// The schedule records: a period, a specified day and the change frequency that
// holds both.
#include "model/ChangeFrequency.h"
#include "model/SpecifiedDay.h"
#include "model/TimePeriod.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sets every field by hand, so a test starts from values unlike the class defaults and can tell a
// field that was loaded from one that was kept; units are set through their value member.
CChangeFrequency MakeFrequency(int32_t type, int32_t amount, int32_t periodUnit, int32_t dayUnit, int32_t day)
{
    CChangeFrequency frequency;
    frequency.Type = type;
    frequency.TimePeriod.Amount = amount;
    frequency.TimePeriod.Unit.value = periodUnit;
    frequency.SpecifiedDay.Unit.value = dayUnit;
    frequency.SpecifiedDay.DayCount = day;
    return frequency;
}

// The Type attribute is matched against the four words in any case. Other text, a word with a
// leading space, an empty value or a missing attribute all give STARTUP, and the load still
// succeeds.
TEST(ChangeFrequency, TypeWordReadsInAnyCaseAndAnythingElseAsStartup)
{
    struct Case {
        std::string typeAttribute;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {" Type=\"PERIODICAL\"", CChangeFrequency::PERIODICAL},
        {" Type=\"periodical\"", CChangeFrequency::PERIODICAL},
        {" Type=\"SpecifiedDay\"", CChangeFrequency::SPECIFIEDDAY},
        {" Type=\"sameasimage\"", CChangeFrequency::SAMEASIMAGE},
        {" Type=\"STARTUP\"", CChangeFrequency::STARTUP},
        {" Type=\"HOURLY\"", CChangeFrequency::STARTUP},
        {" Type=\" PERIODICAL\"", CChangeFrequency::STARTUP},
        {" Type=\"\"", CChangeFrequency::STARTUP},
        {"", CChangeFrequency::STARTUP},
    };
    for (const Case& c : cases) {
        CChangeFrequency frequency;
        // SAMEASIMAGE is set first, so the rows expecting STARTUP show that the load overwrote
        // Type rather than leaving it.
        frequency.Type = CChangeFrequency::SAMEASIMAGE;
        // The element has no TimePeriod or SpecifiedDay child and no Version attribute, and the
        // load is still expected to succeed.
        ASSERT_TRUE(frequency.LoadFromXMLString("<ChangeFrequency" + c.typeAttribute + " />")) << c.typeAttribute;
        EXPECT_EQ(frequency.Type, c.expected) << c.typeAttribute;
    }
}

// TypeToString has a word only for 0 to 3; every other number, such as 7 or -1 here, is written as
// SAMEASIMAGE.
TEST(ChangeFrequency, TypeWithoutWordIsWrittenAsSameAsImage)
{
    struct Case {
        int32_t type;
        const char* word;
    };
    const std::vector<Case> cases = {
        {0, "STARTUP"}, {1, "PERIODICAL"}, {2, "SPECIFIEDDAY"}, {3, "SAMEASIMAGE"}, {7, "SAMEASIMAGE"}, {-1, "SAMEASIMAGE"},
    };
    for (const Case& c : cases) EXPECT_EQ(CChangeFrequency::TypeToString(c.type), c.word) << c.type;

    // A stored Type of 7 therefore does not survive a save and load: it comes back as SAMEASIMAGE.
    CChangeFrequency stored;
    stored.Type = 7;
    CChangeFrequency loaded;
    ASSERT_TRUE(loaded.LoadFromXMLString(stored.SaveToXMLString()));
    EXPECT_EQ(loaded.Type, CChangeFrequency::SAMEASIMAGE);
}

TEST(ChangeFrequency, SavedForm)
{
    const CChangeFrequency frequency =
        MakeFrequency(CChangeFrequency::STARTUP, 1, CTimeUnit::DAY, CTimeUnit::WEEK, 1);
    // The string form has no Version attribute and no line breaks. The period comes before the
    // specified day, and each nested element closes itself with a space before the slash.
    EXPECT_EQ(frequency.SaveToXMLString(), "<ChangeFrequency Type=\"STARTUP\"><TimePeriod Amount=\"1\" Unit=\"DAY\" />"
                                           "<SpecifiedDay Unit=\"WEEK\" DayCount=\"1\" /></ChangeFrequency>");
}

TEST(ChangeFrequency, RoundTripKeepsEveryField)
{
    // A negative amount and day 40 of a month are written and read back unchanged, so neither save
    // nor load checks ranges.
    const CChangeFrequency stored =
        MakeFrequency(CChangeFrequency::SPECIFIEDDAY, -3, CTimeUnit::CENTRY, CTimeUnit::MONTH, 40);
    CChangeFrequency loaded;
    ASSERT_TRUE(loaded.LoadFromXMLString(stored.SaveToXMLString()));
    EXPECT_EQ(loaded.Type, CChangeFrequency::SPECIFIEDDAY);
    EXPECT_EQ(loaded.TimePeriod.Amount, -3);
    EXPECT_EQ(loaded.TimePeriod.Unit.value, CTimeUnit::CENTRY);
    EXPECT_EQ(loaded.SpecifiedDay.Unit.value, CTimeUnit::MONTH);
    EXPECT_EQ(loaded.SpecifiedDay.DayCount, 40);
}

// A nested record that refuses its element, or is missing, keeps what it held,
// while the rest of the frequency still loads.
TEST(ChangeFrequency, RefusedOrMissingNestedRecordKeepsItsValues)
{
    struct Case {
        const char* name;
        std::string xml;
        int32_t amount, periodUnit, dayUnit, day;
    };
    // The frequency finds its nested children whatever their case, but each record then refuses an
    // element whose name differs in case from its own, and SpecifiedDay refuses a Version
    // attribute. Only the record that refused keeps its values.
    const std::vector<Case> cases = {
        {"period in another case",
         "<ChangeFrequency Type=\"PERIODICAL\"><timeperiod Amount=\"9\" Unit=\"YEAR\" />"
         "<SpecifiedDay Unit=\"MONTH\" DayCount=\"15\" /></ChangeFrequency>",
         5, CTimeUnit::HOUR, CTimeUnit::MONTH, 15},
        {"day with a version",
         "<ChangeFrequency Type=\"PERIODICAL\"><TimePeriod Amount=\"9\" Unit=\"YEAR\" />"
         "<SpecifiedDay Version=\"1\" Unit=\"MONTH\" DayCount=\"15\" /></ChangeFrequency>",
         9, CTimeUnit::YEAR, CTimeUnit::WEEK, 3},
        {"both missing", "<ChangeFrequency Type=\"PERIODICAL\" />", 5, CTimeUnit::HOUR, CTimeUnit::WEEK, 3},
        {"nested names matched without regard to case by the frequency only",
         "<ChangeFrequency Type=\"PERIODICAL\"><TIMEPERIOD Amount=\"9\" /><specifiedDAY DayCount=\"15\" />"
         "</ChangeFrequency>",
         5, CTimeUnit::HOUR, CTimeUnit::WEEK, 3},
    };
    for (const Case& c : cases) {
        // Type starts as STARTUP and the nested values are fresh on each pass, so the Type check
        // shows the frequency loaded even when a nested record did not.
        CChangeFrequency frequency = MakeFrequency(CChangeFrequency::STARTUP, 5, CTimeUnit::HOUR, CTimeUnit::WEEK, 3);
        ASSERT_TRUE(frequency.LoadFromXMLString(c.xml)) << c.name;
        EXPECT_EQ(frequency.Type, CChangeFrequency::PERIODICAL) << c.name;
        EXPECT_EQ(frequency.TimePeriod.Amount, c.amount) << c.name;
        EXPECT_EQ(frequency.TimePeriod.Unit.value, c.periodUnit) << c.name;
        EXPECT_EQ(frequency.SpecifiedDay.Unit.value, c.dayUnit) << c.name;
        EXPECT_EQ(frequency.SpecifiedDay.DayCount, c.day) << c.name;
    }
}

// A missing or non-numeric Amount falls back to 1, not to the value held before. A missing, empty
// or unknown Unit keeps its previous value, and Unit words are read in any case.
TEST(TimePeriod, AttributesFallBackOnTheirOwn)
{
    struct Case {
        std::string attributes;
        int32_t amount;
        int32_t unit;
    };
    // The record holds Amount 5, Unit HOUR before each load.
    const std::vector<Case> cases = {
        {" Amount=\"3\" Unit=\"day\"", 3, CTimeUnit::DAY},
        {" Amount=\"three\" Unit=\"DAY\"", 1, CTimeUnit::DAY},
        {" Unit=\"DAY\"", 1, CTimeUnit::DAY},
        {" Amount=\"-4\"", -4, CTimeUnit::HOUR},
        {" Amount=\"2\" Unit=\"CENTRY\"", 2, CTimeUnit::CENTRY},
        {" Amount=\"2\" Unit=\"CENTURY\"", 2, CTimeUnit::HOUR},
        {" Amount=\"2\" Unit=\"\"", 2, CTimeUnit::HOUR},
    };
    for (const Case& c : cases) {
        CTimePeriod period;
        period.Amount = 5;
        period.Unit.value = CTimeUnit::HOUR;
        ASSERT_TRUE(period.LoadFromXMLString("<TimePeriod" + c.attributes + " />")) << c.attributes;
        EXPECT_EQ(period.Amount, c.amount) << c.attributes;
        EXPECT_EQ(period.Unit.value, c.unit) << c.attributes;
    }

    // A unit read in lower case is saved in upper case.
    CTimePeriod centry;
    ASSERT_TRUE(centry.LoadFromXMLString("<TimePeriod Amount=\"1\" Unit=\"centry\" />"));
    EXPECT_EQ(centry.SaveToXMLString(), "<TimePeriod Amount=\"1\" Unit=\"CENTRY\" />");
}

// A missing or empty DayCount falls back to 1, yet 0 is taken as given. A missing or unknown Unit
// leaves the unit held before.
TEST(SpecifiedDay, AttributesFallBackOnTheirOwn)
{
    struct Case {
        std::string attributes;
        int32_t unit;
        int32_t day;
    };
    // The record holds Unit MONTH, DayCount 20 before each load.
    const std::vector<Case> cases = {
        {" Unit=\"week\" DayCount=\"7\"", CTimeUnit::WEEK, 7},
        {" Unit=\"WEEK\" DayCount=\"\"", CTimeUnit::WEEK, 1},
        {" Unit=\"WEEKLY\" DayCount=\"0\"", CTimeUnit::MONTH, 0},
        {" DayCount=\"40\"", CTimeUnit::MONTH, 40},
        {"", CTimeUnit::MONTH, 1},
    };
    for (const Case& c : cases) {
        CSpecifiedDay day(CTimeUnit::MONTH, 20);
        ASSERT_TRUE(day.LoadFromXMLString("<SpecifiedDay" + c.attributes + " />")) << c.attributes;
        EXPECT_EQ(day.Unit.value, c.unit) << c.attributes;
        EXPECT_EQ(day.DayCount, c.day) << c.attributes;
    }
}

// Each refusal returns false and sets the record's error text. A non-empty Version, even a single
// space, is refused and its raw value appears in the message. A root of another case, or another
// element, is reported as the wrong feed.
TEST(ScheduleRecords, RefusedElementsLeaveTheRecordAndSayWhy)
{
    enum class Record { Frequency, Period, Day };
    struct Case {
        Record record;
        std::string xml;
        std::string error;
    };
    const std::vector<Case> cases = {
        {Record::Frequency, "<ChangeFrequency Version=\"1\" Type=\"PERIODICAL\" />", "Can't load XML of version: 1"},
        {Record::Frequency, "<changefrequency Type=\"PERIODICAL\" />", "Wrong type of feed in XML."},
        {Record::Frequency, "<ImageOptions Version=\"1\" />", "Wrong type of feed in XML."},
        {Record::Period, "<TimePeriod Version=\"1\" Amount=\"9\" />", "Can't load XML of version: 1"},
        {Record::Period, "<TIMEPERIOD Amount=\"9\" />", "Wrong type of feed in XML."},
        {Record::Day, "<SpecifiedDay Version=\" \" DayCount=\"9\" />", "Can't load XML of version:  "},
    };
    for (const Case& c : cases) {
        CChangeFrequency frequency = MakeFrequency(CChangeFrequency::SAMEASIMAGE, 5, CTimeUnit::HOUR, CTimeUnit::WEEK, 3);
        const std::string before = frequency.SaveToXMLString();
        // Each record is reached through its AXMLSerializable base, so the same load and GetErrMsg
        // calls run against the frequency or either nested record.
        AXMLSerializable& record = c.record == Record::Period ? static_cast<AXMLSerializable&>(frequency.TimePeriod)
                                 : c.record == Record::Day    ? static_cast<AXMLSerializable&>(frequency.SpecifiedDay)
                                                              : static_cast<AXMLSerializable&>(frequency);
        EXPECT_FALSE(record.LoadFromXMLString(c.xml)) << c.xml;
        EXPECT_EQ(record.GetErrMsg(), c.error) << c.xml;
        // The whole frequency is saved, so this also shows that a refused nested load leaves its
        // parent unchanged.
        EXPECT_EQ(frequency.SaveToXMLString(), before) << c.xml;
    }

    // An empty Version attribute counts as no version and is accepted.
    CTimePeriod emptyVersion;
    EXPECT_TRUE(emptyVersion.LoadFromXMLString("<TimePeriod Version=\"\" Amount=\"9\" />"));
    EXPECT_EQ(emptyVersion.Amount, 9);
}

TEST(ScheduleRecords, AssignCopiesFieldsButNotTheErrorText)
{
    CChangeFrequency source = MakeFrequency(CChangeFrequency::PERIODICAL, 12, CTimeUnit::MINUTE, CTimeUnit::MONTH, 28);
    // The failed load gives source an error text, while its fields keep the values set above.
    EXPECT_FALSE(source.LoadFromXMLString("<Wrong />"));

    // A fresh copy has no error text, so an empty text after Assign shows the source's failure
    // message was not copied.
    CChangeFrequency copy;
    copy.Assign(source);
    EXPECT_EQ(copy.SaveToXMLString(), source.SaveToXMLString());
    EXPECT_EQ(copy.GetErrMsg(), "");

    // Changing the copy's nested fields leaves the source's alone, so the nested records are
    // copied, not shared.
    copy.TimePeriod.Amount = 99;
    copy.SpecifiedDay.DayCount = 2;
    EXPECT_EQ(source.TimePeriod.Amount, 12);
    EXPECT_EQ(source.SpecifiedDay.DayCount, 28);

    const std::string before = source.SaveToXMLString();
    // Assigning a record to itself keeps every field.
    source.Assign(source);
    EXPECT_EQ(source.SaveToXMLString(), before);
}

TEST(ScheduleRecords, SetDefaultsRestoresTheClassDefaults)
{
    CChangeFrequency frequency = MakeFrequency(CChangeFrequency::SPECIFIEDDAY, 12, CTimeUnit::MINUTE, CTimeUnit::MONTH, 28);
    // SetDefaults gives STARTUP, a one-second period and day 1 of the week, the same saved form as
    // a newly built frequency.
    frequency.SetDefaults();
    EXPECT_EQ(frequency.SaveToXMLString(), "<ChangeFrequency Type=\"STARTUP\"><TimePeriod Amount=\"1\" Unit=\"SECOND\" />"
                                           "<SpecifiedDay Unit=\"WEEK\" DayCount=\"1\" /></ChangeFrequency>");
    EXPECT_EQ(frequency.SaveToXMLString(), CChangeFrequency().SaveToXMLString());
}

} // namespace
