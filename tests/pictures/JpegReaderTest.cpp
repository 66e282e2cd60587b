#include "engine/pictures/JpegReader.h"

#include "PictureFixtures.h"
#include "../support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <iterator>
#include <unistd.h>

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

// Wants only some of a picture's rows, decoded at the whole size or at half,
// and keeps a copy of each row it is given.
class CSomeRows : public IPictureRows {
public:
    CSomeRows(std::function<bool(int y, int height)> wants, bool halved) : m_wants(std::move(wants)), m_halved(halved)
    {
    }

    TPictureSize NeededSize(int width, int height) const override
    {
        return m_halved ? TPictureSize{(width + 1) / 2, (height + 1) / 2} : TPictureSize{width, height};
    }
    bool Begin(int width, int height) override
    {
        m_width = width;
        Rows.assign(size_t(height), {});
        return true;
    }
    bool Wants(int y) const override { return m_wants(y, int(Rows.size())); }
    TColor32* RowTarget(int) override { return nullptr; }
    void Row(int y, const TColor32* pixels) override { Rows[size_t(y)].assign(pixels, pixels + m_width); }

    std::vector<std::vector<TColor32>> Rows;

private:
    std::function<bool(int, int)> m_wants;
    bool m_halved;
    int m_width = 0;
};

// libjpeg-turbo's jpeg_skip_scanlines is wrong for some layouts (where row
// groups are two rows high and no component is upsampled with context rows);
// the rows after a skip must still be those of the whole picture, at every
// width, sampling, setting and scale, and the rows after the last wanted one
// are read through whole.
TEST(JpegReader, RowsAfterUnwantedOnesAreThoseOfTheWholePicture)
{
    struct TLayout {
        const char* name;
        JpegKind kind;
        JpegSampling sampling;
    };
    const std::vector<TLayout> layouts = {
        {"4:4:4", JpegKind::Rgb, {1, 1}},      {"4:2:2", JpegKind::Rgb, {2, 1}},
        {"4:2:0", JpegKind::Rgb, {2, 2}},      {"4:4:0", JpegKind::Rgb, {1, 2}},
        {"4:1:1", JpegKind::Rgb, {4, 1}},      {"4:1:0", JpegKind::Rgb, {4, 2}},
        {"progressive 4:2:0", JpegKind::Progressive, {2, 2}},
        {"grey", JpegKind::Grey, {}},          {"grey, sampled 2 x 2", JpegKind::Grey, {2, 2}},
        {"CMYK", JpegKind::CmykAdobe, {}},     {"CMYK, first ink 2 x 2", JpegKind::CmykAdobe, {2, 2}},
    };
    struct TPattern {
        const char* name;
        std::function<bool(int y, int height)> wants;
    };
    const std::vector<TPattern> patterns = {
        {"every third row from row 1", [](int y, int) { return y % 3 == 1; }},
        {"the rows of a stretch to 23", [](int y, int height) { return (y * 23) / height != ((y + 1) * 23) / height; }},
        {"a run in the middle", [](int y, int height) { return y >= height / 2 && y < height / 2 + 5; }},
        {"the last row", [](int y, int height) { return y == height - 1; }},
        // The rest read through to the end marker.
        {"the top third", [](int y, int height) { return y < height / 3; }},
        {"row 5 only", [](int y, int) { return y == 5; }},
    };
    constexpr int kHeight = 157;
    for (const TLayout& layout : layouts)
        for (int width = 1; width <= 16; ++width) {
            const Bytes file = JpegFile(PhotoPicture(width, kHeight), layout.kind, 90, layout.sampling);
            for (bool bestQuality : {true, false})
                for (bool halved : {false, true}) {
                    CSomeRows whole([](int, int) { return true; }, halved);
                    ASSERT_TRUE(ReadJpegRows(file.data(), file.size(), whole, bestQuality));
                    for (const TPattern& pattern : patterns) {
                        CSomeRows some(pattern.wants, halved);
                        const std::string label = std::string(layout.name) + ", " + std::to_string(width) +
                                                  " wide, " + (bestQuality ? "best quality" : "best speed") +
                                                  (halved ? ", halved, " : ", ") + pattern.name;
                        if (!ReadJpegRows(file.data(), file.size(), some, bestQuality)) {
                            ADD_FAILURE() << label << ": refused";
                            continue;
                        }
                        int wrongRows = 0, firstWrong = -1;
                        for (size_t y = 0; y < whole.Rows.size(); ++y)
                            if (pattern.wants(int(y), int(whole.Rows.size())) && some.Rows[y] != whole.Rows[y]) {
                                if (firstWrong < 0) firstWrong = int(y);
                                ++wrongRows;
                            }
                        EXPECT_EQ(wrongRows, 0) << label << ": first at row " << firstWrong;
                    }
                }
        }
}

void PutU16BigEndian(Bytes& file, size_t at, uint16_t value)
{
    file[at] = uint8_t(value >> 8);
    file[at + 1] = uint8_t(value);
}

