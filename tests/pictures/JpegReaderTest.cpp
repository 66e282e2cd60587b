#include "engine/pictures/JpegReader.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace picturefixtures;

const std::vector<TColor32> kBlockColours = {kRed,   kGreen, kBlue,   kWhite,
                                             kBlack, kGrey,  kYellow, kCyan};
constexpr int kBlock = 16;

// JPEG is lossy: the centre of each flat block is compared with a tolerance.
void ExpectBlockCentres(const TBitmap32& decoded, const Picture& source, int tolerance)
{
    ASSERT_EQ(decoded.Width(), source.width);
    ASSERT_EQ(decoded.Height(), source.height);
    for (int y = kBlock / 2; y < source.height; y += kBlock)
        for (int x = kBlock / 2; x < source.width; x += kBlock) {
            const TColor32 want = source.At(x, y);
            const TColor32 got = decoded.ScanLine(y)[x];
            EXPECT_EQ(got >> 24, 0xFFu) << x << "," << y;
            for (int shift : {16, 8, 0})
                EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), tolerance)
                    << "pixel " << x << "," << y << " channel shift " << shift;
        }
}

struct KindCase {
    const char* name;
    JpegKind kind;
    std::vector<TColor32> colours;
};

TEST(JpegReader, DecodesEveryColourLayoutAtBothSettings)
{
    const std::vector<KindCase> cases = {
        {"YCbCr 4:2:0", JpegKind::Rgb, kBlockColours},
        {"progressive", JpegKind::Progressive, kBlockColours},
        {"grey", JpegKind::Grey, {kBlack, kGrey, kWhite, 0xFF404040u}},
        {"CMYK with Adobe's inverted inks", JpegKind::CmykAdobe, kBlockColours},
        {"CMYK, plain inks", JpegKind::CmykPlain, kBlockColours},
    };
    for (const KindCase& c : cases)
        for (bool bestQuality : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (bestQuality ? ", best quality" : ", best speed"));
            const Picture source = BlockPicture(4, 2, kBlock, c.colours);
            const Bytes file = JpegFile(source, c.kind);
            TBitmap32 target;
            ASSERT_TRUE(ReadJpegPicture(file.data(), file.size(), target, bestQuality));
            ExpectBlockCentres(target, source, 10);
        }
}

TEST(JpegReader, DecodesSizesThatAreNoMultipleOfTheBlocks)
{
    const Picture source = BlockPicture(37, 21, 1, {kGrey});
    const Bytes file = JpegFile(source, JpegKind::Rgb);
    TBitmap32 target;
    ASSERT_TRUE(ReadJpegPicture(file.data(), file.size(), target, true));
    EXPECT_EQ(target.Width(), 37);
    EXPECT_EQ(target.Height(), 21);
    EXPECT_NEAR(int(target.ScanLine(20)[36] & 0xFF), 0x80, 3);
}

// A thumbnail decodes at the smallest eighth that still covers the size asked
// for, told the picture's own size first; flat blocks keep their colours.
TEST(JpegReader, ReducedDecodeGivesTheSmallestEighthThatCoversTheNeededSize)
{
    struct Case {
        const char* name;
        TPictureSize needed;
        int width, height;
    };
    const std::vector<Case> cases = {
        {"nothing needed: 1/8", {0, 0}, 8, 4},
        {"exactly 1/8", {8, 4}, 8, 4},
        {"one pixel wider: 2/8", {9, 4}, 16, 8},
        {"taller: 3/8", {1, 12}, 24, 12},
        {"the whole size", {64, 32}, 64, 32},
        {"larger than the picture: the whole size", {500, 500}, 64, 32},
    };
    const Picture source = BlockPicture(4, 2, kBlock, kBlockColours);
    for (JpegKind kind : {JpegKind::Rgb, JpegKind::Progressive, JpegKind::CmykAdobe}) {
        const Bytes file = JpegFile(source, kind);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TPictureSize told;
            TBitmap32 target;
            ASSERT_TRUE(ReadJpegPicture(file.data(), file.size(), target, false, [&](int width, int height) {
                told = {width, height};
                return c.needed;
            }));
            EXPECT_EQ(told.Width, 64);
            EXPECT_EQ(told.Height, 32);
            ASSERT_EQ(target.Width(), c.width);
            ASSERT_EQ(target.Height(), c.height);
            const int block = c.width / 4;
            for (int i = 0; i < 8; ++i) {
                const TColor32 got = target.ScanLine((i / 4) * block + block / 2)[(i % 4) * block + block / 2];
                for (int shift : {16, 8, 0})
                    EXPECT_NEAR(int((got >> shift) & 0xFF), int((kBlockColours[size_t(i)] >> shift) & 0xFF), 12)
                        << "block " << i;
            }
        }
    }
}

