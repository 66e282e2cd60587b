/*
 * Tests for the proverb layout and renderer. LayoutProverb places the proverb block on a canvas of
 * a given size and reports each section's lines, line widths and line height. RenderProverb paints
 * that block onto a TBitmap32. The fixture fills each canvas with one paper colour and gives the
 * text, origin and shadow their own pure colours, with anti-aliasing off, so each painted pixel
 * shows which part drew it. InkBox then turns those pixels into rectangles that are checked
 * against the layout.
 */
#include "engine/ProverbRender.h"

#include "engine/FontConvert.h"
#include "engine/WordWrapper.h"
#include "model/ProverbEffect.h"

#include "../support/QtApplication.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The four colours all differ, so a pixel's exact value tells which part painted it; the paper is
// already a TColor32, while the other three are converted with Color32 wherever pixels are
// compared.
const TColor32 kPaper = Color32(20, 40, 60);
const TColor kTextColor = RGBToColor(255, 0, 0);
const TColor kOriginColor = RGBToColor(0, 255, 0);
const TColor kShadowColor = RGBToColor(0, 0, 255);

// This proverb is long enough to wrap onto more than one line at the default rectangle width of
// 200, which the position test asserts before relying on it.
const char kProverb[] = "A journey of a thousand miles begins with a single step.";
const char kOrigin[] = "Lao Tzu";

using P = CSquarePosition;

// Fonts need a QGuiApplication.
class ProverbRenderTest : public test_support::TQtApplicationTest<QGuiApplication> {
protected:
    // Plain drawing, so only the exact colours appear.
    static CProverbOptions Options()
    {
        // The margins explain the positions expected later: 6 from the top, left and right, and 6
        // + 34 = 40 from the bottom. The shadow's distance and colour are set even though the
        // effect is NONE, so a case only has to switch the effect type to see a shadow.
        CProverbOptions options;
        options.AntiAlias = false;
        options.ShowOrigin = true;
        options.RectWidth = 200;
        options.Margin = 6;
        options.ReservedBottomMargin = 34;
        options.TextFont = TFont{"DejaVu Sans", 12, TFontStyles(), kTextColor};
        options.OriginFont = TFont{"DejaVu Sans", 10, TFontStyles(), kOriginColor};
        options.TextAlignment.value = CRowAlignment::LEFT;
        options.OriginAlignment.value = CRowAlignment::LEFT;
        options.ProverbEffect.Type = CProverbEffect::NONE;
        options.ProverbEffect.ShadowEffect.ShadowDistance = 3;
        options.ProverbEffect.ShadowEffect.ShadowColor = kShadowColor;
        return options;
    }

    // A failed SetSize is recorded but the test goes on; the 0 by 0 case further down therefore
    // also needs SetSize to succeed. Clearing to the paper colour makes any other pixel ink.
    static TBitmap32 Canvas(int width, int height)
    {
        TBitmap32 canvas;
        EXPECT_TRUE(canvas.SetSize(width, height));
        canvas.Clear(kPaper);
        return canvas;
    }

    static std::map<TColor32, int> Colours(const TBitmap32& bitmap)
    {
        // Reads the bits as Width*Height consecutive pixels. The number of keys is how many
        // distinct colours appear, and the counts let two canvases be compared pixel for pixel in
        // total.
        std::map<TColor32, int> counts;
        for (int i = 0; i < bitmap.Width() * bitmap.Height(); ++i) ++counts[bitmap.Bits()[i]];
        return counts;
    }

    // The smallest box around the pixels of one colour within rows [top, bottom);
    // empty when there are none.
    static TRect32 InkBox(const TBitmap32& bitmap, TColor colour, int top = 0, int bottom = INT_MAX)
    {
        // The box starts inverted, so the first matching pixel sets all four edges. Right and
        // Bottom are exclusive: a single pixel at (5,7) gives (5,7,6,8). Rows outside the bitmap
        // are skipped by clamping the range. If nothing matches, the box stays inverted, and the
        // default rectangle is returned instead.
        const TColor32 ink = Color32(colour);
        TRect32 box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int y = std::max(top, 0); y < std::min(bottom, bitmap.Height()); ++y) {
            for (int x = 0; x < bitmap.Width(); ++x) {
                if (bitmap.Pixel(x, y) != ink) continue;
                box = Rect32(std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                             std::max(box.Bottom, y + 1));
            }
        }
        return box.Empty() ? TRect32{} : box;
    }

    static bool Inside(const TRect32& inner, const TRect32& outer)
    {
        // The edges are inclusive, so a rectangle counts as inside one equal to it.
        return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right
            && inner.Bottom <= outer.Bottom;
    }

    static std::string Box(const TRect32& r)
    {
        // Formats a rectangle as (left,top,right,bottom) for failure messages.
        return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + ","
            + std::to_string(r.Bottom) + ")";
    }
};

