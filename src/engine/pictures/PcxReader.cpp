/*
 * Converts a PCX picture into an uncompressed bitmap file in memory and hands that file to the
 * bitmap reader. LoadFromStream resets the converter and runs Read_PCX, whose steps go in a fixed
 * order. The header gives the kind and the sizes, and CheckSizes refuses impossible ones before
 * anything is allocated. The 256-colour palette is then fetched from the file's end, SetPalette
 * sizes the bitmap file and writes its headers and colour table, and DecodeLines fills its rows.
 * Every refusal is an EPCXException thrown by Error and caught in LoadFromStream. ReadByte is the
 * only reader of the run-length data, and it keeps the last byte read, which together with
 * m_carryOver links one scan line to the next.
 */
#include "engine/pictures/PcxReader.h"

#include "engine/pictures/BmpReader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Thrown only by Error. LoadFromStream catches this type alone, so any other exception passes on
// to ReadPcxPicture.
class EPCXException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr size_t kHeaderSize = 128;
constexpr size_t kPaletteBlockSize = 769;
constexpr uint8_t kPaletteMarker = 12;
constexpr int kPaletteVersion = 5;
// The six low bits of a run code give its length, so one two-byte run yields at most 63 bytes.
constexpr int kMaxRunLength = 63;
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr int32_t kPixelsPerMetre = 143;

// Numbers passed to Error and turned into text by ErrorMessage; kNoColorTable, and any number not
// listed, get the default message.
enum ErrorIndex {
    kNotPcx = 1,
    kNotColorPcx = 2,
    kWrongFormat = 3,
    kTruncated = 4,
    kBadSize = 5,
    kNoColorTable = 6,
};

const char* ErrorMessage(int index)
{
    switch (index) {
    case kNotPcx: return "This is not a valid PCX image file.";
    case kNotColorPcx: return "This is not a 16, 256 or 24bit color PCX image file.";
    case kWrongFormat:
        return "PCX file is in wrong format - It must be an EGA, VGA, MCGA or 24bit image.";
    case kTruncated: return "PCX file ends before its image data.";
    case kBadSize: return "PCX image size is invalid.";
    default: return "PCX file of this version carries no colour table.";
    }
}

// Little-endian. The coordinates are signed, so a picture's bounds may start at a negative
// position.
int16_t ReadInt16(const uint8_t* at) { return int16_t(at[0] | at[1] << 8); }
uint16_t ReadUInt16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

void WriteUInt16(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void WriteUInt32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

// Rounds up to a multiple of four, the row alignment of a bitmap file: 5 gives 8, and 8 stays 8.
size_t PaddedRowSize(size_t bytes) { return (bytes + 3) & ~size_t(3); }

} // namespace

TSPCX256::TSPCX256(TScanLineHandler onScanLine) : m_onScanLine(std::move(onScanLine)) {}

// Everything a previous call left is cleared first, so one converter can load several files. On
// refusal the partly built bitmap file is dropped and only ErrorText remains.
bool TSPCX256::LoadFromStream(const uint8_t* data, size_t size)
{
    m_data = data;
    m_size = size;
    m_bitmapFile.clear();
    m_errorText.clear();
    std::fill(std::begin(m_palette), std::end(m_palette), uint8_t(0));
    m_lastByte = 0;
    try {
        Read_PCX();
        return true;
    } catch (const EPCXException& error) {
        m_bitmapFile.clear();
        m_errorText = error.what();
        return false;
    }
}

void TSPCX256::Error(int index) const { throw EPCXException(ErrorMessage(index)); }

void TSPCX256::Read_PCX()
{
    ReadHeader();
    CheckSizes();
    // The palette is fetched before SetPalette, which copies it into the colour table. Decoding
    // then starts right after the 128-byte header, with no run carried over.
    if (m_kind == Kind::Colors256) Read256palette();
    m_readPos = kHeaderSize;
    m_carryOver = 0;
    SetPalette();
    DecodeLines();
}

