#include "engine/pictures/BmpWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

void Put16(uint8_t* at, uint32_t v)
{
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* at, uint32_t v)
{
    Put16(at, v);
    Put16(at + 2, v >> 16);
}

constexpr uint32_t kHeadersSize = 14 + 40;
// Rows are written in bands of about this many bytes.
constexpr size_t kBandBytes = size_t(1) << 20;

void FillHeaders(uint8_t* h, int width, int height, uint32_t imageSize)
{
    std::memset(h, 0, kHeadersSize);
    h[0] = 'B';
    h[1] = 'M';
    Put32(h + 2, kHeadersSize + imageSize);
    Put32(h + 10, kHeadersSize);
    Put32(h + 14, 40);
    Put32(h + 18, static_cast<uint32_t>(width));
    Put32(h + 22, static_cast<uint32_t>(height));
    Put16(h + 26, 1);
    Put16(h + 28, 24);
    Put32(h + 34, imageSize);
    Put32(h + 38, 3780); // 96 dots per inch
    Put32(h + 42, 3780);
}

// Put32 in a single store where the host keeps its words the same way.
void PutWord(uint8_t* at, uint32_t v)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(at, &v, sizeof v);
#else
    Put32(at, v);
#endif
}

// One row as blue, green, red bytes; four pixels at a time make three words.
void PackRow(const TColor32* src, int width, uint8_t* dst)
{
    int x = 0;
    for (; x + 4 <= width; x += 4, dst += 12) {
        const uint32_t p0 = src[x], p1 = src[x + 1], p2 = src[x + 2], p3 = src[x + 3];
        PutWord(dst, (p0 & 0xFFFFFF) | (p1 << 24));
        PutWord(dst + 4, ((p1 >> 8) & 0xFFFF) | (p2 << 16));
        PutWord(dst + 8, ((p2 >> 16) & 0xFF) | (p3 << 8));
    }
    for (; x < width; ++x, dst += 3) {
        dst[0] = uint8_t(src[x]);
        dst[1] = uint8_t(src[x] >> 8);
        dst[2] = uint8_t(src[x] >> 16);
    }
}

} // namespace

bool SaveBitmapToBmpFile(const TBitmap32& bitmap, const std::string& path, std::string& reason,
                         const TBmpPieceWritten& pieceWritten, const platform::TRowsReady& rowsReady)
{
    const int width = bitmap.Width(), height = bitmap.Height();
    if (width <= 0 || height <= 0) {
        reason = "empty bitmap";
        return false;
    }
    const size_t rowSize = (size_t(width) * 3 + 3) & ~size_t(3);
    const uint64_t imageSize = uint64_t(rowSize) * uint64_t(height);
    if (imageSize + kHeadersSize > 0xFFFFFFFFull) {
        reason = "bitmap too large for a BMP file";
        return false;
    }
    // Never through a link: the file may lie in a folder others can write.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    std::unique_ptr<FILE, int (*)(FILE*)> file(fd < 0 ? nullptr : ::fdopen(fd, "wb"), std::fclose);
    if (fd >= 0 && !file) ::close(fd);
    if (!file) {
        reason = "Cannot create file \"" + path + "\". " + std::strerror(errno);
        return false;
    }
    uint8_t headers[kHeadersSize];
    FillHeaders(headers, width, height, static_cast<uint32_t>(imageSize));
    const auto put = [&](uint64_t offset, const uint8_t* data, size_t size) {
        if (std::fseek(file.get(), long(offset), SEEK_SET) != 0) return false;
        if (std::fwrite(data, 1, size, file.get()) != size) return false;
        if (pieceWritten) pieceWritten(offset, data, size);
        return true;
    };
    bool ok = put(0, headers, kHeadersSize);
    bool drawn = true;
    // Zeroed once: the padding at the end of each row stays zero.
    const int bandRows = int(std::clamp<size_t>(kBandBytes / rowSize, 1, size_t(height)));
    std::vector<uint8_t> band(rowSize * size_t(bandRows), 0);
    // Bands from the top of the picture, as its rows become final; the file
    // keeps the rows bottom-up, so each band lands before the one written last.
    for (int top = 0; ok && top < height; top += bandRows) {
        const int bottom = std::min(height, top + bandRows);
        drawn = platform::RowsReady(rowsReady, bottom);
        if (!drawn) break;
        for (int y = bottom - 1, i = 0; y >= top; --y, ++i)
            PackRow(bitmap.ScanLine(y), width, band.data() + size_t(i) * rowSize);
        ok = put(kHeadersSize + uint64_t(height - bottom) * rowSize, band.data(), size_t(bottom - top) * rowSize);
    }
    ok = std::fflush(file.get()) == 0 && ok && drawn;
    int error = errno;
    // Closing may still report a write the file system put off.
    if (std::fclose(file.release()) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        reason = drawn ? "Cannot write file \"" + path + "\". " + std::strerror(error) : "the picture was not drawn";
        std::remove(path.c_str());
        return false;
    }
    return true;
}
