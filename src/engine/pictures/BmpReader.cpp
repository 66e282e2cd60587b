/*
 * Decodes a BMP file held in memory into a TBitmap32. ParseHeaders reads the file header, one of
 * the core or info headers, the bit-field masks and the colour table into a BmpLayout, refusing
 * through RefusePicture with a reason. ReadBmpPicture then checks that the pixel data is all there
 * before allocating anything. Uncompressed rows go through ConvertRow. Run-length data goes
 * through DecodeRle twice: once with no picture to try it, then onto a canvas. Only the finished
 * pixels are assigned to the target.
 */
#include "engine/pictures/BmpReader.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// Sizes of the 14-byte file header and of the 12-byte core and 40-byte info headers; the info
// header's own size field selects between them.
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

// Values of the info header's compression field; CheckDepthForCompression names them by these same
// indices.
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

// A TColor32 is built with alpha in the top byte, then red, green and blue down to bit 0; every
// pixel decoded here is opaque.
constexpr TColor32 kOpaque = 0xFF000000u;
constexpr TColor32 kBlack = kOpaque;

// Little-endian reads; callers have checked that the bytes lie inside the data.
uint16_t ReadU16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

uint32_t ReadU32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// One colour channel of a 16- or 32-bit pixel, scaled to 8 bits.
class ChannelMask {
public:
    ChannelMask() = default;
    // m_shift counts the zero bits below the mask, and m_bits the bits from there up to its
    // highest set bit. For example 0x7C00 gives shift 10, bits 5, max 31.
    explicit ChannelMask(uint32_t mask) : m_mask(mask)
    {
        if (mask == 0) return;
        while (!(mask & 1)) {
            mask >>= 1;
            ++m_shift;
        }
        // The width up to the highest set bit, so that a mask with holes can
        // never give a value past the top of its range.
        while (mask) {
            mask >>= 1;
            ++m_bits;
        }
        m_max = m_bits >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << m_bits) - 1;
    }

    // Channels of 8 bits or more keep their top 8 bits. Narrower ones are scaled with rounding: a
    // 5-bit value 16 gives (16 * 255 + 15) / 31 = 132, and 31 gives 255. An empty mask reads as 0.
    uint8_t Extract(uint32_t pixel) const
    {
        if (m_bits == 0) return 0;
        const uint32_t value = (pixel & m_mask) >> m_shift;
        if (m_bits >= 8) return uint8_t(value >> (m_bits - 8));
        return uint8_t((value * 255 + m_max / 2) / m_max);
    }

private:
    uint32_t m_mask = 0;
    int m_shift = 0;
    int m_bits = 0;
    uint32_t m_max = 0;
};

// pixelOffset is 0 until ParseHeaders takes the file's offset. When that is 0 too, ReadPalette
// sets it to the end of the declared colour table.
struct BmpLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = kBiRgb;
    bool coreHeader = false;
    uint32_t headerSize = 0;
    uint32_t colorsUsed = 0;
    std::array<uint32_t, 3> masks{};  // red, green, blue
    size_t pixelOffset = 0;
    // Every index of an 8-bit pixel lands in the table; entries past the
    // file's colour table stay black.
    std::array<TColor32, 256> palette{};
};

// Depths 1, 4 and 8 hold palette indices; 16, 24 and 32 hold colours.
bool IsIndexed(const BmpLayout& layout) { return layout.bitCount <= 8; }

