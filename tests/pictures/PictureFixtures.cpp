/*
 * Builds picture test inputs in memory and helpers around them. A Picture is a width, a height and
 * top-down 0xAARRGGBB pixels; it converts to and from TBitmap32 and serializes to BMP (through
 * BmpFields), JPEG (through libjpeg), GIF (through giflib), PCX, and LZR containers. The JPEG
 * helpers find the frame size and scan data by scanning for markers, then damage or scramble the
 * data. LibjpegReportsDamage checks the result by decoding it with error exits turned into a
 * longjmp. RedOverBlueInEveryFormat gathers one red-over-blue square in each format, including
 * metafiles drawn with the stream builders.
 */
#include "PictureFixtures.h"

#include "MetafileStreams.h"
#include "engine/pictures/UniBmp.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>

namespace picturefixtures {

namespace {

// Appends the low 16 bits little-endian; PutU32 appends two of these, low half first.
void PutU16(Bytes& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutU32(Bytes& out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

uint8_t RedOf(TColor32 c) { return uint8_t(c >> 16); }
uint8_t GreenOf(TColor32 c) { return uint8_t(c >> 8); }
uint8_t BlueOf(TColor32 c) { return uint8_t(c); }

// Expects out to already hold the 14-byte file header, which the padding target below counts.
void PutHeader(Bytes& out, const BmpFields& fields)
{
    PutU32(out, fields.headerSize);
    // A 12-byte header stores the width and height in 16 bits and ends after the bit count.
    if (fields.headerSize == 12) {
        PutU16(out, uint32_t(fields.width));
        PutU16(out, uint32_t(fields.height));
        PutU16(out, 1);
        PutU16(out, fields.bitCount);
        return;
    }
    PutU32(out, uint32_t(fields.width));
    PutU32(out, uint32_t(fields.height));
    PutU16(out, 1);
    PutU16(out, fields.bitCount);
    PutU32(out, fields.compression);
    // The image size field is the length of the pixel bytes as given, padding included.
    PutU32(out, uint32_t(fields.pixels.size()));
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, fields.colorsUsed);
    PutU32(out, 0);
    // The masks lie inside the longer headers and follow the 40-byte one.
    if (fields.headerSize > 40 || fields.compression == 3)
        for (uint32_t mask : fields.masks) PutU32(out, mask);
    const size_t headerEnd = 14 + fields.headerSize;
    while (out.size() < headerEnd) out.push_back(0);
}

} // namespace

Picture PictureOf(const TBitmap32& bitmap)
{
    // Reads through ScanLine row by row, so the result is top-down whatever the bitmap's row order
    // in memory.
    Picture picture{bitmap.Width(), bitmap.Height(), {}};
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) picture.pixels.push_back(bitmap.ScanLine(y)[x]);
    return picture;
}

TBitmap32 BitmapOf(const Picture& picture)
{
    TBitmap32 bitmap;
    bitmap.SetSize(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) bitmap.ScanLine(y)[x] = picture.At(x, y);
    return bitmap;
}

Picture BlockPicture(int blocksWide, int blocksHigh, int blockSize,
                     const std::vector<TColor32>& colours)
{
    Picture picture{blocksWide * blockSize, blocksHigh * blockSize, {}};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Numbers the blocks row-major and cycles through colours; e.g. with 2 blocks wide of
            // 16, pixel (20, 5) is in block 1, and with {red, red, blue, blue} the top half is
            // red.
            const size_t block = size_t(y / blockSize * blocksWide + x / blockSize);
            picture.pixels.push_back(colours[block % colours.size()]);
        }
    return picture;
}

