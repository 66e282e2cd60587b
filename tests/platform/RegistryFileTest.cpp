/*
 * Tests the text form of the registry store. It checks that formatting a sample store and parsing
 * it back gives the same store, and pins the exact line syntax for strings, dwords and hex data.
 * It also covers which malformed lines are skipped and counted, ASCII case folding of paths and
 * names, files cut at any byte, the order kept by deletion, and key path normalization. SampleFile
 * supplies names and data holding every byte value, quotes, backslashes and line breaks, and
 * Describe flattens a store into comparable text.
 */
#include "platform/RegistryFile.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Gives the 256 characters 0 through 255 in order, so a round trip must carry the zero byte,
// control bytes and bytes above 127.
std::string AllBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

// Packs a number into four bytes, low byte first, the form Integer data takes here; for example,
// 42 gives 2A 00 00 00.
std::string Dword(uint32_t number)
{
    std::string data;
    for (int i = 0; i < 4; ++i) data += static_cast<char>((number >> (8 * i)) & 0xFF);
    return data;
}

// Every key with its values, one line each, for comparing two files.
std::string Describe(const CRegistryFile& file)
{
    std::string out;
    for (const CRegistryKey& key : file.Keys()) {
        out += "[" + key.Path() + "]\n";
        // The type is printed as its integer, so two stores compare equal only when every key,
        // value name, type and data match in the same order.
        for (const RegistryValue& value : key.Values())
            out += testing::PrintToString(value.name) + " " + std::to_string(static_cast<int>(value.type)) + " " +
                   testing::PrintToString(value.data) + "\n";
    }
    return out;
}

CRegistryFile SampleFile()
{
    CRegistryFile file;
    CRegistryKey& key = file.EnsureKey("Software\\Morvale\\Dalto");
    key.SetValue({"InstallPath", RegDataType::String, "/opt/dalto/"});
    key.SetValue({"", RegDataType::String, "default"});
    // Stresses quoting: the name holds a quote, '=', a backslash and a newline, and the data holds
    // all 256 bytes.
    key.SetValue({"every byte \"=\\\n", RegDataType::String, AllBytes()});
    key.SetValue({"line\r\nbreaks", RegDataType::String, "a=b\r\n\"quoted\"\\x41 [not a key]"});
    key.SetValue({"Zero", RegDataType::Integer, Dword(0)});
    key.SetValue({"Minus one", RegDataType::Integer, Dword(0xFFFFFFFF)});
    key.SetValue({"Empty", RegDataType::Binary, ""});
    key.SetValue({"Bytes", RegDataType::Binary, AllBytes()});
    // A key created with no values whose path holds '%', brackets, a control byte, a tab and a
    // trailing space; the expected text writes '%', 0x01 and the tab as %25, %01 and %09.
    file.EnsureKey("odd %41 key [x] \x01\t end ");
    file.EnsureKey("Control Panel\\desktop").SetValue({"TileWallpaper", RegDataType::String, "0"});
    return file;
}

} // namespace

TEST(RegistryFile, FormatThenParseGivesTheSameStore)
{
    const CRegistryFile file = SampleFile();
    const std::string text = file.Format("HKEY_CURRENT_USER");
    const CRegistryFile parsed = CRegistryFile::Parse(text);
    EXPECT_EQ(parsed.SkippedLines(), 0u) << text;
    EXPECT_EQ(Describe(parsed), Describe(file));
}

