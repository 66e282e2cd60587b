/*
 * Tests ReadMetafilePicture, which renders a Windows metafile, with or without a placeable header,
 * or an enhanced metafile into a TBitmap32. Each case builds a stream with WmfStream or EmfStream
 * and probes the rendered pixels. Size cases fix how headers, windows, frames and bounds become
 * pixel sizes at 96 dpi. Mapping cases all draw the same red square, so one probe set checks every
 * coordinate path, and other cases cover objects, paths, bitmaps, raster operations, arcs and
 * text. Damaged input must return false and leave the target's size and pixels as they were. Text
 * cases first make sure a QGuiApplication exists.
 */
#include "engine/pictures/MetafileReader.h"

#include "../support/QtApplication.h"
#include "MetafileStreams.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace metafile_test;

namespace {

constexpr TColor32 kWhite = 0xFFFFFFFF;
constexpr TColor32 kRed = 0xFFFF0000;
constexpr TColor32 kGreen = 0xFF00FF00;
constexpr TColor32 kBlue = 0xFF0000FF;
constexpr TColor32 kBlack = 0xFF000000;

// Colour references as the records carry them, built with Rgb; the TColor32 constants above are
// the opaque ARGB values the reader is expected to paint.
constexpr uint32_t kRedRef = Rgb(255, 0, 0);
constexpr uint32_t kBlueRef = Rgb(0, 0, 255);
constexpr uint32_t kGreenRef = Rgb(0, 255, 0);

// Windows metafile functions used below.
constexpr uint16_t kSetMapMode = 0x0103;
constexpr uint16_t kSaveDc = 0x001E;
constexpr uint16_t kRestoreDc = 0x0127;
constexpr uint16_t kSetViewportOrg = 0x020D;
constexpr uint16_t kPolygon = 0x0324;
constexpr uint16_t kEscape = 0x0626;

// Enhanced metafile records used below.
constexpr uint32_t kEmrSetWindowExtEx = 9;
constexpr uint32_t kEmrSetWindowOrgEx = 10;
constexpr uint32_t kEmrSetViewportExtEx = 11;
constexpr uint32_t kEmrSetMapMode = 17;
constexpr uint32_t kEmrSetWorldTransform = 35;
constexpr uint32_t kEmrMoveToEx = 27;
constexpr uint32_t kEmrLineTo = 54;
constexpr uint32_t kEmrBeginPath = 59;
constexpr uint32_t kEmrEndPath = 60;
constexpr uint32_t kEmrCloseFigure = 61;
constexpr uint32_t kEmrFillPath = 62;
constexpr uint32_t kEmrBitBlt = 76;
constexpr uint32_t kEmrPolyBezier16 = 85;
// Flag on an EMF object index that selects a stock object instead of a slot of the handle table.
constexpr int64_t kStock = 0x80000000;

// Rows are reached through ScanLine, so the index order is [y][x].
TColor32 Pixel(const TBitmap32& bitmap, int x, int y) { return bitmap.ScanLine(y)[x]; }

struct Probe {
    int x;
    int y;
    TColor32 color;
};

void ExpectPixels(const TBitmap32& bitmap, const std::vector<Probe>& probes)
{
    for (const Probe& probe : probes)
        EXPECT_EQ(Pixel(bitmap, probe.x, probe.y), probe.color)
            << "at (" << probe.x << ", " << probe.y << ")";
}

// A red square from (25, 25) to (70, 70) on white: what every mapping case draws.
const std::vector<Probe> kMappedSquareProbes = {{25, 25, kRed}, {47, 47, kRed}, {70, 70, kRed}, {20, 20, kWhite},
                                                {75, 75, kWhite}, {47, 10, kWhite}, {80, 47, kWhite}};

bool Read(const Bytes& bytes, TBitmap32& bitmap)
{
    return ReadMetafilePicture(bytes.data(), bytes.size(), bitmap);
}

// Counts exact matches in the half-open box [left, right) x [top, bottom).
int CountPixels(const TBitmap32& bitmap, TColor32 color, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) count += Pixel(bitmap, x, y) == color;
    return count;
}

// A 96 x 96 picture whose logical units run from 0 to 1000 on both axes.
WmfStream Wmf1000()
{
    WmfStream wmf;
    // 1000 units at 1000 per inch is one inch, 96 pixels; the window then gives each logical unit
    // 0.096 pixel.
    wmf.Placeable(0, 0, 1000, 1000, 1000).Window(0, 0, 1000, 1000);
    return wmf;
}

// Red fill without an outline, selected as objects 0 (pen) and 1 (brush).
WmfStream& SelectRedFill(WmfStream& wmf)
{
    // The pen is created first, so it gets slot 0 and the brush slot 1, as the Select indices
    // assume. Objects created later by a caller start at slot 2, like the blue brush in the save
    // and restore test.
    return wmf.Pen(5, 0, 0).Brush(0, kRedRef).Select(0).Select(1);
}

} // namespace