Bytes BmpFile(const BmpFields& fields)
{
    Bytes out = {'B', 'M'};
    PutU32(out, 0);  // file size, patched below
    PutU32(out, 0);
    PutU32(out, 0);  // pixel offset, patched below
    PutHeader(out, fields);
    // Colours given as 0xRRGGBB are written blue, green, red, plus a zero byte except after the
    // 12-byte header.
    for (uint32_t colour : fields.palette) {
        out.push_back(uint8_t(colour));
        out.push_back(uint8_t(colour >> 8));
        out.push_back(uint8_t(colour >> 16));
        if (fields.headerSize != 12) out.push_back(0);
    }
    // A negative offBits means the real start of the pixels; any other value is written as it
    // stands, even if wrong.
    const uint32_t offBits = fields.offBits >= 0 ? uint32_t(fields.offBits) : uint32_t(out.size());
    out.insert(out.end(), fields.pixels.begin(), fields.pixels.end());
    const uint32_t fileSize = uint32_t(out.size());
    // Patches the size at byte 2 and the pixel offset at byte 10, little-endian, once both are
    // known.
    for (int i = 0; i < 4; ++i) {
        out[size_t(2 + i)] = uint8_t(fileSize >> (8 * i));
        out[size_t(10 + i)] = uint8_t(offBits >> (8 * i));
    }
    return out;
}

Bytes PaddedRows(const std::vector<Bytes>& rows)
{
    Bytes out;
    for (const Bytes& row : rows) {
        out.insert(out.end(), row.begin(), row.end());
        // Pads each row to a multiple of 4 bytes, e.g. 15 bytes get one zero.
        for (size_t i = row.size(); i % 4; ++i) out.push_back(0);
    }
    return out;
}

Bytes Bmp24File(const Picture& picture)
{
    std::vector<Bytes> rows;
    // Rows go in bottom-up, as the positive height in the header declares, and each pixel as blue,
    // green, red.
    for (int y = picture.height - 1; y >= 0; --y) {
        Bytes row;
        for (int x = 0; x < picture.width; ++x) {
            const TColor32 c = picture.At(x, y);
            row.insert(row.end(), {BlueOf(c), GreenOf(c), RedOf(c)});
        }
        rows.push_back(row);
    }
    BmpFields fields;
    fields.width = picture.width;
    fields.height = picture.height;
    fields.pixels = PaddedRows(rows);
    return BmpFile(fields);
}

namespace {

Bytes SamplesOf(const Picture& picture, JpegKind kind, int y)
{
    Bytes row;
    for (int x = 0; x < picture.width; ++x) {
        const TColor32 c = picture.At(x, y);
        const uint8_t r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
        switch (kind) {
        // Grey takes the red channel only, so grey pictures are expected to carry equal channels.
        case JpegKind::Grey:
            row.push_back(r);
            break;
        case JpegKind::CmykAdobe:  // inverted inks: 255 is none
            row.insert(row.end(), {r, g, b, 255});
            break;
        // Stores the ink amounts as 255 minus each channel with no black, the opposite sense of
        // CmykAdobe.
        case JpegKind::CmykPlain:
            row.insert(row.end(), {uint8_t(255 - r), uint8_t(255 - g), uint8_t(255 - b), 0});
            break;
        default:
            row.insert(row.end(), {r, g, b});
        }
    }
    return row;
}

// One DC scan for all three components, then one scan per component and AC coefficient, each
// followed by one refinement scan per bit; refinementBits = 0 gives 1 + 3 × 63 = 190 scans, 1
// gives 379.
std::vector<jpeg_scan_info> OneScanPerCoefficient(int refinementBits)
{
    std::vector<jpeg_scan_info> scans;
    scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int component = 0; component < 3; ++component)
        for (int k = 1; k < 64; ++k) {
            scans.push_back({1, {component, 0, 0, 0}, k, k, 0, refinementBits});
            for (int bit = refinementBits; bit > 0; --bit)
                scans.push_back({1, {component, 0, 0, 0}, k, k, bit, bit - 1});
        }
    return scans;
}

