#include "saver/Transitions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// The routine's switch in TTransitionParams::Mode.
enum : int { kHorizontal = 0, kVertical = 1 };
enum : int { kInward = 0, kOutward = 1 };
enum : int { kDown = 0, kUp = 1, kRight = 2, kLeft = 3 };

// Mode: horizontal/vertical (Line), inward/outward (Zoom) or the direction
// (Sparkle, Slide). SizeFactor gives the cell size from the area's width.
// Steps: the random groups of Dissolve, the depth of Sparkle's front.
struct TTransitionParams {
    int Mode;
    int SizeFactor;
    int Steps;
    int DelayMs;
};

constexpr int kLineGroups = 16;
constexpr int kPatternSize = 64; // random patterns repeat every 64 cells

using TPattern = std::array<std::array<uint8_t, kPatternSize>, kPatternSize>;

// A Windows-style rectangle (right and bottom exclusive); empty when inverted,
// where QRect would otherwise normalise it when intersected.
QRect Span(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return QRect();
    return QRect(left, top, right - left, bottom - top);
}

// trunc(measure x (factor x 0.00125) + 1): the product of factor and constant is
// formed in extended precision and rounded to double, the rest in extended
// precision again, so cells come out as they always did.
int CellSize(int measure, int sizeFactor)
{
    const double scale = static_cast<double>(static_cast<long double>(sizeFactor) * 0.00125L);
    return static_cast<int>(static_cast<long double>(measure) * scale + 1.0L);
}

QRect Cell(int row, int column, int size)
{
    return Span(column * size, row * size, column * size + size, row * size + size);
}

int RandomBelow(TTransitionContext& context, int bound)
{
    const int value = context.random() % bound;
    return value < 0 ? value + bound : value;
}

TPattern RandomPattern(TTransitionContext& context, int bound)
{
    TPattern pattern{};
    for (auto& row : pattern)
        for (auto& cell : row)
            cell = static_cast<uint8_t>(RandomBelow(context, bound));
    return pattern;
}

// The part of the area that both the screen and the picture cover, worked on in
// its own coordinates, with the picture in the screen's pixel format so pieces
// copy byte for byte.
class CStepCanvas {
public:
    explicit CStepCanvas(TTransitionContext& context)
        : m_context(context),
          m_bounds(context.area.intersected(context.screen.rect()).intersected(context.picture.rect()))
    {
        if (m_bounds.isEmpty())
            return;
        const QImage& picture = context.picture;
        const QImage::Format format = context.screen.format();
        if (picture.format() == format)
            m_source = picture;
        else if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8)
            m_source = picture.convertToFormat(format, context.screen.colorTable());
        else
            m_source = picture.convertToFormat(format);
    }

    int Width() const { return m_bounds.width(); }
    int Height() const { return m_bounds.height(); }
    bool Stopped() const { return m_context.stop.load(); }

    void Copy(const QRect& piece) { CopyFrom(piece, piece.topLeft()); }

    // Copies the picture's rectangle of target's size at sourceTopLeft into target.
    void CopyFrom(const QRect& target, const QPoint& sourceTopLeft)
    {
        if (target.isEmpty() || m_source.isNull())
            return;
        const QPoint shift = sourceTopLeft - target.topLeft();
        const QRect inArea = target.translated(m_bounds.topLeft()).intersected(m_bounds);
        const QRect source = inArea.translated(shift).intersected(m_source.rect());
        if (source.isEmpty())
            return;
        CopyPixels(source, source.topLeft() - shift);
    }

    void EndStep(int delayMs)
    {
        m_context.present();
        m_context.wait(delayMs);
    }

private:
    void CopyPixels(const QRect& source, const QPoint& targetTopLeft)
    {
        QImage& screen = m_context.screen;
        const int depth = screen.depth();
        if (depth % 8 == 0) {
            const int bytes = depth / 8;
            const size_t rowBytes = static_cast<size_t>(source.width()) * bytes;
            for (int y = 0; y < source.height(); ++y) {
                const uchar* from = m_source.constScanLine(source.top() + y) + static_cast<size_t>(source.left()) * bytes;
                uchar* to = screen.scanLine(targetTopLeft.y() + y) + static_cast<size_t>(targetTopLeft.x()) * bytes;
                std::memcpy(to, from, rowBytes);
            }
            return;
        }
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                screen.setPixel(targetTopLeft.x() + x, targetTopLeft.y() + y,
                                static_cast<uint>(m_source.pixelIndex(source.left() + x, source.top() + y)));
    }

    TTransitionContext& m_context;
    QRect m_bounds;
    QImage m_source;
};