TEST(WmfReaderTest, PlaceableHeaderSizesThePictureAt96Dpi)
{
    struct Case {
        int left, top, right, bottom, inch;
        int width, height;
    };
    // Each axis is |right - left| / inch x 96. So 1440 / 1440 gives 96 and 720 / 1440 gives 48,
    // 1000 / 2540 gives 37.8, rounded to 38, and the reversed box still gives 100 x 100.
    const std::vector<Case> cases = {
        {0, 0, 1440, 720, 1440, 96, 48},
        {0, 0, 1000, 500, 1000, 96, 48},
        {-100, -50, 100, 50, 96, 200, 100},
        {100, 100, 0, 0, 96, 100, 100}, // a box given right to left
        {0, 0, 1000, 1000, 2540, 38, 38},
    };
    for (const Case& c : cases) {
        TBitmap32 bitmap;
        WmfStream wmf;
        wmf.Placeable(c.left, c.top, c.right, c.bottom, c.inch);
        ASSERT_TRUE(Read(wmf.Build(), bitmap)) << c.right << "/" << c.inch;
        EXPECT_EQ(bitmap.Width(), c.width);
        EXPECT_EQ(bitmap.Height(), c.height);
        EXPECT_EQ(Pixel(bitmap, c.width / 2, c.height / 2), kWhite); // starts white and opaque
    }
}

TEST(WmfReaderTest, PlainMetafileTakesItsWindowOrItsDrawingAsPixels)
{
    struct Case {
        const char* name;
        std::function<void(WmfStream&)> records;
        int width, height;
    };
    // A plain metafile has no header size, so its window extent counts as pixels. A 4000 x 2000
    // window is scaled to 1024 x 512, keeping the 2:1 ratio, and a negative extent counts by its
    // size. With no window, the rectangle's 100 x 50 extent decides the size.
    const std::vector<Case> cases = {
        {"window", [](WmfStream& w) { w.Window(0, 0, 200, 100); }, 200, 100},
        {"large window", [](WmfStream& w) { w.Window(0, 0, 4000, 2000); }, 1024, 512},
        {"flipped window", [](WmfStream& w) { w.Window(0, 100, 300, -100); }, 300, 100},
        {"drawing only",
         [](WmfStream& w) { SelectRedFill(w).Rectangle(10, 20, 110, 70); }, 100, 50},
    };
    for (const Case& c : cases) {
        WmfStream wmf;
        c.records(wmf);
        TBitmap32 bitmap;
        ASSERT_TRUE(Read(wmf.Build(), bitmap)) << c.name;
        EXPECT_EQ(bitmap.Width(), c.width) << c.name;
        EXPECT_EQ(bitmap.Height(), c.height) << c.name;
    }
}

TEST(WmfReaderTest, PlainMetafileDrawingFillsItsPicture)
{
    WmfStream wmf;
    SelectRedFill(wmf).Rectangle(10, 20, 110, 70);
    TBitmap32 bitmap;
    ASSERT_TRUE(Read(wmf.Build(), bitmap));
    // The picture is cut to the rectangle, so points from near its corner to near its far edge are
    // all red.
    ExpectPixels(bitmap, {{1, 1, kRed}, {50, 25, kRed}, {98, 48, kRed}});
}

TEST(WmfReaderTest, RectangleLandsWhereTheMappingPutsIt)
{
    struct Case {
        const char* name;
        std::function<void(WmfStream&)> records;
    };
    // Each case puts the logical rectangle on pixels 24 to 71 of a 96 x 96 picture.
    const std::vector<Case> cases = {
        {"window 0..1000",
         [](WmfStream& w) { w.Window(0, 0, 1000, 1000).Rectangle(250, 250, 750, 750); }},
        {"centred origin",
         [](WmfStream& w) { w.Window(-500, -500, 1000, 1000).Rectangle(-250, -250, 250, 250); }},
        {"y axis upwards",
         [](WmfStream& w) { w.Window(0, 1000, 1000, -1000).Rectangle(250, 750, 750, 250); }},
        {"half-size window",
         [](WmfStream& w) { w.Window(0, 0, 500, 500).Rectangle(125, 125, 375, 375); }},
        {"text mode with viewport origin",
         [](WmfStream& w) {
             // Text mode maps one unit to one pixel, so the viewport origin alone moves the
             // 48-unit square to 24..72.
             w.Add(kSetMapMode, {1}).Add(kSetViewportOrg, {24, 24}).Rectangle(0, 0, 48, 48);
         }},
    };
    for (const Case& c : cases) {
        WmfStream wmf;
        // Placeable header first, fixing 96 x 96 pixels; each case then sets its own mapping.
        wmf.Placeable(0, 0, 1000, 1000, 1000);
        SelectRedFill(wmf);
        c.records(wmf);
        TBitmap32 bitmap;
        ASSERT_TRUE(Read(wmf.Build(), bitmap)) << c.name;
        SCOPED_TRACE(c.name);
        ExpectPixels(bitmap, kMappedSquareProbes);
    }
}

