/*
 * Tests the PCX reader by building PCX files in memory and checking what comes out. The files are
 * 16-colour four-plane, 256-colour with a trailing VGA palette, or 24-bit three-plane, each
 * holding a picture whose expected pixels are computed alongside. ReadPcxPicture is checked for
 * pixels, per-line callbacks and failure handling. TSPCX256 is checked for the bitmap file it
 * produces and the error text it reports. Bad files are made by patching single header fields of
 * good ones, so each case differs from a decodable file in one respect.
 */
#include "engine/pictures/PcxReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Opaque black: only the alpha byte is set, so Rgb ORs its channels into it.
constexpr TColor32 kBlack = 0xFF000000u;

// Packs channels as 0xAARRGGBB with full alpha, e.g. Rgb(1, 2, 3) is 0xFF010203.
TColor32 Rgb(int r, int g, int b) { return kBlack | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Stores the low 16 bits little-endian; negative values keep their two's complement, so -3 becomes
// 0xFD, 0xFF.
void Put16(Bytes& bytes, size_t at, int value)
{
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

// The 16-colour map of the header and the 256-colour VGA palette of the tests.
TColor32 Color16(int index) { return Rgb(index * 16, 255 - index * 16, index * 8 + 3); }
TColor32 Color256(int index) { return Rgb(index, 255 - index, (index * 37) & 255); }

// Builds the 128-byte header: byte 0 is the manufacturer (10), byte 1 the version, byte 2 the
// encoding (1), byte 3 the bits per pixel, 8 and 10 XMax and YMax, 16 to 63 the 16-colour map, 65
// the plane count and 66 the bytes per line. XMin and YMin at 4 and 6 stay zero, so XMax = width -
// 1.
Bytes Header(int planes, int bitsPerPixel, int width, int height, int bytesPerLine)
{
    Bytes header(128, 0);
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = uint8_t(bitsPerPixel);
    Put16(header, 8, width - 1);
    Put16(header, 10, height - 1);
    for (int i = 0; i < 16; ++i) {
        const TColor32 color = Color16(i);
        header[16 + 3 * i] = uint8_t(color >> 16);
        header[17 + 3 * i] = uint8_t(color >> 8);
        header[18 + 3 * i] = uint8_t(color);
    }
    header[65] = uint8_t(planes);
    Put16(header, 66, bytesPerLine);
    return header;
}

// Run-length codes one scan line: runs of up to 63 bytes, and bytes of 192 or
// more that stand alone as runs of one.
void AppendEncodedLine(Bytes& out, const Bytes& line)
{
    // Each line is coded on its own, so these files never hold a run that crosses a line end;
    // RunsCarryOverIntoTheNextLines covers that by hand. For the line {5, 5, 5, 200, 1} this emits
    // 0xC3 5, 0xC1 200, 1.
    for (size_t i = 0; i < line.size();) {
        size_t run = 1;
        while (run < 63 && i + run < line.size() && line[i + run] == line[i]) ++run;
        // The count shares the byte with the two top flag bits, which caps a run at 63; a lone
        // byte of 192 or more would read as a count, so it too gets a count of one.
        if (run > 1 || line[i] >= 192) out.push_back(uint8_t(192 | run));
        out.push_back(line[i]);
        i += run;
    }
}

// Appends marker 12 and 768 RGB bytes, so the marker always sits 769 bytes from the end of the
// file.
void AppendVgaPalette(Bytes& out)
{
    out.push_back(12);
    for (int i = 0; i < 256; ++i) {
        const TColor32 color = Color256(i);
        out.insert(out.end(), {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color)});
    }
}

// A picture as the tests expect it, and the PCX file that holds it.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<TColor32> pixels;
    Bytes file;
};

// Rounds the bytes for width pixels up, then to an even count; e.g. 17 pixels at 8 per byte give 3
// bytes, padded to 4, and 5 pixels at 1 per byte give 6.
int BytesPerLine(int pixelsPerByte, int width)
{
    const int bytes = (width + pixelsPerByte - 1) / pixelsPerByte;
    return bytes + bytes % 2;  // PCX lines have an even length
}

Picture Make16Colors(int width, int height)
{
    const int bytesPerLine = BytesPerLine(8, width);
    Picture picture{width, height, {}, Header(4, 1, width, height, bytesPerLine)};
    for (int y = 0; y < height; ++y) {
        // Bit p of each colour index goes to plane p, and plane p takes bytes [p * bytesPerLine,
        // (p + 1) * bytesPerLine) of the line.
        Bytes line(4 * size_t(bytesPerLine), 0);
        for (int x = 0; x < width; ++x) {
            // Shifting the index by 3 per row makes every row differ, and widths over 16 repeat
            // the colours.
            const int index = (x + 3 * y) % 16;
            picture.pixels.push_back(Color16(index));
            for (int plane = 0; plane < 4; ++plane) {
                if (index & (1 << plane))
                    line[size_t(plane * bytesPerLine + x / 8)] |= uint8_t(0x80 >> (x % 8));
            }
        }
        AppendEncodedLine(picture.file, line);
    }
    return picture;
}

