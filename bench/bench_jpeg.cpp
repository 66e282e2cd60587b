// Decoding the wallpaper's typical picture, a 6000 x 4000 photograph, at best
// quality and at best speed, against memcpy of the decoded picture's bytes.
// The JPEG is made at start from a noisy gradient and written to /tmp.
#include "BenchPictures.h"
#include "RatioReporter.h"

#include "engine/pictures/JpegReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>


namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr size_t kDecodedBytes = size_t(kWidth) * kHeight * 4;
const char* const kJpegPath = "/tmp/dalto_bench_6000x4000.jpg";

const std::vector<uint8_t>& JpegBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        WriteGradientJpeg(kJpegPath, kWidth, kHeight);
        std::ifstream file(kJpegPath, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
    }();
    return bytes;
}

void Decode(benchmark::State& state, bool bestQuality, const TNeededSize& neededSize = {})
{
    const std::vector<uint8_t>& jpeg = JpegBytes();
    for (auto _ : state) {
        TBitmap32 picture;
        if (!ReadJpegPicture(jpeg.data(), jpeg.size(), picture, bestQuality, neededSize)) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(picture.Bits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDecodedBytes));
}

void BM_DecodeJpegBestQuality(benchmark::State& state) { Decode(state, true); }
void BM_DecodeJpegBestSpeed(benchmark::State& state) { Decode(state, false); }
// A thumbnail of the settings window's size: libjpeg's 1/8 scale.
void BM_DecodeJpegThumbnail(benchmark::State& state)
{
    Decode(state, false, [](int, int) { return TPictureSize{370, 278}; });
}

void BM_MemcpyDecodedSize(benchmark::State& state)
{
    std::vector<uint8_t> source(kDecodedBytes, 1);
    std::vector<uint8_t> target(kDecodedBytes, 2);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), kDecodedBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDecodedBytes));
}

BENCHMARK(BM_DecodeJpegBestQuality)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeJpegBestSpeed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeJpegThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyDecodedSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// libjpeg-turbo decodes a photograph of this size about 8 to 10 times slower
// than memcpy copies the decoded bytes; most of the rest is the fresh memory
// of the picture. Best speed gains little on a file whose time goes into
// entropy decoding.
bool PrintRatios(const RatioReporter& reporter)
{
    bool ok =
        reporter.PrintRatio("JPEG best quality / memcpy", "BM_DecodeJpegBestQuality/real_time",
                            "BM_MemcpyDecodedSize/real_time", 20.0);
    ok &= reporter.PrintRatio("JPEG best speed / memcpy", "BM_DecodeJpegBestSpeed/real_time",
                              "BM_MemcpyDecodedSize/real_time", 20.0);
    ok &= reporter.PrintRatio("JPEG best speed / best quality", "BM_DecodeJpegBestSpeed/real_time",
                              "BM_DecodeJpegBestQuality/real_time", 1.1);
    // Reduced decoding spares the inverse DCT, the colour conversion and the
    // memory of the full size; the entropy decoding of the whole file, about
    // half of the time here, remains.
    ok &= reporter.PrintRatio("JPEG thumbnail (1/8) / best speed", "BM_DecodeJpegThumbnail/real_time",
                              "BM_DecodeJpegBestSpeed/real_time", 0.7);
    return ok;
}

} // namespace

DALTO_BENCHMARK_MAIN_WITH_RATIOS(PrintRatios)