Bytes EncodeJpeg(const Picture& picture, JpegKind kind, int quality, JpegSampling sampling,
                 const std::vector<jpeg_scan_info>& scans)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    // Memory output: libjpeg allocates the buffer and fills in its size, so it is copied and freed
    // only after finish.
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(picture.width);
    info.image_height = JDIMENSION(picture.height);
    const bool cmyk = kind == JpegKind::CmykAdobe || kind == JpegKind::CmykPlain;
    info.input_components = kind == JpegKind::Grey ? 1 : cmyk ? 4 : 3;
    info.in_color_space = kind == JpegKind::Grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults picks its settings from in_color_space, so the colour space must be set
    // first, and the per-kind changes below must come after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (kind == JpegKind::Progressive) jpeg_simple_progression(&info);
    if (kind == JpegKind::CmykPlain) info.write_Adobe_marker = FALSE;
    if (kind == JpegKind::Arithmetic) info.arith_code = TRUE;
    if (kind == JpegKind::Restarts) info.restart_in_rows = 1;
    // A positive h sets sampling factors on the first component only, leaving the rest at their
    // defaults.
    if (sampling.h > 0) {
        info.comp_info[0].h_samp_factor = sampling.h;
        info.comp_info[0].v_samp_factor = sampling.v;
    }
    // A given scan list replaces the default one-scan layout and outlives compression, since info
    // only points into it.
    if (!scans.empty()) {
        info.scan_info = scans.data();
        info.num_scans = int(scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < picture.height; ++y) {
        Bytes row = SamplesOf(picture, kind, y);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

} // namespace

// Smooth gradients with small repeating irregularities from (x * y) % 7 and (x ^ y) % 5, and blue
// rising along the diagonals.
Picture PhotoPicture(int width, int height)
{
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels.push_back(0xFF000000u | uint32_t((x * 255 / width + (x * y) % 7) & 0xFF) << 16 |
                                     uint32_t((y * 255 / height + (x ^ y) % 5) & 0xFF) << 8 |
                                     uint32_t(((x + y) * 3) & 0xFF));
    return picture;
}

Bytes JpegFile(const Picture& picture, JpegKind kind, int quality, JpegSampling sampling)
{
    return EncodeJpeg(picture, kind, quality, sampling, {});
}

Bytes JpegManyScansFile(const Picture& picture, int refinementBits)
{
    // Quality 95 and default sampling, with every coefficient in its own scan or scans.
    return EncodeJpeg(picture, JpegKind::Rgb, 95, {}, OneScanPerCoefficient(refinementBits));
}

size_t JpegFrameSizeOffset(const Bytes& jpeg)
{
    // Finds the first baseline or progressive frame header; the height follows its marker, 2-byte
    // length and precision byte at i + 5, big-endian, and the width at i + 7, which i + 8 < size
    // keeps in range.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i + 5;
    throw std::runtime_error("no frame marker");
}

// Picture data never holds the marker: a 0xFF byte in it is followed by 0x00.
std::vector<size_t> JpegScanOffsets(const Bytes& jpeg)
{
    std::vector<size_t> scans;
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) scans.push_back(i);
    return scans;
}

// Keeps the first size / 2 bytes, which cuts a file off in its middle.
Bytes FirstHalf(const Bytes& file) { return Bytes(file.begin(), file.begin() + long(file.size() / 2)); }

std::pair<size_t, size_t> JpegLargestScanData(const Bytes& jpeg)
{
    // From past the scan's header to the next scan or the end marker.
    const std::vector<size_t> scans = JpegScanOffsets(jpeg);
    size_t dataStart = 0, dataEnd = 0;
    for (size_t i = 0; i < scans.size(); ++i) {
        // The data starts after the marker and the segment whose 2-byte big-endian length counts
        // itself.
        const size_t start = scans[i] + 2 + (size_t(jpeg[scans[i] + 2]) << 8 | jpeg[scans[i] + 3]);
        // The last scan runs to the end marker, taken as the file's final 2 bytes.
        const size_t end = i + 1 < scans.size() ? scans[i + 1] : jpeg.size() - 2;
        // Only a strictly longer span replaces the current one, so ties keep the earlier scan;
        // with no scans the result is {0, 0}.
        if (end - start > dataEnd - dataStart) dataStart = start, dataEnd = end;
    }
    return {dataStart, dataEnd};
}

