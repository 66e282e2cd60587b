#include "engine/ProverbRender.h"

#include "engine/FontConvert.h"
#include "engine/SquarePlacement.h"
#include "engine/WordWrapper.h"
#include "model/ProverbEffect.h"
#include "model/RowAlignment.h"

#include <QFont>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The lines are wrapped as an edit box of the rectangle's width would wrap them:
// inside its 3-D border and text margins, 2 pixels each on either side.
constexpr int kEditFrameWidth = 8;
// Right-aligned lines end this far in from the block's right edge.
constexpr int kRightAlignInset = 4;

int ClampToInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// Scaled text keeps its line breaks: the edit box grows with it.
int ScaledWrapWidth(int rectWidth, double textScale)
{
    return int(std::clamp(std::floor(ProverbWrapWidth(rectWidth) * textScale + 0.5), 0.0, double(INT_MAX)));
}

TProverbSection WrapSection(const std::string& text, const TFont& font, int alignment, int wrapWidth,
                            double textScale)
{
    TProverbSection section;
    section.Font = font;
    section.TextScale = textScale;
    section.Alignment = alignment;
    const QFont measuringFont = ToQFont(font, textScale);
    section.LineHeight = MeasureLineHeight(measuringFont);
    section.Lines = WrapText(text, measuringFont, wrapWidth);
    section.Widths.reserve(section.Lines.size());
    for (const std::string& line : section.Lines) {
        section.Widths.push_back(MeasureTextWidth(line, measuringFont));
    }
    return section;
}

int64_t WidestLine(const TProverbSection& section)
{
    return section.Widths.empty() ? 0 : *std::max_element(section.Widths.begin(), section.Widths.end());
}

int64_t SectionHeight(const TProverbSection& section)
{
    return int64_t(section.LineHeight) * int64_t(section.Lines.size());
}

// Where a line starts within the block.
int64_t LineOffset(int alignment, int64_t blockWidth, int64_t lineWidth)
{
    switch (alignment) {
    case CRowAlignment::CENTER:
        return (blockWidth - lineWidth) / 2;
    case CRowAlignment::RIGHT:
        return blockWidth - lineWidth - kRightAlignInset;
    default:
        return 0;
    }
}

// Draws the lines of a layout from the block's top down, each line's shadow
// before the line itself.
class CProverbPainter {
public:
    CProverbPainter(TBitmap32& target, const TProverbLayout& layout, const CProverbOptions& options)
        : m_target(target), m_layout(layout), m_aaLevel(options.AntiAlias ? 2 : 0),
          m_shadowed(options.ProverbEffect.Type == CProverbEffect::SHADOW),
          m_shadowDistance(options.ProverbEffect.ShadowEffect.ShadowDistance),
          m_shadowColor(Color32(options.ProverbEffect.ShadowEffect.ShadowColor)), m_cursor(layout.Block.Top)
    {
    }

    void Draw()
    {
        if (DrawSection(m_layout.Text)) DrawSection(m_layout.Origin);
    }

private:
    // False once the lines have passed the target's bottom.
    bool DrawSection(const TProverbSection& section)
    {
        m_target.Font = ToFont32(section.Font, section.TextScale);
        const TColor32 color = FontColor32(section.Font);
        const int64_t blockWidth = int64_t(m_layout.Block.Right) - m_layout.Block.Left;
        for (size_t i = 0; i < section.Lines.size(); ++i) {
            const int64_t highest = m_shadowed ? std::min(m_cursor, m_cursor + m_shadowDistance) : m_cursor;
            if (highest >= m_target.Height()) return false;
            const int64_t x = m_layout.Block.Left + LineOffset(section.Alignment, blockWidth, section.Widths[i]);
            if (m_shadowed) {
                DrawLine(x + m_shadowDistance, m_cursor + m_shadowDistance, section, i, m_shadowColor);
            }
            DrawLine(x, m_cursor, section, i, color);
            m_cursor += section.LineHeight;
        }
        return true;
    }

    // Lines wholly outside the target are left out here, so the text drawing only
    // ever sees coordinates near the target. A line's glyphs may reach past its
    // width by up to a line height (italics).
    void DrawLine(int64_t x, int64_t y, const TProverbSection& section, size_t index, TColor32 color)
    {
        const int64_t reach = int64_t(section.Widths[index]) + section.LineHeight;
        if (x >= m_target.Width() || y >= m_target.Height() || x + reach <= 0 || y + section.LineHeight <= 0) {
            return;
        }
        m_target.RenderText(ClampToInt(x), ClampToInt(y), section.Lines[index], m_aaLevel, color);
    }

    TBitmap32& m_target;
    const TProverbLayout& m_layout;
    const int m_aaLevel;
    const bool m_shadowed;
    const int64_t m_shadowDistance;
    const TColor32 m_shadowColor;
    int64_t m_cursor;
};

} // namespace

int ProverbWrapWidth(int rectWidth)
{
    return rectWidth <= kEditFrameWidth ? 0 : rectWidth - kEditFrameWidth;
}

TProverbLayout LayoutProverb(int canvasWidth, int canvasHeight, const CProverbRec& proverb,
                             const CProverbOptions& options, double textScale)
{
    TProverbLayout layout;
    const int wrapWidth = ScaledWrapWidth(options.RectWidth, textScale);
    layout.Text = WrapSection(proverb.Text, options.TextFont, options.TextAlignment.value, wrapWidth, textScale);
    if (options.ShowOrigin) {
        layout.Origin = WrapSection(proverb.Origin, options.OriginFont, options.OriginAlignment.value, wrapWidth,
                                    textScale);
    }
    const int64_t width = std::max(WidestLine(layout.Text), WidestLine(layout.Origin)) + 1;
    const int64_t height = SectionHeight(layout.Text) + SectionHeight(layout.Origin);
    layout.Block = PlaceAtSquarePosition(ClampToInt(width), ClampToInt(height), canvasWidth, canvasHeight,
                                         options.Position.value, options.Margin, options.ReservedBottomMargin);
    return layout;
}

void RenderProverb(TBitmap32& target, const CProverbRec& proverb, const CProverbOptions& options, double textScale)
{
    if (target.Empty()) return;
    const TProverbLayout layout = LayoutProverb(target.Width(), target.Height(), proverb, options, textScale);
    CProverbPainter(target, layout, options).Draw();
}

void RenderProverbToBitmap(QImage& target, const CProverbRec& proverb, const CProverbOptions& options,
                           double textScale)
{
    if (target.isNull()) return;
    TBitmap32 canvas;
    if (!canvas.Assign(target)) return;
    RenderProverb(canvas, proverb, options, textScale);
    const qreal ratio = target.devicePixelRatio();
    target = canvas.ToQImage().convertToFormat(QImage::Format_RGB32);
    target.setDevicePixelRatio(ratio);
}
