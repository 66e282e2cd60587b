// Pictures, image schemes and the image options.
#include "model/ImageOptions.h"
#include "model/ImageRec.h"
#include "model/ImageSchemeRead.h"
#include "model/ImageSet.h"
#include "modules/xUtils/XUtils.h"
#include "platform/TextFile.h"

#include "../support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

namespace fs = std::filesystem;

namespace {

using test_support::ReadBytes;
using test_support::TempFolder;

// Wraps records in an ImageSet root; the version argument is the attribute text with its leading
// space, and an empty argument leaves the root without a Version.
std::string ImageSet(const std::string& records, const std::string& version = " Version=\"1\"")
{
    return "<ImageSet" + version + ">" + records + "</ImageSet>";
}

std::string Options(const std::string& children)
{
    return "<ImageOptions Version=\"1\">" + children + "</ImageOptions>";
}

// Collects the set's file names in index order, so sets compare by their names.
std::vector<std::string> FileNames(const CImageSet& set)
{
    std::vector<std::string> names;
    for (int i = 0; i < set.GetCount(); ++i) names.push_back(set.GetAt(i)->ImageFileName);
    return names;
}

// The folder of this test program, learnt apart from the code under test.
std::string ProgramImagesFolder() { return fs::read_symlink("/proc/self/exe").parent_path().string() + "/images/"; }

// The exact text a fresh CImageOptions saves; the default image folder is the program's own images
// folder, so the text is built at run time.
std::string DefaultOptions()
{
    return "<ImageOptions Version=\"1\"><SchemeName>Default</SchemeName><WallpaperStyle>AUTO</WallpaperStyle>"
           "<BkgColor>0080C0</BkgColor><ChangeOrder>SEQUENTIAL</ChangeOrder>"
           "<DefaultImageFolder>" + ProgramImagesFolder() + "</DefaultImageFolder>"
           "<EnableGrayScale>False</EnableGrayScale><GlassPaneName>Rnd - Navy</GlassPaneName><Alpha>80</Alpha>"
           "<ChangeFrequency Type=\"STARTUP\"><TimePeriod Amount=\"1\" Unit=\"DAY\" />"
           "<SpecifiedDay Unit=\"WEEK\" DayCount=\"1\" /></ChangeFrequency></ImageOptions>";
}

// Moves the stored fields off their defaults, so each case can tell a field that was read, reset
// or kept.
void Change(CImageOptions& options)
{
    options.SetSchemeName("Holidays");
    options.WallpaperStyle.value = CWallpaperStyleEx::TILE;
    options.BkgColor = 0x102030;
    options.ChangeOrder.value = CChangeOrder::RANDOM;
    options.SetDefaultImageFolder("/home/me/Pictures/");
    options.EnableGrayScale = true;
    options.SetGlassPaneName("(None)");
    options.Alpha = 255;
    options.ChangeFrequency.Type = CChangeFrequency::SPECIFIEDDAY;
    options.ChangeFrequency.SpecifiedDay.Unit.value = CTimeUnit::MONTH;
    options.ChangeFrequency.SpecifiedDay.DayCount = 15;
}

} // namespace

TEST(ImageRec, LoadReadsTheAttributeOnly)
{
    // Only the ImageFileName attribute is read: a child of that name is ignored, and a record
    // without the attribute gives an empty name instead of keeping "old". An empty Version loads,
    // while Version "2" or a root name in another case is refused and the name stays "old".
    const struct {
        std::string text;
        bool loads;
        std::string fileName;
    } cases[] = {
        {"<ImageRec ImageFileName=\"/pics/a b.jpg\" />", true, "/pics/a b.jpg"},
        {"<ImageRec />", true, ""},
        {"<ImageRec Version=\"\" ImageFileName=\"x.bmp\"><ImageFileName>y</ImageFileName></ImageRec>", true, "x.bmp"},
        {"<ImageRec Version=\"2\" ImageFileName=\"x.bmp\" />", false, "old"},
        {"<imagerec ImageFileName=\"x.bmp\" />", false, "old"},
    };
    for (const auto& c : cases) {
        CImageRec record("old");
        EXPECT_EQ(record.LoadFromXMLString(c.text), c.loads) << c.text;
        EXPECT_EQ(record.ImageFileName, c.fileName) << c.text;
    }
}

