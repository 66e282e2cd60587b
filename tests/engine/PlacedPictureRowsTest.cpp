// A picture streamed row by row onto the canvas, by one reader or by two
// sharing its rows, lands exactly as the whole picture decoded and drawn by the
// placement rule on a cleared canvas.
#include "engine/PlacedPictureRows.h"
#include "engine/pictures/PictureFile.h"
#include "model/WallpaperStyleEx.h"

#include "../pictures/PictureFixtures.h"
#include "../support/TestFolders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

using namespace picturefixtures;

namespace {

constexpr TColor32 kBackground = 0xFF204060u;

// Today's way: the whole picture, then the canvas cleared and the picture drawn.
TBitmap32 DrawnWhole(const std::string& file, int canvasWidth, int canvasHeight, int style)
{
    TBitmap32 picture, canvas;
    EXPECT_TRUE(LoadPictureFile(file, picture, true, TBitmapFiles::PlainOrCompressed));
    canvas.SetSize(canvasWidth, canvasHeight);
    ComposePlacedPicture(picture, kBackground, style, canvas);
    return canvas;
}

TBitmap32 Streamed(const std::string& file, int canvasWidth, int canvasHeight, int style)
{
    TBitmap32 canvas;
    // Stale pixels everywhere, as a reused canvas holds.
    canvas.SetSize(canvasWidth, canvasHeight);
    canvas.Clear(0xFFFF00FFu);
    CPlacedPictureRows rows(canvas, canvasWidth, canvasHeight, style, kBackground);
    EXPECT_TRUE(LoadPictureFile(file, rows, true, TBitmapFiles::PlainOrCompressed));
    return canvas;
}

// Two readers sharing the rows, the upper one taking upperShare of them;
// nothing when the file is not read that way.
std::optional<TBitmap32> StreamedByTwo(const std::string& file, int canvasWidth, int canvasHeight, int style,
                                       double upperShare)
{
    TBitmap32 canvas;
    canvas.SetSize(canvasWidth, canvasHeight);
    canvas.Clear(0xFFFF00FFu);
    CPlacedPictureRows rows(canvas, canvasWidth, canvasHeight, style, kBackground);
    rows.SetUpperShare(upperShare);
    const std::optional<bool> loaded = LoadPictureFileByTwoReaders(file, rows.UpperBand(), rows.LowerBand(), true);
    if (!loaded) return std::nullopt;
    EXPECT_TRUE(*loaded);
    return canvas;
}

// The first differing pixel as text, or empty.
std::string FirstDifference(const TBitmap32& expected, const TBitmap32& actual)
{
    if (expected.Width() != actual.Width() || expected.Height() != actual.Height()) return "sizes differ";
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x)
            if (expected.Pixel(x, y) != actual.Pixel(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

} // namespace

TEST(PlacedPictureRows, StreamedPicturesLandAsTheWholePictureDrawn)
{
    using S = CWallpaperStyleEx;
    enum class Kind { Jpeg420, Progressive, Grey, Cmyk, Bitmap };
    struct TCase {
        int w, h, W, H, style;
        Kind kind;
    };
    const TCase cases[] = {
        // Down-scaled: most rows dropped, at odd ratios and by whole blocks of rows.
        {600, 400, 384, 216, S::STRETCH, Kind::Jpeg420},
        {601, 403, 97, 61, S::STRETCH, Kind::Jpeg420},
        {640, 960, 40, 10, S::STRETCH, Kind::Jpeg420},
        {640, 960, 40, 10, S::STRETCH, Kind::Progressive},
        // 4:2:0 pictures up to four pixels wide, whose rows libjpeg-turbo
        // skips wrongly, down-scaled.
        {1, 5000, 1366, 768, S::STRETCH, Kind::Jpeg420},
        {4, 5000, 1366, 768, S::STRETCH, Kind::Jpeg420},
        {3, 999, 40, 77, S::STRETCH, Kind::Progressive},
        {333, 777, 50, 3, S::STRETCH, Kind::Cmyk},
        {500, 300, 120, 90, S::BESTFIT, Kind::Jpeg420},
        {300, 500, 120, 90, S::BESTFIT, Kind::Grey},
        {401, 299, 200, 100, S::AUTO, Kind::Progressive},
        // Up-scaled: rows repeated.
        {37, 23, 384, 216, S::STRETCH, Kind::Jpeg420},
        {37, 23, 384, 216, S::BESTFIT, Kind::Jpeg420},
        {23, 37, 300, 200, S::BESTFIT, Kind::Cmyk},
        {50, 41, 173, 99, S::STRETCH, Kind::Bitmap},
        // Centred: smaller, larger (cut on all sides), larger one way only.
        {45, 33, 101, 77, S::CENTER, Kind::Jpeg420},
        {213, 177, 101, 77, S::CENTER, Kind::Jpeg420},
        {213, 31, 101, 77, S::CENTER, Kind::Progressive},
        {33, 45, 101, 77, S::CENTER, Kind::Bitmap},
        // Tiled, whole and cut copies.
        {19, 13, 101, 77, S::TILE, Kind::Jpeg420},
        {19, 13, 101, 77, S::AUTO, Kind::Grey},
        {64, 48, 101, 77, S::TILE, Kind::Bitmap},
        {1, 1, 31, 17, S::TILE, Kind::Jpeg420},
    };
    test_support::TempFolder folder;
    int index = 0;
    for (const TCase& c : cases) {
        const Picture picture = PhotoPicture(c.w, c.h);
        const bool bitmap = c.kind == Kind::Bitmap;
        const std::string file = folder.File("p" + std::to_string(index++) + (bitmap ? ".bmp" : ".jpg"));
        switch (c.kind) {
        case Kind::Jpeg420: WriteFile(file, JpegFile(picture, JpegKind::Rgb, 90)); break;
        case Kind::Progressive: WriteFile(file, JpegFile(picture, JpegKind::Progressive, 90)); break;
        case Kind::Grey: WriteFile(file, JpegFile(picture, JpegKind::Grey, 90)); break;
        case Kind::Cmyk: WriteFile(file, JpegFile(picture, JpegKind::CmykAdobe, 90)); break;
        case Kind::Bitmap: WriteFile(file, Bmp24File(picture)); break;
        }
        const std::string label = std::to_string(c.w) + "x" + std::to_string(c.h) + " on " + std::to_string(c.W) +
                                  "x" + std::to_string(c.H) + " style " + std::to_string(c.style) + " kind " +
                                  std::to_string(int(c.kind));
        const TBitmap32 expected = DrawnWhole(file, c.W, c.H, c.style);
        EXPECT_EQ(FirstDifference(expected, Streamed(file, c.W, c.H, c.style)), "") << label;
        // Split at the top, inside, at a whole block row and past the bottom.
        for (const double share : {0.0, 0.3, 0.75, 1.0}) {
            const std::optional<TBitmap32> byTwo = StreamedByTwo(file, c.W, c.H, c.style, share);
            // Only a file coded in one scan is passed through cheaply.
            const bool oneScan = c.kind == Kind::Jpeg420 || c.kind == Kind::Grey || c.kind == Kind::Cmyk;
            ASSERT_EQ(byTwo.has_value(), oneScan) << label;
            if (byTwo) {
                EXPECT_EQ(FirstDifference(expected, *byTwo), "") << label << " upper share " << share;
            }
        }
    }
}

// While two readers share a picture, the rows WaitForRows gives are already
// final: the lower reader's rows count only once the upper reader's are all in.
TEST(PlacedPictureRows, RowsGivenWhileTwoReadersShareThePictureAreFinal)
{
    test_support::TempFolder folder;
    const std::string file = folder.File("photo.jpg");
    WriteFile(file, JpegFile(PhotoPicture(700, 900), JpegKind::Rgb, 90));
    constexpr int kWidth = 350, kHeight = 450;
    const TBitmap32 expected = DrawnWhole(file, kWidth, kHeight, CWallpaperStyleEx::STRETCH);
    for (const double share : {0.2, 0.75}) {
        TBitmap32 canvas;
        CPlacedPictureRows rows(canvas, kWidth, kHeight, CWallpaperStyleEx::STRETCH, kBackground);
        rows.SetUpperShare(share);
        std::thread reading([&] {
            rows.End(LoadPictureFileByTwoReaders(file, rows.UpperBand(), rows.LowerBand(), true).value_or(false));
        });
        ASSERT_TRUE(rows.WaitForBegin());
        std::string difference;
        for (int ready = 1; ready <= kHeight && difference.empty(); ready += 7) {
            ASSERT_TRUE(rows.WaitForRows(ready));
            const int y = ready - 1;
            for (int x = 0; x < kWidth && difference.empty(); ++x)
                if (canvas.Pixel(x, y) != expected.Pixel(x, y))
                    difference = "row " + std::to_string(y) + " given before it was final";
        }
        reading.join();
        EXPECT_EQ(difference, "") << "upper share " << share;
        EXPECT_TRUE(rows.WaitForRows(kHeight));
    }
}

// A file that does not load leaves the canvas as it was.
TEST(PlacedPictureRows, APictureThatDoesNotLoadLeavesTheCanvasUntouched)
{
    test_support::TempFolder folder;
    const std::string file = folder.File("bad.jpg");
    WriteFile(file, Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00});
    for (const std::string& path : {file, folder.File("missing.jpg"), folder.File("missing.bmp")}) {
        TBitmap32 canvas;
        canvas.SetSize(8, 6);
        canvas.Clear(0xFF123456u);
        CPlacedPictureRows rows(canvas, 32, 16, CWallpaperStyleEx::STRETCH, kBackground);
        EXPECT_FALSE(LoadPictureFile(path, rows, true, TBitmapFiles::PlainOrCompressed)) << path;
        EXPECT_EQ(canvas.Width(), 8) << path;
        EXPECT_EQ(canvas.Pixel(7, 5), 0xFF123456u) << path;
    }
}

// A picture that fails after its header has sized the canvas, and some of its
// rows may have arrived, but the canvas's last rows are never final: a writer
// that waits for them never takes the picture for whole.
TEST(PlacedPictureRows, APictureDamagedAfterItsHeaderNeverCompletesTheCanvas)
{
    test_support::TempFolder folder;
    const Bytes baseline = JpegFile(PhotoPicture(256, 256), JpegKind::Rgb, 90);
    const Bytes progressive = JpegFile(PhotoPicture(256, 256), JpegKind::Progressive, 90);
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"cut at half its length", FirstHalf(baseline)},
        {"2 KB of the picture data scrambled", JpegScrambled(baseline, 2048)},
        {"progressive, cut at half its length", FirstHalf(progressive)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string file = folder.File("damaged.jpg");
        WriteFile(file, bytes);
        TBitmap32 canvas;
        CPlacedPictureRows rows(canvas, 300, 200, CWallpaperStyleEx::STRETCH, kBackground);
        const bool loaded = LoadPictureFile(file, rows, true, TBitmapFiles::PlainOrCompressed);
        rows.End(loaded);
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(rows.WaitForBegin());
        EXPECT_FALSE(rows.WaitForRows(200));
    }
}