TEST(WmfReaderTest, EllipseFillsItsCentreButNotItsCorners)
{
    WmfStream wmf = Wmf1000();
    SelectRedFill(wmf).Ellipse(0, 0, 1000, 1000);
    TBitmap32 bitmap;
    ASSERT_TRUE(Read(wmf.Build(), bitmap));
    // The inscribed circle reaches the middle of each edge about 3 pixels in, while all four
    // corners of its box stay white.
    ExpectPixels(bitmap, {{48, 48, kRed}, {48, 3, kRed}, {3, 48, kRed}, {3, 3, kWhite},
                          {92, 3, kWhite}, {3, 92, kWhite}, {92, 92, kWhite}});
}

TEST(WmfReaderTest, PolylineIsDrawnInThePenColour)
{
    WmfStream wmf = Wmf1000();
    wmf.Pen(0, 0, kBlueRef).Select(0).Polyline({100, 500, 900, 500, 900, 900});
    TBitmap32 bitmap;
    ASSERT_TRUE(Read(wmf.Build(), bitmap));
    const int y = 48;
    // Logical y 500 is row 48, and x 100..900 spans about pixels 10 to 86. Rows 47 to 49 must hold
    // exactly 72 blue pixels over columns 12 to 83, as many as there are columns.
    EXPECT_EQ(CountPixels(bitmap, kBlue, 12, y - 1, 84, y + 2), 84 - 12);
    ExpectPixels(bitmap, {{48, 40, kWhite}, {48, 56, kWhite}, {30, 80, kWhite}});
    EXPECT_GT(CountPixels(bitmap, kBlue, 84, 50, 90, 86), 30); // the vertical leg
}

TEST(WmfReaderTest, SaveAndRestoreBringBackTheBrushAndTheMapping)
{
    // RestoreDc(-1) undoes everything since SaveDc: the blue brush and the 10-unit window. Under
    // that window the 250..750 rectangle would land near 2400 pixels, far off the picture, and
    // with the blue brush it would be blue.
    WmfStream wmf = Wmf1000();
    SelectRedFill(wmf)
        .Add(kSaveDc, {})
        .Brush(0, kBlueRef)
        .Select(2)
        .Window(0, 0, 10, 10)
        .Add(kRestoreDc, {-1})
        .Rectangle(250, 250, 750, 750);
    TBitmap32 bitmap;
    ASSERT_TRUE(Read(wmf.Build(), bitmap));
    ExpectPixels(bitmap, {{48, 48, kRed}, {10, 10, kWhite}});
}

// Objects take the first free slot of the table: a deleted slot is reused.
TEST(WmfReaderTest, NewObjectsTakeTheFirstFreeSlot)
{
    WmfStream wmf = Wmf1000();
    wmf.Pen(5, 0, 0)            // slot 0
        .Brush(0, kRedRef)      // slot 1
        .Select(0)
        .Delete(0)
        .Brush(0, kBlueRef)     // slot 0 again
        .Select(0)
        .Rectangle(0, 0, 1000, 1000);
    TBitmap32 bitmap;
    ASSERT_TRUE(Read(wmf.Build(), bitmap));
    EXPECT_EQ(Pixel(bitmap, 48, 48), kBlue);
}

TEST(WmfReaderTest, PolygonUsesTheBrushAndSkipsUnknownRecords)
{
    WmfStream wmf = Wmf1000();
    // The escape record must be skipped without ending the read. The polygon's first word is its
    // point count, 3, for the triangle (0, 0), (1000, 0), (0, 1000) over the top-left half.
    SelectRedFill(wmf)
        .Add(kEscape, {15, 4, 0x1234, 0x5678})
        .Add(kPolygon, {3, 0, 0, 1000, 0, 0, 1000});
    TBitmap32 bitmap;
    ASSERT_TRUE(Read(wmf.Build(), bitmap));
    ExpectPixels(bitmap, {{10, 10, kRed}, {80, 10, kRed}, {80, 80, kWhite}});
}

TEST(WmfReaderTest, EmbeddedBitmapIsStretchedToItsDestination)
{
    WmfStream wmf = Wmf1000();
    // The 2 x 2 bitmap is stretched over the whole picture, so each source pixel covers 48 x 48
    // and the border falls between pixels 47 and 48.
    wmf.StretchDib2x2(0, 0, 1000, 1000);
    TBitmap32 bitmap;
    ASSERT_TRUE(Read(wmf.Build(), bitmap));
    ExpectPixels(bitmap, {{10, 10, kRed}, {85, 10, kGreen}, {10, 85, kBlue}, {85, 85, kWhite},
                          {47, 47, kRed}, {48, 48, kWhite}});
}