bool IsKnownInfoHeaderSize(uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

std::string UnsupportedDepthReason(int bits) { return "unsupported bit depth " + std::to_string(bits); }

// The core header stores unsigned 16-bit width and height and has no compression field, so
// compression stays kBiRgb. A zero size is refused later, in ParseHeaders.
bool ParseCoreHeader(const uint8_t* header, BmpLayout& layout, std::string* failure)
{
    layout.coreHeader = true;
    layout.width = ReadU16(header + 4);
    layout.height = ReadU16(header + 6);
    layout.bitCount = ReadU16(header + 10);
    const int bits = layout.bitCount;
    if (bits == 1 || bits == 4 || bits == 8 || bits == 24) return true;
    return RefusePicture(failure, UnsupportedDepthReason(bits));
}

bool IsValidDepthForCompression(int bits, uint32_t compression)
{
    switch (compression) {
    case kBiRgb:
        return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kBiRle8:
        return bits == 8;
    case kBiRle4:
        return bits == 4;
    case kBiBitfields:
        return bits == 16 || bits == 32;
    default:
        return false;
    }
}

// The compression field and the bit depth, each known and the two together.
bool CheckDepthForCompression(int bits, uint32_t compression, std::string* failure)
{
    // Indexed by the compression code, which the test below keeps within 0 to 3.
    static const char* const kCompressionNames[] = {"no", "8-bit run-length", "4-bit run-length", "bit-field"};
    if (compression > kBiBitfields)
        return RefusePicture(failure, "unsupported compression " + std::to_string(compression));
    // An unknown depth is refused as such before any pairing is judged. For example, 16 bits with
    // 8-bit run-length gives "bit depth 16 with 8-bit run-length compression", while 12 bits gives
    // "unsupported bit depth 12".
    if (!IsValidDepthForCompression(bits, kBiRgb)) return RefusePicture(failure, UnsupportedDepthReason(bits));
    if (IsValidDepthForCompression(bits, compression)) return true;
    return RefusePicture(failure, "bit depth " + std::to_string(bits) + " with " + kCompressionNames[compression] +
                                      " compression");
}

// 5-5-5 for 16-bit and 8-8-8 for 32-bit; only bit-field compression replaces them with the file's
// masks.
void SetDefaultMasks(BmpLayout& layout)
{
    if (layout.bitCount == 16)
        layout.masks = {0x7C00u, 0x03E0u, 0x001Fu};
    else
        layout.masks = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
}

// The info header and its bit-field masks, which follow a 40-byte header and
// lie inside the longer ones.
bool ParseInfoHeader(const uint8_t* data, size_t size, BmpLayout& layout, std::string* failure)
{
    const uint8_t* header = data + kFileHeaderSize;
    // A negative height means the rows are stored top row first. INT32_MIN is refused because its
    // negation does not fit an int32_t.
    const int32_t width = int32_t(ReadU32(header + 4));
    const int32_t height = int32_t(ReadU32(header + 8));
    if (width <= 0 || height == 0 || height == INT32_MIN)
        return RefusePicture(failure, BadSizeReason(width, height));
    layout.width = width;
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height;
    layout.bitCount = ReadU16(header + 14);
    layout.compression = ReadU32(header + 16);
    layout.colorsUsed = ReadU32(header + 32);
    if (!CheckDepthForCompression(layout.bitCount, layout.compression, failure)) return false;
    SetDefaultMasks(layout);
    if (layout.compression != kBiBitfields) return true;

    // The masks are read at file offset 54 whatever the header size; the size checked here covers
    // them when the header is only 40 bytes.
    const size_t masksAt = kFileHeaderSize + kInfoHeaderSize;
    if (size < masksAt + 12) return RefusePicture(failure, CutShortReason(size, masksAt + 12, "in the bit-field masks"));
    for (size_t i = 0; i < 3; ++i) layout.masks[i] = ReadU32(data + masksAt + 4 * i);
    return true;
}

// Offset of the colour table: after the header, and after the separate
// bit-field masks of a 40-byte header.
uint64_t PaletteOffset(const BmpLayout& layout)
{
    // For example, a 40-byte header with bit-field compression puts the table at 14 + 40 + 12 =
    // 66.
    uint64_t offset = kFileHeaderSize + uint64_t(layout.headerSize);
    if (layout.headerSize == kInfoHeaderSize && layout.compression == kBiBitfields) offset += 12;
    return offset;
}

// Entries the file declares, before any clamping. A core header has 3-byte entries, so an 8-bit
// file whose pixels start at 74 holds (74 - 26) / 3 = 16 entries rather than 256.
uint64_t DeclaredPaletteEntries(const BmpLayout& layout, size_t fileOffBits)
{
    if (!IsIndexed(layout)) return 0;
    const uint64_t full = uint64_t(1) << layout.bitCount;
    if (layout.coreHeader) {
        // Old files may store a shorter table; the pixels say where it ends.
        const uint64_t start = PaletteOffset(layout);
        if (fileOffBits > start) return std::min<uint64_t>(full, (fileOffBits - start) / 3);
        return full;
    }
    // An info header's colour count of 0 means the full 1 << bitCount table; a larger count is
    // clamped in ReadPalette.
    return layout.colorsUsed ? layout.colorsUsed : full;
}

bool ReadPalette(const uint8_t* data, size_t size, size_t fileOffBits, BmpLayout& layout, std::string* failure)
{
    layout.palette.fill(kBlack);
    const uint64_t start = PaletteOffset(layout);
    const uint64_t declared = DeclaredPaletteEntries(layout, fileOffBits);
    const uint64_t entrySize = layout.coreHeader ? 3 : 4;
    if (start > size) return RefusePicture(failure, CutShortReason(size, start, "before the colour table"));
    // With no pixel offset in the file, the pixels are taken to start right after the declared
    // table; for colour depths that is right after the header and masks.
    if (layout.pixelOffset == 0) {
        const uint64_t end = start + declared * entrySize;
        if (end > size) return RefusePicture(failure, CutShortReason(size, end, "in the colour table"));
        layout.pixelOffset = size_t(end);
    }
    if (!IsIndexed(layout)) return true;

    // For example, a file declaring 300 entries at 8 bits has only 256 read. Indices past the
    // stored entries stay black from the fill above.
    const uint64_t used = std::min<uint64_t>(declared, uint64_t(1) << layout.bitCount);
    if (used * entrySize > size - start)
        return RefusePicture(failure, CutShortReason(size, start + used * entrySize, "in the colour table"));
    const uint8_t* entry = data + start;
    for (uint64_t i = 0; i < used; ++i, entry += entrySize)
        layout.palette[i] = kOpaque | uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0];
    return true;
}

