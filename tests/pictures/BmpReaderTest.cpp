/*
 * Checks ReadBmpPicture against BMP files that the BmpFile fixture builds in memory from
 * BmpFields. The cases cover direct colour, indexed, bit-field and run-length layouts and several
 * header sizes. Helpers derive each case from base fields: Fields fixes a width of 3, Indexed adds
 * the six-colour table, WithCompression sets compression and masks, and With applies a one-off
 * change. Decoded pictures are compared top row first through PictureOf. The refusal tests damage
 * valid files byte by byte or field by field. Each damaged read must fail, leave the target
 * untouched, stay within a memory bound and read nothing past a cut buffer.
 */
#include "engine/pictures/BmpReader.h"

#include "PictureFixtures.h"
#include "../support/PeakMemory.h"

#include <gtest/gtest.h>


#include <functional>

namespace {

using namespace picturefixtures;
using test_support::PeakMemoryGrowth;

// The 3 x 2 picture most cases store: red, green, blue over white, black, grey.
const std::vector<TColor32> kSixColours = {kRed, kGreen, kBlue, kWhite, kBlack, kGrey};
// Indices 0 to 5 give the colours of kSixColours in order, so the index rows {3, 4, 5} and {0, 1,
// 2} spell white, black, grey and red, green, blue.
const std::vector<uint32_t> kSixPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000,
                                           0x808080};

// A positive height stores the bottom row first; a negative one, as in the top-down case, stores
// the top row first.
BmpFields Fields(uint16_t bitCount, int32_t height, Bytes pixels)
{
    BmpFields fields;
    fields.width = 3;
    fields.height = height;
    fields.bitCount = bitCount;
    fields.pixels = std::move(pixels);
    return fields;
}

// headerSize selects the header variant; 12 gives the core header used in two cases below.
BmpFields Indexed(uint16_t bitCount, Bytes pixels, uint32_t headerSize = 40)
{
    BmpFields fields = Fields(bitCount, 2, std::move(pixels));
    fields.headerSize = headerSize;
    fields.palette = kSixPalette;
    fields.colorsUsed = uint32_t(kSixPalette.size());
    return fields;
}

// In the cases below, compression 1 is 8-bit run-length, 2 is 4-bit run-length and 3 is bit
// fields, whose three masks select red, green and blue.
BmpFields WithCompression(BmpFields fields, uint32_t compression,
                          std::array<uint32_t, 3> masks = {})
{
    fields.compression = compression;
    fields.masks = masks;
    return fields;
}

// Works on a copy, so a case can change one field inline without a named helper.
BmpFields With(BmpFields fields, const std::function<void(BmpFields&)>& change)
{
    change(fields);
    return fields;
}

// Bottom row first as blue, green, red bytes: white, black, grey, then red, green, blue. Each row
// holds 9 bytes, padded with 3 to reach 12.
const Bytes kBgr24BottomUp = PaddedRows({{0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0x80, 0x80},
                                         {0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0}});

struct DecodeCase {
    const char* name;
    BmpFields fields;
    int width;
    int height;
    std::vector<TColor32> expected;  // top row first
};