// Every cell is revealed in one of `Steps` steps, chosen at random.
void Dissolve(TTransitionContext& context, const TTransitionParams& params)
{
    CStepCanvas canvas(context);
    const int size = CellSize(canvas.Width(), params.SizeFactor);
    const int rows = canvas.Height() / size + 1;
    const int columns = canvas.Width() / size + 1;
    context.seedRandom();
    const TPattern pattern = RandomPattern(context, params.Steps);

    for (int step = 0; step < params.Steps && !canvas.Stopped(); ++step) {
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
                if (pattern[i % kPatternSize][j % kPatternSize] == step)
                    canvas.Copy(Cell(i, j, size));
        canvas.EndStep(params.DelayMs);
    }
}

// Full-length bands, one cell thick, in sixteen random groups.
void Line(TTransitionContext& context, const TTransitionParams& params)
{
    CStepCanvas canvas(context);
    const int w = canvas.Width();
    const int h = canvas.Height();
    const int size = CellSize(w, params.SizeFactor);
    const bool vertical = params.Mode == kVertical;
    const int bands = (vertical ? w : h) / size + 1;
    context.seedRandom();
    std::array<uint8_t, kPatternSize> groups{};
    for (auto& group : groups)
        group = static_cast<uint8_t>(RandomBelow(context, kLineGroups));

    for (int step = 0; step < kLineGroups && !canvas.Stopped(); ++step) {
        for (int k = 0; k < bands; ++k) {
            if (groups[k % kPatternSize] != step)
                continue;
            const int from = k * size;
            canvas.Copy(vertical ? Span(from, 0, from + size, h) : Span(0, from, w, from + size));
        }
        canvas.EndStep(params.DelayMs);
    }
}

// Steps of half a cell: a frame closing from the edges (inward) or a centred
// rectangle opening (outward). The count comes from the width, so on a wide
// screen the last steps copy a finished picture again.
void Zoom(TTransitionContext& context, const TTransitionParams& params)
{
    CStepCanvas canvas(context);
    const int w = canvas.Width();
    const int h = canvas.Height();
    // Under 25 pixels wide the half cell would be 0: move by one pixel instead.
    const int half = std::max(1, CellSize(w, params.SizeFactor) / 2);
    const int steps = w / half + 1;

    for (int i = 1; i <= steps && !canvas.Stopped(); ++i) {
        const int d = i * half;
        if (params.Mode == kOutward) {
            const int left = (w - 2 * d) / 2;
            const int top = (h - 2 * d) / 2;
            canvas.Copy(Span(left, top, w - left, h - top));
        } else {
            canvas.Copy(Span(0, 0, w, d));
            canvas.Copy(Span(0, d, d, h - d));
            canvas.Copy(Span(w - d, d, w, h - d));
            canvas.Copy(Span(0, h - d, w, h));
        }
        canvas.EndStep(params.DelayMs);
    }
}

// A front `Steps` lines deep moves one line per step in the direction; within
// the front each cell appears at its random depth.
void Sparkle(TTransitionContext& context, const TTransitionParams& params)
{
    CStepCanvas canvas(context);
    const int size = CellSize(canvas.Width(), params.SizeFactor);
    const int rows = canvas.Height() / size + 1;
    const int columns = canvas.Width() / size + 1;
    context.seedRandom();
    const int levels = params.Steps;
    const TPattern pattern = RandomPattern(context, levels);

    const bool byRows = params.Mode == kDown || params.Mode == kUp;
    const bool forward = params.Mode == kDown || params.Mode == kRight;
    const int lines = byRows ? rows : columns;
    const int across = byRows ? columns : rows;

    auto revealAt = [&](int front, int depth) {
        const int line = front + depth;
        if (line < 0 || line >= lines)
            return;
        for (int j = 0; j < across; ++j)
            if (pattern[j % kPatternSize][line % kPatternSize] == depth)
                canvas.Copy(byRows ? Cell(line, j, size) : Cell(j, line, size));
    };

    const int steps = lines + levels - 1;
    for (int step = 0; step < steps && !canvas.Stopped(); ++step) {
        const int front = forward ? 1 - levels + step : lines - 1 - step;
        if (forward)
            for (int depth = 0; depth < levels; ++depth)
                revealAt(front, depth);
        else
            for (int depth = levels - 1; depth >= 0; --depth)
                revealAt(front, depth);
        canvas.EndStep(params.DelayMs);
    }
}