// A load replaces the earlier records, so "old.jpg" does not survive. Records with an empty name,
// refused records and comments are dropped without an error message, and a name given twice is
// kept twice.
TEST(ImageSet, LoadKeepsRecordsWithAFileNameOnly)
{
    const struct {
        std::string records;
        std::vector<std::string> names;
    } cases[] = {
        {"<ImageRec /><ImageRec ImageFileName=\"\" /><ImageRec Version=\"2\" ImageFileName=\"v.jpg\" />", {}},
        {"<ImageRec ImageFileName=\"a.jpg\" /><ImageRec /><ImageRec ImageFileName=\"a.jpg\" />", {"a.jpg", "a.jpg"}},
        {"<imagerec ImageFileName=\"lower.jpg\" /><!-- note --><ImageRec ImageFileName=\"b.gif\" />", {"b.gif"}},
    };
    for (const auto& c : cases) {
        CImageSet set;
        set.Add(CImageRec("old.jpg"));
        ASSERT_TRUE(set.LoadFromXMLString(ImageSet(c.records))) << c.records;
        EXPECT_EQ(FileNames(set), c.names) << c.records;
        EXPECT_EQ(set.GetErrMsg(), "") << c.records;
    }
}

// A refused root keeps the earlier records; the version is compared as text, so "1.0" is refused.
TEST(ImageSet, RefusedRootKeepsTheRecords)
{
    const struct {
        std::string text, error;
    } cases[] = {
        {ImageSet("<ImageRec ImageFileName=\"n.jpg\" />", " Version=\"1.0\""), "Can't load XML of version: 1.0"},
        {ImageSet("<ImageRec ImageFileName=\"n.jpg\" />", ""), "Can't load XML of version: "},
        {"<imageset Version=\"1\" />", "Wrong type of feed in XML."},
    };
    for (const auto& c : cases) {
        CImageSet set;
        set.Add(CImageRec("old.jpg"));
        EXPECT_FALSE(set.LoadFromXMLString(c.text)) << c.text;
        EXPECT_EQ(set.GetErrMsg(), c.error) << c.text;
        EXPECT_EQ(FileNames(set), std::vector<std::string>{"old.jpg"}) << c.text;
    }
}

TEST(ImageSet, RoundTripAndIndexes)
{
    CImageSet set;
    // A name with a quote, an ampersand and angle brackets must come back unchanged after the save
    // and load.
    set.Add(CImageRec("/pics/\"quoted\" & <odd>.jpg"));
    EXPECT_TRUE(set.AddOwned(new CImageRec("/pics/second.png")));
    // AddOwned returns false for a null pointer and adds nothing, so three records remain.
    EXPECT_FALSE(set.AddOwned(nullptr));
    set.Add(CImageRec("/pics/third.pcx"));

    CImageSet loaded;
    ASSERT_TRUE(loaded.LoadFromXMLString(set.SaveToXMLString()));
    EXPECT_EQ(FileNames(loaded), FileNames(set));

    // DeleteAt ignores an index below zero or at the count, and GetAt gives nullptr past the end.
    loaded.DeleteAt(-1);
    loaded.DeleteAt(loaded.GetCount());
    EXPECT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(loaded.GetAt(3), nullptr);
    // Deleting index 1 removes the middle record and moves the last one down.
    loaded.DeleteAt(1);
    EXPECT_EQ(FileNames(loaded), (std::vector<std::string>{"/pics/\"quoted\" & <odd>.jpg", "/pics/third.pcx"}));
}

