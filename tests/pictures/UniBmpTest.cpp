/*
 * Tests reading of the compressed bitmap containers: a bottom-up bitmap file is built in memory,
 * packed by the fixture writers into LZR and BMPLZR streams, and into copies of them carrying the
 * magic WRZL, then read back by ReadUniBitmapPicture. Each result is compared pixel for pixel with
 * ReadBmpPicture's reading of the plain file. Further tests unpack the containers to bytes, check
 * the end of a stream whose data fills whole blocks, feed damaged streams while checking that the
 * target bitmap keeps its size and pixels, and check that the writer refuses a file shorter than a
 * bitmap's headers.
 */
#include "engine/pictures/UniBmp.h"

#include "engine/pictures/BmpReader.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using picturefixtures::BmpLzrFile;
using picturefixtures::LzrFile;

// Little-endian, as the bitmap file's fields are stored; only the low 16 bits of value are
// written.
void Put16(Bytes& bytes, size_t at, uint32_t value)
{
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

void Put32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
}

// A bottom-up bitmap file of 8 or 24 bits per pixel with a varied pattern;
// `gap` extra bytes between the headers (and colour table) and the pixels.
Bytes MakeBitmapFile(int width, int height, int bits, size_t gap = 0)
{
    // An 8-bit file gets a full table of 256 four-byte entries; a 24-bit file gets none.
    const size_t tableSize = bits == 8 ? 256 * 4 : 0;
    // 54 bytes are the 14-byte file header and the 40-byte info header; gap pushes the pixels
    // further out, so 256 - 54 puts them at offset 256.
    const size_t offset = 54 + tableSize + gap;
    // Rounds each row up to a multiple of four bytes: 7 pixels at 24 bits are 21 bytes, stored as
    // 24.
    const size_t rowSize = (size_t(width) * bits / 8 + 3) & ~size_t(3);
    Bytes file(offset + rowSize * size_t(height), 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, uint32_t(file.size()));
    Put32(file, 10, uint32_t(offset));
    Put32(file, 14, 40);
    Put32(file, 18, uint32_t(width));
    // A positive height marks the rows as stored bottom-up.
    Put32(file, 22, uint32_t(height));
    Put16(file, 26, 1);
    Put16(file, 28, uint32_t(bits));
    for (size_t i = 0; i < tableSize / 4; ++i) {
        // Entries are stored blue, green, red, reserved; 255 - i differs for every index, so no
        // two entries are alike.
        file[54 + 4 * i] = uint8_t(255 - i);
        file[55 + 4 * i] = uint8_t(i * 3);
        file[56 + 4 * i] = uint8_t(i * 7);
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* row = file.data() + offset + size_t(y) * rowSize;
        // Only a row's data bytes are set and the padding stays zero; the pattern varies by byte
        // and by row, so misplaced rows or bytes show in the comparison.
        for (size_t i = 0; i < size_t(width) * bits / 8; ++i) row[i] = uint8_t((i * 5 + y * 3) ^ (i / 7));
    }
    return file;
}

std::vector<TColor32> Pixels(const TBitmap32& bitmap)
{
    // Copies Width() x Height() pixels from Bits(), which the comparison takes as one run of
    // pixels.
    return std::vector<TColor32>(bitmap.Bits(), bitmap.Bits() + bitmap.Width() * bitmap.Height());
}

// The cases write the magic at offset 0 for LZR and at offset 30 for BMPLZR.
Bytes WithMagic(Bytes stream, size_t at, const char* magic)
{
    std::memcpy(stream.data() + at, magic, 4);
    return stream;
}

struct ContainerCase {
    const char* name;
    Bytes (*pack)(const Bytes&);
};

// The WRZL cases check that the reader accepts that magic as well as the one the writers put.
const std::vector<ContainerCase> kContainers = {
    {"LZR", LzrFile},
    {"BMPLZR", BmpLzrFile},
    {"LZR read as WRZL", [](const Bytes& file) { return WithMagic(LzrFile(file), 0, "WRZL"); }},
    {"BMPLZR read as WRZL", [](const Bytes& file) { return WithMagic(BmpLzrFile(file), 30, "WRZL"); }},
};

struct PictureCase {
    const char* name;
    Bytes file;
};

TEST(UniBmpTest, ContainersLoadToThePixelsOfThePlainBitmap)
{
    const std::vector<PictureCase> pictures = {
        {"small 24 bits", MakeBitmapFile(7, 5, 24)},
        {"8 bits with colour table", MakeBitmapFile(33, 20, 8)},
        {"24 bits over several blocks", MakeBitmapFile(200, 150, 24)},
        // 256 + 128 x 170 x 3 = 65536 bytes: two full blocks and an empty one.
        {"exactly two blocks", MakeBitmapFile(128, 170, 24, 256 - 54)},
    };
    for (const PictureCase& picture : pictures) {
        TBitmap32 plain;
        // The plain reading is the reference; if it fails there is nothing to compare, so the test
        // stops.
        ASSERT_TRUE(ReadBmpPicture(picture.file.data(), picture.file.size(), plain)) << picture.name;
        for (const ContainerCase& container : kContainers) {
            SCOPED_TRACE(std::string(picture.name) + ", " + container.name);
            const Bytes stream = container.pack(picture.file);
            TBitmap32 loaded;
            ASSERT_TRUE(ReadUniBitmapPicture(stream.data(), stream.size(), loaded));
            EXPECT_EQ(loaded.Width(), plain.Width());
            EXPECT_EQ(loaded.Height(), plain.Height());
            EXPECT_EQ(Pixels(loaded), Pixels(plain));
        }
    }
}