// The file with count bytes that are no marker put before the marker at at.
Bytes StrayBytesBefore(const Bytes& file, size_t at, size_t count)
{
    Bytes stray = file;
    stray.insert(stray.begin() + long(at), count, 0x5A);
    return stray;
}

// The offset of the first restart marker.
size_t FirstRestartMarker(const Bytes& file)
{
    for (size_t i = 0; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] >= 0xD0 && file[i + 1] <= 0xD7) return i;
    throw std::runtime_error("no restart marker");
}

// The file with its bytes from fraction of its length on set to zero.
Bytes ZeroedFrom(const Bytes& file, double fraction)
{
    Bytes zeroed = file;
    std::fill(zeroed.begin() + long(double(zeroed.size()) * fraction), zeroed.end(), 0);
    return zeroed;
}

// The file's headers up to its picture data, then count zero bytes.
Bytes HeadersAndZeros(const Bytes& file, size_t count)
{
    Bytes zeros(file.begin(), file.begin() + long(JpegLargestScanData(file).first));
    zeros.resize(zeros.size() + count, 0);
    return zeros;
}

// A picture cut short or with corrupt data anywhere up to its end marker, or
// with bytes where a marker belongs, is no picture: libjpeg would fill what is
// missing with grey or zeros, or decode the damage into garbage rows.
TEST(JpegReader, RefusesWhatIsNoWholeJpegOrTooLargeAndLeavesTargetUnchanged)
{
    const Bytes valid = JpegFile(BlockPicture(2, 1, kBlock, kBlockColours), JpegKind::Rgb);
    const size_t frameSize = JpegFrameSizeOffset(valid);
    Bytes tooLarge = valid;  // 20000 x 20000 pixels is past the limit
    PutU16BigEndian(tooLarge, frameSize, 20000);
    PutU16BigEndian(tooLarge, frameSize + 2, 20000);
    Bytes zeroHeight = valid;
    PutU16BigEndian(zeroHeight, frameSize, 0);
    const Bytes photo = JpegFile(PhotoPicture(256, 256), JpegKind::Rgb);
    const Bytes progressive = JpegFile(PhotoPicture(256, 256), JpegKind::Progressive);
    const size_t lastScan = JpegScanOffsets(progressive).back();
    const Bytes restarts = JpegFile(PhotoPicture(256, 256), JpegKind::Restarts);
    const Bytes arithmetic = JpegFile(PhotoPicture(256, 256), JpegKind::Arithmetic);

    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"a bitmap file", Bmp24File(BlockPicture(2, 2, 1, {kRed}))},
        {"empty", {}},
        {"start of image only", {0xFF, 0xD8}},
        {"headers without a frame", Bytes(valid.begin(), valid.begin() + long(frameSize) - 5)},
        {"too many pixels", tooLarge},
        {"height 0", zeroHeight},
        {"cut at half its length", FirstHalf(photo)},
        {"2 KB of the picture data scrambled", JpegScrambled(photo, 2048)},
        {"progressive, cut at half its length", FirstHalf(progressive)},
        {"progressive, cut before its last scan", Bytes(progressive.begin(), progressive.begin() + long(lastScan))},
        {"progressive, 2 KB of the picture data scrambled", JpegScrambled(progressive, 2048)},
        {"arithmetic-coded, one byte changed late in the data", JpegDamagedFrom(arithmetic, 0.9)},
        {"arithmetic-coded, cut at half its length", FirstHalf(arithmetic)},
        {"restart markers, one of them lost", StrayBytesBefore(restarts, FirstRestartMarker(restarts) + 1, 1)},
        {"200 stray bytes before the end marker", StrayBytesBefore(photo, photo.size() - 2, 200)},
        {"progressive, stray bytes before the end marker", StrayBytesBefore(progressive, progressive.size() - 2, 16)},
        {"stray bytes before a restart marker", StrayBytesBefore(restarts, FirstRestartMarker(restarts), 3)},
        {"progressive, stray bytes between two scans", StrayBytesBefore(progressive, lastScan, 3)},
        {"stray bytes between two headers", StrayBytesBefore(photo, frameSize - 5, 3)},
        {"the last 40 % zeroed", ZeroedFrom(photo, 0.6)},
        {"progressive, the last 40 % zeroed", ZeroedFrom(progressive, 0.6)},
        {"the headers followed by 1 MB of zeros", HeadersAndZeros(photo, 1 << 20)},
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

// The warnings about header fields that the decoder works around leave the
// picture whole.
TEST(JpegReader, HeaderOdditiesStillLoad)
{
    const Picture source = BlockPicture(4, 2, kBlock, kBlockColours);
    Bytes unknownJfif = JpegFile(source, JpegKind::Rgb);
    const auto jfif = std::search(unknownJfif.begin(), unknownJfif.end(), std::begin("JFIF"), std::end("JFIF"));
    ASSERT_NE(jfif, unknownJfif.end());
    jfif[5] = 2;  // major revision 2, which libjpeg does not know
    Bytes sequentialOddScan = JpegFile(source, JpegKind::Rgb);
    // Three components: the spectral selection's end follows the start at 11.
    sequentialOddScan[JpegScanOffsets(sequentialOddScan).at(0) + 12] = 0;

    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"unknown JFIF revision", unknownJfif},
        {"sequential scan header with a progressive file's fields", sequentialOddScan},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        TBitmap32 target;
        ASSERT_TRUE(ReadJpegPicture(file.data(), file.size(), target, true));
        ExpectBlockCentres(target, source, 10);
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

