/*
 * Unpacks and packs two containers of bitmap files compressed with CLzrw1kh, and reads either of
 * them, or a plain bitmap, through ReadBmpPicture. The whole-file container holds the magic and
 * four more header bytes, followed by blocks of a 2-byte little-endian length and compressed data.
 * The bitmap container keeps the two bitmap headers but stores the total size in the reserved
 * field at offset 6 and the magic in the compression field at offset 30. That field's real value
 * sits in the four bytes after the headers, and blocks holding the rest follow. Loading rebuilds a
 * plain bitmap file in memory, and saving writes the same layouts.
 */
#include "engine/pictures/UniBmp.h"

#include "engine/pictures/BmpReader.h"
#include "engine/pictures/Lzrw1kh.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr size_t kMagicSize = 4;
constexpr size_t kLzrHeaderSize = 8;
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
// The two headers plus the four saved bytes of the compression field.
constexpr size_t kBmpLzrHeaderSize = kHeadersSize + 4;
constexpr size_t kReservedOffset = 6;
constexpr size_t kCompressionOffset = 30;

const char kNoMagic[] = "not a compressed bitmap (no LZRW signature)";

// Largest bitmap file a container may unpack to: a picture of the largest size
// at 32 bits per pixel, with room for headers and a colour table.
constexpr size_t kMaxBitmapFileSize = size_t(4 * kMaxPicturePixels) + 65536;

bool IsMagicAt(const uint8_t* data, size_t size, size_t offset)
{
    if (size < offset + kMagicSize) return false;
    const uint8_t* at = data + offset;
    // Both byte orders of the magic are accepted. The size check keeps the comparison inside the
    // data.
    return std::memcmp(at, "LZRW", kMagicSize) == 0 || std::memcmp(at, "WRZL", kMagicSize) == 0;
}

uint32_t ReadUInt32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void WriteUInt32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

void AppendUInt32(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t bytes[4];
    WriteUInt32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

// Decompresses the blocks from `pos` on and appends their bytes to `out`, up
// to the first block that yields fewer than a full block's bytes.
bool AppendBlocks(const uint8_t* data, size_t size, size_t pos, std::vector<uint8_t>& out, std::string* failure)
{
    std::vector<uint8_t> block(CLzrw1kh::kBlockSize);
    for (size_t number = 1;; ++number) {
        const std::string where = "in block " + std::to_string(number) + " of the compressed bitmap";
        // pos never passes size: it starts at a header size that was already checked and moves
        // only by lengths checked to fit, so size - pos cannot wrap. The cut-short message gives
        // the bytes needed; for example, pos 100 in a 101-byte file needs 102.
        if (size - pos < 2) return RefusePicture(failure, CutShortReason(size, pos + 2, where));
        const size_t length = size_t(data[pos]) | size_t(data[pos + 1]) << 8;
        pos += 2;
        if (size - pos < length) return RefusePicture(failure, CutShortReason(size, pos + length, where));
        size_t produced = 0;
        std::string damage;
        if (!CLzrw1kh::Decompression(data + pos, length, block.data(), block.size(), produced, &damage))
            return RefusePicture(failure, "damaged data " + where + ": " + damage);
        pos += length;
        // Checked before appending, so the output never grows past kMaxBitmapFileSize.
        if (out.size() + produced > kMaxBitmapFileSize)
            return RefusePicture(failure, "the compressed bitmap unpacks to more than the largest bitmap file");
        out.insert(out.end(), block.begin(), block.begin() + produced);
        // A short block, even an empty one, ends the data, and any bytes after it are not read.
        if (produced < CLzrw1kh::kBlockSize) return true;
    }
}

void AppendCompressedBlocks(const uint8_t* data, size_t size, std::vector<uint8_t>& out)
{
    CLzrw1kh codec;
    std::vector<uint8_t> block(CLzrw1kh::kBufferSize);
    size_t pos = 0;
    for (;;) {
        // A full block is always followed by another, so input whose size is a multiple of
        // kBlockSize ends with a block made from 0 input bytes, and that block ends the reader's
        // loop.
        const size_t length = std::min(size - pos, CLzrw1kh::kBlockSize);
        const uint16_t blockLength = codec.Compression(data + pos, block.data(), length);
        out.push_back(uint8_t(blockLength & 0xFF));
        out.push_back(uint8_t(blockLength >> 8));
        out.insert(out.end(), block.begin(), block.begin() + blockLength);
        pos += length;
        if (length < CLzrw1kh::kBlockSize) return;
    }
}

} // namespace

