/*
 * Turns the bitmap-info and bits blocks of metafile records into images by putting a bitmap file
 * header before them and handing the result to the bitmap reader, once ParseHeader has checked the
 * header and the size. ReadMetafileDibInfo gives only the size, so a check run can place a blit
 * without decoding it. DrawMetafileDib and DecodeMetafilePattern decode only when the canvas
 * paints and its decoding budget allows the pixel count. SourceRect turns the record's source
 * rectangle into top-row-first bitmap pixels. SplitPackedMetafileDib cuts a packed bitmap at the
 * end of its computed info block, so its header must parse first.
 */
#include "engine/pictures/MetafileDib.h"

#include "engine/pictures/BmpReader.h"
#include "engine/pictures/MetafileCanvas.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The two header layouts ParseHeader reads: a 12-byte core header with 16-bit fields, or an info
// header of 40 bytes or more with signed 32-bit sizes.
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
// The "BM" file header that ReadAsBitmapFile puts before the info block; the bits offset written
// at byte 10 counts it.
constexpr size_t kFileHeaderSize = 14;
// Embedded bitmaps are pictures inside a picture; larger ones are skipped.
constexpr int64_t kMaxDibPixels = int64_t(1) << 24;

// Sizes are held as int64_t, so width times rows and the magnitude of a negative height cannot
// overflow.
struct DibHeader {
    uint32_t size = 0;
    int64_t width = 0;
    int64_t height = 0; // negative: top row first
    uint32_t bitCount = 0;
    uint32_t compression = kBiRgb;
    uint32_t colorsUsed = 0;
};

// A size that is neither 12 nor at least 40, or a header longer than the bytes present, fails; a
// core header has no compression or colour count, so those keep their defaults of uncompressed and
// 0.
bool ParseHeader(const CMetafileBytes& info, DibHeader& header)
{
    header.size = info.U32(0);
    if (header.size == kCoreHeaderSize && info.Has(0, kCoreHeaderSize)) {
        header.width = info.U16(4);
        header.height = info.U16(6);
        header.bitCount = info.U16(10);
    } else if (header.size >= kInfoHeaderSize && info.Has(0, header.size)) {
        header.width = info.S32(4);
        header.height = info.S32(8);
        header.bitCount = info.U16(14);
        header.compression = info.U32(16);
        header.colorsUsed = info.U32(32);
    } else {
        return false;
    }
    // Only a non-empty bitmap of at most 2^24 pixels passes: 4096 by 4096 is accepted and 4097 by
    // 4096 is refused. A core header's unsigned height is never negative.
    const int64_t rows = std::abs(header.height);
    return header.width > 0 && rows > 0 && header.width * rows <= kMaxDibPixels
           && header.bitCount <= 32;
}

// The bytes of the info block: header, masks and colour table.
uint64_t InfoBlockSize(const DibHeader& header)
{
    uint64_t size = header.size;
    // Only a 40-byte header with bit fields is followed by three 4-byte masks; longer headers hold
    // the masks inside themselves.
    if (header.size == kInfoHeaderSize && header.compression == kBiBitfields) size += 12;
    uint64_t colors = header.colorsUsed;
    // A colour count of 0 means the full table for 8 bits or fewer. An 8-bit info header gives 40
    // + 256 × 4 = 1064 bytes, a 24-bit one gives 40, and core-header entries take 3 bytes each.
    if (colors == 0 && header.bitCount <= 8) colors = uint64_t(1) << header.bitCount;
    return size + colors * (header.size == kCoreHeaderSize ? 3 : 4);
}

// Uncompressed bits must hold every row; the bitmap reader checks the rest.
bool BitsLongEnough(const DibHeader& header, size_t bitsSize)
{
    // Compressed bits have no fixed length, so only the bitmap reader judges them.
    if (header.compression != kBiRgb && header.compression != kBiBitfields) return true;
    const uint64_t rows = uint64_t(std::abs(header.height));
    const uint64_t rowBytes = (uint64_t(header.width) * header.bitCount + 7) / 8;
    // Rows are padded to 4 bytes, but the last row need only hold its own pixels. Width 3 at 24
    // bits gives rowBytes 9 and stride 12, so 2 rows need 12 + 9 = 21 bytes. ParseHeader's check
    // keeps rows at 1 or more, so rows - 1 does not wrap.
    const uint64_t stride = (uint64_t(header.width) * header.bitCount + 31) / 32 * 4;
    return stride * (rows - 1) + rowBytes <= bitsSize;
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
}