// The picture enters from one edge, unscaled, pushing in by a cell per step.
void Slide(TTransitionContext& context, const TTransitionParams& params)
{
    CStepCanvas canvas(context);
    const int w = canvas.Width();
    const int h = canvas.Height();
    const bool vertical = params.Mode == kDown || params.Mode == kUp;
    const int measure = vertical ? h : w;
    const int size = CellSize(measure, params.SizeFactor);
    const int steps = measure / size + 1;

    for (int i = 1; i <= steps && !canvas.Stopped(); ++i) {
        const int shown = std::min(measure, i * size);
        const int hidden = measure - shown;
        switch (params.Mode) {
        case kDown:
            canvas.CopyFrom(Span(0, 0, w, shown), QPoint(0, hidden));
            break;
        case kUp:
            canvas.CopyFrom(Span(0, hidden, w, h), QPoint(0, 0));
            break;
        case kRight:
            canvas.CopyFrom(Span(0, 0, shown, h), QPoint(hidden, 0));
            break;
        default:
            canvas.CopyFrom(Span(hidden, 0, w, h), QPoint(0, 0));
            break;
        }
        canvas.EndStep(params.DelayMs);
    }
}

using TRoutine = void (*)(TTransitionContext&, const TTransitionParams&);

struct TTransitionRow {
    const char* Name;
    TRoutine Routine;
    TTransitionParams Params; // mode, size factor, steps, delay in ms
};

constexpr TTransitionRow kTable[] = {
    {"Dissolve Large", Dissolve, {0, 64, 16, 20}},
    {"Dissolve Medium", Dissolve, {0, 26, 16, 20}},
    {"Dissolve Small", Dissolve, {0, 6, 16, 10}},
    {"Line Horizontal", Line, {kHorizontal, 2, 0, 30}},
    {"Line Vertical", Line, {kVertical, 2, 0, 30}},
    {"Zoom In", Zoom, {kInward, 32, 0, 1}},
    {"Zoom Out", Zoom, {kOutward, 32, 0, 1}},
    {"Sparkle Down", Sparkle, {kDown, 8, 16, 1}},
    {"Sparkle Up", Sparkle, {kUp, 8, 16, 1}},
    {"Sparkle Right", Sparkle, {kRight, 8, 16, 1}},
    {"Sparkle Left", Sparkle, {kLeft, 8, 16, 1}},
    {"Slide Down", Slide, {kDown, 40, 0, 10}},
    {"Slide Up", Slide, {kUp, 40, 0, 10}},
    {"Slide Right", Slide, {kRight, 40, 0, 10}},
    {"Slide Left", Slide, {kLeft, 40, 0, 10}},
};
static_assert(std::size(kTable) == 15, "one row per transition switch");

template <std::size_t K>
void RunRow(TTransitionContext& context)
{
    kTable[K].Routine(context, kTable[K].Params);
}

template <std::size_t... K>
std::vector<TTransition> MakeTransitions(std::index_sequence<K...>)
{
    return {TTransition{kTable[K].Name, &RunRow<K>}...};
}

} // namespace

const std::vector<TTransition>& Transitions()
{
    static const std::vector<TTransition> transitions = MakeTransitions(std::make_index_sequence<std::size(kTable)>());
    return transitions;
}

void DrawPlainly(TTransitionContext& context)
{
    CStepCanvas canvas(context);
    if (canvas.Stopped())
        return;
    canvas.Copy(Span(0, 0, canvas.Width(), canvas.Height()));
    context.present();
}
