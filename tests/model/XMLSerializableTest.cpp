// The load and save rules every settings class shares, checked on a small class
// that uses each kind of field.
#include "model/TimeUnit.h"
#include "model/XMLFieldSerializable.h"
#include "model/XMLNestingScan.h"
#include "model/XMLRecordSet.h"

#include "../support/TestFolders.h"
#include "../support/Requirement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tinyxml.h>

namespace fs = std::filesystem;

namespace {

using test_support::ReadBytes;
using test_support::TempFolder;

// A nested record with one attribute field. Its rule refuses any element that carries a non-empty
// Version.
class CSampleChild : public AXMLFieldSerializable {
public:
    int32_t A = 1;
    CSampleChild() : AXMLFieldSerializable("Child", EVersionRule::Absent) {}
    // SetFieldDefaults puts A back to its declared default of 1; CSample passes this call to its
    // Nested field.
    void SetDefaults() { SetFieldDefaults(); }

protected:
    void DescribeFields(CXMLFields& fields) override { fields.AttrInt("A", A, 1); }
};

// Uses one field of each kind and requires Version 1 on its root. The order of the calls in
// DescribeFields is the order of the elements in the saved form.
class CSample : public AXMLFieldSerializable {
public:
    std::string Name;
    int32_t Count = 0;
    bool On = false;
    TColor Back = 0;
    CTimeUnit Unit;
    CSampleChild Child;

    // Calling SetFieldDefaults in the constructor gives a new object the declared defaults, such
    // as Name Default and Count 7, which the saved-form tests rely on.
    CSample() : AXMLFieldSerializable("Sample", EVersionRule::Required) { SetFieldDefaults(); }

protected:
    void DescribeFields(CXMLFields& fields) override
    {
        // Each call binds an element name, a member and its default. Nested takes the child by
        // reference, together with a function that restores the child's defaults.
        fields.Text("Name", Name, "Default")
            .Int("Count", Count, 7)
            .Bool("On", On, true)
            .Color("Back", Back, 0xC08000)
            .Enum("Unit", Unit, CTimeUnit::DAY)
            .Nested("Child", Child, [this] { Child.SetDefaults(); });
    }
};

// A record whose two fields are element fields, to show what a set load carries over.
class CPair : public AXMLFieldSerializable {
public:
    // Key decides whether a loaded record is kept. Other defaults to a dash and shows what one
    // record carries over to the next.
    std::string Key, Other;
    CPair() : AXMLFieldSerializable("Pair", EVersionRule::Absent) { SetFieldDefaults(); }
    void Assign(const CPair& other)
    {
        Key = other.Key;
        Other = other.Other;
    }

protected:
    void DescribeFields(CXMLFields& fields) override { fields.Text("Key", Key, "").Text("Other", Other, "-"); }
};

class CPairSet : public AXMLRecordSet<CPair> {
public:
    CPairSet() : AXMLRecordSet("PairSet") {}

protected:
    // A record whose Key is empty is dropped when the set loads.
    bool HasKey(const CPair& record) const override { return !record.Key.empty(); }
};

// Wraps the children in a Sample root that carries Version 1; passing an empty version gives a
// root with no Version attribute.
std::string Doc(const std::string& children, const std::string& version = " Version=\"1\"")
{
    return "<Sample" + version + ">" + children + "</Sample>";
}

} // namespace

TEST(XMLSerializable, RefusedDocumentsLeaveTheObjectAndSayWhy)
{
    // A Required version must be exactly 1: a missing version, 1.0 and a value with a leading
    // space are each refused, with the raw value after the message. Empty or blank text is a parse
    // error. A document holding only a comment, or a root of another case, is reported as the
    // wrong feed.
    struct Case {
        std::string text, error;
        bool prefixOnly = false;
    } cases[] = {
        {"", "Parse XML error:\nError document empty."},
        {"   \r\n ", "Parse XML error:\nError document empty."},
        {"<!-- only a comment -->", "Wrong type of feed in XML."},
        {"<sample Version=\"1\"/>", "Wrong type of feed in XML."},
        {Doc("", ""), "Can't load XML of version: "},
        {Doc("", " Version=\"1.0\""), "Can't load XML of version: 1.0"},
        {Doc("", " Version=\" 1\""), "Can't load XML of version:  1"},
        {Doc("<Name>x</Name"), "Parse XML error:\n", true},
    };
    for (const Case& c : cases) {
        CSample sample;
        sample.Name = "kept";
        EXPECT_FALSE(sample.LoadFromXMLString(c.text)) << c.text;
        // Name is checked on every row, showing that no refusal, a parse error included, changes a
        // field.
        EXPECT_EQ(sample.Name, "kept") << c.text;
        // The parser's own description follows the fixed prefix.
        const std::string& error = sample.GetErrMsg();
        EXPECT_EQ(c.prefixOnly ? error.substr(0, c.error.size()) : error, c.error) << c.text;
    }
}