// Reads the bitmap as a file: its 14-byte header, the info block, the bits.
QImage ReadAsBitmapFile(const CMetafileBytes& info, const CMetafileBytes& bits)
{
    // The file size field is 32 bits, so a larger total is refused before anything is allocated.
    const uint64_t total = kFileHeaderSize + uint64_t(info.Size()) + bits.Size();
    if (total > UINT32_MAX) return QImage();
    std::vector<uint8_t> file(size_t(total), 0);
    file[0] = 'B';
    file[1] = 'M';
    PutU32(file, 2, uint32_t(total));
    // The bits start right after the file header and the whole copied info block.
    PutU32(file, 10, uint32_t(kFileHeaderSize + info.Size()));
    std::copy(info.Data(), info.Data() + info.Size(), file.begin() + kFileHeaderSize);
    std::copy(bits.Data(), bits.Data() + bits.Size(),
              file.begin() + ptrdiff_t(kFileHeaderSize + info.Size()));

    TBitmap32 bitmap;
    if (!ReadBmpPicture(file.data(), file.size(), bitmap) || bitmap.Empty()) return QImage();
    // The reader's pixels are viewed as 32-bit rows without copying; convertToFormat returns a new
    // RGB32 image that owns its pixels, so the result outlives bitmap.
    const QImage view(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(),
                      bitmap.Height(), qsizetype(bitmap.Width()) * 4, QImage::Format_ARGB32);
    return view.convertToFormat(QImage::Format_RGB32);
}

// The record's source rectangle in the bitmap's pixels, top row first. Some
// writers store only the part of the bitmap that is drawn, while the record
// keeps the coordinates the part had in the whole: a rectangle outside a
// bitmap of exactly its size means the whole bitmap.
QRectF SourceRect(const MetafileDibInfo& dib, const MetafileBlit& blit)
{
    QRectF source = blit.source;
    // A bottom-up y becomes a top-first one: in a 100-row bitmap, a 10-row source at y 0 counted
    // from the bottom moves to y 90.
    if (blit.sourceFromBottom && dib.bottomUp)
        source.moveTop(dib.height - source.y() - source.height());
    const QRectF whole(0, 0, dib.width, dib.height);
    const QRectF normalized = source.normalized();
    // This applies only when the size matches exactly, as in a 50 by 40 bitmap with source (200,
    // 300, 50, 40), which becomes (0, 0, 50, 40). A negative side starts at its extent, so the
    // flipped rectangle still spans the bitmap; a smaller rectangle outside the bitmap is kept as
    // given.
    if (!whole.contains(normalized) && normalized.size() == whole.size())
        source.moveTo(source.width() < 0 ? -source.width() : 0,
                      source.height() < 0 ? -source.height() : 0);
    return source;
}

} // namespace

bool ReadMetafileDibInfo(const CMetafileBytes& info, MetafileDibInfo& dib)
{
    DibHeader header;
    if (!ParseHeader(info, header)) return false;
    dib.width = int(header.width);
    dib.height = int(std::abs(header.height));
    // A positive height means the rows are stored bottom row first.
    dib.bottomUp = header.height > 0;
    return true;
}

QImage DecodeMetafileDib(const CMetafileBytes& info, const CMetafileBytes& bits)
{
    DibHeader header;
    // Empty bits, or uncompressed bits too short for their rows, give a null image before anything
    // is copied.
    if (!ParseHeader(info, header) || bits.Size() == 0 || !BitsLongEnough(header, bits.Size()))
        return QImage();
    return ReadAsBitmapFile(info, bits);
}

bool SplitPackedMetafileDib(const CMetafileBytes& packed, CMetafileBytes& info,
                            CMetafileBytes& bits)
{
    DibHeader header;
    if (!ParseHeader(packed, header)) return false;
    const uint64_t infoSize = InfoBlockSize(header);
    // At least one byte of bits must follow the info block; a packed size equal to the info size
    // fails.
    if (infoSize >= packed.Size()) return false;
    info = packed.Slice(0, size_t(infoSize));
    bits = packed.Slice(size_t(infoSize), packed.Size() - size_t(infoSize));
    return true;
}

void DrawMetafileDib(CMetafileCanvas& canvas, const MetafileBlit& blit)
{
    MetafileDibInfo dib;
    if (!ReadMetafileDibInfo(blit.info, dib)) return;
    QImage image;
    // A check run skips decoding and passes a null image with the destination to DrawImage. A
    // painting run stops at a bitmap over the decoding budget or one that fails to decode.
    if (canvas.Painting()) {
        if (!canvas.AffordDecoding(int64_t(dib.width) * dib.height)) return;
        image = DecodeMetafileDib(blit.info, blit.bits);
        if (image.isNull()) return;
    }
    canvas.DrawImage(blit.destination, image, SourceRect(dib, blit), blit.rop);
}

QImage DecodeMetafilePattern(CMetafileCanvas& canvas, const CMetafileBytes& info,
                             const CMetafileBytes& bits)
{
    MetafileDibInfo dib;
    // The pixel count is checked against the same budget as a blit before decoding, and a check
    // run gets a null image at once.
    if (!canvas.Painting() || !ReadMetafileDibInfo(info, dib)
        || !canvas.AffordDecoding(int64_t(dib.width) * dib.height))
        return QImage();
    return DecodeMetafileDib(info, bits);
}