void PutU16BigEndian(Bytes& file, size_t at, uint16_t value)
{
    file[at] = uint8_t(value >> 8);
    file[at + 1] = uint8_t(value);
}

TEST(JpegReader, RefusesWhatIsNoJpegOrTooLargeAndLeavesTargetUnchanged)
{
    const Bytes valid = JpegFile(BlockPicture(2, 1, kBlock, kBlockColours), JpegKind::Rgb);
    const size_t frameSize = JpegFrameSizeOffset(valid);
    Bytes tooLarge = valid;  // 20000 x 20000 pixels is past the limit
    PutU16BigEndian(tooLarge, frameSize, 20000);
    PutU16BigEndian(tooLarge, frameSize + 2, 20000);
    Bytes zeroHeight = valid;
    PutU16BigEndian(zeroHeight, frameSize, 0);

    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"a bitmap file", Bmp24File(BlockPicture(2, 2, 1, {kRed}))},
        {"empty", {}},
        {"start of image only", {0xFF, 0xD8}},
        {"headers without a frame", Bytes(valid.begin(), valid.begin() + long(frameSize) - 5)},
        {"too many pixels", tooLarge},
        {"height 0", zeroHeight},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        TBitmap32 target;
        target.SetSize(1, 1);
        target.ScanLine(0)[0] = 0x12345678u;
        EXPECT_FALSE(ReadJpegPicture(file.data(), file.size(), target, true));
        ASSERT_EQ(target.Width(), 1);
        EXPECT_EQ(target.ScanLine(0)[0], 0x12345678u);
    }
}

// Each scan of a progressive file is a pass over the whole picture; a file
// with hundreds of them is hostile, not a photograph.
TEST(JpegReader, RefusesProgressiveFilesWithMoreThan500Scans)
{
    const Picture source = BlockPicture(2, 2, kBlock, kBlockColours);
    const Bytes many = JpegManyScansFile(source, 1);     // 379 scans
    const Bytes tooMany = JpegManyScansFile(source, 2);  // 568 scans
    TBitmap32 target;
    ASSERT_TRUE(ReadJpegPicture(many.data(), many.size(), target, true));
    ExpectBlockCentres(target, source, 10);
    EXPECT_FALSE(ReadJpegPicture(tooMany.data(), tooMany.size(), target, true));
}

// As viewers do, a file cut inside its picture data shows what arrived.
TEST(JpegReader, FileCutInsideThePictureDataGivesWholeSizedPicture)
{
    const Picture source = BlockPicture(4, 4, kBlock, kBlockColours);
    const Bytes file = JpegFile(source, JpegKind::Rgb);
    size_t scanStart = 0;
    while (scanStart + 1 < file.size() && !(file[scanStart] == 0xFF && file[scanStart + 1] == 0xDA))
        ++scanStart;
    ASSERT_LT(scanStart + 20, file.size());
    const Bytes half(file.begin(), file.begin() + long((scanStart + file.size()) / 2));
    TBitmap32 target;
    ASSERT_TRUE(ReadJpegPicture(half.data(), half.size(), target, true));
    EXPECT_EQ(target.Width(), source.width);
    EXPECT_EQ(target.Height(), source.height);
    const int x = kBlock / 2, y = kBlock / 2;
    EXPECT_NEAR(int((target.ScanLine(y)[x] >> 16) & 0xFF), 255, 10);
}

TEST(JpegReader, EveryCutOfAFileReadsSafely)
{
    for (JpegKind kind : {JpegKind::Rgb, JpegKind::Progressive}) {
        const Bytes file = JpegFile(BlockPicture(2, 2, kBlock, kBlockColours), kind);
        for (size_t size = 0; size < file.size(); ++size) {
            const Bytes cut(file.begin(), file.begin() + long(size));
            TBitmap32 target;
            if (ReadJpegPicture(cut.data(), cut.size(), target, size % 2 == 0)) {
                EXPECT_EQ(target.Width(), 2 * kBlock);
                EXPECT_EQ(target.Height(), 2 * kBlock);
            }
        }
    }
}

} // namespace