Picture Make256Colors(int width, int height)
{
    const int bytesPerLine = BytesPerLine(1, width);
    Picture picture{width, height, {}, Header(1, 8, width, height, bytesPerLine)};
    for (int y = 0; y < height; ++y) {
        Bytes line(size_t(bytesPerLine), 0);
        for (int x = 0; x < width; ++x) {
            // Long runs at the left, every value (also those of 192 and more) later.
            const int index = (x < width / 3 ? y * 50 : x * 7 + y) & 255;
            line[size_t(x)] = uint8_t(index);
            picture.pixels.push_back(Color256(index));
        }
        AppendEncodedLine(picture.file, line);
    }
    AppendVgaPalette(picture.file);
    return picture;
}

Picture Make24Bits(int width, int height)
{
    const int bytesPerLine = BytesPerLine(1, width);
    Picture picture{width, height, {}, Header(3, 8, width, height, bytesPerLine)};
    for (int y = 0; y < height; ++y) {
        Bytes line(3 * size_t(bytesPerLine), 0);
        for (int x = 0; x < width; ++x) {
            // Green is constant along a row and blue is 200 for x < 20, so the red, green and blue
            // planes, coded together as one line, mix single bytes with long runs of values over
            // 191.
            const int r = x * 9 & 255, g = y * 40 & 255, b = x < 20 ? 200 : (x * y) & 255;
            line[size_t(x)] = uint8_t(r);
            line[size_t(bytesPerLine + x)] = uint8_t(g);
            line[size_t(2 * bytesPerLine + x)] = uint8_t(b);
            picture.pixels.push_back(Rgb(r, g, b));
        }
        AppendEncodedLine(picture.file, line);
    }
    return picture;
}

// The same picture placed at XMin = -3, YMin = 10.
Picture Moved(Picture picture)
{
    // Keeps the size: width = XMax - XMin + 1 = (width - 4) - (-3) + 1, and likewise for the
    // height.
    Put16(picture.file, 4, -3);
    Put16(picture.file, 6, 10);
    Put16(picture.file, 8, picture.width - 4);
    Put16(picture.file, 10, picture.height + 9);
    return picture;
}

std::vector<TColor32> Pixels(const TBitmap32& bitmap)
{
    // Assumes rows lie contiguously from the top, in the order the Make* functions push expected
    // pixels.
    return std::vector<TColor32>(bitmap.Bits(), bitmap.Bits() + bitmap.Width() * bitmap.Height());
}

struct PictureCase {
    const char* name;
    Picture picture;
};

TEST(PcxReaderTest, DecodesTheThreeKinds)
{
    // Widths 1, 9, 16 and 75 cover partial last bytes, exact bytes and padding bytes.
    const std::vector<PictureCase> cases = {
        {"16 colours, 1 pixel", Make16Colors(1, 1)},
        {"16 colours, 9 wide", Make16Colors(9, 3)},
        {"16 colours, 16 wide", Make16Colors(16, 2)},
        {"16 colours, 75 wide", Make16Colors(75, 6)},
        {"256 colours, 5 wide", Make256Colors(5, 3)},
        {"256 colours, 300 wide", Make256Colors(300, 4)},
        {"24 bits, 4 wide", Make24Bits(4, 3)},
        {"24 bits, 70 wide", Make24Bits(70, 5)},
        {"16 colours, moved", Moved(Make16Colors(10, 100))},
        {"256 colours, moved", Moved(Make256Colors(7, 100))},
        {"24 bits, moved", Moved(Make24Bits(6, 100))},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap32 bitmap;
        ASSERT_TRUE(ReadPcxPicture(c.picture.file.data(), c.picture.file.size(), bitmap));
        EXPECT_EQ(bitmap.Width(), c.picture.width);
        EXPECT_EQ(bitmap.Height(), c.picture.height);
        EXPECT_EQ(Pixels(bitmap), c.picture.pixels);
    }
}

// 256 colours, 4 pixels a line, 4 lines, coded by hand.
Bytes HandCoded256(const Bytes& data)
{
    // A 4 by 4, 256-colour header whose 4 bytes per line need no padding, so each run below spills
    // over line ends at known places.
    Bytes file = Header(1, 8, 4, 4, 4);
    file.insert(file.end(), data.begin(), data.end());
    AppendVgaPalette(file);
    return file;
}