TEST(XMLSerializable, EachFieldConvertsOnItsOwn)
{
    // Before each load the object holds Name was, Count 3, On false, Back 0x123456 and Unit WEEK,
    // all unlike the defaults, so each row shows whether a field was set, defaulted or kept.
    struct Case {
        std::string children;
        std::string name;
        int32_t count;
        bool on;
        TColor back;
        int32_t unit;
    } cases[] = {
        // A document with the root alone changes nothing.
        {"", "was", 3, false, 0x123456, CTimeUnit::WEEK},
        {"<Name>  two   words </Name><Count>-12</Count><On>TRUE</On><Back>0080C0</Back><Unit>minute</Unit>",
         "two words", -12, true, 0xC08000, CTimeUnit::MINUTE},
        // Elements without text take the defaults, the enumeration included.
        {"<Name></Name><Count/><On/><Back/><Unit/>", "Default", 7, true, 0xC08000, CTimeUnit::DAY},
        // Bad text: numbers and bools their default, colour white, enumeration unchanged.
        {"<Count>abc</Count><On>yes</On><Back>12345</Back><Unit>DAYS</Unit>", "was", 7, true, 0xFFFFFF,
         CTimeUnit::WEEK},
        // Child names match without regard to case; a repeated field is applied twice.
        {"<NAME>a</NAME><name>b</name><count>$10</count>", "b", 16, false, 0x123456, CTimeUnit::WEEK},
    };
    // Back is read two hex digits at a time from the low byte up, so 0080C0 gives 0xC08000, and
    // five digits give white. $10 is read as hexadecimal 16, and the later of two same-named
    // children wins.
    for (const Case& c : cases) {
        CSample sample;
        sample.Name = "was";
        sample.Count = 3;
        sample.On = false;
        sample.Back = 0x123456;
        sample.Unit.value = CTimeUnit::WEEK;
        // The declaration and comment before the root are skipped on the way to it.
        ASSERT_TRUE(sample.LoadFromXMLString("<?xml version=\"1.0\"?><!-- c -->" + Doc(c.children)))
            << c.children;
        EXPECT_EQ(sample.Name, c.name) << c.children;
        EXPECT_EQ(sample.Count, c.count) << c.children;
        EXPECT_EQ(sample.On, c.on) << c.children;
        EXPECT_EQ(sample.Back, c.back) << c.children;
        EXPECT_EQ(sample.Unit.value, c.unit) << c.children;
    }
}

// A lower-case child element is found by the parent but refused by the child, and the Count beside
// it still loads. A Version of 1 is refused by the child, whose own error text records it while
// the parent reports success. An empty Version is accepted, and an unreadable A falls back to 1.
TEST(XMLSerializable, NestedObjectRefusingItsElementKeepsItsValues)
{
    CSample sample;
    sample.Child.A = 5;
    ASSERT_TRUE(sample.LoadFromXMLString(Doc("<child A=\"9\"/><Count>1</Count>")));
    EXPECT_EQ(sample.Child.A, 5);
    EXPECT_EQ(sample.Count, 1);
    ASSERT_TRUE(sample.LoadFromXMLString(Doc("<Child A=\"9\" Version=\"1\"/>")));
    EXPECT_EQ(sample.Child.A, 5);
    EXPECT_EQ(sample.Child.GetErrMsg(), "Can't load XML of version: 1");
    ASSERT_TRUE(sample.LoadFromXMLString(Doc("<Child A=\"x\" Version=\"\"/>")));
    EXPECT_EQ(sample.Child.A, 1);
}