namespace {

struct ErrorJump {
    // The base must stay the first member so the err pointer libjpeg hands back can be cast to
    // ErrorJump.
    jpeg_error_mgr base;
    jmp_buf jump;
};

// Replaces libjpeg's fatal error exit with a jump back to the setjmp in LibjpegReportsDamage.
[[noreturn]] void JumpOut(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }

// Suppresses message output; warnings are still counted in num_warnings.
void Silent(j_common_ptr) {}

} // namespace

bool LibjpegReportsDamage(const Bytes& jpeg)
{
    jpeg_decompress_struct info{};
    ErrorJump error{};
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = JumpOut;
    error.base.output_message = Silent;
    std::vector<JSAMPLE> row;
    jpeg_create_decompress(&info);
    // Starts true so that a longjmp out of a fatal error leaves the file counted as damaged.
    bool damaged = true;
    if (!setjmp(error.jump)) {
        jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        row.resize(size_t(info.output_width) * size_t(info.output_components));
        JSAMPROW pointer = row.data();
        while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, &pointer, 1);
        jpeg_finish_decompress(&info);
        // Without a fatal error, any warning about corrupt data still counts as damage.
        damaged = error.base.num_warnings > 0;
    }
    // Runs on both paths, so the decoder is released after a jump too.
    jpeg_destroy_decompress(&info);
    return damaged;
}

Bytes JpegDamagedFrom(const Bytes& jpeg, double where)
{
    const auto [first, end] = JpegLargestScanData(jpeg);
    // Starts at the given fraction of the largest scan's data, e.g. 0.5 of bytes 1000 to 2000
    // starts at 1500, and flips bits 0x44 in one byte at a time until a copy is reported damaged.
    for (size_t at = first + size_t(double(end - first) * where); at < end; ++at) {
        Bytes changed = jpeg;
        changed[at] ^= 0x44;
        if (LibjpegReportsDamage(changed)) return changed;
    }
    throw std::runtime_error("no change of the picture data is damage");
}

Bytes JpegScrambled(const Bytes& jpeg, size_t count)
{
    const auto [dataStart, dataEnd] = JpegLargestScanData(jpeg);
    if (dataStart + count > dataEnd) throw std::runtime_error("too little picture data to scramble");
    Bytes scrambled = jpeg;
    uint32_t state = 12345;
    // Centres the scrambled bytes in the largest scan, e.g. data 100 to 300 and count 50 give
    // bytes 175 to 224.
    const size_t from = dataStart + (dataEnd - dataStart - count) / 2;
    for (size_t i = from; i < from + count; ++i) {
        // A fixed seed makes the same bytes come out on every run.
        state = state * 1103515245u + 12345u;
        scrambled[i] = uint8_t(state >> 16);
    }
    return scrambled;
}

namespace {

int WriteToBytes(GifFileType* gif, const GifByteType* data, int length)
{
    // UserData is the Bytes handed to EGifOpen, so each block giflib writes is appended to it.
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

struct ColourMap {
    explicit ColourMap(const std::vector<uint32_t>& colours)
    {
        // An empty colour list leaves map null, passed on as no colour map.
        if (colours.empty()) return;
        std::vector<GifColorType> entries;
        for (uint32_t c : colours)
            entries.push_back({GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)});
        map = GifMakeMapObject(int(entries.size()), entries.data());
        if (!map) throw std::runtime_error("colour map size is no power of two");
    }
    // Frees the map when the GIF is done, including when a later step throws.
    ~ColourMap() { GifFreeMapObject(map); }
    ColorMapObject* map = nullptr;
};

std::vector<int> StorageOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    // Interlaced GIFs store every 8th row from 0, then from 4, then every 4th from 2, then every
    // 2nd from 1; e.g. height 10 gives 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
    return rows;
}