bool ParseHeaders(const uint8_t* data, size_t size, BmpLayout& layout, std::string* failure)
{
    // The header size field lies at offset 14, so at least 18 bytes are needed to read it.
    if (size < 2 || data[0] != 'B' || data[1] != 'M') return RefusePicture(failure, "not a BMP file (bad signature)");
    if (size < kFileHeaderSize + 4)
        return RefusePicture(failure, CutShortReason(size, kFileHeaderSize + 4, "in the headers"));
    const uint32_t offBits = ReadU32(data + 10);
    layout.headerSize = ReadU32(data + kFileHeaderSize);
    if (layout.headerSize != kCoreHeaderSize && !IsKnownInfoHeaderSize(layout.headerSize))
        return RefusePicture(failure, "unknown info header size " + std::to_string(layout.headerSize));
    // size is at least 18 here, so the subtraction cannot wrap.
    if (size - kFileHeaderSize < layout.headerSize)
        return RefusePicture(failure, CutShortReason(size, kFileHeaderSize + layout.headerSize, "in the info header"));

    const bool parsed = layout.headerSize == kCoreHeaderSize
                            ? ParseCoreHeader(data + kFileHeaderSize, layout, failure)
                            : ParseInfoHeader(data, size, layout, failure);
    if (!parsed) return false;
    // Repeated after parsing because a core header can carry a zero width or height.
    if (layout.width <= 0 || layout.height <= 0)
        return RefusePicture(failure, BadSizeReason(layout.width, layout.height));
    if (int64_t(layout.width) * layout.height > kMaxPicturePixels)
        return RefusePicture(failure, TooLargeReason(layout.width, layout.height));

    // An offset of 0 is accepted and resolved by ReadPalette.
    if (offBits != 0 && offBits < kFileHeaderSize + layout.headerSize)
        return RefusePicture(failure, "bad header: pixel data offset " + std::to_string(offBits) + " inside the headers");
    layout.pixelOffset = offBits;
    if (!ReadPalette(data, size, offBits, layout, failure)) return false;
    // At least one byte of pixel data must follow the offset. This also keeps size - pixelOffset
    // positive for UncompressedDataFits.
    if (layout.pixelOffset < size) return true;
    return RefusePicture(failure, CutShortReason(size, uint64_t(layout.pixelOffset) + 1, "before the pixel data"));
}

// Image row of the n-th row stored in the file.
int ImageRow(const BmpLayout& layout, int fileRow)
{
    // For example, in a bottom-up file 4 rows high, file row 0 is image row 3.
    return layout.topDown ? fileRow : layout.height - 1 - fileRow;
}

void ConvertIndexedRow(const uint8_t* src, TColor32* dst, const BmpLayout& layout)
{
    const int bits = layout.bitCount;
    // For 1 or 4 bits, the leftmost pixel sits in the high bits of each byte. At 4 bits, x = 3 is
    // the low nibble of byte 1; at 1 bit, x = 0 is bit 7 of byte 0.
    const int perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    const auto& palette = layout.palette;
    if (bits == 8) {
        for (int x = 0; x < layout.width; ++x) dst[x] = palette[src[x]];
        return;
    }
    for (int x = 0; x < layout.width; ++x) {
        const int slot = x % perByte;
        const unsigned index = (src[x / perByte] >> (8 - bits * (slot + 1))) & mask;
        dst[x] = palette[index];
    }
}