void TSPCX256::ReadHeader()
{
    if (m_size < kHeaderSize) Error(kNotPcx);
    m_header = m_data;
    // The file must hold the whole header, and its first and third bytes must be 10 and 1.
    if (m_header[0] != 10 || m_header[2] != 1) Error(kNotPcx);
    m_version = m_header[1];
    const int bitsPerPixel = m_header[3];
    // Planes and bits per pixel pick the kind: 3 x 8 is 24-bit, 4 x 1 is 16 colours and 1 x 8 is
    // 256 colours. One plane of 1 or 2 bits, and every other combination, is refused.
    m_planes = m_header[65];
    if (m_planes == 3 && bitsPerPixel == 8) {
        m_kind = Kind::Bits24;
    } else if (m_planes == 4 && bitsPerPixel == 1) {
        m_kind = Kind::Colors16;
    } else if (m_planes != 1) {
        Error(kWrongFormat);
    } else if (bitsPerPixel == 1 || bitsPerPixel == 2) {
        Error(kNotColorPcx);
    } else if (bitsPerPixel == 8) {
        m_kind = Kind::Colors256;
    } else {
        Error(kWrongFormat);
    }
    const int xMin = ReadInt16(m_header + 4), yMin = ReadInt16(m_header + 6);
    const int xMax = ReadInt16(m_header + 8), yMax = ReadInt16(m_header + 10);
    // The bounds are inclusive, so xMin 0 and xMax 639 give a width of 640. Reversed bounds give 0
    // or less, which CheckSizes refuses.
    m_width = xMax - xMin + 1;
    m_height = yMax - yMin + 1;
    m_bytesPerLine = ReadUInt16(m_header + 66);
}

// Without the colour table a 16- or 256-colour picture cannot be shown, and a
// declared size the data cannot fill is refused before anything is allocated.
void TSPCX256::CheckSizes()
{
    if (m_kind != Kind::Bits24 && m_version != kPaletteVersion) Error(kNoColorTable);
    if (m_width < 1 || m_height < 1) Error(kBadSize);
    // The product is taken in 64 bits, so a huge width times height cannot overflow before it is
    // compared with the limit.
    if (int64_t(m_width) * m_height > kMaxPicturePixels) Error(kBadSize);
    // A 16-colour plane holds one bit per pixel, so a line of bytesPerLine bytes covers eight
    // times as many pixels. A line narrower than the width is refused.
    const size_t pixelsPerLine = m_kind == Kind::Colors16 ? 8 * m_bytesPerLine : m_bytesPerLine;
    if (pixelsPerLine < size_t(m_width)) Error(kBadSize);

    // A run of two bytes yields at most 63 bytes.
    const uint64_t decodedBytes = uint64_t(m_height) * m_planes * m_bytesPerLine;
    // The input after the header must be at least 2/63 of the decoded bytes. For example, 100
    // lines of one 100-byte plane decode to 10000 bytes and need at least 318 bytes after the
    // header. ReadHeader already ensured m_size is at least the header size, so the subtraction
    // cannot wrap.
    if (uint64_t(m_size - kHeaderSize) * kMaxRunLength < 2 * decodedBytes) Error(kTruncated);
    if (m_kind == Kind::Colors256 && m_size < kHeaderSize + kPaletteBlockSize) Error(kTruncated);
}

void TSPCX256::Read256palette()
{
    // The block is a marker byte followed by 768 bytes of red, green, blue triples. It is copied
    // only when the marker is there; otherwise m_palette keeps the zeros LoadFromStream gave it.
    const uint8_t* block = m_data + m_size - kPaletteBlockSize;
    if (block[0] == kPaletteMarker) std::memcpy(m_palette, block + 1, sizeof(m_palette));
}