// A scheme in the form the program writes is read without the XML library;
// every text, of that form or not, must load exactly as the library reads it.
TEST(ImageSet, WrittenSchemesLoadAsTheXmlLibraryReadsThem)
{
    // The written set holds plain names, doubled spaces, bytes outside ASCII and a relative name;
    // the escaped set holds apostrophes, a tab, an ampersand and quotes.
    CImageSet written, escaped;
    for (const char* name : {"/pics/plain.jpg", "/pics/with  spaces.jpg", "/pics/caf\xC3\xA9.jpg", "/pics/latin\xE9.bmp",
                             "/pics/stray\x80\xBF.gif", "relative/name.pcx"})
        written.Add(CImageRec(name));
    for (const char* name : {"/pics/'apostrophes'.jpg", "/pics/tab\there.jpg", "/pics/a & b.jpg", "/pics/\"quoted\".jpg"})
        escaped.Add(CImageRec(name));
    TempFolder folder;
    const std::string file = folder.File("Written.ims");
    ASSERT_TRUE(written.SaveToXMLFile(file));
    ASSERT_TRUE(escaped.SaveToXMLFile(folder.File("Escaped.ims")));
    ASSERT_TRUE(CImageSet().SaveToXMLFile(folder.File("Empty.ims")));

    // One record in the layout the save writes: CR LF, four spaces of indent, a self-closing
    // element.
    const std::string rec = "\r\n    <ImageRec ImageFileName=\"/a.jpg\" />";
    // The three saved files, then texts off that form: character references, an empty name, single
    // quotes, no space before the element's end, refused records, a trailing comment, another
    // version, an XML declaration, bytes before the root, text or a NUL after it, an unclosed
    // root, a self-closing root with trailing whitespace, and empty text.
    const std::vector<std::string> texts = {
        platform::LoadStringFromFile(file),
        platform::LoadStringFromFile(folder.File("Escaped.ims")),
        platform::LoadStringFromFile(folder.File("Empty.ims")),
        ImageSet(rec + "\r\n    <ImageRec ImageFileName=\"/b&#x41;&amp;&apos;.jpg\" />"),
        ImageSet(rec + "\r\n    <ImageRec ImageFileName=\"\" />" + rec + "\r\n"),
        ImageSet(rec + "<ImageRec ImageFileName='/b.jpg' /><ImageRec ImageFileName=\"/c.jpg\"/>"),
        ImageSet(rec + "<imagerec ImageFileName=\"/b.jpg\" /><ImageRec Version=\"2\" ImageFileName=\"/c.jpg\" />"),
        ImageSet(rec + "<ImageRec ImageFileName=\"/b&#x41;.jpg\" /><!-- note -->"),
        ImageSet(rec, " Version=\"1.0\""),
        "<?xml version=\"1.0\"?>" + ImageSet(rec),
        "\xEF\xBB\xBF" + ImageSet(rec),
        ImageSet(rec) + "trailing",
        ImageSet(rec) + std::string(1, '\0') + "<x>",
        "<ImageSet Version=\"1\">" + rec,
        "<ImageSet Version=\"1\" />   \r\n",
        "",
    };
    // Both sets start with the same record, so a failed load is compared on whether it keeps or
    // clears it, as well as on its result, names and message.
    const auto expectSameLoad = [](const std::function<bool(CImageSet&)>& fastLoad,
                                   const std::function<bool(CImageSet&)>& libraryLoad) {
        CImageSet fast, library;
        fast.Add(CImageRec("/kept/before.jpg"));
        library.Add(CImageRec("/kept/before.jpg"));
        EXPECT_EQ(fastLoad(fast), libraryLoad(library));
        EXPECT_EQ(FileNames(fast), FileNames(library));
        EXPECT_EQ(fast.GetErrMsg(), library.GetErrMsg());
    };
    // Files go by their bytes; as the library sees them their line breaks are CR LF.
    const std::string lfOnly = ImageSet("\n" + std::string(rec, 2) + "\r" + std::string(rec, 2) + "\n");
    // std::string(rec, 2) drops the leading CR LF of rec. Newlines after the root bring this text
    // to 10 bytes under kMaxDocumentBytes; the file loop also tries it 20 bytes shorter.
    const std::string nearLimit = ImageSet(std::string(rec, 2)) + std::string(
        AXMLSerializable::kMaxDocumentBytes - ImageSet(std::string(rec, 2)).size() - 10, '\n');
    const std::string path = folder.File("Text.ims");
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 300));
        expectSameLoad([&](CImageSet& set) { return set.LoadFromXMLString(text); },
                       [&](CImageSet& set) { return set.AXMLSerializable::LoadFromXMLString(text); });
    }
    for (const std::string& text : {texts[0], texts[2], lfOnly, nearLimit, nearLimit.substr(0, nearLimit.size() - 20)}) {
        SCOPED_TRACE(text.substr(0, 300));
        // Binary mode writes the bytes unchanged, so each text's line breaks reach the file as
        // they are.
        std::ofstream(path, std::ios::binary) << text;
        expectSameLoad([&](CImageSet& set) { return set.LoadFromXMLFile(path); },
                       [&](CImageSet& set) {
                           return set.AXMLSerializable::LoadFromXMLString(platform::LoadStringFromFile(path));
                       });
    }
    CImageSet reloaded;
    // The written names, bytes outside ASCII included, come back from the file unchanged.
    ASSERT_TRUE(reloaded.LoadFromXMLFile(file));
    EXPECT_EQ(FileNames(reloaded), FileNames(written));
}