// Takes every row, and at the first one writes the file it comes from anew
// with other bytes, when there are any.
class CRewritingRows : public CSomeRows {
public:
    CRewritingRows(std::string path, Bytes replacement)
        : CSomeRows([](int, int) { return true; }, false), m_path(std::move(path)),
          m_replacement(std::move(replacement))
    {
    }
    void Row(int y, const TColor32* pixels) override
    {
        if (y == 0 && !m_replacement.empty()) WriteFile(m_path, m_replacement);
        CSomeRows::Row(y, pixels);
    }

private:
    std::string m_path;
    Bytes m_replacement;
};

// A file read in chunks while another program writes it may give a mixture of
// two pictures; whether it did cannot be told from the data.
TEST(JpegReader, AFileWrittenToWhileItIsReadIsRefused)
{
    test_support::TempFolder folder;
    const std::string path = folder.File("picture.jpg");
    const Bytes original = JpegFile(BlockPicture(4, 2, kBlock, kBlockColours), JpegKind::Rgb);
    const Bytes other = JpegFile(BlockPicture(4, 2, kBlock, {kBlue}), JpegKind::Rgb);
    for (const Bytes& replacement : {Bytes(), other}) {
        SCOPED_TRACE(replacement.empty() ? "left alone" : "written anew at the first row");
        WriteFile(path, original);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        CRewritingRows rows(path, replacement);
        EXPECT_EQ(ReadJpegFileRows(fd, rows, true), replacement.empty());
        ::close(fd);
    }
}

// Whatever damage libjpeg's own decoder reports, reading to the end marker, is
// refused, also where it lies in rows the receiver does not want (a picture
// centred on a smaller screen) and at a reduced size; what it does not report
// loads. One byte changed at a time through the picture data, and the file cut
// near its end, in each coding.
TEST(JpegReader, EveryDamageLibjpegReportsIsRefusedWhereverItLies)
{
    struct TReceiver {
        const char* name;
        std::function<bool(int y, int height)> wants;
        bool halved;
        bool bestQuality;
    };
    const std::vector<TReceiver> receivers = {
        {"every row", [](int, int) { return true; }, false, true},
        {"the top eighth", [](int y, int height) { return y < height / 8; }, false, false},
        {"every seventh row, halved", [](int y, int) { return y % 7 == 0; }, true, true},
    };
    const std::vector<std::pair<const char*, JpegKind>> kinds = {
        {"baseline", JpegKind::Rgb},
        {"arithmetic", JpegKind::Arithmetic},
        {"restart markers", JpegKind::Restarts},
        {"progressive", JpegKind::Progressive},
    };
    constexpr int kChanges = 40;
    for (const auto& [kindName, kind] : kinds) {
        const Bytes file = JpegFile(PhotoPicture(96, 128), kind, 90);
        const auto [first, end] = JpegLargestScanData(file);
        std::vector<std::pair<std::string, Bytes>> damages = {
            {"cut at 97 %", Bytes(file.begin(), file.begin() + long(file.size() * 97 / 100))}};
        for (int i = 0; i < kChanges; ++i) {
            const size_t at = first + (end - first) * size_t(i) / kChanges;
            Bytes changed = file;
            changed[at] ^= uint8_t(0x11 << (i % 4));
            damages.emplace_back("byte " + std::to_string(at) + " changed", changed);
        }
        int reported = 0;
        for (const auto& [damageName, damaged] : damages) {
            const bool damageReported = LibjpegReportsDamage(damaged);
            reported += damageReported;
            for (const TReceiver& receiver : receivers) {
                CSomeRows rows(receiver.wants, receiver.halved);
                EXPECT_EQ(ReadJpegRows(damaged.data(), damaged.size(), rows, receiver.bestQuality), !damageReported)
                    << kindName << ", " << damageName << ", " << receiver.name
                    << (damageReported ? ": damage reported, but loaded" : ": refused");
            }
        }
        // Enough of the changes are damage libjpeg finds.
        EXPECT_GE(reported, kChanges / 4) << kindName;
    }
}

TEST(JpegReader, EveryCutOfAFileIsRefused)
{
    for (JpegKind kind : {JpegKind::Rgb, JpegKind::Progressive}) {
        const Bytes file = JpegFile(BlockPicture(2, 2, kBlock, kBlockColours), kind);
        for (size_t size = 0; size < file.size(); ++size) {
            const Bytes cut(file.begin(), file.begin() + long(size));
            TBitmap32 target;
            EXPECT_FALSE(ReadJpegPicture(cut.data(), cut.size(), target, size % 2 == 0))
                << "kind " << int(kind) << ", " << size << " of " << file.size() << " bytes";
        }
    }
}

} // namespace