void ConvertRgb24Row(const uint8_t* src, TColor32* dst, int width)
{
    // Bytes come blue, green, red per pixel.
    for (int x = 0; x < width; ++x, src += 3)
        dst[x] = kOpaque | uint32_t(src[2]) << 16 | uint32_t(src[1]) << 8 | src[0];
}

void ConvertMaskedRow(const uint8_t* src, TColor32* dst, const BmpLayout& layout)
{
    const ChannelMask red(layout.masks[0]);
    const ChannelMask green(layout.masks[1]);
    const ChannelMask blue(layout.masks[2]);
    const bool wide = layout.bitCount == 32;
    for (int x = 0; x < layout.width; ++x) {
        const uint32_t pixel = wide ? ReadU32(src + 4 * x) : ReadU16(src + 2 * x);
        dst[x] = kOpaque | uint32_t(red.Extract(pixel)) << 16
                 | uint32_t(green.Extract(pixel)) << 8 | blue.Extract(pixel);
    }
}

bool IsPlainBgrx(const BmpLayout& layout)
{
    return layout.bitCount == 32 && layout.masks[0] == 0x00FF0000u
           && layout.masks[1] == 0x0000FF00u && layout.masks[2] == 0x000000FFu;
}

void ConvertRow(const uint8_t* src, TColor32* dst, const BmpLayout& layout)
{
    if (IsIndexed(layout)) {
        ConvertIndexedRow(src, dst, layout);
    } else if (layout.bitCount == 24) {
        ConvertRgb24Row(src, dst, layout.width);
    } else if (IsPlainBgrx(layout)) {
        // Same layout as TColor32, so each pixel is copied as it stands and the OR forces the
        // unused top byte to opaque.
        for (int x = 0; x < layout.width; ++x) dst[x] = kOpaque | ReadU32(src + 4 * x);
    } else {
        ConvertMaskedRow(src, dst, layout);
    }
}

uint64_t UncompressedStride(const BmpLayout& layout)
{
    // Rows are padded to whole 4-byte units. For example, width 3 at 24 bits gives (72 + 31) / 32
    // * 4 = 12 bytes.
    return (uint64_t(layout.width) * layout.bitCount + 31) / 32 * 4;
}

// Whether the file holds every row; the padding of the last row may be missing,
// its pixels may not. Checked before the picture is allocated.
bool UncompressedDataFits(size_t size, const BmpLayout& layout, std::string* failure)
{
    // Width 3 at 24 bits and height 2 need 12 * 1 + 9 = 21 bytes; a last row short of its 3
    // padding bytes is still accepted.
    const uint64_t rowBytes = (uint64_t(layout.width) * layout.bitCount + 7) / 8;
    const uint64_t needed = UncompressedStride(layout) * uint64_t(layout.height - 1) + rowBytes;
    if (needed <= size - layout.pixelOffset) return true;
    return RefusePicture(failure, CutShortReason(size, layout.pixelOffset + needed, "in the pixel data"));
}

// Once UncompressedDataFits.
void DecodeUncompressed(const uint8_t* data, const BmpLayout& layout, TBitmap32& picture)
{
    const uint64_t stride = UncompressedStride(layout);
    const uint8_t* row = data + layout.pixelOffset;
    for (int fileRow = 0; fileRow < layout.height; ++fileRow, row += stride)
        ConvertRow(row, picture.ScanLine(ImageRow(layout, fileRow)), layout);
}

// Writes the pixels of run-length encoded rows; x and y count in file order.
// Without a picture it only follows the rows, to try the data first.
class RleCanvas {
public:
    RleCanvas(const BmpLayout& layout, TBitmap32* picture) : m_layout(layout), m_picture(picture)
    {
        // Pixels that no run reaches (skipped by end of line, a jump or end of bitmap) keep
        // palette entry 0.
        if (!picture) return;
        for (int y = 0; y < layout.height; ++y)
            std::fill_n(picture->ScanLine(y), layout.width, layout.palette[0]);
    }

    bool Done() const { return m_y >= m_layout.height; }
    // Pixels past the row's end are dropped, and m_x stays at the width, so the rest of that run
    // is dropped too. Rows past the height are dropped as well.
    void Put(unsigned index)
    {
        if (m_picture && m_x < m_layout.width && !Done())
            m_picture->ScanLine(ImageRow(m_layout, m_y))[m_x] = m_layout.palette[index & 0xFF];
        if (m_x < m_layout.width) ++m_x;
    }
    void EndLine()
    {
        m_x = 0;
        ++m_y;
    }
    void Move(unsigned dx, unsigned dy)
    {
        // Jumps are clamped to the picture, so large offsets cannot overflow or move the canvas
        // past Done.
        m_x = int(std::min<int64_t>(int64_t(m_x) + dx, m_layout.width));
        m_y = int(std::min<int64_t>(int64_t(m_y) + dy, m_layout.height));
    }

private:
    const BmpLayout& m_layout;
    TBitmap32* m_picture;
    int m_x = 0;
    int m_y = 0;
};