TEST(UniBmpTest, ContainersUnpackToTheBitmapFileItself)
{
    // The same file as the two-block case: offset 256 plus 128 x 170 x 3 bytes, 65536 in all.
    const Bytes file = MakeBitmapFile(128, 170, 24, 256 - 54);
    ASSERT_EQ(file.size(), 65536u);
    const Bytes lzr = LzrFile(file);
    const Bytes bmpLzr = BmpLzrFile(file);
    Bytes unpacked;
    // unpacked is reused, so the second comparison also shows the call replaces its contents
    // rather than appending to them.
    ASSERT_TRUE(LZRLoadFromStream(lzr.data(), lzr.size(), unpacked));
    EXPECT_EQ(unpacked, file);
    ASSERT_TRUE(BMPLZRLoadFromStream(bmpLzr.data(), bmpLzr.size(), unpacked));
    EXPECT_EQ(unpacked, file);
}

TEST(UniBmpTest, ExactMultipleOfTheBlockSizeEndsWithAnEmptyStoredBlock)
{
    const Bytes stream = LzrFile(MakeBitmapFile(128, 170, 24, 256 - 54));
    // The stream's last three bytes, compared as written, are the empty stored block that follows
    // two full blocks of data.
    const Bytes tail(stream.end() - 3, stream.end());
    EXPECT_EQ(tail, (Bytes{1, 0, 128}));
}

TEST(UniBmpTest, PlainBitmapLoadsAsItself)
{
    const Bytes file = MakeBitmapFile(9, 4, 24);
    TBitmap32 plain, loaded;
    ASSERT_TRUE(ReadBmpPicture(file.data(), file.size(), plain));
    ASSERT_TRUE(ReadUniBitmapPicture(file.data(), file.size(), loaded));
    EXPECT_EQ(Pixels(loaded), Pixels(plain));
}

Bytes Cut(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

Bytes With32(Bytes bytes, size_t at, uint32_t value)
{
    Put32(bytes, at, value);
    return bytes;
}

Bytes WithByte(Bytes bytes, size_t at, uint8_t value)
{
    // at() throws when at lies past the end, where Put32's indexing would write out of bounds.
    bytes.at(at) = value;
    return bytes;
}

struct BadContainer {
    const char* name;
    Bytes stream;
};

TEST(UniBmpTest, DamagedContainersFailAndLeaveTheTargetAlone)
{
    const Bytes file = MakeBitmapFile(200, 150, 24);
    const Bytes lzr = LzrFile(file);
    const Bytes bmpLzr = BmpLzrFile(file);
    // A block claiming more than the data holds, and one that yields more
    // than a block's worth of bytes (nine runs of 4096).
    Bytes overlong = {'L', 'Z', 'R', 'W', 0, 0, 0, 0};
    Bytes runs = {64, 0xFF, 0x80};
    for (int i = 0; i < 9; ++i) runs.insert(runs.end(), {0, 0x0F, 0xF0, 1});
    // runs holds 3 + 9 x 4 = 39 bytes, so its length fits the first of the two bytes pushed ahead
    // of it.
    overlong.push_back(uint8_t(runs.size()));
    overlong.push_back(0);
    overlong.insert(overlong.end(), runs.begin(), runs.end());

    // 0x80000000 is negative when the size is read as a signed 32-bit value.
    const std::vector<BadContainer> cases = {
        {"magic only", {'L', 'Z', 'R', 'W'}},
        {"LZR header without blocks", Cut(lzr, 8)},
        {"LZR block length without the block", Cut(lzr, 10)},
        {"LZR cut inside a block", Cut(lzr, lzr.size() / 2)},
        {"LZR block of an unknown type", WithByte(lzr, 10, 7)},
        {"LZR block larger than a block", overlong},
        {"BMPLZR size 0", With32(bmpLzr, 6, 0)},
        {"BMPLZR size negative", With32(bmpLzr, 6, 0x80000000u)},
        {"BMPLZR header cut", Cut(bmpLzr, 57)},
        {"BMPLZR without blocks", Cut(bmpLzr, 58)},
        {"BMPLZR cut inside a block", Cut(bmpLzr, bmpLzr.size() - 5)},
        {"LZR holding no bitmap", LzrFile(Bytes(100, 'x'))},
        {"plain file that is no bitmap", Bytes(100, 'x')},
        {"empty", {}},
    };
    for (const BadContainer& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap32 target;
        // The target starts as 2 x 3 with a marked first pixel; after a failed read both must be
        // unchanged, so a read may replace the target only once the whole stream has decoded.
        ASSERT_TRUE(target.SetSize(2, 3));
        target.Bits()[0] = 0x12345678u;
        EXPECT_FALSE(ReadUniBitmapPicture(c.stream.data(), c.stream.size(), target));
        EXPECT_EQ(target.Width(), 2);
        EXPECT_EQ(target.Height(), 3);
        EXPECT_EQ(target.Bits()[0], 0x12345678u);
    }
}

TEST(UniBmpTest, WritersRefuseFilesTheContainerCannotHold)
{
    // 53 bytes is one short of a bitmap file's 54 bytes of headers; the output stream must also
    // stay empty after the refusal.
    const Bytes shortFile(53, 0);
    Bytes stream;
    EXPECT_FALSE(BMPLZRSaveToStream(shortFile.data(), shortFile.size(), stream));
    EXPECT_TRUE(stream.empty());
}

} // namespace