namespace {

// Hands everything on to the band it stands for, counting the rows it gives.
class CCountingBand : public IPictureRows {
public:
    CCountingBand(IPictureRows& band, std::vector<int>& given) : m_band(band), m_given(given) {}
    TPictureSize NeededSize(int width, int height) const override { return m_band.NeededSize(width, height); }
    bool Begin(int width, int height) override { return m_band.Begin(width, height); }
    bool Wants(int y) const override { return m_band.Wants(y); }
    TColor32* RowTarget(int y) override { return m_band.RowTarget(y); }
    void Row(int y, const TColor32* pixels) override
    {
        ++m_given[size_t(y)];
        m_band.Row(y, pixels);
    }
    int RowsToRead(int height) const override { return m_band.RowsToRead(height); }
    void Refused(const std::string& reason) override { m_band.Refused(reason); }
    bool Cancelled() const override { return m_band.Cancelled(); }

private:
    IPictureRows& m_band;
    std::vector<int>& m_given;
};

} // namespace

// The two readers together give each row the canvas shows exactly once, and no
// other: none twice across the split, whatever the share.
TEST(PlacedPictureRows, TwoReadersGiveEachShownRowOnce)
{
    test_support::TempFolder folder;
    const std::string file = folder.File("photo.jpg");
    constexpr int kPictureHeight = 301;
    WriteFile(file, JpegFile(PhotoPicture(64, kPictureHeight), JpegKind::Rgb, 90));
    for (const int style : {CWallpaperStyleEx::STRETCH, CWallpaperStyleEx::CENTER})
        for (const double share : {0.0, 0.3, 0.5, 0.75, 1.0}) {
            TBitmap32 canvas;
            CPlacedPictureRows rows(canvas, 50, 97, style, kBackground);
            rows.SetUpperShare(share);
            std::vector<int> given(kPictureHeight, 0);
            CCountingBand upper(rows.UpperBand(), given), lower(rows.LowerBand(), given);
            ASSERT_TRUE(LoadPictureFileByTwoReaders(file, upper, lower, true).value_or(false));
            for (int y = 0; y < kPictureHeight; ++y)
                EXPECT_EQ(given[size_t(y)], rows.Wants(y) ? 1 : 0)
                    << "row " << y << ", style " << style << ", upper share " << share;
        }
}