void Check(int result, const char* what)
{
    if (result != GIF_OK) throw std::runtime_error(what);
}

} // namespace

Bytes GifFile(const GifFields& fields)
{
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
    if (!gif) throw std::runtime_error("EGifOpen");
    const ColourMap global(fields.globalMap);
    const ColourMap local(fields.localMap);
    // Requests the 89a version, which the graphics control extension below belongs to.
    EGifSetGifVersion(gif, true);
    Check(EGifPutScreenDesc(gif, fields.screenWidth, fields.screenHeight, 8, fields.background,
                            global.map),
          "screen");
    // A transparent index is written as a graphics control extension ahead of the image
    // descriptor, where the decoder looks for it.
    if (fields.transparent >= 0) {
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, fields.transparent};
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension), "control");
    }
    Check(EGifPutImageDesc(gif, fields.left, fields.top, fields.width, fields.height,
                           fields.interlaced, local.map),
          "image");
    for (int y : StorageOrder(fields.height, fields.interlaced)) {
        // indices is row-major, width × height entries, and rows are written in storage order.
        std::vector<GifPixelType> line(fields.indices.begin() + y * fields.width,
                                       fields.indices.begin() + (y + 1) * fields.width);
        Check(EGifPutLine(gif, line.data(), fields.width), "line");
    }
    Check(EGifCloseFile(gif, &error), "close");
    return out;
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The stream state is checked after the write, so a failed open or write both throw.
    if (!file) throw std::runtime_error("cannot write " + path);
}

namespace {

constexpr int kBandsSide = 32;

// A bottom-up 8-bit (or, with fourBits, 4-bit) run-coded bitmap file of the
// red-over-blue picture: one run per row.
Bytes RunCodedRedOverBlue(bool fourBits)
{
    BmpFields fields;
    fields.width = kBandsSide;
    fields.height = kBandsSide;
    fields.bitCount = fourBits ? 4 : 8;
    fields.compression = fourBits ? 2 : 1;
    fields.palette = {0xFF0000, 0x0000FF};
    fields.colorsUsed = 2;
    for (int row = 0; row < kBandsSide; ++row) {
        // Rows go bottom-up, so the first 16 rows written are the lower half, index 1, blue.
        const uint8_t index = row < kBandsSide / 2 ? 1 : 0;
        // In 4-bit coding both nibbles of the run value name the colour, so 0x11 repeats index 1.
        const uint8_t value = fourBits ? uint8_t(index * 0x11) : index;
        // One run of 32 pixels, then 0, 0 to end the row.
        fields.pixels.insert(fields.pixels.end(), {uint8_t(kBandsSide), value, 0, 0});
    }
    fields.pixels.back() = 1; // the last end of line becomes the end of the bitmap
    return BmpFile(fields);
}

// A 24-bit PCX file: each line a red, a green and a blue plane, each one run.
Bytes PcxRedOverBlue()
{
    Bytes file = Pcx24Header(kBandsSide, kBandsSide);
    for (int y = 0; y < kBandsSide; ++y) {
        // With one byte per pixel, 32-pixel lines fill each plane's bytesPerLine from Pcx24Header
        // with one run of 32 (0xE0).
        const bool red = y < kBandsSide / 2;
        for (const uint8_t plane : {uint8_t(red ? 0xFF : 0), uint8_t(0), uint8_t(red ? 0 : 0xFF)})
            file.insert(file.end(), {uint8_t(0xC0 | kBandsSide), plane});
    }
    return file;
}

Bytes WmfRedOverBlue()
{
    using metafile_test::Rgb;
    // The two rectangles meet at y = 16, half the 32-unit window, and overshoot it by 8 units on
    // three sides.
    return metafile_test::WmfStream()
        .Placeable(0, 0, kBandsSide, kBandsSide, 96)
        .Window(0, 0, kBandsSide, kBandsSide)
        .Pen(5, 0, 0)
        .Brush(0, Rgb(255, 0, 0))
        .Select(0)
        .Select(1)
        .Rectangle(-8, -8, 40, 16)
        .Brush(0, Rgb(0, 0, 255))
        .Select(2)
        .Rectangle(-8, 16, 40, 40)
        .Build();
}

// 96 x 96 pixels by the stream's default frame.
Bytes EmfRedOverBlue()
{
    using metafile_test::Rgb;
    // The rectangles meet at y = 48, half of the 96-pixel frame, and overshoot it on three sides.
    return metafile_test::EmfStream()
        .Pen(1, 5, 0, 0)
        .Brush(2, 0, Rgb(255, 0, 0))
        .Select(1)
        .Select(2)
        .Rectangle(-8, -8, 104, 48)
        .Brush(3, 0, Rgb(0, 0, 255))
        .Select(3)
        .Rectangle(-8, 48, 104, 104)
        .Build();
}

} // namespace