TEST(XMLSerializable, RoundTripKeepsLineBreaksAndSpecialCharacters)
{
    CSample sample;
    sample.Name = "line one\r\nline \"two\" & <three> 'x'\t\xE9";
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int; the smallest
    // value must survive the round trip.
    sample.Count = -2147483647 - 1;
    // On is set against its default of true, so a false lost on save would reload as true.
    sample.On = false;
    CSample copy;
    ASSERT_TRUE(copy.LoadFromXMLString(sample.SaveToXMLString()));
    EXPECT_EQ(copy.Name, sample.Name);
    EXPECT_EQ(copy.Count, sample.Count);
    EXPECT_FALSE(copy.On);
    EXPECT_EQ(copy.SaveToXMLString(), sample.SaveToXMLString());
}

TEST(XMLSerializable, StringFormIsCompact)
{
    CSample sample;
    // An empty Name is saved as a start tag and an end tag, not as a self-closing element; the
    // child's attribute-only element does close itself.
    sample.Name = "";
    EXPECT_EQ(sample.SaveToXMLString(),
              "<Sample Version=\"1\"><Name></Name><Count>7</Count><On>True</On><Back>0080C0</Back>"
              "<Unit>DAY</Unit><Child A=\"1\" /></Sample>");
}

TEST(XMLSerializable, FileFormUsesCrLfAndFourSpacesWithoutFinalLineBreak)
{
    TempFolder dir;
    CSample sample;
    const fs::path file = dir.File("s.xml");
    // The file form puts each element on its own line ending in CR LF with four spaces of indent,
    // and the last line has no line break; it loads back like the string form.
    ASSERT_TRUE(sample.SaveToXMLFile(file.string()));
    EXPECT_EQ(ReadBytes(file),
              "<Sample Version=\"1\">\r\n    <Name>Default</Name>\r\n    <Count>7</Count>\r\n"
              "    <On>True</On>\r\n    <Back>0080C0</Back>\r\n    <Unit>DAY</Unit>\r\n"
              "    <Child A=\"1\" />\r\n</Sample>");
    CSample loaded;
    loaded.Count = 0;
    ASSERT_TRUE(loaded.LoadFromXMLFile(file.string()));
    EXPECT_EQ(loaded.Count, 7);
}

TEST(XMLSerializable, FileFailuresKeepOldTextsAndFiles)
{
    TempFolder dir;
    CSample sample;
    // A missing file makes the load fail, and the message gives the path after a fixed prefix.
    EXPECT_FALSE(sample.LoadFromXMLFile(dir.File("missing.xml")));
    EXPECT_EQ(sample.GetErrMsg(), "LoadFromXMLFile exception:\nCannot open file " + dir.File("missing.xml"));
    // A later success does not clear the text.
    ASSERT_TRUE(sample.LoadFromXMLString(Doc("")));
    EXPECT_EQ(sample.GetErrMsg().rfind("LoadFromXMLFile exception:\n", 0), 0u);
}

