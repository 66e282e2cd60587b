/*
 * Decodes the first frame of a GIF held in memory, through giflib, into an opaque 32-bit picture.
 * ReadGifPicture opens giflib on a MemoryInput whose reader callback serves the bytes and notes
 * the first read it could not fill, so that errors from data that ran out are reported as cut
 * short. DecodeFirstFrame skips extension records up to the first image descriptor, collecting a
 * transparent index on the way. It checks the screen size against the pixel limit and decodes the
 * visible rows. Only then does it size the picture, fill it with the background and map the rows
 * through a 256-entry colour table. The target is assigned only after all of this succeeds.
 */
#include "engine/pictures/GifReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

namespace {

// Alpha 255 with zero colour; every colour this file produces carries the same alpha byte, so the
// picture is always opaque.
constexpr TColor32 kBlack = 0xFF000000u;

struct MemoryInput {
    const uint8_t* data;
    size_t size;
    size_t position;
    // The end of the first read the data could not serve whole, or 0.
    uint64_t shortReadEnd;
};

// Serves up to length bytes from position, never past size. Example: size 10, position 8, length 5
// gives count 2, shortReadEnd 13 and position 10, and returns 2, so giflib sees fewer bytes than
// it asked for.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    if (length <= 0) return 0;
    const size_t count = std::min(size_t(length), input->size - input->position);
    // Only the first short read is kept; position plus a positive length is never 0, so 0 can mean
    // that none happened.
    if (count < size_t(length) && input->shortReadEnd == 0) input->shortReadEnd = input->position + size_t(length);
    std::memcpy(buffer, input->data + input->position, count);
    input->position += count;
    return int(count);
}

// False, with giflib's error in failure: data that ran out is told as cut
// short, the rest in giflib's words.
bool RefuseWithGifError(int error, const MemoryInput& input, std::string* failure)
{
    // A short read explains only giflib's read and early-end errors; any other error keeps
    // giflib's wording even after data ran out.
    if (input.shortReadEnd != 0 && (error == D_GIF_ERR_READ_FAILED || error == D_GIF_ERR_EOF_TOO_SOON))
        return RefusePicture(failure, CutShortReason(input.size, input.shortReadEnd, "in the GIF data"));
    const char* text = GifErrorString(error);
    // When giflib has no text for the code, its number is given instead.
    return RefusePicture(failure, std::string("giflib: ") + (text ? text : "error " + std::to_string(error)));
}

bool RefuseWithGifError(const GifFileType* gif, std::string* failure)
{
    // UserData is the MemoryInput that ReadGifPicture passed to DGifOpen.
    return RefuseWithGifError(gif->Error, *static_cast<const MemoryInput*>(gif->UserData), failure);
}

// Closing happens after the result is decided, so the error that DGifCloseFile reports is dropped.
struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

using ColourTable = std::array<TColor32, 256>;

TColor32 ToColor32(const GifColorType& colour)
{
    // Packs 0xAARRGGBB; red 0x12, green 0x34, blue 0x56 give 0xFF123456.
    return kBlack | uint32_t(colour.Red) << 16 | uint32_t(colour.Green) << 8 | colour.Blue;
}

// Reads one extension record to its end; a graphic control block sets the
// transparent index of the image that follows.
bool ReadExtension(GifFileType* gif, int& transparentIndex)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    // block[0] is the sub-block's length, and a graphic control block carries 4 bytes after it,
    // which are passed on without the length byte.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparentIndex = control.TransparentColor;
    }
    // The remaining sub-blocks must be read until giflib returns null; otherwise the next record
    // type would be read from inside the extension.
    while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    return true;
}

// Advances to the first image and reads its descriptor.
bool ReadFirstImageDesc(GifFileType* gif, int& transparentIndex, std::string* failure)
{
    // Each control block before the image overwrites transparentIndex, so the last one read wins.
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) return RefuseWithGifError(gif, failure);
        if (record == IMAGE_DESC_RECORD_TYPE)
            return DGifGetImageDesc(gif) == GIF_OK || RefuseWithGifError(gif, failure);
        // A terminator or any other record before an image ends the search as a refusal.
        if (record != EXTENSION_RECORD_TYPE) return RefusePicture(failure, "no image in the GIF file");
        if (!ReadExtension(gif, transparentIndex)) return RefuseWithGifError(gif, failure);
    }
}

TColor32 BackgroundColour(const GifFileType* gif)
{
    const ColorMapObject* map = gif->SColorMap;
    const int index = gif->SBackGroundColor;
    // The bound is capped at 256 to match the colour table's size.
    if (!map || !map->Colors || index < 0 || index >= std::min(map->ColorCount, 256))
        return kBlack;
    return ToColor32(map->Colors[index]);
}

ColourTable BuildColourTable(const ColorMapObject& map, int transparentIndex, TColor32 background)
{
    ColourTable table;
    table.fill(kBlack);
    // The cap keeps a larger ColorCount from writing past the table; entries past the map's count
    // stay black.
    const int count = std::min(map.ColorCount, 256);
    for (int i = 0; i < count; ++i) table[size_t(i)] = ToColor32(map.Colors[i]);
    // giflib's NO_TRANSPARENT_COLOR is negative and fails this test; a transparent entry takes the
    // background, so the picture stays opaque.
    if (transparentIndex >= 0 && transparentIndex < 256)
        table[size_t(transparentIndex)] = background;
    return table;
}