TEST(WmfReaderTest, StretchDibCountsItsSourceFromTheBottomRow)
{
    struct Case {
        int srcX, srcY;
        TColor32 left, right;
    };
    // Source y counts from the bottom row of the bitmap, so row 1 is red and green and row 0 is
    // blue and white. A 2 x 1 source stretched to full height repeats that pair on every row.
    const std::vector<Case> cases = {
        {0, 1, kRed, kGreen}, // the top row of the bottom-up bitmap
        {0, 0, kBlue, kWhite},
    };
    for (const Case& c : cases) {
        WmfStream wmf = Wmf1000();
        wmf.StretchDib2x2Part(c.srcX, c.srcY, 2, 1, 0, 0, 1000, 1000);
        TBitmap32 bitmap;
        ASSERT_TRUE(Read(wmf.Build(), bitmap));
        ExpectPixels(bitmap,
                     {{10, 10, c.left}, {10, 85, c.left}, {85, 10, c.right}, {85, 85, c.right}});
    }
}

// Arcs run counter-clockwise as seen on the picture, whichever way the
// mapping turns the y axis.
TEST(WmfReaderTest, ArcRunsCounterClockwiseOnThePicture)
{
    struct Case {
        const char* name;
        int windowY, windowHeight;
        int boxTop, boxBottom, y; // box and the y of both rays' points
    };
    const std::vector<Case> cases = {
        {"y down", 0, 1000, 0, 1000, 500},
        {"y up", 1000, -1000, 1000, 0, 500},
    };
    for (const Case& c : cases) {
        WmfStream wmf;
        wmf.Placeable(0, 0, 1000, 1000, 1000).Window(0, c.windowY, 1000, c.windowHeight);
        wmf.Pen(0, 0, kBlueRef).Select(0);
        // From the left end of the ellipse to its right end.
        wmf.Add(0x0817, {c.y, 1000, c.y, 0, c.boxBottom, 1000, c.boxTop, 0});
        TBitmap32 bitmap;
        ASSERT_TRUE(Read(wmf.Build(), bitmap)) << c.name;
        // Counter-clockwise from the left end to the right end as the picture shows it passes
        // through the bottom. So blue appears in rows 90 to 95 and never in the top 40 rows.
        EXPECT_GT(CountPixels(bitmap, kBlue, 20, 90, 76, 96), 20) << c.name; // the lower half
        EXPECT_EQ(CountPixels(bitmap, kBlue, 0, 0, 96, 40), 0) << c.name;
    }
}

TEST(WmfReaderTest, TextIsDrawnInTheTextColourAtItsPlace)
{
    test_support::EnsureApplication<QGuiApplication>();
    WmfStream wmf;
    wmf.Placeable(0, 0, 200, 100, 96).Window(0, 0, 200, 100);
    // The window equals the 200 x 100 picture, so (20, 30) is a pixel position.
    wmf.Font(-40, "Arial").Select(0).TextColor(kGreenRef).BkMode(1).TextOut(20, 30, "HH");
    TBitmap32 bitmap;
    ASSERT_TRUE(Read(wmf.Build(), bitmap));
    // Top-left alignment: the cell starts at (20, 30) and is about 46 pixels high.
    EXPECT_GT(CountPixels(bitmap, kGreen, 20, 30, 100, 80), 100);
    // Nothing green may lie above row 30 or left of column 19, and the two letters end before
    // column 110.
    EXPECT_EQ(CountPixels(bitmap, kGreen, 0, 0, 200, 30), 0);
    EXPECT_EQ(CountPixels(bitmap, kGreen, 0, 0, 19, 100), 0);
    EXPECT_EQ(CountPixels(bitmap, kGreen, 110, 0, 200, 100), 0);
}

TEST(WmfReaderTest, TextAlignmentPlacesTheRunAroundItsReference)
{
    test_support::EnsureApplication<QGuiApplication>();
    enum Side { kBefore, kAround, kAfter };
    struct Case {
        int align;
        Side horizontal, vertical; // where the text lies from the reference point
    };
    const std::vector<Case> cases = {
        {0, kAfter, kAfter},        // left, top
        {2 | 8, kBefore, kBefore},  // right, bottom
        {6 | 24, kAround, kBefore}, // centre, baseline (no descenders in "HH")
    };
    for (const Case& c : cases) {
        WmfStream wmf;
        wmf.Placeable(0, 0, 200, 100, 96).Window(0, 0, 200, 100);
        wmf.Font(-30, "Arial").Select(0).TextColor(kGreenRef).BkMode(1);
        // The reference point is the centre (100, 50), and each set of flags decides which side of
        // it may hold green. Right with bottom, for example, puts every stroke left of and above
        // it.
        wmf.Add(0x012E, {c.align}).TextOut(100, 50, "HH");
        TBitmap32 bitmap;
        ASSERT_TRUE(Read(wmf.Build(), bitmap));
        const int left = CountPixels(bitmap, kGreen, 0, 0, 100, 100);
        const int right = CountPixels(bitmap, kGreen, 100, 0, 200, 100);
        const int above = CountPixels(bitmap, kGreen, 0, 0, 200, 50);
        const int below = CountPixels(bitmap, kGreen, 0, 50, 200, 100);
        SCOPED_TRACE(c.align);
        EXPECT_EQ(left > 0, c.horizontal != kAfter);
        EXPECT_EQ(right > 0, c.horizontal != kBefore);
        EXPECT_EQ(above > 0, c.vertical != kAfter);
        EXPECT_EQ(below > 0, c.vertical != kBefore);
    }
}