// Repeats piece count times; a count of zero or less gives an empty string.
std::string Times(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// Paths that cannot name a file: the save fails with the reason in its error
// text, never an empty one, and leaves nothing behind. A long name that a
// folder can hold is saved, although its temporary file's name would be longer.
TEST(XMLSerializable, SavesWhereNoFileCanBeGiveTheReason)
{
    struct TCase {
        const char* name;
        std::string path; // below the test folder
        bool saved;
        const char* reason;
    };
    // A 300-byte name and a name of 90 three-byte characters, 274 bytes, both go over a 255-byte
    // limit on names, so the limit counts bytes, not characters. 251 n's plus .xml make exactly
    // 255.
    const std::vector<TCase> cases = {
        {"missing folder", "no/such/s.xml", false, "No such file or directory"},
        {"a file where a folder should be", "plain/s.xml", false, "Not a directory"},
        {"name of 300 characters", Times("n", 296) + ".xml", false, "File name too long"},
        {"name of 90 three-byte characters", Times("\xE2\x82\xAC", 90) + ".xml", false, "File name too long"},
        {"name of 255 characters", Times("n", 251) + ".xml", true, ""},
    };
    for (const TCase& c : cases) {
        TempFolder dir;
        // A regular file named plain turns plain/s.xml into a path through a file, which gives Not
        // a directory.
        test_support::WriteBytes(dir.File("plain"), "a file");
        const std::string path = dir.File(c.path);
        CSample sample;
        EXPECT_EQ(sample.SaveToXMLFile(path), c.saved) << c.name;
        const std::string expected = c.saved ? "" : "SaveToXMLFile exception:\nCannot write " + path + ": " + c.reason;
        EXPECT_EQ(sample.GetErrMsg(), expected) << c.name;
        // The error_code overload of exists returns false instead of throwing when the path cannot
        // be examined, as with a name that is too long.
        std::error_code error;
        EXPECT_EQ(fs::exists(path, error), c.saved) << c.name;
        // A save that fails or finishes leaves no temporary file next to the target.
        EXPECT_EQ(test_support::TemporaryFilesBeside(path), 0u) << c.name;
    }
}

// Saving over what already stands at the path. A target that cannot be opened
// for writing fails with the reason and stays as it was; a link is followed;
// the file keeps its owner and mode.
TEST(XMLSerializable, SaveOverExistingTargets)
{
    struct stat info {};
    // Uses lstat, so a link is examined itself rather than its target. info is cleared first, so a
    // failed call reads as all zero.
    const auto statOf = [&info](const std::string& path) {
        info = {};
        ::lstat(path.c_str(), &info);
        return info;
    };
    struct TCase {
        const char* name;
        std::function<void(const TempFolder& dir)> make; // makes dir/s.xml
        bool saved;
        std::function<void(const TempFolder& dir)> check;
        const char* reason = ""; // of a failed save
    };
    const std::string old = "<Sample Version=\"1\"><Count>3</Count></Sample>";
    // Giving the file to another owner needs root; the other rows run anyway.
    const bool canChown = ::geteuid() == 0;
    // In continuous integration, a run without root is counted as a failure instead of quietly
    // testing less.
    if (!canChown && test_support::InContinuousIntegration())
        ADD_FAILURE() << "the row of another owner's file needs root (CI must run it)";
    const std::vector<TCase> cases = {
        {"read-only file in a writable folder",
         [&](const TempFolder& dir) {
             test_support::WriteBytes(dir.File("s.xml"), old);
             ::chmod(dir.File("s.xml").c_str(), 0444);
         },
         false,
         [&](const TempFolder& dir) {
             EXPECT_EQ(ReadBytes(dir.File("s.xml")), old);
             // Masking with 07777 keeps the permission, set-ID and sticky bits and drops the file
             // type bits.
             EXPECT_EQ(statOf(dir.File("s.xml")).st_mode & 07777, 0444u);
         },
         // The superuser could write it, but its mode says it is not to be written.
         ::geteuid() == 0 ? "Read-only file" : "Permission denied"},
        {"folder", [](const TempFolder& dir) { fs::create_directory(dir.File("s.xml")); }, false,
         [&](const TempFolder& dir) { EXPECT_TRUE(S_ISDIR(statOf(dir.File("s.xml")).st_mode)); }, "Is a directory"},
        {"link to the real file",
         [&](const TempFolder& dir) {
             fs::create_directory(dir.File("real"));
             test_support::WriteBytes(dir.File("real/s.xml"), old);
             fs::create_symlink("real/s.xml", dir.File("s.xml"));
         },
         true,
         [&](const TempFolder& dir) {
             // The path is still a link, so the save wrote through it to real/s.xml instead of
             // replacing the link.
             EXPECT_TRUE(S_ISLNK(statOf(dir.File("s.xml")).st_mode));
             EXPECT_NE(ReadBytes(dir.File("real/s.xml")).find("<Count>7</Count>"), std::string::npos);
             EXPECT_EQ(test_support::TemporaryFilesBeside(dir.File("real/s.xml")), 0u);
         }},
        {"file of mode 0640",
         [&](const TempFolder& dir) {
             test_support::WriteBytes(dir.File("s.xml"), old);
             ::chmod(dir.File("s.xml").c_str(), 0640);
         },
         true, [&](const TempFolder& dir) { EXPECT_EQ(statOf(dir.File("s.xml")).st_mode & 07777, 0640u); }},
        {"file of another owner",
         [&](const TempFolder& dir) {
             test_support::WriteBytes(dir.File("s.xml"), old);
             if (canChown) {
                 EXPECT_EQ(::chown(dir.File("s.xml").c_str(), 65534, 65534), 0);
             }
         },
         true,
         [&](const TempFolder& dir) {
             if (canChown) {
                 EXPECT_EQ(statOf(dir.File("s.xml")).st_uid, 65534u);
             }
         }},
    };
    for (const TCase& c : cases) {
        TempFolder dir;
        c.make(dir);
        CSample sample;
        // A failed load leaves an error text, so the rows can show that a successful save keeps it
        // while a failed save replaces it.
        sample.LoadFromXMLString("broken");
        const std::string errorText = sample.GetErrMsg();
        EXPECT_EQ(sample.SaveToXMLFile(dir.File("s.xml")), c.saved) << c.name;
        const std::string failure = "SaveToXMLFile exception:\nCannot write " + dir.File("s.xml") + ": " + c.reason;
        EXPECT_EQ(sample.GetErrMsg(), c.saved ? errorText : failure) << c.name;
        c.check(dir);
        EXPECT_EQ(test_support::TemporaryFilesBeside(dir.File("s.xml")), 0u) << c.name;
    }
}

// An option file behind a link another user planted (a root run in that user's
// folder): the link is not followed and nothing is written.
TEST(XMLSerializable, SaveRefusesALinkOfAnotherUser)
{
    DALTO_SKIP_UNLESS(::geteuid() == 0, "needs to give a link away");
    TempFolder dir;
    test_support::WriteBytes(dir.File("root-file"), "root's own");
    fs::create_symlink(dir.File("root-file"), dir.File("s.xml"));
    // lchown changes the owner of the link itself, not of root-file, which it points to.
    ASSERT_EQ(::lchown(dir.File("s.xml").c_str(), 65534, 65534), 0);
    CSample sample;
    EXPECT_FALSE(sample.SaveToXMLFile(dir.File("s.xml")));
    // The message names the link and its owner. root-file keeps its text, and no temporary file is
    // left beside it.
    EXPECT_EQ(sample.GetErrMsg(), "SaveToXMLFile exception:\nCannot write " + dir.File("s.xml") + ": the link " +
                                      dir.File("s.xml") + " belongs to user 65534, not to this user or root");
    EXPECT_EQ(ReadBytes(dir.File("root-file")), "root's own");
    EXPECT_EQ(test_support::TemporaryFilesBeside(dir.File("root-file")), 0u);
}

// A user who may not write the file, in a folder everyone may write: the save
// fails with that reason.
TEST(XMLSerializable, SaveOfAnotherUsersFileFailsWithoutReplacingIt)
{
    DALTO_SKIP_UNLESS(::geteuid() == 0, "needs to become another user");
    TempFolder dir;
    ::chmod(dir.Path().c_str(), 0777);
    test_support::WriteBytes(dir.File("s.xml"), "theirs");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is dropped before the user, because after setuid the process can no longer
        // change its group. Exit code 2 marks a child that could not drop root.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        CSample sample;
        // _exit ends the child without running the test framework's exit handlers. Code 0 means
        // the save was refused with Permission denied, 1 means it saved, and 3 means it was
        // refused for another reason.
        const bool saved = sample.SaveToXMLFile(dir.File("s.xml"));
        ::_exit(saved ? 1 : sample.GetErrMsg().find("Permission denied") != std::string::npos ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The file still has its old text and still belongs to root, so it was neither replaced nor
    // given away.
    EXPECT_EQ(ReadBytes(dir.File("s.xml")), "theirs");
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("s.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
}

TEST(XMLSerializable, HostileDocumentsAreParseErrors)
{
    const int n = 100000;
    // deep nests 100000 elements, beyond the depth limit, and most rows hide it behind markup that
    // a naive count of angle brackets would misread.
    const std::string deep = Times("<a>", n) + Times("</a>", n);
    const std::string utf8 = "<?xml version=\"1.0\"?>";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"open tags only", Times("<a>", n)},
        {"end tags before the root", Times("</a>", n) + "<Sample Version=\"1\">" + deep + "</Sample>"},
        {"end tags in a comment", "<Sample Version=\"1\"><!--" + Times("</a>", n) + "-->" + deep + "</Sample>"},
        {"end tags in CDATA", "<Sample Version=\"1\"><![CDATA[" + Times("</a>", n) + "]]>" + deep + "</Sample>"},
        {"end tags in an attribute value", "<Sample Version=\"1\" x=\"" + Times("</a>", n) + "\">" + deep + "</Sample>"},
        {"end marks in a processing instruction", "<Sample Version=\"1\"><?pi " + Times("</", n) + "?>" + deep + "</Sample>"},
        {"end marks in a declaration", "<Sample Version=\"1\"><!DOCTYPE " + Times("</", n) + ">" + deep + "</Sample>"},
        {"'/>' inside attribute values", "<Sample Version=\"1\">" + Times("<a x='/>'>", n) + "</Sample>"},
        {"end tags of other elements", "<Sample Version=\"1\">" + Times("<a></b>", n) + "</Sample>"},
        // A character reference runs to the next ";" and takes the end tag with it.
        {"end tags inside character references", "<Sample Version=\"1\">" + Times("<a>&#x</a>x;", n) + "</Sample>"},
        {"end tags inside decimal references", "<Sample Version=\"1\">" + Times("<a>&#</a>#;", n) + "</Sample>"},
        // Once the document is UTF-8, a lead byte takes the bytes after it along.
        {"end tags inside UTF-8 sequences", utf8 + "<Sample Version=\"1\">" + Times("<a>\xF0</a>", n) + "</Sample>"},
        {"self-closing look-alikes", "<Sample Version=\"1\">" + Times("<a/ >", n) + "</Sample>"},
        {"1 MiB beyond the limit", Times("<a>", AXMLSerializable::kMaxDocumentDepth + 1) + std::string(1 << 20, ' ')},
        {"too large", Doc("<Name>" + std::string(AXMLSerializable::kMaxDocumentBytes, 'x') + "</Name>")},
        {"too many attributes", "<Sample Version=\"1\"" + Times(" a=\"\"", 2000) + "/>"},
    };
    // Each row must fail with the parse-error prefix, whether the cause is depth, size or the
    // number of attributes, and must leave Count at 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSample sample;
        sample.Count = 3;
        EXPECT_FALSE(sample.LoadFromXMLString(c.text));
        EXPECT_EQ(sample.GetErrMsg().rfind("Parse XML error:\n", 0), 0u) << sample.GetErrMsg();
        EXPECT_EQ(sample.Count, 3);
    }

    // Angle brackets that nest nothing, and nesting up to the limit, load.
    const int limit = AXMLSerializable::kMaxDocumentDepth;
    // Stray end tags before the root never push the count below zero, so they hide nothing. The
    // third text nests exactly to the limit: Sample, then limit - 2 elements named a, then one
    // empty a.
    for (const std::string& shallow :
         {"<Sample Version=\"1\" x=\"<<<<\"><Count>4</Count><!--" + std::string(300, '<') + "--></Sample>",
          Times("</a>", n) + "<Sample Version=\"1\"><Count>4</Count></Sample>",
          "<Sample Version=\"1\"><Count>4</Count>" + Times("<a>", limit - 2) + "<a/>" + Times("</a>", limit - 2) + "</Sample>",
          "<Sample Version=\"1\"><Count>4</Count>" + Times("<a/>", n) + "</Sample>"}) {
        CSample sample;
        EXPECT_TRUE(sample.LoadFromXMLString(shallow)) << sample.GetErrMsg();
        EXPECT_EQ(sample.Count, 4);
    }
}