TEST(RegistryFile, TextIsOneLinePerValueAndReadable)
{
    const std::string text = SampleFile().Format("HKEY_CURRENT_USER");
    EXPECT_NE(text.find("\n[Software\\Morvale\\Dalto]\n\"InstallPath\"=\"/opt/dalto/\"\n"), std::string::npos);
    EXPECT_NE(text.find("\n\"Minus one\"=dword:ffffffff\n"), std::string::npos);
    EXPECT_NE(text.find("\n\"Empty\"=hex:\n"), std::string::npos);
    // CR and LF inside names and data are written as \r and \n escapes, and quotes and backslashes
    // get a backslash, which keeps each value on one line and the text free of raw CR.
    EXPECT_NE(text.find("\n\"line\\r\\nbreaks\"=\"a=b\\r\\n\\\"quoted\\\"\\\\x41 [not a key]\"\n"), std::string::npos);
    EXPECT_NE(text.find("\n[odd %2541 key [x] %01%09 end ]\n"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find('\0'), std::string::npos);
}

TEST(RegistryFile, ReadsGoodLinesAndSkipsTheOthers)
{
    struct Case {
        const char* line;
        bool read;
        RegDataType type;
        std::string data;
    };
    const std::vector<Case> cases = {
        {"\"v\"=\"text\"", true, RegDataType::String, "text"},
        {"  \"v\" = \"text\"  ", true, RegDataType::String, "text"},
        {"\"v\"=\"\\x41\\t\\\\\"", true, RegDataType::String, "A\t\\"},
        {"@=\"default\"", true, RegDataType::String, "default"},
        {"\"v\"=dword:0000002A", true, RegDataType::Integer, Dword(42)},
        {"\"v\"=DWORD:2a", true, RegDataType::Integer, Dword(42)},
        {"\"v\"=hex:01, 02 ,ff", true, RegDataType::Binary, "\x01\x02\xFF"},
        {"\"v\"=hex:", true, RegDataType::Binary, ""},
        {"\"v\"=dword:", false, RegDataType::String, ""},
        {"\"v\"=dword:123456789", false, RegDataType::String, ""},
        {"\"v\"=dword:12g4", false, RegDataType::String, ""},
        {"\"v\"=hex:1", false, RegDataType::String, ""},
        {"\"v\"=hex:01,,02", false, RegDataType::String, ""},
        {"\"v\"=hex:0102", false, RegDataType::String, ""},
        {"\"v\"=\"unterminated", false, RegDataType::String, ""},
        {"\"v\"=\"text\" trailing", false, RegDataType::String, ""},
        {"\"v\"=\"bad \\q escape\"", false, RegDataType::String, ""},
        {"\"v\"=\"short \\x4\"", false, RegDataType::String, ""},
        {"\"v\"=\"ends in \\", false, RegDataType::String, ""},
        {"\"v\"", false, RegDataType::String, ""},
        {"\"v\"=", false, RegDataType::String, ""},
        {"\"v\"=text", false, RegDataType::String, ""},
        {"v=\"text\"", false, RegDataType::String, ""},
    };
    for (const Case& c : cases) {
        // Each line under test sits between a key header and a good value, so a bad line must be
        // skipped on its own without losing the line after it.
        const std::string text = std::string("[k]\n") + c.line + "\n\"after\"=\"kept\"\n";
        const CRegistryFile file = CRegistryFile::Parse(text);
        const CRegistryKey* key = file.FindKey("k");
        ASSERT_NE(key, nullptr) << c.line;
        EXPECT_EQ(file.SkippedLines(), c.read ? 0u : 1u) << c.line;
        EXPECT_NE(key->FindValue("after"), nullptr) << c.line;
        // The '@' form stands for the default value, stored under the empty name.
        const RegistryValue* value = key->FindValue(c.line[0] == '@' ? "" : "v");
        ASSERT_EQ(value != nullptr, c.read) << c.line;
        if (!value) continue;
        EXPECT_EQ(value->type, c.type) << c.line;
        EXPECT_EQ(value->data, c.data) << c.line;
    }
}

TEST(RegistryFile, ValuesWithoutAReadableKeyAreSkipped)
{
    const CRegistryFile file = CRegistryFile::Parse("\"orphan\"=\"x\"\n"
                                                    "[a\\\\b]\n"
                                                    "\"lost\"=\"x\"\n"
                                                    "[bad %zz escape]\n"
                                                    "\"lost\"=\"x\"\n"
                                                    "garbage\n"
                                                    "; comment\n"
                                                    "# comment\n"
                                                    "\r\n"
                                                    "[good]\r\n"
                                                    "\"found\"=dword:00000001\r\n");
    // Six lines are skipped: the value before any key, the key with an empty component and its
    // value, the key with a bad % escape and its value, and the garbage line. Comments and blank
    // lines are not counted.
    EXPECT_EQ(file.SkippedLines(), 6u);
    ASSERT_EQ(file.Keys().size(), 1u);
    ASSERT_NE(file.FindKey("good"), nullptr);
    EXPECT_NE(file.FindKey("good")->FindValue("found"), nullptr);
}

TEST(RegistryFile, KeysAndNamesIgnoreAsciiCaseAndKeepTheirFirstSpelling)
{
    const CRegistryFile file = CRegistryFile::Parse("[Software\\Morvale]\n"
                                                    "\"Value\"=\"first\"\n"
                                                    "[SOFTWARE\\morvale]\n"
                                                    "\"VALUE\"=\"second\"\n"
                                                    "\"Other\"=\"x\"\n");
    ASSERT_EQ(file.Keys().size(), 1u);
    const CRegistryKey* key = file.FindKey("software\\MORVALE");
    ASSERT_NE(key, nullptr);
    // A later header of the same path in other case joins the first key, which keeps its first
    // spelling; a value set again keeps its place and spelling but takes the new data.
    EXPECT_EQ(key->Path(), "Software\\Morvale");
    ASSERT_EQ(key->Values().size(), 2u);
    EXPECT_EQ(key->Values()[0].name, "Value");
    EXPECT_EQ(key->Values()[0].data, "second");
    EXPECT_TRUE(file.KeyExists("SOFTWARE"));
    // KeyExists is true for the empty path and for any stored key or ancestor made of whole
    // components; "Soft" is only a prefix.
    EXPECT_TRUE(file.KeyExists(""));
    EXPECT_FALSE(file.KeyExists("Soft"));
    EXPECT_FALSE(file.KeyExists("Software\\Morvale\\Dalto"));
}

TEST(RegistryFile, EveryTruncationKeepsTheLinesBeforeTheCut)
{
    const std::string text = SampleFile().Format("HKEY_CURRENT_USER");
    const CRegistryFile whole = CRegistryFile::Parse(text);
    for (size_t length = 0; length <= text.size(); ++length) {
        const std::string cut = text.substr(0, length);
        const CRegistryFile part = CRegistryFile::Parse(cut);
        // At most the partial line at the cut can be unreadable; every line before the last line
        // break must parse just as it does on its own.
        EXPECT_LE(part.SkippedLines(), 1u) << length;
        const size_t lastBreak = cut.rfind('\n');
        // With no line break at all, completeLength is 0 and the reference store is empty.
        const size_t completeLength = lastBreak == std::string::npos ? 0 : lastBreak + 1;
        const CRegistryFile complete = CRegistryFile::Parse(cut.substr(0, completeLength));
        // Whatever the complete lines held is still there.
        for (const CRegistryKey& key : complete.Keys()) {
            const CRegistryKey* found = part.FindKey(key.Path());
            ASSERT_NE(found, nullptr) << length;
            for (const RegistryValue& value : key.Values()) {
                ASSERT_NE(found->FindValue(value.name), nullptr) << length;
                EXPECT_EQ(found->FindValue(value.name)->data, value.data) << length;
            }
        }
    }
    EXPECT_EQ(whole.SkippedLines(), 0u);
}

TEST(RegistryFile, DeleteValueKeepsTheOrderOfTheRest)
{
    CRegistryKey key("k");
    for (const char* name : {"a", "b", "c", "d"}) key.SetValue({name, RegDataType::String, name});
    // DeleteValue matches names regardless of ASCII case, so "B" removes "b" and a second delete
    // returns false; setting "C" then replaces "c" in place, keeping its spelling and second
    // position.
    EXPECT_TRUE(key.DeleteValue("B"));
    EXPECT_FALSE(key.DeleteValue("b"));
    key.SetValue({"C", RegDataType::Integer, Dword(7)});
    ASSERT_EQ(key.Values().size(), 3u);
    EXPECT_EQ(key.Values()[0].name, "a");
    EXPECT_EQ(key.Values()[1].name, "c");
    EXPECT_EQ(key.Values()[1].type, RegDataType::Integer);
    EXPECT_EQ(key.Values()[2].name, "d");
    EXPECT_EQ(key.FindValue("D")->data, "d");
}

TEST(NormalizeKeyPath, DropsOuterBackslashesAndRefusesEmptyComponents)
{
    struct Case {
        const char* path;
        bool valid;
        const char* normalized;
    };
    const std::vector<Case> cases = {
        {"Software\\Morvale\\Dalto", true, "Software\\Morvale\\Dalto"},
        {"\\Control Panel\\desktop\\", true, "Control Panel\\desktop"},
        {"\\\\a\\\\", true, "a"},
        {"", true, ""},
        {"\\", true, ""},
        {"a\\\\b", false, ""},
    };
    for (const Case& c : cases) {
        std::string normalized;
        // Outer backslashes, even doubled ones, are dropped; an empty inner component makes the
        // path invalid, and then the output is not checked.
        EXPECT_EQ(NormalizeKeyPath(c.path, normalized), c.valid) << c.path;
        if (c.valid) {
            EXPECT_EQ(normalized, c.normalized) << c.path;
        }
    }
}