void TSPCX256::SetPalette()
{
    switch (m_kind) {
    case Kind::Colors256:
        m_rowSize = PaddedRowSize(size_t(m_width));
        WriteHeaders(8, kFileHeaderSize + kInfoHeaderSize + 256 * 4);
        // PCX triples are red, green, blue, while bitmap entries are blue, green, red with a
        // fourth byte left zero.
        for (size_t i = 0; i < 256; ++i) {
            uint8_t* entry = m_bitmapFile.data() + kFileHeaderSize + kInfoHeaderSize + 4 * i;
            entry[0] = m_palette[3 * i + 2];
            entry[1] = m_palette[3 * i + 1];
            entry[2] = m_palette[3 * i];
        }
        break;
    case Kind::Colors16:
        // Two pixels go to a byte, so a width of 5 needs 3 bytes, padded to 4.
        m_rowSize = PaddedRowSize((size_t(m_width) + 1) / 2);
        WriteHeaders(4, kFileHeaderSize + kInfoHeaderSize + 16 * 4);
        for (size_t i = 0; i < 16; ++i) {
            // The 16-colour table is the 48 header bytes from offset 16 on.
            const uint8_t* color = m_header + 16 + 3 * i;
            uint8_t* entry = m_bitmapFile.data() + kFileHeaderSize + kInfoHeaderSize + 4 * i;
            entry[0] = color[2];
            entry[1] = color[1];
            entry[2] = color[0];
        }
        break;
    case Kind::Bits24:
        m_rowSize = PaddedRowSize(3 * size_t(m_width));
        WriteHeaders(24, kFileHeaderSize + kInfoHeaderSize);
        break;
    }
}

// Sizes the bitmap file (all zero) and writes its file and info headers.
void TSPCX256::WriteHeaders(int bitsPerPixel, size_t pixelOffset)
{
    // The rows, m_rowSize bytes each, follow the headers and colour table at pixelOffset.
    const size_t fileSize = pixelOffset + m_rowSize * size_t(m_height);
    m_bitmapFile.assign(fileSize, 0);
    uint8_t* file = m_bitmapFile.data();
    file[0] = 'B';
    file[1] = 'M';
    WriteUInt32(file + 2, uint32_t(fileSize));
    WriteUInt32(file + 10, uint32_t(pixelOffset));

    uint8_t* info = file + kFileHeaderSize;
    WriteUInt32(info, kInfoHeaderSize);
    // A positive height marks the rows as stored bottom-up. Compression and the other fields left
    // zero make it an uncompressed bitmap whose colour table has the full count for its bit depth.
    WriteUInt32(info + 4, uint32_t(m_width));
    WriteUInt32(info + 8, uint32_t(m_height));
    WriteUInt16(info + 12, 1);
    WriteUInt16(info + 14, uint32_t(bitsPerPixel));
    WriteUInt32(info + 24, kPixelsPerMetre);
    WriteUInt32(info + 28, kPixelsPerMetre);
}

void TSPCX256::DecodeLines()
{
    // One decoded scan line holds all planes back to back, plane p starting at p * bytesPerLine.
    m_line.assign(m_planes * m_bytesPerLine, 0);
    // Recovers where the pixels start: the file size less all the rows.
    const size_t pixelOffset = m_bitmapFile.size() - m_rowSize * size_t(m_height);
    for (int y = 0; y < m_height; ++y) {
        Read_PCX_Line();
        // The handler runs after each line is read and before that line is converted.
        if (m_onScanLine) m_onScanLine();
        // Rows are stored bottom-up: the first line read is the last row.
        uint8_t* row = m_bitmapFile.data() + pixelOffset + size_t(m_height - 1 - y) * m_rowSize;
        switch (m_kind) {
        case Kind::Colors16: DecodeVGA(row); break;
        case Kind::Colors256: DecodeMCGA(row); break;
        case Kind::Bits24: DecodeMCGA2(row); break;
        }
    }
}