struct Canvas {
    int width = 0;
    int height = 0;
};

Canvas ScreenCanvas(const GifFileType* gif)
{
    const GifImageDesc& frame = gif->Image;
    Canvas canvas;
    // A screen side of 0 takes the frame's far edge: Left 10 and Width 20 give width 30.
    canvas.width = gif->SWidth > 0 ? gif->SWidth : frame.Left + frame.Width;
    canvas.height = gif->SHeight > 0 ? gif->SHeight : frame.Top + frame.Height;
    return canvas;
}

// The image rows in the order they are stored: straight, or in the four
// interlace passes.
std::vector<int> StoredRowOrder(int height, bool interlaced)
{
    // Example: an interlaced height of 10 gives 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    std::vector<int> rows;
    rows.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
    return rows;
}

// One decoded row of the frame, cut to the part that lands on the canvas.
struct FrameRow {
    int y;
    std::vector<GifPixelType> pixels;
};

// The frame's rows that land on the canvas, all decoded before the canvas is
// made: a file whose image data breaks off fails without first painting a
// canvas that its header may make as large as the pixel limit.
bool DecodeFrame(GifFileType* gif, const Canvas& canvas, std::vector<FrameRow>& rows)
{
    const GifImageDesc& frame = gif->Image;
    // An empty frame decodes nothing and leaves only the background.
    if (frame.Width <= 0 || frame.Height <= 0) return true;
    std::vector<GifPixelType> line(size_t(frame.Width));
    // Rows of a plain frame below the canvas need not be decoded.
    const int wanted = frame.Interlace ? frame.Height : std::clamp(canvas.height - frame.Top, 0, frame.Height);
    // Canvas width 100, Left 80 and Width 50 keep 20 pixels of each row.
    const int visibleWidth = std::clamp(canvas.width - frame.Left, 0, frame.Width);
    const std::vector<int> order = StoredRowOrder(frame.Height, frame.Interlace);
    for (int i = 0; i < wanted; ++i) {
        // The whole row is read into line, even when only part of it is kept.
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return false;
        const int y = frame.Top + order[size_t(i)];
        if (y < canvas.height && visibleWidth > 0)
            rows.push_back({y, std::vector<GifPixelType>(line.begin(), line.begin() + visibleWidth)});
    }
    return true;
}

void FillPicture(TBitmap32& picture, TColor32 colour)
{
    for (int y = 0; y < picture.Height(); ++y)
        std::fill_n(picture.ScanLine(y), picture.Width(), colour);
}

bool DecodeFirstFrame(GifFileType* gif, TBitmap32& picture, std::string* failure)
{
    int transparentIndex = NO_TRANSPARENT_COLOR;
    if (!ReadFirstImageDesc(gif, transparentIndex, failure)) return false;
    const GifImageDesc& frame = gif->Image;
    // The frame's own colour table takes precedence over the global one.
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map || !map->Colors) return RefusePicture(failure, "no colour table for the first image");

    const Canvas canvas = ScreenCanvas(gif);
    if (canvas.width <= 0 || canvas.height <= 0)
        return RefusePicture(failure, BadSizeReason(canvas.width, canvas.height));
    // The product is taken in 64 bits because two large sides can overflow int.
    if (int64_t(canvas.width) * canvas.height > kMaxPicturePixels)
        return RefusePicture(failure, TooLargeReason(canvas.width, canvas.height));
    std::vector<FrameRow> rows;
    if (!DecodeFrame(gif, canvas, rows)) return RefuseWithGifError(gif, failure);
    if (!picture.SetSize(canvas.width, canvas.height)) return RefusePicture(failure, "out of memory");

    const TColor32 background = BackgroundColour(gif);
    // The fill comes first, so the area outside the frame shows the background.
    FillPicture(picture, background);
    const ColourTable table = BuildColourTable(*map, transparentIndex, background);
    for (const FrameRow& row : rows) {
        TColor32* out = picture.ScanLine(row.y) + frame.Left;
        // A pixel byte is at most 255, so it always indexes inside the 256-entry table.
        for (size_t x = 0; x < row.pixels.size(); ++x) out[x] = table[row.pixels[x]];
    }
    return true;
}

} // namespace

bool ReadGifPicture(const uint8_t* data, size_t size, TBitmap32& target, std::string* failure)
{
    if (!data || size == 0) return RefusePicture(failure, "an empty file");
    // Any exception, such as an allocation failure in the vectors or bitmaps, is reported as out
    // of memory.
    try {
        // gif is declared after input, so the handle is closed while input still exists.
        MemoryInput input{data, size, 0, 0};
        int error = 0;
        GifHandle gif(DGifOpen(&input, ReadFromMemory, &error));
        if (!gif) return RefuseWithGifError(error, input, failure);
        TBitmap32 picture;
        if (!DecodeFirstFrame(gif.get(), picture, failure)) return false;
        // The target changes only here; every earlier failure leaves it untouched.
        return target.Assign(picture.ToQImage()) || RefusePicture(failure, "out of memory");
    } catch (...) {
        return RefusePicture(failure, "out of memory");
    }
}
