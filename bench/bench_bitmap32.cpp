// Our bitmap's drawing loops on the largest canvases we expect (two 4K screens
// side by side), measured against a plain Clear of the same canvas and memcpy.
#include "RatioReporter.h"

#include "modules/gr32/Bitmap32.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// 7680 x 2160 is 16,588,800 pixels, or 66,355,200 bytes at four per pixel.
constexpr int kCanvasWidth = 7680;
constexpr int kCanvasHeight = 2160;

// Built once on first call and shared by every benchmark, so each one starts on whatever the
// previous one left.
TBitmap32& Canvas()
{
    static TBitmap32 canvas = [] {
        TBitmap32 bitmap;
        bitmap.SetSize(kCanvasWidth, kCanvasHeight);
        bitmap.Clear(Color32(30, 60, 90));
        return bitmap;
    }();
    return canvas;
}

// The channel values wrap modulo 256: x * 7 at x = 40 is 280, stored as 24. This keeps large
// pictures from being flat.
TBitmap32 Picture(int width, int height)
{
    TBitmap32 picture;
    picture.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.SetPixel(x, y, Color32(uint8_t(x * 7), uint8_t(y * 3), uint8_t(x + y)));
        }
    }
    return picture;
}

// Counts the whole canvas per iteration whatever the source size, so every benchmark reports
// throughput over the same bytes.
void SetCanvasBytes(benchmark::State& state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * kCanvasWidth * kCanvasHeight * 4);
}

void BM_Clear(benchmark::State& state)
{
    TBitmap32& canvas = Canvas();
    // The shade rises each iteration and wraps after 255, so successive clears write different
    // colours. ClobberMemory keeps the writes from being dropped.
    uint8_t shade = 0;
    for (auto _ : state) {
        canvas.Clear(Color32(shade, shade, shade));
        ++shade;
        benchmark::ClobberMemory();
    }
    SetCanvasBytes(state);
}

void BM_Memcpy(benchmark::State& state)
{
    TBitmap32& canvas = Canvas();
    // Allocated outside the timed loop, so only the copy is timed.
    std::vector<TColor32> copy(size_t(kCanvasWidth) * kCanvasHeight);
    for (auto _ : state) {
        std::memcpy(copy.data(), canvas.Bits(), copy.size() * sizeof(TColor32));
        benchmark::ClobberMemory();
    }
    SetCanvasBytes(state);
}

void BM_StretchOpaque2x2(benchmark::State& state)
{
    const TBitmap32 picture = Picture(2, 2);
    TBitmap32& canvas = Canvas();
    for (auto _ : state) {
        // Each of the four source pixels is stretched over a 3840 x 1080 quarter of the canvas.
        picture.DrawTo(canvas, canvas.BoundsRect());
        benchmark::ClobberMemory();
    }
    SetCanvasBytes(state);
}

void BM_TileOpaque1x1(benchmark::State& state)
{
    const TBitmap32 picture = Picture(1, 1);
    TBitmap32& canvas = Canvas();
    for (auto _ : state) {
        picture.TileTo(canvas);
        benchmark::ClobberMemory();
    }
    SetCanvasBytes(state);
}

void BM_StretchOpaque1920x1080(benchmark::State& state)
{
    const TBitmap32 picture = Picture(1920, 1080);
    TBitmap32& canvas = Canvas();
    for (auto _ : state) {
        picture.DrawTo(canvas, canvas.BoundsRect());
        benchmark::ClobberMemory();
    }
    SetCanvasBytes(state);
}

// The glass pane: a whole-canvas overlay blended with a master alpha.
void BM_BlendMasterAlpha(benchmark::State& state)
{
    // The pane is the canvas's size, so drawing it at (0, 0) blends without any scaling.
    TBitmap32 pane = Picture(kCanvasWidth, kCanvasHeight);
    pane.DrawMode = dmBlend;
    pane.MasterAlpha = 128;
    TBitmap32& canvas = Canvas();
    for (auto _ : state) {
        pane.DrawTo(canvas, 0, 0);
        benchmark::ClobberMemory();
    }
    SetCanvasBytes(state);
}

// The same pane at a smaller size, stretched as it is blended, with the alpha
// taken from its intensity.
void BM_BlendStretched1920x1080(benchmark::State& state)
{
    TBitmap32 pane = Picture(1920, 1080);
    for (int i = 0; i < pane.Width() * pane.Height(); ++i) {
        // Alpha is 255 minus intensity, so brighter pixels get a lower alpha: an intensity of 200
        // gives 55.
        pane.Bits()[i] = SetAlpha(pane.Bits()[i], uint8_t(255 - Intensity(pane.Bits()[i])));
    }
    pane.DrawMode = dmBlend;
    pane.MasterAlpha = 180;
    TBitmap32& canvas = Canvas();
    for (auto _ : state) {
        pane.DrawTo(canvas, canvas.BoundsRect());
        benchmark::ClobberMemory();
    }
    SetCanvasBytes(state);
}

void BM_Grayscale(benchmark::State& state)
{
    TBitmap32& canvas = Canvas();
    for (auto _ : state) {
        // Converts the canvas onto itself, so from the second iteration on it works on pixels that
        // are already grey.
        ColorToGrayscale(canvas, canvas);
        benchmark::ClobberMemory();
    }
    SetCanvasBytes(state);
}

// Registered without arguments, so each run is named just by its function, the name PrintRatios
// looks up. RatioReporter's Time gives 0 for an unseen name.
BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchOpaque2x2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileOpaque1x1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchOpaque1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendMasterAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendStretched1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grayscale)->Unit(benchmark::kMillisecond);

// The first two limits are the ones the wallpaper's tiling and stretching must
// keep; the others leave room for a busy machine.
bool PrintRatios(const RatioReporter& r)
{
    // A limit of 3.0 allows up to three clears' time. Only ratios combined into ok decide the exit
    // status; clear over memcpy is printed alone.
    bool ok = r.PrintRatio("stretch 2x2 / clear", "BM_StretchOpaque2x2", "BM_Clear", 3.0);
    ok &= r.PrintRatio("tile 1x1 / clear", "BM_TileOpaque1x1", "BM_Clear", 3.0);
    ok &= r.PrintRatio("stretch 1920x1080 / clear", "BM_StretchOpaque1920x1080", "BM_Clear", 6.0);
    ok &= r.PrintRatio("blend master alpha / clear", "BM_BlendMasterAlpha", "BM_Clear", 8.0);
    ok &= r.PrintRatio("blend stretched 1920x1080 / clear", "BM_BlendStretched1920x1080", "BM_Clear", 8.0);
    ok &= r.PrintRatio("grey scale / clear", "BM_Grayscale", "BM_Clear", 8.0);
    r.PrintRatio("clear / memcpy", "BM_Clear", "BM_Memcpy", 1.5);
    return ok;
}

} // namespace

// Expands to main, which runs every benchmark and exits with 1 if a limited ratio is over.
DALTO_BENCHMARK_MAIN_WITH_RATIOS(PrintRatios)
