/*
 * Tests SaveBitmapToBmpFile, which writes a TBitmap32 as a 24-bit BMP and reports failure through
 * a reason string. Files go into a TempFolder and are checked by header offset, by raw bytes, and
 * by reading back with ReadBmpPicture. Two optional callbacks are exercised: one is told each
 * written piece with its file offset, the other is asked before rows are used and can stop the
 * writing. Failure cases cover an empty bitmap, paths that cannot be created, rows that never come
 * and a size limit that fails the last flush. Each must leave no file behind.
 */
#include "engine/pictures/BmpReader.h"
#include "engine/pictures/BmpWriter.h"

#include "../support/FileSizeLimit.h"
#include "../support/TestFolders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using test_support::ReadBytes;
using test_support::TempFolder;

// Reads a little-endian field: the loop starts at the highest byte, at+3, and shifts each lower
// byte in after it.
uint32_t Read32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | uint8_t(bytes[at + size_t(i)]);
    return value;
}

// Every pixel different, with an alpha that varies too: the file keeps no alpha.
TBitmap32 Pattern(int width, int height)
{
    // Alpha goes in the top byte, then red, green and blue, each derived from x and y.
    TBitmap32 bitmap;
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, uint32_t(x * 37 + y * 11) << 24 | uint32_t(x * 7 + 1) << 16 |
                                      uint32_t(y * 5 + 2) << 8 | uint32_t(x + y * 3 + 3));
    return bitmap;
}

// Rows hold 3 bytes a pixel rounded up to a multiple of 4. Width 5 gives 15, rounded to 16; width
// 1001 gives 3003, rounded to 3004.
TEST(BmpWriterTest, RowsArePaddedStoredBottomUpAndReadBackWithoutAlpha)
{
    struct TCase {
        int width, height;
        uint32_t rowSize;
    };
    // Widths 1 to 5 give every padding; 4 none; 2000 rows are written in more than one band.
    const std::vector<TCase> cases = {{1, 1, 4},  {2, 3, 8},     {3, 2, 12},   {4, 5, 12},
                                      {5, 4, 16}, {7, 1, 24},    {640, 3, 1920}, {1001, 2000, 3004}};
    TempFolder folder;
    for (const TCase& c : cases) {
        const std::string label = std::to_string(c.width) + " x " + std::to_string(c.height);
        const TBitmap32 picture = Pattern(c.width, c.height);
        const std::string path = folder.File("out.bmp");
        std::string reason;
        ASSERT_TRUE(SaveBitmapToBmpFile(picture, path, reason)) << label << ": " << reason;
        const std::string file = ReadBytes(path);
        const uint32_t imageSize = c.rowSize * uint32_t(c.height);
        // 54 is the 14-byte file header plus the 40-byte info header, with no colour table before
        // the pixels.
        ASSERT_EQ(file.size(), 54u + imageSize) << label;
        EXPECT_EQ(file.substr(0, 2), "BM") << label;
        // Offset 2 holds the file size, 10 the pixel offset, 18 and 22 the width and a positive,
        // bottom-up height, and 34 the image size.
        EXPECT_EQ(Read32(file, 2), 54u + imageSize) << label;
        EXPECT_EQ(Read32(file, 10), 54u) << label;
        EXPECT_EQ(Read32(file, 18), uint32_t(c.width)) << label;
        EXPECT_EQ(Read32(file, 22), uint32_t(c.height)) << label;
        EXPECT_EQ(Read32(file, 34), imageSize) << label;
        // The bottom row comes first, blue green red, then zero padding.
        const TColor32 bottomLeft = picture.Pixel(0, c.height - 1);
        EXPECT_EQ(uint8_t(file[54]), uint8_t(bottomLeft)) << label;
        EXPECT_EQ(uint8_t(file[55]), uint8_t(bottomLeft >> 8)) << label;
        EXPECT_EQ(uint8_t(file[56]), uint8_t(bottomLeft >> 16)) << label;
        // Bytes from width * 3 up to rowSize are the row's padding and must be zero.
        for (uint32_t i = uint32_t(c.width) * 3; i < c.rowSize; ++i)
            EXPECT_EQ(file[54 + i], '\0') << label << " padding byte " << i;

        TBitmap32 read;
        ASSERT_TRUE(ReadBmpPicture(reinterpret_cast<const uint8_t*>(file.data()), file.size(), read)) << label;
        ASSERT_EQ(read.Width(), c.width) << label;
        ASSERT_EQ(read.Height(), c.height) << label;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(read.Pixel(x, y), picture.Pixel(x, y) | 0xFF000000u) << label << " at " << x << ", " << y;
    }
}