std::vector<DecodeCase> DecodeCases()
{
    // 5-bit 16 and 6-bit 32 scale to 132 and 130.
    const TColor32 grey555 = 0xFF848484u;
    // The grey pixel 0x4210 splits 5-5-5 into 16, 16, 16. 0x8410 splits 5-6-5 into 16, 32, 16.
    // Scaled, these become 0x84 and 0x82, with alpha 0xFF.
    const TColor32 grey565 = 0xFF848284u;
    // In the 4-bit run-length case, 0x04 0x01 paints four pixels alternating the nibbles 0 and 1:
    // red, green, red, green. After the end of line, the literal of nibbles 2, 3, 4 fills exactly
    // two bytes, so no pad follows, and the run 0x01 0x55 adds one grey.
    return {
        {"24 bits bottom-up", Fields(24, 2, kBgr24BottomUp), 3, 2, kSixColours},
        {"24 bits top-down",
         Fields(24, -2,
                PaddedRows({{0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0},
                            {0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0x80, 0x80}})),
         3, 2, kSixColours},
        {"24 bits, last row without padding",
         With(Fields(24, 2, kBgr24BottomUp),
              [](BmpFields& s) { s.pixels.resize(s.pixels.size() - 3); }),
         3, 2, kSixColours},
        {"32 bits, fourth byte ignored",
         Fields(32, 2,
                PaddedRows({{0xFF, 0xFF, 0xFF, 0x12, 0, 0, 0, 0x34, 0x80, 0x80, 0x80, 0x56},
                            {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0}})),
         3, 2, kSixColours},
        {"16 bits 5-5-5",
         Fields(16, 2,
                PaddedRows({{0xFF, 0x7F, 0, 0, 0x10, 0x42}, {0, 0x7C, 0xE0, 0x03, 0x1F, 0}})),
         3, 2, {kRed, kGreen, kBlue, kWhite, kBlack, grey555}},
        {"16 bits 5-6-5 bit fields",
         WithCompression(
             Fields(16, 2,
                    PaddedRows({{0xFF, 0xFF, 0, 0, 0x10, 0x84}, {0, 0xF8, 0xE0, 0x07, 0x1F, 0}})),
             3, {0xF800, 0x07E0, 0x001F}),
         3, 2, {kRed, kGreen, kBlue, kWhite, kBlack, grey565}},
        {"32 bits bit fields in a V4 header, red in the low byte",
         With(WithCompression(
                  Fields(32, 2,
                         PaddedRows({{0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0x80, 0x80, 0x80, 0},
                                     {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0}})),
                  3, {0x000000FF, 0x0000FF00, 0x00FF0000}),
              [](BmpFields& s) { s.headerSize = 108; }),
         3, 2, kSixColours},
        {"8 bits", Indexed(8, PaddedRows({{3, 4, 5}, {0, 1, 2}})), 3, 2, kSixColours},
        {"8 bits, V5 header", Indexed(8, PaddedRows({{3, 4, 5}, {0, 1, 2}}), 124), 3, 2,
         kSixColours},
        {"8 bits, 56-byte header", Indexed(8, PaddedRows({{3, 4, 5}, {0, 1, 2}}), 56), 3, 2,
         kSixColours},
        {"4 bits", Indexed(4, PaddedRows({{0x34, 0x50}, {0x01, 0x20}})), 3, 2, kSixColours},
        {"1 bit, colour count 0: a full table",
         With(Indexed(1, PaddedRows({{0x40}, {0xA0}})),
              [](BmpFields& s) {
                  // With a colour count of 0, a 1-bit file has a full table of two entries, 0
                  // black and 1 white. The bottom byte 0x40 holds the bits 010 and the top byte
                  // 0xA0 holds 101.
                  s.palette = {0x000000, 0xFFFFFF};
                  s.colorsUsed = 0;
              }),
         3, 2, {kWhite, kBlack, kWhite, kBlack, kWhite, kBlack}},
        {"core header, 8 bits", Indexed(8, PaddedRows({{3, 4, 5}, {0, 1, 2}}), 12), 3, 2,
         kSixColours},
        {"core header, 24 bits",
         With(Fields(24, 2, kBgr24BottomUp), [](BmpFields& s) { s.headerSize = 12; }), 3, 2,
         kSixColours},
        {"index past the colour table is black",
         With(Indexed(8, PaddedRows({{3, 4, 5}, {0, 1, 2}})),
              [](BmpFields& s) {
                  // Only four entries remain, so the indices 4 and 5 in the bottom row come out
                  // black.
                  s.colorsUsed = 4;
                  s.palette.resize(4);
              }),
         3, 2, {kRed, kGreen, kBlue, kWhite, kBlack, kBlack}},
        {"no pixel offset: pixels follow the colour table",
         With(Indexed(8, PaddedRows({{3, 4, 5}, {0, 1, 2}})), [](BmpFields& s) { s.offBits = 0; }),
         3, 2, kSixColours},
        {"run-length 8 bits: runs, literal, jump, end of line, end of bitmap",
         With(WithCompression(Indexed(8, {0x06, 0x00, 0x00, 0x00,             // bottom: run clipped
                                          0x00, 0x03, 0x01, 0x02, 0x03, 0x00, // literal of 3 + pad
                                          0x01, 0x04, 0x00, 0x00,             // run, end of line
                                          0x00, 0x02, 0x02, 0x00,             // jump right 2
                                          0x02, 0x05, 0x00, 0x01}),           // run, end
                              1),
              [](BmpFields& s) {
                  // Traced on a 4 x 3 canvas, the bottom run of six reds is clipped to 4. The
                  // middle row is the literal 1, 2, 3, then a pad byte to stay even, then one
                  // black. The top row jumps 2 right, and the skipped pixels show red, the colour
                  // of index 0, before two greys.
                  s.width = 4;
                  s.height = 3;
              }),
         4, 3, {kRed, kRed, kGrey, kGrey, kGreen, kBlue, kWhite, kBlack, kRed, kRed, kRed, kRed}},
        {"run-length 4 bits: alternating run, odd literal",
         With(WithCompression(Indexed(4, {0x04, 0x01, 0x00, 0x00,   // bottom
                                          0x00, 0x03, 0x23, 0x40,   // literal 2, 3, 4
                                          0x01, 0x55, 0x00, 0x01}), // run, end
                              2),
              [](BmpFields& s) { s.width = 4; }),
         4, 2, {kBlue, kWhite, kBlack, kGrey, kRed, kGreen, kRed, kGreen}},
        {"run-length, top-down, ends after its last row without end of bitmap",
         With(WithCompression(Indexed(8, {0x03, 0x00, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00}), 1),
              [](BmpFields& s) { s.height = -2; }),
         3, 2, {kRed, kRed, kRed, kGreen, kGreen, kGreen}},
    };
}