TEST_F(ProverbRenderTest, TheBlockSitsAtEachOfTheNinePositions)
{
    const int W = 640;
    const int H = 480;
    const CProverbRec proverb(kProverb, kOrigin);
    CProverbOptions options = Options();
    // The probe is laid out at the default position; only its size is used, since each position
    // below is expected to move the block without resizing it.
    const TProverbLayout probe = LayoutProverb(W, H, proverb, options);
    const int bw = probe.Block.Width();
    const int bh = probe.Block.Height();
    ASSERT_GT(probe.Text.Lines.size(), 1u);
    ASSERT_GT(bh, 0);

    // Centred offsets use integer halving; for example, a block 191 wide on 640 sits at (640 -
    // 191) / 2 = 224. The bottom cases subtract 40, which is the margin plus the reserved bottom
    // margin.
    struct Case {
        int position;
        int left, top;
    } cases[] = {
        {P::LEFTTOP, 6, 6},
        {P::TOPCENTER, (W - bw) / 2, 6},
        {P::RIGHTTOP, W - bw - 6, 6},
        {P::LEFTCENTER, 6, (H - bh) / 2},
        {P::CENTER, (W - bw) / 2, (H - bh) / 2},
        {P::RIGHTCENTER, W - bw - 6, (H - bh) / 2},
        {P::LEFTBOTTOM, 6, H - bh - 40},
        {P::BOTTOMCENTER, (W - bw) / 2, H - bh - 40},
        {P::RIGHTBOTTOM, W - bw - 6, H - bh - 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        options.Position.value = c.position;
        // The layout must put the block at exactly the expected place, and the ink drawn
        // afterwards must stay within that same rectangle.
        EXPECT_EQ(LayoutProverb(W, H, proverb, options).Block, Rect32(c.left, c.top, c.left + bw, c.top + bh));

        TBitmap32 canvas = Canvas(W, H);
        RenderProverb(canvas, proverb, options);
        const TRect32 block = Rect32(c.left, c.top, c.left + bw, c.top + bh);
        const TRect32 text = InkBox(canvas, kTextColor);
        const TRect32 origin = InkBox(canvas, kOriginColor);
        ASSERT_FALSE(text.Empty());
        ASSERT_FALSE(origin.Empty());
        EXPECT_TRUE(Inside(text, block)) << Box(text) << " in " << Box(block);
        EXPECT_TRUE(Inside(origin, block)) << Box(origin) << " in " << Box(block);
        // The text fills the block from its top-left corner.
        EXPECT_LE(text.Left - block.Left, 2);
        // Glyphs leave some space above their ink, so the top is allowed up to half a line of
        // slack. The right edge of the widest ink, from either section, must come within 3 pixels
        // of the block's right edge.
        EXPECT_LE(text.Top - block.Top, probe.Text.LineHeight / 2);
        EXPECT_LE(block.Right - std::max(text.Right, origin.Right), 3);
    }
}

TEST_F(ProverbRenderTest, LinesAreWrappedToTheRectangleWidth)
{
    const CProverbRec proverb(kProverb, kOrigin);
    // For each width, every line must fit the wrap width derived from the rectangle, and each
    // stored width must equal a fresh measurement of that line in the converted font. The block
    // itself may not exceed the rectangle.
    for (int rectWidth : {100, 200, 440}) {
        CProverbOptions options = Options();
        options.RectWidth = rectWidth;
        const TProverbLayout layout = LayoutProverb(1024, 768, proverb, options);
        EXPECT_LE(layout.Block.Width(), rectWidth);
        for (size_t i = 0; i < layout.Text.Lines.size(); ++i) {
            EXPECT_LE(layout.Text.Widths[i], ProverbWrapWidth(rectWidth));
            EXPECT_EQ(layout.Text.Widths[i], MeasureTextWidth(layout.Text.Lines[i], ToQFont(options.TextFont)));
        }
    }
    CProverbOptions narrow = Options();
    narrow.RectWidth = 100;
    EXPECT_GT(LayoutProverb(1024, 768, proverb, narrow).Text.Lines.size(),
              LayoutProverb(1024, 768, proverb, Options()).Text.Lines.size());
}

// The wrap width is that of an edit box of the rectangle's width: inside its
// 3-D border and text margins, 8 pixels in all. A line exactly as wide as that
// stays whole, one a pixel wider breaks; its width measured here on its own,
// in the font the renderer gives the section, at 96 dots per inch.
TEST_F(ProverbRenderTest, ALineExactlyAsWideAsTheRectangleAllowsStaysOnOneLine)
{
    // 3780 dots per metre × 0.0254 metres per inch ≈ 96, which gives the resolution the
    // measurement needs.
    constexpr int kEditFrame = 8;
    const std::string text = "Still waters run deep";
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    struct Case {
        const char* what;
        bool origin;
        TFont font;
    };
    const Case cases[] = {
        {"text", false, TFont{"DejaVu Sans", 12, TFontStyles(), kTextColor}},
        {"bold text", false, TFont{"Liberation Serif", 15, TFontStyles(TFontStyle::fsBold), kTextColor}},
        {"origin", true, TFont{"DejaVu Sans", 10, TFontStyles(), kOriginColor}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int width = QFontMetrics(ToQFont(c.font), &device).horizontalAdvance(QString::fromStdString(text));
        ASSERT_GT(width, 0);
        // With extra 0, the wrap width equals the measured text width exactly; with extra 1, it is
        // one pixel short, and the last word moves to a second line.
        for (const int extra : {0, 1}) {
            CProverbOptions options = Options();
            // For the origin case, the text is left empty and the sentence goes into the origin,
            // so the origin section is tested on its own.
            const CProverbRec proverb(c.origin ? "" : text, c.origin ? text : "");
            (c.origin ? options.OriginFont : options.TextFont) = c.font;
            options.RectWidth = width + kEditFrame - extra;
            const TProverbLayout layout = LayoutProverb(1024, 768, proverb, options);
            const TProverbSection& section = c.origin ? layout.Origin : layout.Text;
            if (extra == 0) {
                EXPECT_EQ(section.Lines, std::vector<std::string>{text});
                // The block is one pixel wider than its widest line, the same rule the block size
                // test checks.
                EXPECT_EQ(layout.Block.Width(), width + 1);
            } else {
                EXPECT_EQ(section.Lines, (std::vector<std::string>{"Still waters run", "deep"}));
            }
            // What is drawn: one line of ink, or two.
            TBitmap32 canvas = Canvas(1024, 768);
            RenderProverb(canvas, proverb, options);
            const TRect32 ink = InkBox(canvas, c.font.Color);
            ASSERT_FALSE(ink.Empty());
            // The ink height separates one drawn line from two: one line fits within a single line
            // height, and two lines exceed it.
            if (extra == 0) EXPECT_LE(ink.Height(), section.LineHeight);
            else EXPECT_GT(ink.Height(), section.LineHeight);
        }
    }
}

TEST_F(ProverbRenderTest, BlockSizeComesFromTheWidestLineOfBothSections)
{
    CProverbOptions options = Options();
    options.RectWidth = 1000;
    // "\r\n" splits the text into two lines. The first record has the wider text, and the second
    // has the wider origin.
    const CProverbRec shortOrigin("Short text.\r\nTwo lines", "Origin");
    const CProverbRec longOrigin("Short text.", "A much longer origin than the text");

    TProverbLayout layout = LayoutProverb(800, 600, shortOrigin, options);
    ASSERT_EQ(layout.Text.Lines, (std::vector<std::string>{"Short text.", "Two lines"}));
    ASSERT_EQ(layout.Origin.Lines.size(), 1u);
    EXPECT_EQ(layout.Block.Width(), std::max(layout.Text.Widths[0], layout.Text.Widths[1]) + 1);
    // The height is the sum of the sections' line heights: two text lines plus one origin line.
    EXPECT_EQ(layout.Block.Height(), 2 * layout.Text.LineHeight + layout.Origin.LineHeight);

    layout = LayoutProverb(800, 600, longOrigin, options);
    EXPECT_EQ(layout.Block.Width(), layout.Origin.Widths[0] + 1);

    // Without the origin, it counts for nothing.
    options.ShowOrigin = false;
    // With the origin hidden, its section has no lines and no longer sets the block's width or
    // height, even though the record still holds it.
    layout = LayoutProverb(800, 600, longOrigin, options);
    EXPECT_TRUE(layout.Origin.Lines.empty());
    EXPECT_EQ(layout.Block.Width(), layout.Text.Widths[0] + 1);
    EXPECT_EQ(layout.Block.Height(), layout.Text.LineHeight);
}

TEST_F(ProverbRenderTest, TheOriginIsDrawnBelowTheTextOnlyWhenShown)
{
    const CProverbRec proverb(kProverb, kOrigin);
    for (bool show : {true, false}) {
        CProverbOptions options = Options();
        options.ShowOrigin = show;
        TBitmap32 canvas = Canvas(400, 300);
        RenderProverb(canvas, proverb, options);
        const TProverbLayout layout = LayoutProverb(400, 300, proverb, options);
        // Text ink must end within its lines, and origin ink must start at or below that row and
        // end inside the block. When the origin is hidden, no origin-coloured pixel may appear.
        const int textBottom = layout.Block.Top + int(layout.Text.Lines.size()) * layout.Text.LineHeight;
        const TRect32 text = InkBox(canvas, kTextColor);
        const TRect32 origin = InkBox(canvas, kOriginColor);
        SCOPED_TRACE(show);
        EXPECT_LE(text.Bottom, textBottom);
        EXPECT_EQ(origin.Empty(), !show);
        if (show) {
            EXPECT_GE(origin.Top, textBottom);
            EXPECT_LE(origin.Bottom, layout.Block.Bottom);
        }
    }
}

TEST_F(ProverbRenderTest, ShadowIsDrawnAtItsDistanceInItsColour)
{
    const CProverbRec proverb(kProverb, kOrigin);
    struct Case {
        int type;
        int distance;
        bool shadowSeen;
    } cases[] = {
        {CProverbEffect::SHADOW, 3, true},
        {CProverbEffect::SHADOW, 1, true},
        {CProverbEffect::SHADOW, -2, true},
        // Exactly under the text: covered.
        {CProverbEffect::SHADOW, 0, false},
        {CProverbEffect::NONE, 3, false},
        {7, 3, false},
    };
    // A positive distance moves the shadow right and down, and a negative one moves it left and
    // up. At distance 0 the text covers it entirely. Type 7 is not a known effect, so no shadow is
    // drawn.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << ", distance " << c.distance);
        CProverbOptions options = Options();
        options.Position.value = P::CENTER;
        options.ProverbEffect.Type = c.type;
        options.ProverbEffect.ShadowEffect.ShadowDistance = c.distance;
        TBitmap32 canvas = Canvas(400, 300);
        RenderProverb(canvas, proverb, options);
        const TRect32 shadow = InkBox(canvas, kShadowColor);
        ASSERT_EQ(!shadow.Empty(), c.shadowSeen);

        // Rendering again without the effect shows that the shadow leaves the text and origin
        // pixels where they were.
        TBitmap32 plain = Canvas(400, 300);
        options.ProverbEffect.Type = CProverbEffect::NONE;
        RenderProverb(plain, proverb, options);
        // The text itself lies where it lies without a shadow.
        EXPECT_EQ(InkBox(canvas, kTextColor), InkBox(plain, kTextColor));
        EXPECT_EQ(InkBox(canvas, kOriginColor), InkBox(plain, kOriginColor));
        if (!c.shadowSeen) continue;
        // The shadow's outer edges are those of all the text moved by the distance.
        TRect32 ink = InkBox(plain, kTextColor);
        const TRect32 origin = InkBox(plain, kOriginColor);
        // The shadow covers both sections: the left and right edges are the outermost of text and
        // origin, the top comes from the text, and the bottom from the origin below it. Only the
        // edges on the side the shadow moves toward are compared; for example, at d = 3, a text
        // right edge of 250 gives a shadow right edge of 253.
        ink = Rect32(std::min(ink.Left, origin.Left), ink.Top, std::max(ink.Right, origin.Right), origin.Bottom);
        const int d = c.distance;
        if (d > 0) {
            EXPECT_EQ(shadow.Right, ink.Right + d);
            EXPECT_EQ(shadow.Bottom, ink.Bottom + d);
        } else {
            EXPECT_EQ(shadow.Left, ink.Left + d);
            EXPECT_EQ(shadow.Top, ink.Top + d);
        }
    }
}

// Anti-aliasing shades the glyph edges; without it only the given colours appear.
TEST_F(ProverbRenderTest, AntiAliasingShadesTheEdges)
{
    const CProverbRec proverb(kProverb, kOrigin);
    CProverbOptions options = Options();
    // The shadow is turned on so that all four allowed colours can appear; with anti-aliasing off,
    // any other pixel value fails the test.
    options.ProverbEffect.Type = CProverbEffect::SHADOW;
    TBitmap32 plain = Canvas(400, 300);
    RenderProverb(plain, proverb, options);
    std::set<TColor32> allowed = {kPaper, Color32(kTextColor), Color32(kOriginColor), Color32(kShadowColor)};
    for (const auto& [colour, count] : Colours(plain)) EXPECT_EQ(allowed.count(colour), 1u) << std::hex << colour;

    options.AntiAlias = true;
    TBitmap32 smooth = Canvas(400, 300);
    RenderProverb(smooth, proverb, options);
    // Blended edge pixels must add more than ten colours beyond the four plain ones.
    EXPECT_GT(Colours(smooth).size(), allowed.size() + 10);
}

// Each line sits within the block by its alignment: left at the block's left
// edge, centred, or right 4 pixels in from the right edge, so that the widest
// line starts 3 pixels left of the block.
TEST_F(ProverbRenderTest, AlignmentMovesLinesWithinTheBlock)
{
    // One long line of W's and one short line of H's. Without the origin, the two lines fill the
    // block's first two line heights, so each line's ink is found in its own band of rows.
    const CProverbRec proverb("WWWWWWWWWW\r\nHH", "");
    struct Case {
        int alignment;
        // Where the short line's ink centre and the long line's ink left lie,
        // relative to the block's left edge, as a function of block width bw and
        // short line width sw.
        int (*shortCentre)(int bw, int sw);
        int (*longLeft)(int bw);
    } cases[] = {
        {CRowAlignment::LEFT, [](int, int sw) { return sw / 2; }, [](int) { return 0; }},
        {CRowAlignment::CENTER, [](int bw, int) { return bw / 2; }, [](int) { return 0; }},
        {CRowAlignment::RIGHT, [](int bw, int sw) { return bw - 4 - sw / 2; }, [](int) { return -3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        CProverbOptions options = Options();
        options.ShowOrigin = false;
        options.Position.value = P::CENTER;
        options.TextAlignment.value = c.alignment;
        const TProverbLayout layout = LayoutProverb(400, 200, proverb, options);
        ASSERT_EQ(layout.Text.Lines.size(), 2u);
        TBitmap32 canvas = Canvas(400, 200);
        RenderProverb(canvas, proverb, options);
        const int lh = layout.Text.LineHeight;
        const TRect32& block = layout.Block;
        const TRect32 longLine = InkBox(canvas, kTextColor, block.Top, block.Top + lh);
        const TRect32 shortLine = InkBox(canvas, kTextColor, block.Top + lh, block.Top + 2 * lh);
        const int shortCentre = (shortLine.Left + shortLine.Right) / 2 - block.Left;
        EXPECT_NEAR(shortCentre, c.shortCentre(block.Width(), layout.Text.Widths[1]), 2);
        EXPECT_NEAR(longLine.Left - block.Left, c.longLeft(block.Width()), 2);
    }
}

TEST_F(ProverbRenderTest, EmptyProverbDrawsNothing)
{
    CProverbOptions options = Options();
    options.ShowOrigin = false;
    const TProverbLayout layout = LayoutProverb(400, 300, CProverbRec("", "Origin"), options);
    // With no lines, the block keeps the one extra pixel of width but has no height.
    EXPECT_EQ(layout.Block.Width(), 1);
    EXPECT_EQ(layout.Block.Height(), 0);

    for (bool show : {false, true}) {
        options.ShowOrigin = show;
        TBitmap32 canvas = Canvas(400, 300);
        // A default record draws nothing whether or not the origin is shown: only the paper colour
        // remains.
        RenderProverb(canvas, CProverbRec(), options);
        EXPECT_EQ(Colours(canvas).size(), 1u);
    }
}

// Values no settings page produces, from a damaged file or a caller's mistake:
// nothing crashes or hangs, and nothing but the proverb's colours is drawn.
TEST_F(ProverbRenderTest, ExtremeOptionsAndCanvasesAreHarmless)
{
    // Each case changes the default options through a plain function pointer and draws on its own
    // canvas size. Only the canvas width and the set of colours are checked, never positions.
    struct Case {
        const char* what;
        int canvasWidth, canvasHeight;
        void (*change)(CProverbOptions&);
    } cases[] = {
        {"rect width 0", 300, 300, [](CProverbOptions& o) { o.RectWidth = 0; }},
        {"negative rect width", 300, 300, [](CProverbOptions& o) { o.RectWidth = -50; }},
        {"smallest rect width", 300, 300, [](CProverbOptions& o) { o.RectWidth = INT_MIN; }},
        {"huge rect width", 300, 300, [](CProverbOptions& o) { o.RectWidth = INT_MAX; }},
        {"huge margins", 300, 300,
         [](CProverbOptions& o) {
             o.Margin = INT_MAX;
             o.ReservedBottomMargin = INT_MAX;
             o.Position.value = P::RIGHTBOTTOM;
         }},
        {"negative margins", 300, 300,
         [](CProverbOptions& o) {
             o.Margin = INT_MIN;
             o.ReservedBottomMargin = INT_MIN;
             o.Position.value = P::LEFTBOTTOM;
         }},
        {"huge shadow", 300, 300,
         [](CProverbOptions& o) {
             o.ProverbEffect.Type = CProverbEffect::SHADOW;
             o.ProverbEffect.ShadowEffect.ShadowDistance = INT_MAX;
         }},
        {"negative huge shadow", 300, 300,
         [](CProverbOptions& o) {
             o.ProverbEffect.Type = CProverbEffect::SHADOW;
             o.ProverbEffect.ShadowEffect.ShadowDistance = INT_MIN;
         }},
        {"huge font", 300, 300, [](CProverbOptions& o) { o.TextFont.Size = INT_MAX; }},
        {"unknown alignment and position", 300, 300,
         [](CProverbOptions& o) {
             o.TextAlignment.value = 9;
             o.Position.value = -4;
         }},
        {"empty canvas", 0, 0, [](CProverbOptions&) {}},
        {"one pixel", 1, 1, [](CProverbOptions&) {}},
        {"one row", 500, 1, [](CProverbOptions& o) { o.Position.value = P::CENTER; }},
    };
    const CProverbRec proverb(kProverb, kOrigin);
    const std::set<TColor32> allowed = {kPaper, Color32(kTextColor), Color32(kOriginColor), Color32(kShadowColor)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProverbOptions options = Options();
        c.change(options);
        TBitmap32 canvas = Canvas(c.canvasWidth, c.canvasHeight);
        RenderProverb(canvas, proverb, options);
        EXPECT_EQ(canvas.Width(), c.canvasWidth);
        // Every pixel must be the paper colour or one of the proverb's three colours.
        for (const auto& [colour, count] : Colours(canvas)) EXPECT_EQ(allowed.count(colour), 1u) << std::hex << colour;
    }
}

// A long proverb wrapped one character a line draws only the lines on the canvas.
TEST_F(ProverbRenderTest, ManyLinesDoNotHang)
{
    std::string text;
    // 20000 copies of "word " make 100000 characters; a rectangle width of 0 forces the narrowest
    // wrap.
    for (int i = 0; i < 20000; ++i) text += "word ";
    CProverbOptions options = Options();
    options.RectWidth = 0;
    options.ProverbEffect.Type = CProverbEffect::SHADOW;
    // At the bottom-left, most of the block lies above the canvas, yet some text ink must still
    // reach it.
    options.Position.value = P::LEFTBOTTOM;
    TBitmap32 canvas = Canvas(300, 300);
    RenderProverb(canvas, CProverbRec(text, kOrigin), options);
    EXPECT_FALSE(InkBox(canvas, kTextColor).Empty());
}

TEST_F(ProverbRenderTest, PlainPicturesAreDrawnOnThroughA32BitCopy)
{
    QImage picture(300, 200, QImage::Format_RGB888);
    picture.fill(QColor(20, 40, 60));
    // The 24-bit picture is drawn on and comes back as RGB32 at the same size. Its fill equals
    // kPaper, so drawing straight onto a cleared TBitmap32 must give the same colour counts and
    // the same text box.
    RenderProverbToBitmap(picture, CProverbRec(kProverb, kOrigin), Options());
    ASSERT_EQ(picture.format(), QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(300, 200));
    TBitmap32 result;
    ASSERT_TRUE(result.Assign(picture));
    TBitmap32 expected = Canvas(300, 200);
    RenderProverb(expected, CProverbRec(kProverb, kOrigin), Options());
    EXPECT_EQ(Colours(result), Colours(expected));
    EXPECT_EQ(InkBox(result, kTextColor), InkBox(expected, kTextColor));

    QImage none;
    // A null image is left null.
    RenderProverbToBitmap(none, CProverbRec(kProverb, kOrigin), Options());
    EXPECT_TRUE(none.isNull());
}

} // namespace