// A run may reach past the end of a line; what it carries over starts the next.
void TSPCX256::Read_PCX_Line()
{
    const size_t length = m_line.size();
    // Example: a 10-byte line with 8 bytes filled reads run code 0xC5 and value v. Two bytes of v
    // end the line and 3 are carried, so the next line starts with those 3. m_lastByte is still v
    // at that point, because the run's value was the last byte read.
    size_t filled = std::min(m_carryOver, length);
    std::fill_n(m_line.begin(), filled, m_lastByte);
    m_carryOver -= filled;
    while (filled < length) {
        const uint8_t code = ReadByte();
        // Codes below 192 are literal bytes. Codes of 192 and up start a run, whose length is the
        // code's low six bits (possibly 0) and whose value is the next byte.
        if (code < 192) {
            m_line[filled++] = code;
            continue;
        }
        const uint8_t value = ReadByte();
        const size_t count = code & 63;
        const size_t taken = std::min(count, length - filled);
        std::fill_n(m_line.begin() + filled, taken, value);
        filled += taken;
        m_carryOver = count - taken;
    }
}

// Four planes of one bit each: plane p gives bit p of every pixel; two pixels
// to a byte, the first in the high four bits.
void TSPCX256::DecodeVGA(uint8_t* row) const
{
    // Pixel x's bit in each plane is bit 7 - x % 8 of byte x / 8 of that plane.
    auto pixel = [this](size_t x) {
        int value = 0;
        for (size_t plane = 0; plane < 4; ++plane) {
            const uint8_t bits = m_line[plane * m_bytesPerLine + x / 8];
            if (bits & (0x80 >> (x % 8))) value |= 1 << plane;
        }
        return value;
    };
    // 4 * bytesPerLine bytes hold the line's 8 * bytesPerLine pixels, so no pixel index passes the
    // end of its plane.
    const size_t bytes = std::min(m_rowSize, 4 * m_bytesPerLine);
    for (size_t i = 0; i < bytes; ++i) row[i] = uint8_t(pixel(2 * i) << 4 | pixel(2 * i + 1));
}

void TSPCX256::DecodeMCGA(uint8_t* row) const
{
    // Already one byte per pixel; any row bytes past the line stay zero.
    std::copy_n(m_line.begin(), std::min(m_rowSize, m_bytesPerLine), row);
}

// Planes red, green, blue become pixels of blue, green, red.
void TSPCX256::DecodeMCGA2(uint8_t* row) const
{
    const size_t bytes = std::min(m_rowSize, 3 * m_bytesPerLine);
    // Byte i is colour plane 2 - i % 3 of pixel i / 3. For example, i = 4 is plane 1, green, of
    // pixel 1.
    for (size_t i = 0; i < bytes; ++i) row[i] = m_line[(2 - i % 3) * m_bytesPerLine + i / 3];
}

uint8_t TSPCX256::ReadByte()
{
    // Running past the data refuses the file as truncated, also in the middle of a run or a line.
    if (m_readPos >= m_size) Error(kTruncated);
    m_lastByte = m_data[m_readPos++];
    return m_lastByte;
}

bool ReadPcxPicture(const uint8_t* data, size_t size, TBitmap32& target, std::string* failure)
{
    return ReadPcxPicture(data, size, target, TScanLineHandler(), failure);
}

bool ReadPcxPicture(const uint8_t* data, size_t size, TBitmap32& target,
                    const TScanLineHandler& onScanLine, std::string* failure)
{
    // Exceptions that LoadFromStream does not catch, such as std::bad_alloc from sizing the bitmap
    // file, are reported as out of memory. The bitmap reader decodes the bitmap file and sets
    // target.
    try {
        TSPCX256 converter(onScanLine);
        if (!converter.LoadFromStream(data, size)) return RefusePicture(failure, converter.ErrorText());
        const std::vector<uint8_t>& bitmapFile = converter.BitmapFile();
        return ReadBmpPicture(bitmapFile.data(), bitmapFile.size(), target, failure);
    } catch (...) {
        return RefusePicture(failure, "out of memory");
    }
}