// The scan must agree with the parser's own nesting, whatever the markup hides.
TEST(XMLNestingScan, AgreesWithTheParsersTree)
{
    // Each text is both parsed and scanned, and the two depths must match. Stray end tags never
    // make the depth negative. A reference starting with &# runs to the next semicolon and
    // swallows any end tag inside it, while &lt; swallows nothing.
    const struct {
        std::string text;
        int depth;
    } cases[] = {
        {"", 0},
        {"<a><b><c/></b></a>", 3},
        {"<a><b></b ><b></b\t\n></a>", 2},
        {"</a></a><a><a></a></a>", 2},
        {"<a><!-- <b><c> --><b/></a>", 2},
        {"<a><![CDATA[<b><c>]]></a>", 1},
        {"<a x='</a>' y=\"<b>\"><b></b></a>", 2},
        {"<a><?pi <b ?><b><c/></b></a>", 3},
        {"<a><!DOCTYPE <b><b></b></a>", 2},
        {"<a>&#x</a>x;<b></b></a>", 2},
        {"<a>&#</a>#;<b><c></c></b></a>", 3},
        {"<a>&#x1</a>;<b></b></a>", 1},
        {"<a>&lt;/a><b></b></a>", 2},
        {"<?xml version='1.0'?><a>\xF0</a><b></b></a>", 2},
        {"<?xml version='1.0' encoding='ISO-8859-1'?><a>\xF0</a><b></b>", 1},
        {"\xEF\xBB\xBF<a>\xE0</a><b></b></a>", 2},
        {"<a>\xE0</a><b></b>", 1},
        {"<a><?XML encoding='x'?>\xF0</a><b></b>", 1},
        {"<a x='\xC3'/><b>", 1},
        {"<?xml?><a x='\xC3'/><b></b></a>", 1},
        {"<a><b></a></b>", 2},
        {"<_a><\xC3\xA9><b>text</b></\xC3\xA9></_a>", 3},
        {"<a b=c/><c><d></d></c>", 2},
        {"<a>text<b>more</b>tail</a>junk<c><d/></c>", 2},
        {"<a/><b><c><d/></c></b>", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A lead byte such as \xF0 swallows the bytes after it only when the text is UTF-8, set by
        // a plain declaration or a byte-order mark. A declaration naming ISO-8859-1, no
        // declaration, or one inside the root leaves it a single byte.
        TiXmlDocument document;
        document.Parse(c.text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
        EXPECT_EQ(CXMLNestingScan::DepthOfTree(document), c.depth);
        EXPECT_EQ(CXMLNestingScan::DeepestNesting(c.text, 100), c.depth);
    }
    // Scanning stops once the depth passes the limit and returns limit + 1, here 11, rather than
    // the full 1000.
    EXPECT_EQ(CXMLNestingScan::DeepestNesting(Times("<a>", 1000), 10), 11);
    // The parser would step past the end of the text.
    EXPECT_EQ(CXMLNestingScan::DeepestNesting("<?xml?><a>\xF0", 10), CXMLNestingScan::kRefused);
}

TEST(XMLRecordSet, LoadCarriesFieldsOverAndDropsRecordsWithoutKey)
{
    CPairSet set;
    // The empty record added here is gone after the load, so a load replaces what the set held.
    set.Add(CPair());
    const std::string text =
        "<PairSet Version=\"1\">"
        "<Pair><Key>a</Key><Other>x</Other></Pair>"
        "<Pair><Key>b</Key></Pair>"          // takes Other from the record before it
        "<pair><Key>c</Key></pair>"          // another element name: skipped
        "<Pair Version=\"2\"><Key>d</Key></Pair>"
        "<Pair><Key></Key></Pair>"           // empty key: dropped
        "</PairSet>";
    // Each Pair element is read into a record that keeps the previous element's values, which is
    // how b gets Other x. Elements of another name or a refused version are skipped, and records
    // without a key are dropped.
    ASSERT_TRUE(set.LoadFromXMLString(text));
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set.GetAt(0)->Key, "a");
    EXPECT_EQ(set.GetAt(1)->Key, "b");
    EXPECT_EQ(set.GetAt(1)->Other, "x");
    // GetAt returns null for any index outside the records.
    EXPECT_EQ(set.GetAt(2), nullptr);
    EXPECT_EQ(set.GetAt(-1), nullptr);

    // A refused version keeps the records.
    EXPECT_FALSE(set.LoadFromXMLString("<PairSet Version=\"2\"/>"));
    EXPECT_EQ(set.GetCount(), 2);

    CPairSet copy;
    ASSERT_TRUE(copy.LoadFromXMLString(set.SaveToXMLString()));
    EXPECT_EQ(copy.SaveToXMLString(), set.SaveToXMLString());
}

TEST(XMLRecordSet, OwnershipOperations)
{
    CPairSet set;
    EXPECT_FALSE(set.AddOwned(nullptr));
    auto* owned = new CPair;
    owned->Key = "k";
    // The set keeps the pointer itself, so GetAt returns the same address; nothing here deletes
    // it, so the set is its owner.
    EXPECT_TRUE(set.AddOwned(owned));
    EXPECT_EQ(set.GetAt(0), owned);
    // CloneAt gives a separate copy that the caller owns, so changing it leaves the stored record
    // alone.
    std::unique_ptr<CPair> clone(set.CloneAt(0));
    ASSERT_NE(clone, nullptr);
    clone->Key = "changed";
    EXPECT_EQ(set.GetAt(0)->Key, "k");
    // DeleteAt ignores an index past the end or below zero, so the count stays at 1.
    set.DeleteAt(1);
    set.DeleteAt(-1);
    EXPECT_EQ(set.GetCount(), 1);
    set.DeleteAt(0);
    EXPECT_EQ(set.GetCount(), 0);
}
