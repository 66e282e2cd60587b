// Small pictures made in code for the reader and loader tests: bitmap files
// written byte by byte, JPEG and GIF files made by libjpeg's and giflib's own
// encoders.
#pragma once

#include "modules/gr32/Bitmap32.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace picturefixtures {

using Bytes = std::vector<uint8_t>;

// Opaque colours of the test pictures.
constexpr TColor32 kRed = 0xFFFF0000u;
constexpr TColor32 kGreen = 0xFF00FF00u;
constexpr TColor32 kBlue = 0xFF0000FFu;
constexpr TColor32 kWhite = 0xFFFFFFFFu;
constexpr TColor32 kBlack = 0xFF000000u;
constexpr TColor32 kGrey = 0xFF808080u;
constexpr TColor32 kYellow = 0xFFFFFF00u;
constexpr TColor32 kCyan = 0xFF00FFFFu;

// More memory than a refused picture may cost in bytes: a sixteenth of a
// canvas of the largest size a header may claim (16384 x 16384 pixels, 1 GiB),
// which a reader that made and painted it would cost.
constexpr int64_t kMostMemoryOfARefusal = int64_t(64) << 20;

// ARGB pixels, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<TColor32> pixels;

    TColor32 At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Picture PictureOf(const TBitmap32& bitmap);
TBitmap32 BitmapOf(const Picture& picture);
// A picture of blocks x blocks-high squares of blockSize pixels, each of one
// colour taken in turn from colours.
Picture BlockPicture(int blocksWide, int blocksHigh, int blockSize,
                     const std::vector<TColor32>& colours);

// The fields of a bitmap file; the writer lays them out as the format does.
struct BmpFields {
    uint32_t headerSize = 40;  // 12 (core), 40, 56, 108, 124
    int32_t width = 0;
    int32_t height = 0;        // negative: rows stored top-down
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::array<uint32_t, 3> masks{}; // red, green, blue; written for compression 3
    Bytes pixels;                    // in file order
    int64_t offBits = -1;            // -1: right after the colour table
};
Bytes BmpFile(const BmpFields& fields);
// Rows of bytes, each padded to a multiple of four bytes.
Bytes PaddedRows(const std::vector<Bytes>& rows);
// A plain 24-bit bottom-up bitmap file of the picture.
Bytes Bmp24File(const Picture& picture);

// Smooth gradients with a fine pattern, so that every row and column differs,
// the decoder's chroma upsampling mixes neighbours, and a JPEG file of it
// holds a fair amount of picture data.
Picture PhotoPicture(int width, int height);

// Arithmetic and Restarts: RGB, arithmetic-coded, or Huffman-coded with a
// restart marker after each row of blocks.
enum class JpegKind { Rgb, Grey, Progressive, CmykAdobe, CmykPlain, Arithmetic, Restarts };
// How the first component is sampled against the others' 1 x 1: 4:4:4 is
// 1 x 1, 4:2:2 2 x 1, 4:2:0 2 x 2, 4:4:0 1 x 2, 4:1:1 4 x 1. Zero keeps the
// encoder's default (2 x 2 for colour, 1 x 1 for grey and CMYK).
struct JpegSampling {
    int h = 0;
    int v = 0;
};
Bytes JpegFile(const Picture& picture, JpegKind kind, int quality = 95, JpegSampling sampling = {});
// A progressive RGB file with one scan per coefficient and component, each
// coefficient sent in refinementBits + 1 steps: 1 + 189 x (refinementBits + 1)
// scans in all.
Bytes JpegManyScansFile(const Picture& picture, int refinementBits);
// Offset of the first start-of-frame marker's height field.
size_t JpegFrameSizeOffset(const Bytes& jpeg);
// Offsets of the start-of-scan markers, in file order.
std::vector<size_t> JpegScanOffsets(const Bytes& jpeg);
// The bytes [first, end) of picture data of the scan with the most of it.
std::pair<size_t, size_t> JpegLargestScanData(const Bytes& jpeg);
// Whether libjpeg itself, decoding the whole file to its end-of-image marker
// as its own command-line decoder does, warns of damage or fails.
bool LibjpegReportsDamage(const Bytes& jpeg);
// The file with one byte changed: the first of its largest scan's picture
// data, from where (a fraction of that data) on, whose change libjpeg reports.
Bytes JpegDamagedFrom(const Bytes& jpeg, double where);
// The file cut at half its length.
Bytes FirstHalf(const Bytes& file);
// The file with count bytes of picture data, from the middle of its largest
// scan, replaced by the same pseudo-random bytes every time.
Bytes JpegScrambled(const Bytes& jpeg, size_t count);

struct GifFields {
    int screenWidth = 0;
    int screenHeight = 0;
    int background = 0;
    std::vector<uint32_t> globalMap;  // 0x00RRGGBB; a power of two entries, or none
    std::vector<uint32_t> localMap;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    int transparent = -1;
    std::vector<uint8_t> indices;     // width x height, top row first
};
Bytes GifFile(const GifFields& fields);
// A 2 x 1 screen and frame: a red pixel, then a cyan one.
GifFields RedCyanGif();

// The header of a run-coded PCX file of three 8-bit planes (red, green, blue)
// of width bytes per line.
Bytes Pcx24Header(int width, int height);

// One 32 x 32 picture, red over blue in bands of equal height, in a file of
// each format the programs read: BMP, BMP coded by runs of 4 and 8 bits, DIB,
// JPEG, GIF, PCX, the compressed bitmap container (LZRW), WMF and EMF. name
// carries the extension; tolerance is per channel, for the lossy format.
struct FormatFile {
    std::string name;
    Bytes bytes;
    int tolerance = 0;
};
std::vector<FormatFile> RedOverBlueInEveryFormat();

// The bitmap file packed into each of the compressed bitmap containers.
Bytes LzrFile(const Bytes& bitmapFile);
Bytes BmpLzrFile(const Bytes& bitmapFile);

void WriteFile(const std::string& path, const Bytes& bytes);

} // namespace picturefixtures