// Whether a damaged file loads does not depend on where its damage lies
// against the canvas: damage in rows the placement never shows (below a
// centred picture cut by the canvas), in the upper reader's band or in the
// lower one's refuses the picture in every style, by one reader or two; the
// reason is libjpeg's.
TEST(PlacedPictureRows, ADamagedPictureIsRefusedInEveryStyleWhereverItsDamageLies)
{
    using S = CWallpaperStyleEx;
    test_support::TempFolder folder;
    const Bytes whole = JpegFile(PhotoPicture(320, 480), JpegKind::Rgb, 90);
    Bytes stray = whole;
    stray.insert(stray.end() - 2, 200, 0x5A);
    const std::vector<std::tuple<const char*, Bytes, const char*>> damages = {
        {"a byte changed near the top", JpegDamagedFrom(whole, 0.05), "Corrupt JPEG data"},
        {"a byte changed near the bottom", JpegDamagedFrom(whole, 0.95), "Corrupt JPEG data"},
        {"cut at 97 %", Bytes(whole.begin(), whole.begin() + long(whole.size() * 97 / 100)), "Premature end"},
        {"200 stray bytes before the end marker", stray, "extraneous bytes before marker 0xd9"},
    };
    const std::string file = folder.File("damaged.jpg");
    for (const auto& [name, bytes, reason] : damages) {
        WriteFile(file, bytes);
        // The centred picture shows rows 190 to 289 only.
        for (const int style : {S::CENTER, S::STRETCH, S::TILE, S::BESTFIT, S::AUTO})
            for (const bool byTwo : {false, true}) {
                const std::string label =
                    std::string(name) + ", style " + std::to_string(style) + (byTwo ? ", two readers" : ", one reader");
                TBitmap32 canvas;
                CPlacedPictureRows rows(canvas, 200, 100, style, kBackground);
                rows.SetUpperShare(0.75);
                const bool loaded =
                    byTwo ? LoadPictureFileByTwoReaders(file, rows.UpperBand(), rows.LowerBand(), true).value_or(true)
                          : LoadPictureFile(file, rows, true, TBitmapFiles::PlainOrCompressed);
                EXPECT_FALSE(loaded) << label;
                EXPECT_NE(rows.Refusal().find(reason), std::string::npos) << label << ": " << rows.Refusal();
            }
    }
    // The same file whole loads in each of these ways.
    WriteFile(file, whole);
    for (const bool byTwo : {false, true}) {
        TBitmap32 canvas;
        CPlacedPictureRows rows(canvas, 200, 100, S::CENTER, kBackground);
        rows.SetUpperShare(0.75);
        EXPECT_TRUE(byTwo ? LoadPictureFileByTwoReaders(file, rows.UpperBand(), rows.LowerBand(), true).value_or(false)
                          : LoadPictureFile(file, rows, true, TBitmapFiles::PlainOrCompressed));
        EXPECT_EQ(rows.Refusal(), "");
    }
}