// The rows go out in bands from the top of the picture, each asked for before
// it is read, and each piece is told where it lies in the file.
TEST(BmpWriterTest, EveryWrittenPieceIsToldWithItsPlaceAfterItsRowsWereReady)
{
    TempFolder folder;
    const std::string path = folder.File("out.bmp");
    const TBitmap32 picture = Pattern(1001, 2000);
    std::string told, reason;
    int pieces = 0, rowsAskedFor = 0;
    // Rebuilds the file by placing each piece at its offset, growing the string when a piece ends
    // past its current size.
    const auto piece = [&](uint64_t offset, const uint8_t* data, size_t size) {
        if (told.size() < offset + size) told.resize(offset + size);
        told.replace(offset, size, reinterpret_cast<const char*>(data), size);
        ++pieces;
    };
    // Each request must ask for more rows than the previous one; returning true lets the writing
    // continue.
    const auto rowsReady = [&](int rows) {
        EXPECT_GT(rows, rowsAskedFor);
        rowsAskedFor = rows;
        return true;
    };
    ASSERT_TRUE(SaveBitmapToBmpFile(picture, path, reason, piece, rowsReady));
    EXPECT_TRUE(told == ReadBytes(path));
    EXPECT_GT(pieces, 2);
    // The last request covers all 2000 rows.
    EXPECT_EQ(rowsAskedFor, 2000);
    // Saving without callbacks must give the same bytes the pieces described.
    ASSERT_TRUE(SaveBitmapToBmpFile(picture, folder.File("whole.bmp"), reason));
    EXPECT_TRUE(ReadBytes(folder.File("whole.bmp")) == told);
}

// Rows that will not come end the writing; no file is left.
TEST(BmpWriterTest, RowsThatNeverComeLeaveNoFile)
{
    TempFolder folder;
    const std::string path = folder.File("out.bmp");
    std::string reason;
    // The row callback refuses once 2000 of the 4000 rows are asked for, so the save stops midway.
    EXPECT_FALSE(SaveBitmapToBmpFile(Pattern(300, 4000), path, reason, nullptr, [](int rows) { return rows < 2000; }));
    EXPECT_FALSE(test_support::FileExists(path));
}

TEST(BmpWriterTest, FailuresGiveAReasonAndLeaveNoFile)
{
    TempFolder folder;
    // A folder at taken.bmp makes creating that file fail.
    ASSERT_EQ(::mkdir(folder.File("taken.bmp").c_str(), 0700), 0);
    struct TCase {
        const char* name;
        TBitmap32 bitmap;
        std::string path;
        std::string reasonStart;
    };
    const std::vector<TCase> cases = {
        {"empty bitmap", TBitmap32(), folder.File("empty.bmp"), "empty bitmap"},
        {"a folder in the way", Pattern(3, 3), folder.File("taken.bmp"), "Cannot create file \""},
        {"no such folder", Pattern(3, 3), folder.File("missing/out.bmp"), "Cannot create file \""},
    };
    for (const TCase& c : cases) {
        std::string reason;
        bool told = false;
        EXPECT_FALSE(SaveBitmapToBmpFile(c.bitmap, c.path, reason, [&](uint64_t, const uint8_t*, size_t) { told = true; }))
            << c.name;
        // rfind from position 0 returns 0 only when reason begins with reasonStart.
        EXPECT_EQ(reason.rfind(c.reasonStart, 0), 0u) << c.name << ": " << reason;
        // A failed save must report no written piece.
        EXPECT_FALSE(told) << c.name;
    }
    struct stat info {};
    // stat failing shows that the empty bitmap left nothing at its path.
    EXPECT_NE(::stat(folder.File("empty.bmp").c_str(), &info), 0);
}

// A file system that takes the headers and not the pixels: the writes stay in
// the stream's buffer up to its last flush, which is where the failure shows.
TEST(BmpWriterTest, AFailedLastFlushIsToldWithItsCauseAndLeavesNoFile)
{
    TempFolder folder;
    const std::string path = folder.File("Wallpaper.BMP");
    std::string reason;
    bool saved = true;
    {
        // 54 bytes of headers, 10 rows of 32 bytes.
        const test_support::CFileSizeLimit limit(100);
        // The file needs 54 + 320 = 374 bytes against the 100-byte limit; leaving the block ends
        // the limit before the checks.
        saved = SaveBitmapToBmpFile(Pattern(10, 10), path, reason);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(reason, "Cannot write file \"" + path + "\". " + std::strerror(EFBIG));
    EXPECT_FALSE(test_support::FileExists(path));
}

} // namespace