// A scheme read on a thread leaves the set and the reason as a read at once
// does; what follows the read runs only after a read that succeeded.
TEST(ImageSet, AReadOnAThreadGivesWhatAReadAtOnceGives)
{
    TempFolder folder;
    CImageSet written;
    written.Add(CImageRec("/pics/a.jpg"));
    written.Add(CImageRec("/pics/b.jpg"));
    ASSERT_TRUE(written.SaveToXMLFile(folder.File("Good.ims")));
    // A file cut off inside an element, beside a good file and one that does not exist, covers a
    // read that succeeds and two kinds that fail.
    std::ofstream(folder.File("Broken.ims"), std::ios::binary) << "<ImageSet Version=\"1\"><Image";
    for (const std::string name : {"Good.ims", "Broken.ims", "Missing.ims"}) {
        SCOPED_TRACE(name);
        CImageSet atOnce, taken;
        atOnce.Add(CImageRec("/kept/before.jpg"));
        taken.Add(CImageRec("/kept/before.jpg"));
        const bool read = atOnce.LoadFromXMLFile(folder.File(name));
        int followed = 0;
        // The follow-on records the count of the set it receives, so it tells whether, and with
        // what, it ran.
        CImageSchemeRead ahead(folder.File(name), [&](const CImageSet& set) { followed = set.GetCount(); });
        std::string error;
        // Take gives the read's outcome and fills the set and the message just as a read at once
        // does; after a failed read the follow-on does not run and the count stays 0.
        EXPECT_EQ(ahead.Take(taken, error), read);
        EXPECT_EQ(FileNames(taken), FileNames(atOnce));
        EXPECT_EQ(error, read ? "" : atOnce.GetErrMsg());
        EXPECT_EQ(followed, read ? 2 : 0);
        // What follows the read may also be given once the read runs.
        int then = 0;
        CImageSchemeRead later(folder.File(name));
        // Given after construction, Then still runs once the read succeeds and receives both
        // records.
        later.Then([&](const CImageSet& set) { then = set.GetCount(); });
        CImageSet takenLater;
        EXPECT_EQ(later.Take(takenLater, error), read);
        EXPECT_EQ(then, read ? 2 : 0);
    }
    // Given once the read has ended, it runs at once.
    std::promise<void> ended;
    CImageSchemeRead ahead(folder.File("Good.ims"), [&](const CImageSet&) { ended.set_value(); });
    // Waiting on the promise makes sure the read and its follow-on have ended before Then is
    // given.
    ended.get_future().wait();
    int then = 0;
    ahead.Then([&](const CImageSet& set) { then = set.GetCount(); });
    // No Take comes between, so Then ran at once on this thread and the count is already 2.
    EXPECT_EQ(then, 2);
}

TEST(ImageOptions, DefaultsAsStored)
{
    const CImageOptions options;
    // GetDefaultImageFolder is static and gives the program's images folder with a trailing slash.
    EXPECT_EQ(CImageOptions::GetDefaultImageFolder(), ProgramImagesFolder());
    EXPECT_EQ(options.SaveToXMLString(), DefaultOptions());
}

TEST(ImageOptions, RoundTripAndAssign)
{
    CImageOptions changed;
    Change(changed);
    CImageOptions loaded;
    ASSERT_TRUE(loaded.LoadFromXMLString(changed.SaveToXMLString()));
    EXPECT_EQ(loaded.SaveToXMLString(), changed.SaveToXMLString());

    CImageOptions assigned;
    assigned.Assign(changed);
    EXPECT_EQ(assigned.SaveToXMLString(), changed.SaveToXMLString());
    // Assigning a fresh object brings every field back to its default.
    assigned.Assign(CImageOptions());
    EXPECT_EQ(assigned.SaveToXMLString(), DefaultOptions());

    ASSERT_TRUE(changed.LoadFromXMLString(DefaultOptions()));
    EXPECT_EQ(changed.SaveToXMLString(), DefaultOptions());
}

