/*
 * Checks the singleton cipher. Encrypt writes the prefix SDE01 and then one three-character group
 * for each input byte, made from the byte taken as signed plus a key character, and Decrypt
 * reverses it. A refusal returns false, leaves the output string as it was and stores the reason
 * in the instance's error text, which every caller reaches through GetInstance. The tests also
 * cover how short or non-numeric groups are read and how the five-character version serial is
 * taken from a text.
 */
#include "model/SimpleEncryption.h"

#include "platform/Conversions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kKey = "Velkor582";

CSimpleEncryption& Encryption() { return CSimpleEncryption::GetInstance(); }

std::string AllByteValues()
{
    std::string text;
    for (int code = 0; code < 256; ++code) text += static_cast<char>(code);
    return text;
}

TEST(SimpleEncryption, OneInstance)
{
    EXPECT_EQ(&CSimpleEncryption::GetInstance(), &CSimpleEncryption::GetInstance());
}

TEST(SimpleEncryption, EncodedForm)
{
    // Plain character i takes key character i mod 9 (from 0): "e", "l", ... "2", "V", "e".
    const struct {
        std::string plain;
        std::string encoded;
    } cases[] = {
        {"", "SDE01"},
        {"A", "SDE01166"},
        {"AAAAAAAAAA", "SDE01166173172176179118121115151166"},
        {"\x80", "SDE01-27"},
        {"\x96", "SDE01-05"},
        {"\x9B", "SDE01000"},
        {"\xFF", "SDE01100"},
    };
    // For example, 'A' (65) plus 'e' (101) gives 166, and byte 0x80 taken as -128 plus 101 gives
    // -27. A group always has three characters, so -5 is written -05 and 0 is written 000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        // The outputs start as old, to show they are replaced and not appended to.
        std::string encoded = "old";
        EXPECT_TRUE(Encryption().Encrypt(c.plain, kKey, encoded));
        EXPECT_EQ(encoded, c.encoded);
        std::string plain = "old";
        EXPECT_TRUE(Encryption().Decrypt(c.encoded, kKey, plain));
        EXPECT_EQ(plain, c.plain);
    }
}

TEST(SimpleEncryption, EveryByteRoundTripsUnderRepeatingKeys)
{
    // Twice every byte value, so each byte meets two key positions and the key repeats.
    const std::string plain = AllByteValues() + AllByteValues();
    for (const std::string& key : {kKey, std::string("a"), std::string("Zz09")}) {
        SCOPED_TRACE(key);
        std::string encoded;
        ASSERT_TRUE(Encryption().Encrypt(plain, key, encoded));
        // This is five prefix characters plus three for each byte, 1541 in all for the 512 bytes.
        EXPECT_EQ(encoded.size(), 5 + 3 * plain.size());
        std::string decoded;
        ASSERT_TRUE(Encryption().Decrypt(encoded, key, decoded));
        EXPECT_EQ(decoded, plain);
    }
}

TEST(SimpleEncryption, ShortLastGroupReadsAsItsNumber)
{
    const struct {
        std::string encoded;
        std::string plain;
    } cases[] = {
        {"SDE0116617", "A\xA5"}, // 17 - 'l' = -91
        {"SDE011661", "A\x95"},  // 1 - 'l' = -107
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        std::string plain;
        EXPECT_TRUE(Encryption().Decrypt(c.encoded, kKey, plain));
        EXPECT_EQ(plain, c.plain);
    }
}

// The prefix must be exactly SDE01, upper case included, and a text shorter than the prefix is
// refused the same way. The output keeps its earlier value.
TEST(SimpleEncryption, RefusedTextLeavesOutputUnchanged)
{
    const struct {
        std::string encoded;
        std::string key;
        std::string error;
    } cases[] = {
        {"", kKey, "Version serial not supported."},
        {"SDE0", kKey, "Version serial not supported."},
        {"SDE02166", kKey, "Version serial not supported."},
        {"sde01166", kKey, "Version serial not supported."},
        {"SDE01166", "", "Empty key is not allowed for decryption."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        std::string plain = "kept";
        EXPECT_FALSE(Encryption().Decrypt(c.encoded, c.key, plain));
        EXPECT_EQ(plain, "kept");
        EXPECT_EQ(Encryption().GetErrMsg(), c.error);
    }

    // Encrypt refuses an empty key with a message of its own.
    std::string encoded = "kept";
    EXPECT_FALSE(Encryption().Encrypt("secret", "", encoded));
    EXPECT_EQ(encoded, "kept");
    EXPECT_EQ(Encryption().GetErrMsg(), "Empty key is not allowed for encryption.");
}

// Decrypt lets the conversion error of a bad group escape instead of returning false, and by then
// the output already holds the text of the groups before it.
TEST(SimpleEncryption, GroupThatIsNoNumberRaisesAfterDecodingTheGroupsBefore)
{
    std::string plain = "old";
    try {
        Encryption().Decrypt("SDE01166a73174", kKey, plain);
        ADD_FAILURE() << "no error raised";
    } catch (const platform::ConvertError& error) {
        EXPECT_EQ(std::string(error.what()), "'a73' is not a valid integer value");
    }
    EXPECT_EQ(plain, "A");
}

TEST(SimpleEncryption, VersionSerial)
{
    // GetVersionSerial ignores its argument. ExtractVersionSerial returns the first five
    // characters, or an empty string when there are fewer.
    EXPECT_EQ(Encryption().GetVersionSerial("anything"), "SDE01");
    const struct {
        std::string text;
        std::string serial;
    } cases[] = {{"SDE01166", "SDE01"}, {"abcde", "abcde"}, {"abcd", ""}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Encryption().ExtractVersionSerial(c.text), c.serial);
    }
}

} // namespace