TEST(WmfReaderTest, OpaqueTextRectangleIsFilledWithTheBackground)
{
    WmfStream wmf = Wmf1000();
    // The colour reference goes in as its low and high 16-bit words. The second record draws an
    // empty text run whose rectangle 250..750 maps to pixels 24 to 72 and must be blue, though
    // there is no text.
    wmf.Add(0x0201, {int(kBlueRef & 0xFFFF), int(kBlueRef >> 16)})
        .Add(0x0A32, {100, 100, 0, 2, 250, 250, 750, 750});
    TBitmap32 bitmap;
    ASSERT_TRUE(Read(wmf.Build(), bitmap));
    ExpectPixels(bitmap, {{30, 30, kBlue}, {70, 70, kBlue}, {20, 48, kWhite}, {80, 48, kWhite}});
}

TEST(WmfReaderTest, DamagedMetafilesFailAndLeaveTheTarget)
{
    const Bytes good = Wmf1000().Build();
    // A 22-byte placeable header plus an 18-byte header come before the first record; keeping 4
    // bytes past that cuts the record short.
    const size_t recordsAt = 22 + 18;
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Each case breaks one rule. A record of size 0 cannot advance, and a size past the end
    // overruns the buffer. Indices 2 and 40 exceed a two-entry object table, and counts of 0x7FFF
    // points or 0x4000 characters cannot fit their records. A rectangle needs four words. A unit
    // size of 0 or an empty box gives no size, and 65535 units at one unit per inch would be
    // 6,291,360 pixels wide.
    std::vector<Case> cases = {
        {"empty", {}},
        {"not a metafile", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"placeable header only", Bytes(good.begin(), good.begin() + 22)},
        {"no end-of-file record", Wmf1000().Build(false)},
        {"record size 0", Wmf1000().Raw({0, 0, 0, 0, 0x1B, 0x04}).Build()},
        {"record size past the end", Wmf1000().Raw({0xFF, 0xFF, 0, 0, 0x1B, 0x04}).Build()},
        {"select outside the table", Wmf1000().Objects(2).Select(2).Build()},
        {"delete outside the table", Wmf1000().Objects(2).Delete(40).Build()},
        {"polygon count past its record", Wmf1000().Add(kPolygon, {0x7FFF, 0, 0, 10, 10}).Build()},
        {"text count past its record", Wmf1000().Add(0x0521, {0x4000, 0x4141}).Build()},
        {"short rectangle", Wmf1000().Add(0x041B, {10, 10}).Build()},
        {"units per inch 0", WmfStream().Placeable(0, 0, 100, 100, 0).Build()},
        {"empty bounding box", WmfStream().Placeable(0, 0, 0, 100, 96).Build()},
        {"picture too large", WmfStream().Placeable(-32768, -32768, 32767, 32767, 1).Build()},
        {"plain metafile that draws nothing", WmfStream().Build()},
    };
    Bytes truncated = good;
    truncated.resize(recordsAt + 4);
    cases.push_back({"truncated record", truncated});

    for (const Case& c : cases) {
        // A 3 x 2 target with one marked pixel shows that a failed read neither resizes nor
        // repaints it.
        TBitmap32 bitmap;
        ASSERT_TRUE(bitmap.SetSize(3, 2));
        bitmap.ScanLine(1)[2] = 0x12345678;
        EXPECT_FALSE(ReadMetafilePicture(c.bytes.data(), c.bytes.size(), bitmap)) << c.name;
        EXPECT_EQ(bitmap.Width(), 3) << c.name;
        EXPECT_EQ(bitmap.ScanLine(1)[2], 0x12345678u) << c.name;
    }
    TBitmap32 bitmap;
    // A null buffer fails even when the size given is not zero.
    EXPECT_FALSE(ReadMetafilePicture(nullptr, 100, bitmap));
}