Bytes Pcx24Header(int width, int height)
{
    // Same fields as a PCX header but with no 16-colour map: 8 bits, 3 planes, bytes per line
    // equal to the width, and XMin and YMin zero.
    Bytes file(128, 0);
    file[0] = 10;
    file[1] = 5;
    file[2] = 1;
    file[3] = 8;
    file[8] = uint8_t(width - 1);
    file[9] = uint8_t((width - 1) >> 8);
    file[10] = uint8_t(height - 1);
    file[11] = uint8_t((height - 1) >> 8);
    file[65] = 3;
    file[66] = uint8_t(width);
    file[67] = uint8_t(width >> 8);
    return file;
}

GifFields RedCyanGif()
{
    GifFields fields;
    // A 2 by 1 picture whose single screen-sized image has a red pixel and a cyan pixel.
    fields.screenWidth = fields.width = 2;
    fields.screenHeight = fields.height = 1;
    fields.globalMap = {0xFF0000, 0x00FFFF};
    fields.indices = {0, 1};
    return fields;
}

Bytes LzrFile(const Bytes& bitmapFile)
{
    Bytes container;
    // The container is only returned if LZRSaveToStream reports success; otherwise this throws.
    if (!LZRSaveToStream(bitmapFile.data(), bitmapFile.size(), container)) throw std::runtime_error("LZRSaveToStream");
    return container;
}

Bytes BmpLzrFile(const Bytes& bitmapFile)
{
    Bytes container;
    if (!BMPLZRSaveToStream(bitmapFile.data(), bitmapFile.size(), container))
        throw std::runtime_error("BMPLZRSaveToStream");
    return container;
}

std::vector<FormatFile> RedOverBlueInEveryFormat()
{
    // Four 16-pixel blocks, red over blue, the same picture each format below encodes.
    const Picture square = BlockPicture(2, 2, kBandsSide / 2, {kRed, kRed, kBlue, kBlue});
    const Bytes bitmap = Bmp24File(square);
    const Bytes compressed = LzrFile(bitmap);
    GifFields gif;
    gif.screenWidth = gif.width = kBandsSide;
    gif.screenHeight = gif.height = kBandsSide;
    gif.globalMap = {0xFF0000, 0x0000FF};
    // Top 16 rows take index 0, red, and the rest index 1, blue.
    for (int y = 0; y < kBandsSide; ++y) gif.indices.insert(gif.indices.end(), kBandsSide, y < kBandsSide / 2 ? 0 : 1);
    // The plain bitmap doubles as the DIB file.
    return {
        {"plain.bmp", bitmap},
        {"runs8.bmp", RunCodedRedOverBlue(false)},
        {"runs4.bmp", RunCodedRedOverBlue(true)},
        {"plain.dib", bitmap},
        {"photo.jpg", JpegFile(square, JpegKind::Rgb), 24},
        {"indexed.gif", GifFile(gif)},
        {"planes.pcx", PcxRedOverBlue()},
        {"compressed.bmp", compressed},
        {"drawing.wmf", WmfRedOverBlue()},
        {"drawing.emf", EmfRedOverBlue()},
    };
}

} // namespace picturefixtures
