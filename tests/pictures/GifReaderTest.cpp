/*
 * Tests ReadGifPicture by building GIF files from GifFields with the GifFile fixture, sometimes
 * editing their bytes, and comparing the decoded TBitmap32 with expected colours through
 * PictureOf. Frame gives a one-frame file whose frame fills its screen and uses a four-entry
 * global table. With copies such fields and applies one change, so each case states only what
 * differs. Refused files are checked both for leaving a prefilled target untouched and for staying
 * within a memory bound.
 */
#include "engine/pictures/GifReader.h"

#include "PictureFixtures.h"
#include "../support/PeakMemory.h"

#include <gtest/gtest.h>

namespace {

using namespace picturefixtures;
using test_support::PeakMemoryGrowth;

// The expectations map indices 0 to 3 to kRed, kGreen, kBlue and kWhite, so an entry's position in
// this table decides each expected colour.
const std::vector<uint32_t> kFourColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// The frame is as large as its screen, so unless a case moves it or resizes the screen, it covers
// every screen pixel.
GifFields Frame(int width, int height, std::vector<uint8_t> indices)
{
    GifFields fields;
    fields.screenWidth = width;
    fields.screenHeight = height;
    fields.globalMap = kFourColours;
    fields.width = width;
    fields.height = height;
    fields.indices = std::move(indices);
    return fields;
}

// Takes the fields by value, so the frame passed in is never changed and each case gets its own
// copy.
template <typename Change>
GifFields With(GifFields fields, Change change)
{
    change(fields);
    return fields;
}

// Rows 0 to 9, each of the colour index row % 4.
std::vector<uint8_t> RowStripes(int width, int height)
{
    std::vector<uint8_t> indices;
    // Each row repeats one index, so a row put in the wrong place when deinterlacing shows up as a
    // wrong colour. With height 10, rows 0, 4 and 8 hold index 0.
    for (int y = 0; y < height; ++y) indices.insert(indices.end(), size_t(width), uint8_t(y % 4));
    return indices;
}

std::vector<TColor32> Stripes(int width, int height)
{
    const TColor32 colours[] = {kRed, kGreen, kBlue, kWhite};
    std::vector<TColor32> pixels;
    // Uses the same y % 4 choice as RowStripes, so these are exactly the colours those indices
    // decode to.
    for (int y = 0; y < height; ++y) pixels.insert(pixels.end(), size_t(width), colours[y % 4]);
    return pixels;
}

// One decode case: the fields to encode, the screen size the result must have, and its pixels row
// by row.
struct GifCase {
    const char* name;
    GifFields fields;
    int width;
    int height;
    std::vector<TColor32> expected;
};

TEST(GifReader, PlacesTheFirstFrameOnTheScreen)
{
    const std::vector<GifCase> cases = {
        {"plain frame", Frame(2, 2, {0, 1, 2, 3}), 2, 2, {kRed, kGreen, kBlue, kWhite}},
        {"interlaced frame",
         With(Frame(2, 10, RowStripes(2, 10)), [](GifFields& s) { s.interlaced = true; }), 2, 10,
         Stripes(2, 10)},
        {"frame inside a larger screen, background colour around it",
         With(Frame(1, 1, {0}),
              [](GifFields& s) {
                  s.screenWidth = 3;
                  s.screenHeight = 2;
                  // The frame's one pixel lands at screen index top * 3 + left = 4, the fifth
                  // entry, kRed. All other pixels take background index 2, kBlue.
                  s.left = 1;
                  s.top = 1;
                  s.background = 2;
              }),
         3, 2, {kBlue, kBlue, kBlue, kBlue, kRed, kBlue}},
        {"frame reaching past the screen is clipped",
         With(Frame(2, 2, {0, 1, 2, 3}),
              [](GifFields& s) {
                  s.screenWidth = 2;
                  s.screenHeight = 2;
                  // Only the frame's top-left pixel, index 0, falls inside the screen, at (1, 1).
                  // The rest is clipped, and the other three screen pixels show background index
                  // 3.
                  s.left = 1;
                  s.top = 1;
                  s.background = 3;
              }),
         2, 2, {kWhite, kWhite, kWhite, kRed}},
        {"transparent index shows the background colour",
         With(Frame(2, 1, {0, 1}),
              [](GifFields& s) {
                  // Index 1 is transparent, so the second pixel shows background entry 3, kWhite,
                  // instead of kGreen.
                  s.transparent = 1;
                  s.background = 3;
              }),
         2, 1, {kRed, kWhite}},
        {"local colour table wins",
         With(Frame(2, 1, {0, 1}),
              [](GifFields& s) { s.localMap = {0x000000, 0x808080}; }),
         2, 1, {kBlack, kGrey}},
        {"no global table: black background",
         With(Frame(1, 1, {1}),
              [](GifFields& s) {
                  // With no global table the background has no entry, so the uncovered second
                  // screen pixel is black, while the frame's index 1 reads kYellow from the local
                  // table.
                  s.globalMap.clear();
                  s.localMap = {0x000000, 0xFFFF00};
                  s.screenWidth = 2;
              }),
         2, 1, {kYellow, kBlack}},
        {"screen of size 0 takes the frame's extent",
         With(Frame(2, 1, {2, 3}),
              [](GifFields& s) {
                  // A zero screen grows to hold the frame: left 1 plus width 2 gives width 3. The
                  // uncovered x = 0 shows background index 0, kRed.
                  s.screenWidth = 0;
                  s.screenHeight = 0;
                  s.left = 1;
                  s.background = 0;
              }),
         3, 1, {kRed, kBlue, kWhite}},
    };
    for (const GifCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = GifFile(c.fields);
        TBitmap32 target;
        // A refusal here returns from the whole test, so the cases after it in the list go
        // unchecked.
        ASSERT_TRUE(ReadGifPicture(file.data(), file.size(), target));
        const Picture picture = PictureOf(target);
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_EQ(picture.pixels, c.expected);
    }
}

// A file whose global table was cut to two colours after its pixels were
// coded with four: indices 2 and 3 lie past the table.
TEST(GifReader, IndexPastTheColourTableIsBlack)
{
    Bytes file = GifFile(Frame(4, 1, {0, 1, 2, 3}));
    const size_t kFlags = 10, kTable = 13;
    // Byte 10 is the screen's flag byte. 0x80 marks a global table, and the low three bits n give
    // 2^(n+1) entries, so 0x81 means four.
    ASSERT_EQ(file[kFlags] & 0x87, 0x81);  // a global table of 4 entries
    // Setting those bits to 0 declares two entries. The erase then removes entries 2 and 3, three
    // bytes each, from 13 + 6 to 13 + 12, while the coded indices stay unchanged.
    file[kFlags] = uint8_t((file[kFlags] & ~0x07) | 0x00);
    file.erase(file.begin() + long(kTable + 6), file.begin() + long(kTable + 12));
    TBitmap32 target;
    ASSERT_TRUE(ReadGifPicture(file.data(), file.size(), target));
    EXPECT_EQ(PictureOf(target).pixels, (std::vector<TColor32>{kRed, kGreen, kBlack, kBlack}));
}

// Stores the value little-endian, low byte first, as GIF's screen fields are. 65535 gives FF FF
// and 16384 gives 00 40.
void PutU16At(Bytes& file, size_t at, uint16_t value)
{
    file[at] = uint8_t(value);
    file[at + 1] = uint8_t(value >> 8);
}

TEST(GifReader, RefusesBadFilesAndLeavesTargetUnchanged)
{
    const Bytes valid = GifFile(Frame(2, 2, {0, 1, 2, 3}));
    Bytes hugeScreen = valid;
    // Offsets 6 and 8 hold the screen width and height.
    PutU16At(hugeScreen, 6, 65535);
    PutU16At(hugeScreen, 8, 65535);
    // As large as allowed, but the image data breaks off: refused before any
    // canvas of that size is made and painted.
    Bytes largeScreenCut(valid.begin(), valid.end() - 4);
    PutU16At(largeScreenCut, 6, 16384);
    PutU16At(largeScreenCut, 8, 16384);
    // Keeps the 13 bytes of signature and screen descriptor plus the 12-byte four-entry table, so
    // the trailer directly follows the table.
    Bytes noImage(valid.begin(), valid.begin() + 13 + 12);
    noImage.push_back(0x3B);  // trailer right after the screen
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"a bitmap file", Bmp24File(BlockPicture(2, 2, 1, {kRed}))},
        {"empty", {}},
        {"screen larger than allowed", hugeScreen},
        {"no image before the trailer", noImage},
        {"pixel data cut short", Bytes(valid.begin(), valid.end() - 4)},
        {"largest screen, pixel data cut short", largeScreenCut},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        TBitmap32 target;
        // A 1 x 1 target with a marked pixel shows whether a refused read touched it.
        target.SetSize(1, 1);
        target.ScanLine(0)[0] = 0x12345678u;
        const Bytes& bytes = file;  // a lambda may not capture a structured binding in C++17
        const int64_t grown =
            PeakMemoryGrowth([&] { EXPECT_FALSE(ReadGifPicture(bytes.data(), bytes.size(), target)); });
        // Growth is measured only around the read, so buffers the fixtures built beforehand do not
        // count.
        EXPECT_TRUE(grown >= 0 && grown < kMostMemoryOfARefusal) << grown;
        ASSERT_EQ(target.Width(), 1);
        EXPECT_EQ(target.ScanLine(0)[0], 0x12345678u);
    }
}

TEST(GifReader, EveryCutBeforeTheLastPixelIsRefused)
{
    // Interlacing and a transparent index add bytes of their own to the file, so the cuts also
    // fall inside those, and each cut must still be refused.
    const Bytes file = GifFile(With(Frame(3, 9, RowStripes(3, 9)), [](GifFields& s) {
        s.interlaced = true;
        s.transparent = 2;
    }));
    // The last three bytes are the end of the pixel data and the trailer.
    for (size_t size = 0; size + 3 < file.size(); ++size) {
        const Bytes cut(file.begin(), file.begin() + long(size));
        TBitmap32 target;
        EXPECT_FALSE(ReadGifPicture(cut.data(), cut.size(), target)) << "size " << size;
    }
}

} // namespace