TEST(ImageOptions, FieldsOfAStoredFile)
{
    using Field = std::function<std::string(const CImageOptions&)>;
    // Each case loads into a Change()d object. An empty SchemeName gives Default, and the child is
    // found in any case.
    const Field scheme = [](const CImageOptions& o) { return o.SchemeName; };
    // An unknown style word keeps the held TILE, while an empty element gives the default AUTO;
    // "bestfit" reads in any case.
    const Field style = [](const CImageOptions& o) { return o.WallpaperStyle.ToString(); };
    // A colour not of six hex digits gives FFFFFF; an empty one gives the default.
    const Field background = [](const CImageOptions& o) { return ColorToHexStr(o.BkgColor); };
    const Field folder = [](const CImageOptions& o) { return o.DefaultImageFolder; };
    // "yes" does not read as true, so the held true becomes false.
    const Field gray = [](const CImageOptions& o) { return std::string(o.EnableGrayScale ? "T" : "F"); };
    const Field pane = [](const CImageOptions& o) { return o.GlassPaneName; };
    // An unreadable Alpha gives 80 while the later fields still load; Alpha has no range limit,
    // and of two Alpha elements the last wins.
    const Field alpha = [](const CImageOptions& o) { return std::to_string(o.Alpha); };
    // A lower-case changefrequency is found by the owner but refused by the frequency itself,
    // which keeps SPECIFIEDDAY 15 while the Alpha after it still loads; its Type word reads in any
    // case.
    const Field frequency = [](const CImageOptions& o) {
        return CChangeFrequency::TypeToString(o.ChangeFrequency.Type) + " " +
               std::to_string(o.ChangeFrequency.SpecifiedDay.DayCount);
    };
    // An empty root changes nothing: each field keeps what Change set.
    const struct {
        std::string children;
        Field field;
        std::string expected;
    } cases[] = {
        {"<SchemeName></SchemeName>", scheme, "Default"},
        {"<schemename>Summer</schemename>", scheme, "Summer"},
        {"<WallpaperStyle>fit</WallpaperStyle>", style, "TILE"},
        {"<WallpaperStyle/>", style, "AUTO"},
        {"<WALLPAPERSTYLE>bestfit</WALLPAPERSTYLE>", style, "BESTFIT"},
        {"<BkgColor>12345</BkgColor>", background, "FFFFFF"},
        {"<BkgColor></BkgColor>", background, "0080C0"},
        {"<DefaultImageFolder/>", folder, ProgramImagesFolder()},
        {"<EnableGrayScale>yes</EnableGrayScale>", gray, "F"},
        {"<GlassPaneName></GlassPaneName>", pane, "Rnd - Navy"},
        {"<Alpha>abc</Alpha><EnableGrayScale>False</EnableGrayScale><SchemeName>Later</SchemeName>", alpha, "80"},
        {"<Alpha>abc</Alpha><EnableGrayScale>False</EnableGrayScale><SchemeName>Later</SchemeName>", scheme, "Later"},
        {"<Alpha>300</Alpha><Alpha>-1</Alpha>", alpha, "-1"},
        // Found in another case, but refused by the frequency itself.
        {"<changefrequency Type=\"PERIODICAL\"/><Alpha>7</Alpha>", frequency, "SPECIFIEDDAY 15"},
        {"<changefrequency Type=\"PERIODICAL\"/><Alpha>7</Alpha>", alpha, "7"},
        {"<ChangeFrequency Type=\"periodical\"><SpecifiedDay DayCount=\"3\"/></ChangeFrequency>", frequency,
         "PERIODICAL 3"},
        // Absent fields keep what the object held.
        {"", folder, "/home/me/Pictures/"},
    };
    for (const auto& c : cases) {
        CImageOptions options;
        Change(options);
        ASSERT_TRUE(options.LoadFromXMLString(Options(c.children))) << c.children;
        EXPECT_EQ(c.field(options), c.expected) << c.children;
    }
}

TEST(ImageOptions, SavedFileUsesCrLfAndFourSpacesWithoutFinalLineBreak)
{
    TempFolder dir;
    CImageOptions options;
    options.SetDefaultImageFolder("/opt/pics/");
    const fs::path file = dir.File("ImgOpts.xml");
    ASSERT_TRUE(options.SaveToXMLFile(file.string()));
    // The raw file has CR LF line breaks, four spaces per level, eight inside ChangeFrequency, and
    // no line break after the closing root.
    EXPECT_EQ(ReadBytes(file),
              "<ImageOptions Version=\"1\">\r\n"
              "    <SchemeName>Default</SchemeName>\r\n"
              "    <WallpaperStyle>AUTO</WallpaperStyle>\r\n"
              "    <BkgColor>0080C0</BkgColor>\r\n"
              "    <ChangeOrder>SEQUENTIAL</ChangeOrder>\r\n"
              "    <DefaultImageFolder>/opt/pics/</DefaultImageFolder>\r\n"
              "    <EnableGrayScale>False</EnableGrayScale>\r\n"
              "    <GlassPaneName>Rnd - Navy</GlassPaneName>\r\n"
              "    <Alpha>80</Alpha>\r\n"
              "    <ChangeFrequency Type=\"STARTUP\">\r\n"
              "        <TimePeriod Amount=\"1\" Unit=\"DAY\" />\r\n"
              "        <SpecifiedDay Unit=\"WEEK\" DayCount=\"1\" />\r\n"
              "    </ChangeFrequency>\r\n"
              "</ImageOptions>");

    CImageOptions loaded;
    ASSERT_TRUE(loaded.LoadFromXMLFile(file.string()));
    EXPECT_EQ(loaded.SaveToXMLString(), options.SaveToXMLString());
}