std::vector<TColor32> Indexed256(const std::vector<int>& indices)
{
    std::vector<TColor32> pixels;
    for (int index : indices) pixels.push_back(Color256(index));
    return pixels;
}

struct RunCase {
    const char* name;
    Bytes data;
    std::vector<int> expected;
};

TEST(PcxReaderTest, RunsCarryOverIntoTheNextLines)
{
    const std::vector<RunCase> cases = {
        // A run of 5 sevens with 2 places left: 3 of them start the next line.
        {"into the next line",
         {1, 2, 0xC5, 7, 9, 0xC4, 8, 0xC4, 6},
         {1, 2, 7, 7, 7, 7, 7, 9, 8, 8, 8, 8, 6, 6, 6, 6}},
        // A run of 10 fills one line, the next, and half of the third.
        {"over a whole line",
         {0xCA, 5, 3, 4, 0xC4, 2},
         {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 3, 4, 2, 2, 2, 2}},
        {"one run for the whole picture", {0xD0, 200}, std::vector<int>(16, 200)},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = HandCoded256(c.data);
        TBitmap32 bitmap;
        ASSERT_TRUE(ReadPcxPicture(file.data(), file.size(), bitmap));
        EXPECT_EQ(Pixels(bitmap), Indexed256(c.expected));
    }
}

TEST(PcxReaderTest, WithoutThePaletteMarkerEveryColourIsBlack)
{
    Bytes file = Make256Colors(6, 2).file;
    // Overwrites the palette marker, 769 bytes from the end; decoding still succeeds, but all 12
    // pixels come out opaque black.
    file[file.size() - 769] = 11;
    TBitmap32 bitmap;
    ASSERT_TRUE(ReadPcxPicture(file.data(), file.size(), bitmap));
    EXPECT_EQ(Pixels(bitmap), std::vector<TColor32>(12, kBlack));
}

TEST(PcxReaderTest, HandlerRunsOncePerScanLine)
{
    const Picture picture = Moved(Make24Bits(3, 100));
    int lines = 0;
    TBitmap32 bitmap;
    // Moved makes YMin non-zero, so the count of 100 shows the callback follows the line count,
    // not YMax.
    ASSERT_TRUE(ReadPcxPicture(picture.file.data(), picture.file.size(), bitmap, [&] { ++lines; }));
    EXPECT_EQ(lines, 100);
}

TEST(PcxReaderTest, HandlerThatThrowsGivesFalse)
{
    const Picture picture = Make24Bits(3, 3);
    TBitmap32 bitmap;
    EXPECT_FALSE(ReadPcxPicture(picture.file.data(), picture.file.size(), bitmap,
                                [] { throw std::runtime_error("closed"); }));
    // A throwing callback turns into a false result and leaves the target bitmap empty.
    EXPECT_TRUE(bitmap.Empty());
}

// Reads 32 bits little-endian, as the bitmap file header stores them.
uint32_t Get32(const Bytes& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16
        | uint32_t(bytes[at + 3]) << 24;
}

struct LayoutCase {
    const char* name;
    Picture picture;
    int bitsPerPixel;
    uint32_t pixelOffset;
    uint32_t rowSize;
};

// The bitmap file handed on: the depth, the colour table's place and the row
// padding of each kind.
TEST(PcxReaderTest, ConvertedFileLayout)
{
    // The offsets are 14 + 40 header bytes plus 4 per colour entry: 1078 for 256 colours, 118 for
    // 16 and 54 for none. Rows are padded to 4 bytes: 639 → 640, 9 pixels of 4 bits = 5 → 8, 8
    // pixels → 4, and 5 × 3 = 15 → 16.
    const std::vector<LayoutCase> cases = {
        {"256 colours, 639 x 480", Make256Colors(639, 480), 8, 1078, 640},
        {"16 colours, 9 wide", Make16Colors(9, 2), 4, 118, 8},
        {"16 colours, 8 wide", Make16Colors(8, 2), 4, 118, 4},
        {"24 bits, 5 wide", Make24Bits(5, 2), 24, 54, 16},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSPCX256 converter;
        ASSERT_TRUE(converter.LoadFromStream(c.picture.file.data(), c.picture.file.size()));
        const Bytes& file = converter.BitmapFile();
        ASSERT_GE(file.size(), 54u);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        // Offset 2 holds the file size, 10 the pixel offset, 18 and 22 the width and height, and
        // 28 the bit count.
        EXPECT_EQ(Get32(file, 2), file.size());
        EXPECT_EQ(Get32(file, 10), c.pixelOffset);
        EXPECT_EQ(Get32(file, 18), uint32_t(c.picture.width));
        EXPECT_EQ(Get32(file, 22), uint32_t(c.picture.height));
        EXPECT_EQ(file[28], c.bitsPerPixel);
        EXPECT_EQ(file.size(), c.pixelOffset + c.rowSize * uint32_t(c.picture.height));
    }
}