TEST(BmpReader, DecodesEveryLayout)
{
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        const Bytes file = BmpFile(c.fields);
        TBitmap32 target;
        // An ASSERT ends the whole test, so a case that fails to read hides every case after it.
        ASSERT_TRUE(ReadBmpPicture(file.data(), file.size(), target));
        const Picture picture = PictureOf(target);
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_EQ(picture.pixels, c.expected);
    }
}

struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
};

// Writes little-endian, low byte first, as BMP header fields are stored.
void PutU32At(Bytes& file, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) file[at + size_t(i)] = uint8_t(value >> (8 * i));
}

TEST(BmpReader, RefusesDamagedFilesAndLeavesTargetUnchanged)
{
    const Bytes valid = BmpFile(Fields(24, 2, kBgr24BottomUp));
    // The offsets are BMP header fields: 10 is the pixel offset, 14 the info header size, 18 the
    // width, 22 the height, 28 the bits per pixel and 30 the compression.
    const std::vector<Damage> damages = {
        {"no BM signature", [](Bytes& f) { f[0] = 'X'; }},
        {"width 0", [](Bytes& f) { PutU32At(f, 18, 0); }},
        {"negative width", [](Bytes& f) { PutU32At(f, 18, uint32_t(-3)); }},
        {"height 0", [](Bytes& f) { PutU32At(f, 22, 0); }},
        {"most negative height", [](Bytes& f) { PutU32At(f, 22, 0x80000000u); }},
        {"more pixels than allowed",
         [](Bytes& f) {
             // 20000 x 20000 must be refused on size alone.
             PutU32At(f, 18, 20000);
             PutU32At(f, 22, 20000);
         }},
        {"unknown header size", [](Bytes& f) { PutU32At(f, 14, 64); }},
        {"header larger than the file",
         [](Bytes& f) {
             PutU32At(f, 14, 124);
             // A 124-byte header needs 14 + 124 bytes, more than the 60 kept.
             f.resize(60);
         }},
        {"24 bits run-length encoded", [](Bytes& f) { PutU32At(f, 30, 1); }},
        {"JPEG inside", [](Bytes& f) { PutU32At(f, 30, 4); }},
        {"24 bits with bit fields", [](Bytes& f) { PutU32At(f, 30, 3); }},
        {"2 bits per pixel", [](Bytes& f) { f[28] = 2; }},
        {"pixel offset past the end", [](Bytes& f) { PutU32At(f, 10, uint32_t(f.size())); }},
        {"pixel offset inside the headers", [](Bytes& f) { PutU32At(f, 10, 20); }},
        {"last pixel byte missing", [](Bytes& f) { f.resize(f.size() - 4); }},
        {"one row missing", [](Bytes& f) { f.resize(f.size() - 12); }},
        {"headers only", [](Bytes& f) { f.resize(54); }},
        {"file header only", [](Bytes& f) { f.resize(14); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        Bytes file = valid;
        damage.apply(file);
        TBitmap32 target;
        // The 1 x 1 target with a marked pixel shows any change a refused read makes to it.
        target.SetSize(1, 1);
        target.ScanLine(0)[0] = 0x12345678u;
        EXPECT_FALSE(ReadBmpPicture(file.data(), file.size(), target));
        ASSERT_EQ(target.Width(), 1);
        EXPECT_EQ(target.ScanLine(0)[0], 0x12345678u);
    }
}

struct DamagedFields {
    const char* name;
    BmpFields fields;
    size_t keptBytes;  // 0: the whole file
};

TEST(BmpReader, RefusesDamagedIndexedAndRunLengthData)
{
    const std::vector<DamagedFields> cases = {
        {"colour table cut short",
         With(Indexed(8, {}),
              [](BmpFields& s) {
                  // The header promises six entries but the file stores two, and there are no
                  // pixel bytes.
                  s.palette.resize(2);
                  s.colorsUsed = 6;
              }),
         0},
        {"run-length data ends before the last row",
         WithCompression(Indexed(8, {0x03, 0x00, 0x00, 0x00}), 1), 0},
        {"run-length literal past the end",
         WithCompression(Indexed(8, {0x00, 0x09, 0x01, 0x02}), 1), 0},
        {"run-length jump without its bytes", WithCompression(Indexed(8, {0x00, 0x02, 0x01}), 1),
         0},
        // Refused before a canvas of that size is made and painted.
        {"largest run-length canvas, data ends before the last row",
         With(WithCompression(Indexed(8, {0x03, 0x00, 0x00, 0x00}), 1),
              [](BmpFields& s) {
                  // At 4 bytes a pixel this canvas would take 1 GiB, so the memory check below
                  // shows whether it was made.
                  s.width = 16384;
                  s.height = 16384;
              }),
         0},
        {"bit fields cut short", WithCompression(Fields(16, 2, {}), 3, {0xF800, 0x07E0, 0x001F}),
         58},
    };
    // keptBytes 58 in the bit-fields case keeps the 54 header bytes and only the first of the
    // three 4-byte masks.
    for (const DamagedFields& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = BmpFile(c.fields);
        if (c.keptBytes) file.resize(c.keptBytes);
        TBitmap32 target;
        // Peak memory growth during the read must stay below kMostMemoryOfARefusal, so each
        // refusal is reached without allocating the full picture.
        const int64_t grown =
            PeakMemoryGrowth([&] { EXPECT_FALSE(ReadBmpPicture(file.data(), file.size(), target)); });
        EXPECT_TRUE(grown >= 0 && grown < kMostMemoryOfARefusal) << grown;
        // The target starts empty and must still be empty.
        EXPECT_TRUE(target.Empty());
    }
}

// Every cut of a file fails, up to the last row's padding, which may be
// missing; none reads past the bytes it was given.
TEST(BmpReader, EveryTruncationIsRefused)
{
    // The second value counts the last row's padding bytes: 1 for 8-bit rows of 3 bytes, 0 for
    // run-length data, 3 for 24-bit rows of 9 bytes.
    const std::vector<std::pair<BmpFields, size_t>> fieldsAndLastPadding = {
        {Indexed(8, PaddedRows({{3, 4, 5}, {0, 1, 2}})), 1},
        {WithCompression(Indexed(4, {0x04, 0x01, 0x00, 0x00, 0x00, 0x03, 0x23, 0x40, 0x01, 0x55,
                                     0x00, 0x01}),
                         2),
         0},
        {Fields(24, 2, kBgr24BottomUp), 3},
    };
    for (const auto& [fields, lastPadding] : fieldsAndLastPadding) {
        const Bytes file = BmpFile(fields);
        for (size_t size = 0; size < file.size() - lastPadding; ++size) {
            // Each cut is its own buffer of exactly size bytes, so an overread leaves the
            // allocation instead of landing in the rest of the file.
            const Bytes cut(file.begin(), file.begin() + long(size));
            TBitmap32 target;
            EXPECT_FALSE(ReadBmpPicture(cut.data(), cut.size(), target)) << "size " << size;
        }
    }
}

// Reading replaces size and pixels but must keep the target's DrawMode and MasterAlpha.
TEST(BmpReader, KeepsTargetDrawingSettings)
{
    const Bytes file = BmpFile(Fields(24, 2, kBgr24BottomUp));
    TBitmap32 target;
    target.DrawMode = dmBlend;
    target.MasterAlpha = 77;
    ASSERT_TRUE(ReadBmpPicture(file.data(), file.size(), target));
    EXPECT_EQ(target.DrawMode, dmBlend);
    EXPECT_EQ(target.MasterAlpha, 77);
}

} // namespace