void PutRun(RleCanvas& canvas, unsigned count, uint8_t value, bool fourBit)
{
    // A 4-bit run alternates the value's high and low nibbles: 3 pixels of 0x12 give indices 1, 2,
    // 1.
    for (unsigned i = 0; i < count; ++i)
        canvas.Put(fourBit ? (i & 1 ? value & 0x0F : value >> 4) : value);
}

void PutAbsolute(RleCanvas& canvas, const uint8_t* bytes, unsigned count, bool fourBit)
{
    for (unsigned i = 0; i < count; ++i) {
        // At 4 bits, two pixels share each byte, high nibble first.
        const uint8_t byte = bytes[fourBit ? i / 2 : i];
        canvas.Put(fourBit ? (i & 1 ? byte & 0x0F : byte >> 4) : byte);
    }
}

// Runs of pixels, and escapes for end of line, end of bitmap, a jump and a
// literal run. Data that stops before the last row (or end of bitmap) is
// truncated. Without a picture the data is only tried.
bool DecodeRle(const uint8_t* data, size_t size, const BmpLayout& layout, TBitmap32* picture, std::string* failure)
{
    const bool fourBit = layout.compression == kBiRle4;
    const uint8_t* at = data + layout.pixelOffset;
    const uint8_t* end = data + size;
    const auto cutShort = [&](size_t more) {
        return RefusePicture(failure, CutShortReason(size, size_t(at - data) + more, "in the run-length pixel data"));
    };
    RleCanvas canvas(layout, picture);
    // Each pair of bytes is either a repeat count with its value, or a 0 followed by an escape
    // code.
    while (!canvas.Done()) {
        if (end - at < 2) return cutShort(2);
        const unsigned count = at[0];
        const uint8_t value = at[1];
        at += 2;
        if (count > 0) {
            PutRun(canvas, count, value, fourBit);
            continue;
        }
        switch (value) {
        case 0:
            canvas.EndLine();
            break;
        case 1:
            return true;
        case 2:
            if (end - at < 2) return cutShort(2);
            canvas.Move(at[0], at[1]);
            at += 2;
            break;
        default: {
            // A literal run of value pixels takes value bytes at 8 bits, or (value + 1) / 2 bytes
            // at 4 bits.
            const size_t bytes = fourBit ? (value + 1u) / 2 : value;
            if (size_t(end - at) < bytes) return cutShort(bytes);
            PutAbsolute(canvas, at, value, fourBit);
            // Literal runs are padded to an even byte count: 5 pixels at 4 bits take 3 bytes plus
            // 1 of padding. The step is clamped so that at never passes end.
            at += std::min<size_t>(bytes + (bytes & 1), size_t(end - at));
        }
        }
    }
    // Reached when every row has been passed without an end-of-bitmap escape.
    return true;
}

} // namespace

bool ReadBmpPicture(const uint8_t* data, size_t size, TBitmap32& target, std::string* failure)
{
    // A null pointer or an empty buffer is refused before any header is read.
    if (!data || size == 0) return RefusePicture(failure, "an empty file");
    BmpLayout layout;
    if (!ParseHeaders(data, size, layout, failure)) return false;

    const bool rle = layout.compression == kBiRle8 || layout.compression == kBiRle4;
    if (!rle && !UncompressedDataFits(size, layout, failure)) return false;
    // Compressed data that breaks off fails before a canvas as large as its
    // header claims is made and painted.
    if (rle && !DecodeRle(data, size, layout, nullptr, failure)) return false;
    TBitmap32 picture;
    // Allocated only after the data has been checked, so a header claiming a huge size with too
    // little data never costs its memory.
    if (!picture.SetSize(layout.width, layout.height)) return RefusePicture(failure, "out of memory");
    if (!rle)
        DecodeUncompressed(data, layout, picture);
    else if (!DecodeRle(data, size, layout, &picture, failure))
        return false;
    // Only the pixels change hands: the target keeps its drawing settings.
    return target.Assign(picture.ToQImage()) || RefusePicture(failure, "out of memory");
}