TEST(EmfReaderTest, FrameSizesThePictureAt96Dpi)
{
    struct Case {
        std::vector<int> frame;
        std::vector<int> bounds;
        int width, height;
    };
    // The frame is in hundredths of a millimetre, 2540 per inch. So 2540 gives 96 pixels, 5080 x
    // 1270 gives 192 x 48, and a shifted frame keeps its size. An empty frame falls back to the
    // inclusive bounds 10..109 by 20..69, which is 100 x 50.
    const std::vector<Case> cases = {
        {{0, 0, 2540, 2540}, {0, 0, 95, 95}, 96, 96},
        {{0, 0, 5080, 1270}, {0, 0, 10, 10}, 192, 48},
        {{-2540, 1000, 0, 3540}, {0, 0, 10, 10}, 96, 96},
        {{0, 0, 0, 0}, {10, 20, 109, 69}, 100, 50}, // empty frame: the bounds
    };
    for (const Case& c : cases) {
        EmfStream emf;
        emf.Frame(c.frame[0], c.frame[1], c.frame[2], c.frame[3])
            .Bounds(c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3]);
        TBitmap32 bitmap;
        ASSERT_TRUE(Read(emf.Build(), bitmap)) << c.frame[2];
        EXPECT_EQ(bitmap.Width(), c.width);
        EXPECT_EQ(bitmap.Height(), c.height);
        EXPECT_EQ(Pixel(bitmap, 0, 0), kWhite);
    }
}

TEST(EmfReaderTest, RectangleLandsWhereTheMappingPutsIt)
{
    struct Case {
        const char* name;
        std::function<void(EmfStream&)> records;
    };
    // Each case puts the rectangle on pixels 24 to 71 of the 96 x 96 picture.
    const std::vector<Case> cases = {
        {"pixels", [](EmfStream& e) { e.Rectangle(24, 24, 72, 72); }},
        {"anisotropic window",
         [](EmfStream& e) {
             // An anisotropic window of -500..500 on a 96-pixel viewport maps -250 to 24 and 250
             // to 72.
             e.Add(kEmrSetMapMode, {8})
                 .Add(kEmrSetWindowOrgEx, {-500, -500})
                 .Add(kEmrSetWindowExtEx, {1000, 1000})
                 .Add(kEmrSetViewportExtEx, {96, 96})
                 .Rectangle(-250, -250, 250, 250);
         }},
        {"world transform",
         [](EmfStream& e) {
             // Six floats written as their raw bits: scale 2 on both axes and offset 24, so the
             // logical square 0..24 covers 24..72.
             const float xform[] = {2, 0, 0, 2, 24, 24};
             Bytes body;
             for (float value : xform) {
                 uint32_t bits;
                 std::memcpy(&bits, &value, 4);
                 PutU32(body, bits);
             }
             e.AddBytes(kEmrSetWorldTransform, body).Rectangle(0, 0, 24, 24);
         }},
        {"high metric",
         [](EmfStream& e) { e.Add(kEmrSetMapMode, {3}).Rectangle(635, -635, 1905, -1905); }},
    };
    for (const Case& c : cases) {
        EmfStream emf;
        // Pen and brush take handle slots 1 and 2; with that pen the square shows only the red
        // fill.
        emf.Pen(1, 5, 0, 0).Brush(2, 0, kRedRef).Select(1).Select(2);
        // In the high metric case, units are 0.01 mm with y growing upwards. So 635 is a quarter
        // inch, 24 pixels, and 1905 is 72, which is why the y values are negative.
        c.records(emf);
        TBitmap32 bitmap;
        ASSERT_TRUE(Read(emf.Build(), bitmap)) << c.name;
        SCOPED_TRACE(c.name);
        ExpectPixels(bitmap, kMappedSquareProbes);
    }
}

TEST(EmfReaderTest, StockObjectsAreSelectedByTheirFlag)
{
    EmfStream emf;
    // Two stock objects chosen only by index with the flag set. The circle's inside comes out
    // black, while the corner outside it stays white.
    emf.Select(kStock | 8).Select(kStock | 4).Ellipse(0, 0, 96, 96);
    TBitmap32 bitmap;
    ASSERT_TRUE(Read(emf.Build(), bitmap));
    ExpectPixels(bitmap, {{48, 48, kBlack}, {2, 2, kWhite}});
}

TEST(EmfReaderTest, PathIsFilledWithTheBrush)
{
    EmfStream emf;
    // The path records only outline a triangle. Nothing is painted until the fill, which uses the
    // selected blue brush.
    emf.Brush(1, 0, kBlueRef)
        .Select(1)
        .Add(kEmrBeginPath, {})
        .Add(kEmrMoveToEx, {0, 0})
        .Add(kEmrLineTo, {96, 0})
        .Add(kEmrLineTo, {0, 96})
        .Add(kEmrCloseFigure, {})
        .Add(kEmrEndPath, {})
        .Add(kEmrFillPath, {0, 0, 96, 96});
    TBitmap32 bitmap;
    ASSERT_TRUE(Read(emf.Build(), bitmap));
    ExpectPixels(bitmap, {{10, 10, kBlue}, {80, 5, kBlue}, {60, 60, kWhite}, {90, 90, kWhite}});
}