TEST(PcxReaderTest, ColourTableIsBlueGreenRedZero)
{
    const Picture picture = Make256Colors(4, 1);
    TSPCX256 converter;
    ASSERT_TRUE(converter.LoadFromStream(picture.file.data(), picture.file.size()));
    const Bytes& file = converter.BitmapFile();
    const TColor32 color = Color256(200);
    // Entry 200 of the colour table starts at 54 + 4 × 200 and stores blue, green, red, then a
    // zero byte.
    const Bytes entry(file.begin() + 54 + 4 * 200, file.begin() + 54 + 4 * 201);
    EXPECT_EQ(entry, (Bytes{uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16), 0}));
}

Bytes WithByte(Bytes bytes, size_t at, uint8_t value)
{
    // at() throws if the position lies outside the file, so a mistyped case fails loudly.
    bytes.at(at) = value;
    return bytes;
}

Bytes With16(Bytes bytes, size_t at, int value)
{
    Put16(bytes, at, value);
    return bytes;
}

Bytes Cut(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

const char* const kMessage1 = "This is not a valid PCX image file.";
const char* const kMessage2 = "This is not a 16, 256 or 24bit color PCX image file.";
const char* const kMessage3 =
    "PCX file is in wrong format - It must be an EGA, VGA, MCGA or 24bit image.";

struct BadFile {
    const char* name;
    Bytes file;
    const char* message;  // null where any reason will do
};

TEST(PcxReaderTest, BadFilesFailAndLeaveTheTargetAlone)
{
    // Width 17 gives 3 bytes a plane, rounded up to 4.
    const Bytes colors16 = Make16Colors(17, 4).file;  // 4 bytes a plane
    const Bytes colors256 = Make256Colors(6, 3).file;
    const Bytes bits24 = Make24Bits(6, 3).file;
    // 1000 x 1000 pixels declared over a few hundred bytes of data.
    Bytes huge = With16(With16(colors256, 8, 999), 10, 999);
    Put16(huge, 66, 1000);

    const std::vector<BadFile> cases = {
        {"manufacturer not 10", WithByte(bits24, 0, 11), kMessage1},
        {"encoding not 1", WithByte(bits24, 2, 0), kMessage1},
        {"shorter than the header", Cut(bits24, 127), kMessage1},
        {"monochrome", WithByte(WithByte(colors16, 65, 1), 3, 1), kMessage2},
        {"4 colours", WithByte(WithByte(colors16, 65, 1), 3, 2), kMessage2},
        {"2 planes", WithByte(colors256, 65, 2), kMessage3},
        {"1 plane of 4 bits", WithByte(colors256, 3, 4), kMessage3},
        {"4 planes of 2 bits", WithByte(colors16, 3, 2), kMessage3},
        {"16 colours of version 3", WithByte(colors16, 1, 3), nullptr},
        {"256 colours of version 2", WithByte(colors256, 1, 2), nullptr},
        {"XMax before XMin", With16(bits24, 8, -5), nullptr},
        {"YMax before YMin", With16(With16(bits24, 6, 5), 10, 2), nullptr},
        {"16 colours, lines too short for the width", With16(colors16, 66, 2), nullptr},
        {"256 colours, lines too short for the width", With16(colors256, 66, 5), nullptr},
        {"24 bits, lines too short for the width", With16(bits24, 66, 5), nullptr},
        {"more pixels than any picture may have",
         With16(With16(With16(With16(bits24, 4, -32768), 8, 32767), 6, -32768), 10, 32767),
         nullptr},
        {"image data cut short", Cut(bits24, bits24.size() - 3), nullptr},
        {"size far beyond the data", huge, nullptr},
        {"256 colours too short for the palette", Cut(colors256, 128 + 768), nullptr},
        {"empty", {}, nullptr},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap32 target;
        // The target has a known size and a marker pixel, so any write by a failing read shows up.
        ASSERT_TRUE(target.SetSize(2, 3));
        target.Bits()[0] = 0x12345678u;
        EXPECT_FALSE(ReadPcxPicture(c.file.data(), c.file.size(), target));
        EXPECT_EQ(target.Width(), 2);
        EXPECT_EQ(target.Height(), 3);
        EXPECT_EQ(target.Bits()[0], 0x12345678u);

        TSPCX256 converter;
        EXPECT_FALSE(converter.LoadFromStream(c.file.data(), c.file.size()));
        // The converter must always give some reason; the exact text is checked only where the
        // case names one.
        EXPECT_FALSE(converter.ErrorText().empty());
        if (c.message) {
            EXPECT_EQ(converter.ErrorText(), c.message);
        }
    }
}

} // namespace