bool LZRLoadFromStream(const uint8_t* data, size_t size, std::vector<uint8_t>& bitmapFile, std::string* failure)
{
    if (!IsMagicAt(data, size, 0)) return RefusePicture(failure, kNoMagic);
    if (size < kLzrHeaderSize)
        return RefusePicture(failure, CutShortReason(size, kLzrHeaderSize, "in the compressed bitmap's header"));
    std::vector<uint8_t> file;
    if (!AppendBlocks(data, size, kLzrHeaderSize, file, failure)) return false;
    bitmapFile.swap(file);
    return true;
}

bool BMPLZRLoadFromStream(const uint8_t* data, size_t size, std::vector<uint8_t>& bitmapFile, std::string* failure)
{
    if (!IsMagicAt(data, size, kCompressionOffset)) return RefusePicture(failure, kNoMagic);
    if (size < kBmpLzrHeaderSize)
        return RefusePicture(failure, CutShortReason(size, kBmpLzrHeaderSize, "in the compressed bitmap's header"));
    // Read as signed, matching saving, which stores at most the int32 maximum. Zero or a negative
    // value is refused.
    const int32_t storedSize = int32_t(ReadUInt32(data + kReservedOffset));
    if (storedSize <= 0)
        return RefusePicture(failure, "bad header: the compressed bitmap's size " + std::to_string(storedSize));

    std::vector<uint8_t> file(data, data + kHeadersSize);
    // Restores a plain bitmap header: the reserved field goes back to zero and the compression
    // field gets its four saved bytes.
    WriteUInt32(file.data() + kReservedOffset, 0);
    std::memcpy(file.data() + kCompressionOffset, data + kHeadersSize, 4);
    if (!AppendBlocks(data, size, kBmpLzrHeaderSize, file, failure)) return false;
    bitmapFile.swap(file);
    return true;
}

bool LZRSaveToStream(const uint8_t* bitmapFile, size_t size, std::vector<uint8_t>& stream)
{
    // The size must fit the four header bytes after the magic.
    if (size > std::numeric_limits<uint32_t>::max()) return false;
    std::vector<uint8_t> out{'L', 'Z', 'R', 'W'};
    AppendUInt32(out, uint32_t(size));
    AppendCompressedBlocks(bitmapFile, size, out);
    stream.swap(out);
    return true;
}

bool BMPLZRSaveToStream(const uint8_t* bitmapFile, size_t size, std::vector<uint8_t>& stream)
{
    // At least the two headers must be there to copy. The size is stored where loading reads it as
    // a signed 32-bit number.
    if (size < kHeadersSize || size > size_t(std::numeric_limits<int32_t>::max())) return false;
    std::vector<uint8_t> out(bitmapFile, bitmapFile + kHeadersSize);
    WriteUInt32(out.data() + kReservedOffset, uint32_t(size));
    std::memcpy(out.data() + kCompressionOffset, "LZRW", kMagicSize);
    // The real compression field is appended after the headers so that loading can put it back;
    // the compressed data starts after the headers.
    out.insert(out.end(), bitmapFile + kCompressionOffset, bitmapFile + kCompressionOffset + 4);
    AppendCompressedBlocks(bitmapFile + kHeadersSize, size - kHeadersSize, out);
    stream.swap(out);
    return true;
}

bool ReadUniBitmapPicture(const uint8_t* data, size_t size, TBitmap32& target, std::string* failure)
{
    try {
        std::vector<uint8_t> bitmapFile;
        // The whole-file magic at offset 0 is tried first. Data with neither magic is read as a
        // plain bitmap.
        const bool lzr = IsMagicAt(data, size, 0);
        if (!lzr && !IsMagicAt(data, size, kCompressionOffset)) return ReadBmpPicture(data, size, target, failure);
        const bool unpacked = lzr ? LZRLoadFromStream(data, size, bitmapFile, failure)
                                  : BMPLZRLoadFromStream(data, size, bitmapFile, failure);
        if (!unpacked) return false;
        std::string damage;
        // The unpacked file's own reason is kept, behind a prefix naming the container.
        if (ReadBmpPicture(bitmapFile.data(), bitmapFile.size(), target, &damage)) return true;
        return RefusePicture(failure, "the compressed bitmap unpacks to a damaged bitmap: " + damage);
    } catch (...) {
        return RefusePicture(failure, "out of memory");
    }
}