TEST(EmfReaderTest, PolygonAndBezierShortPointsAreDrawn)
{
    Bytes bezier;
    // Curve body: a 16-byte bounds rectangle left at zero, the point count 4, then 16-bit pairs.
    // They run from (0, 90) through (30, 60) and (60, 60) to (95, 90).
    for (int i = 0; i < 4; ++i) PutU32(bezier, 0);
    PutU32(bezier, 4);
    for (int value : {0, 90, 30, 60, 60, 60, 95, 90}) PutU16(bezier, uint32_t(value));
    EmfStream emf;
    emf.Pen(1, 0, 0, kBlueRef)
        .Brush(2, 0, kRedRef)
        .Select(1)
        .Select(2)
        .Polygon16({10, 10, 50, 10, 50, 40, 10, 40})
        .AddBytes(kEmrPolyBezier16, bezier);
    TBitmap32 bitmap;
    ASSERT_TRUE(Read(emf.Build(), bitmap));
    // The polygon's inside is red and its left edge at x 10 is the blue pen. The curve stays
    // between rows 55 and 92, so no blue reaches rows 45 to 54.
    ExpectPixels(bitmap, {{30, 25, kRed}, {10, 25, kBlue}, {60, 25, kWhite}});
    EXPECT_GT(CountPixels(bitmap, kBlue, 0, 55, 96, 92), 60); // the curve
    EXPECT_EQ(CountPixels(bitmap, kBlue, 0, 45, 96, 55), 0);
}

TEST(EmfReaderTest, StretchedBitmapAndBrushBlit)
{
    Bytes patBlt;
    for (int i = 0; i < 4; ++i) PutU32(patBlt, 0);
    // After the zero bounds come x 0, y 80, width 96 and height 16, then the raster operation. The
    // body is padded so the record is 100 bytes with its 8-byte header.
    for (uint32_t value : {0u, 80u, 96u, 16u, 0x00F00021u}) PutU32(patBlt, value);
    patBlt.resize(100 - 8, 0);
    EmfStream emf;
    emf.StretchDiBits2x2(0, 0, 96, 80).Brush(1, 0, Rgb(0, 0, 0)).Select(1);
    emf.AddBytes(kEmrBitBlt, patBlt); // no source bitmap: a fill with the brush
    TBitmap32 bitmap;
    ASSERT_TRUE(Read(emf.Build(), bitmap));
    // The bitmap covers rows 0 to 79, and the black brush fills the strip from row 80 down.
    ExpectPixels(bitmap, {{10, 10, kRed}, {85, 10, kGreen}, {10, 70, kBlue}, {85, 70, kWhite},
                          {10, 85, kBlack}, {90, 90, kBlack}});
}

// Masks of clip art combine a bitmap with what is under it.
TEST(EmfReaderTest, BitmapRasterOperationsCombineWithTheBackground)
{
    struct Case {
        uint32_t rop;
        TColor32 overRed, overWhite; // the red and the white bitmap pixel over blue
    };
    // Bitwise on 0xRRGGBB: red AND blue is 0 (black), and white AND blue is blue. Red OR blue is
    // 0xFF00FF. White XOR blue is 0xFFFF00, and red XOR blue is 0xFF00FF.
    const std::vector<Case> cases = {
        {0x00CC0020, kRed, kWhite},             // copy
        {0x008800C6, kBlack, kBlue},            // and
        {0x00EE0086, 0xFFFF00FF, kWhite},       // or
        {0x00660046, 0xFFFF00FF, 0xFFFFFF00},   // xor
    };
    for (const Case& c : cases) {
        EmfStream emf;
        // Blue comes first, and the rectangle to 97 covers all 96 pixels, so every bitmap pixel
        // combines with blue.
        emf.Pen(1, 5, 0, 0).Brush(2, 0, kBlueRef).Select(1).Select(2).Rectangle(0, 0, 97, 97);
        emf.StretchDiBits2x2(0, 0, 96, 96, c.rop);
        TBitmap32 bitmap;
        ASSERT_TRUE(Read(emf.Build(), bitmap));
        SCOPED_TRACE(c.rop);
        ExpectPixels(bitmap, {{10, 10, c.overRed}, {85, 85, c.overWhite}});
    }
}

TEST(EmfReaderTest, ClockwiseArcDirectionTakesTheOtherHalf)
{
    EmfStream emf;
    // Record 57 changes the arc direction, and record 45 draws in the 96 x 96 box from (0, 48) to
    // (96, 48). So the arc passes over the top, the opposite half from the WMF case.
    emf.Pen(1, 0, 0, kBlueRef).Select(1).Add(57, {2}).Add(45, {0, 0, 96, 96, 0, 48, 96, 48});
    TBitmap32 bitmap;
    ASSERT_TRUE(Read(emf.Build(), bitmap));
    EXPECT_GT(CountPixels(bitmap, kBlue, 20, 0, 76, 6), 20); // the upper half
    EXPECT_EQ(CountPixels(bitmap, kBlue, 0, 56, 96, 96), 0);
}

TEST(EmfReaderTest, TextIsPlacedByItsAdvances)
{
    test_support::EnsureApplication<QGuiApplication>();
    EmfStream emf;
    // The frame 5080 x 2540 is two inches by one, so the picture is 192 x 96, and the characters
    // are placed 30 pixels apart by their advances.
    emf.Frame(0, 0, 5080, 2540).Font(1, -30, u"Arial").Select(1).Add(24, {kGreenRef}).Add(18, {1});
    emf.TextOutW(10, 20, u"III", 30);
    TBitmap32 bitmap;
    ASSERT_TRUE(Read(emf.Build(), bitmap));
    ASSERT_EQ(bitmap.Width(), 192);
    // Three strokes 30 pixels apart, each a few pixels wide.
    for (int x : {10, 40, 70}) EXPECT_GT(CountPixels(bitmap, kGreen, x, 20, x + 10, 55), 20) << x;
    for (int x : {25, 55}) EXPECT_EQ(CountPixels(bitmap, kGreen, x, 0, x + 8, 96), 0) << x;
    EXPECT_EQ(CountPixels(bitmap, kGreen, 90, 0, 192, 96), 0);
}

TEST(EmfReaderTest, DamagedMetafilesFailAndLeaveTheTarget)
{
    // Cut to 60 bytes, too short to hold the header.
    Bytes shortHeader = EmfStream().Build();
    shortHeader.resize(60);
    // Text record body after zero bounds: the string of 5 characters is placed 0xFFFF0000 bytes
    // in, beyond the record.
    Bytes badText;
    for (int i = 0; i < 4; ++i) PutU32(badText, 0);
    for (uint32_t value : {1u, 0u, 0u, 10u, 10u, 5u, 0xFFFF0000u, 0u, 0u, 0u, 0u, 0u, 0u})
        PutU32(badText, value);
    Bytes hugePolygon;
    for (int i = 0; i < 4; ++i) PutU32(hugePolygon, 0);
    // Zero bounds, then a count of 0x40000000 points with none following; at 4 bytes per point
    // that would be 2^32 bytes.
    PutU32(hugePolygon, 0x40000000);
    PutU32(hugePolygon, 0);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Slot 0 of the handle table is reserved, so selecting it fails. Handles(3) allows slots up to
    // 2, and a brush at 5 exceeds a two-entry table. A frame of 2000000000 is about 75.6 million
    // pixels wide.
    const std::vector<Case> cases = {
        {"header only", shortHeader},
        {"no end-of-file record", EmfStream().Rectangle(0, 0, 9, 9).Build(false)},
        {"record size 0", EmfStream().Raw({43, 0, 0, 0, 0, 0, 0, 0}).Build()},
        {"record size past the end", EmfStream().Raw({43, 0, 0, 0, 0, 1, 0, 0}).Build()},
        {"select outside the table", EmfStream().Handles(3).Select(3).Build()},
        {"select of the reserved index", EmfStream().Select(0).Build()},
        {"object created outside the table", EmfStream().Handles(2).Brush(5, 0, 0).Build()},
        {"short rectangle", EmfStream().Add(43, {1, 2}).Build()},
        {"polygon count past its record", EmfStream().AddBytes(86, hugePolygon).Build()},
        {"text outside its record", EmfStream().AddBytes(84, badText).Build()},
        {"frame and bounds empty", EmfStream().Frame(0, 0, 0, 0).Bounds(5, 5, 4, 4).Build()},
        {"picture too large", EmfStream().Frame(0, 0, 2000000000, 2000000000).Build()},
    };
    for (const Case& c : cases) {
        TBitmap32 bitmap;
        ASSERT_TRUE(bitmap.SetSize(3, 2));
        bitmap.ScanLine(1)[2] = 0x12345678;
        EXPECT_FALSE(ReadMetafilePicture(c.bytes.data(), c.bytes.size(), bitmap)) << c.name;
        EXPECT_EQ(bitmap.Width(), 3) << c.name;
        EXPECT_EQ(bitmap.ScanLine(1)[2], 0x12345678u) << c.name;
    }
}

// Thousands of fills of a large picture would take minutes; the painting cap
// ends the work early: the blue fill after hundreds of red ones is past the
// cap and never drawn, and the records are still checked to the end.
TEST(EmfReaderTest, PaintingWorkIsCapped)
{
    EmfStream emf;
    // 52917 / 2540 x 96 is just over 2000, so the picture is 2000 x 2000, and each rectangle
    // covers all of it.
    emf.Frame(0, 0, 52917, 52917).Bounds(0, 0, 1999, 1999).Brush(1, 0, kRedRef).Select(1);
    for (int i = 0; i < 300; ++i) emf.Rectangle(-10, -10, 3000, 3000);
    emf.Brush(2, 0, kBlueRef).Select(2).Rectangle(-10, -10, 3000, 3000);
    TBitmap32 bitmap;
    ASSERT_TRUE(Read(emf.Build(), bitmap));
    EXPECT_EQ(bitmap.Width(), 2000);
    // The centre stays red, because painting stopped before the blue fill, yet the read still
    // returns true.
    EXPECT_EQ(Pixel(bitmap, 1000, 1000), kRed);
}
