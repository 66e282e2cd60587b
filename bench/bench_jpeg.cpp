// Decoding the wallpaper's typical picture, a 6000 x 4000 photograph, against
// the floor of that work: libjpeg-turbo itself decoding the same bytes at the
// same settings (accurate DCT, smooth upsampling, 32-bit output) into fresh
// memory. Measured: our whole-picture decode at best quality and best speed,
// the settings window's reduced decode, and the wallpaper's streamed decode
// onto a 3840 x 2160 canvas (file read in chunks, rows sampled as they come),
// by one reader and by two sharing the rows, and centred on a 1920 x 1080 one.
// The JPEG is made at start to code like a photograph and written to /tmp.
#include "BenchPictures.h"
#include "RatioReporter.h"

#include "engine/PlacedPictureRows.h"
#include "engine/WallpaperBuild.h"
#include "engine/pictures/JpegReader.h"
#include "engine/pictures/PictureFile.h"
#include "model/WallpaperStyleEx.h"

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
        WritePhotoLikeJpeg(kJpegPath, kWidth, kHeight);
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

// libjpeg-turbo's own decoding of the same bytes at best quality, each picture
// in fresh memory as a real decode has it.
void BM_LibjpegTurboFloor(benchmark::State& state)
{
    const std::vector<uint8_t>& jpeg = JpegBytes();
    for (auto _ : state) benchmark::DoNotOptimize(DecodeWithLibjpegTurbo(jpeg));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDecodedBytes));
}

// The wallpaper's way: the file read in chunks, each row sampled onto a fresh
// canvas placed by style as it is decoded.
void Streamed(benchmark::State& state, int canvasWidth, int canvasHeight, int style)
{
    JpegBytes();
    for (auto _ : state) {
        TBitmap32 canvas;
        CPlacedPictureRows rows(canvas, canvasWidth, canvasHeight, style, 0xFF000000u);
        if (!LoadPictureFile(kJpegPath, rows, true, TBitmapFiles::PlainOrCompressed)) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(canvas.Bits());
    }
}

// Stretched onto 3840 x 2160.
void BM_StreamedOntoCanvas(benchmark::State& state) { Streamed(state, 3840, 2160, CWallpaperStyleEx::STRETCH); }
// Centred on 1920 x 1080: the rows above and below the canvas are only read
// through (entropy decoded, to find damage there), none is converted.
void BM_StreamedCentred(benchmark::State& state) { Streamed(state, 1920, 1080, CWallpaperStyleEx::CENTER); }

// The scheduled change's way: the same, by two readers sharing the rows (the
// lower one passing through the upper rows' data undecoded), as its build
// shares them.
void StreamedByTwoReaders(benchmark::State& state, int canvasWidth, int canvasHeight, int style)
{
    JpegBytes();
    for (auto _ : state) {
        TBitmap32 canvas;
        CPlacedPictureRows rows(canvas, canvasWidth, canvasHeight, style, 0xFF000000u);
        rows.SetUpperShare(CWallpaperBuild::kUpperReaderShare);
        if (!LoadPictureFileByTwoReaders(kJpegPath, rows.UpperBand(), rows.LowerBand(), true).value_or(false)) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(canvas.Bits());
    }
}

void BM_StreamedByTwoReaders(benchmark::State& state)
{
    StreamedByTwoReaders(state, 3840, 2160, CWallpaperStyleEx::STRETCH);
}
// Centred: the lower reader reads all the file's data through, the upper one
// its band's.
void BM_CentredByTwoReaders(benchmark::State& state)
{
    StreamedByTwoReaders(state, 1920, 1080, CWallpaperStyleEx::CENTER);
}

BENCHMARK(BM_DecodeJpegBestQuality)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_DecodeJpegBestSpeed)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_DecodeJpegThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_LibjpegTurboFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_StreamedOntoCanvas)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_StreamedCentred)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_StreamedByTwoReaders)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_CentredByTwoReaders)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// Our whole decode is libjpeg-turbo's plus a wrapper; the streamed one skips
// the conversion of the rows the canvas drops and never holds the picture, so
// it must come in under the floor of decoding it whole. Centred, the rows off
// the canvas (three fifths of them) are read through to the end marker, so
// that damage there refuses the file: their entropy decoding is what a
// centred picture costs beyond its shown rows (0.40 of the floor when they
// were left unread, about 0.60 now). Two readers cannot share that pass: the
// lower one makes it whole. Best speed gains little on a file whose time goes
// into entropy decoding.
bool PrintRatios(const RatioReporter& reporter)
{
    std::printf("%-48s %8.3f\n", "the 6000x4000 JPEG's bytes per pixel",
                double(JpegBytes().size()) / (double(kWidth) * kHeight));
    bool ok = reporter.PrintRatio("JPEG best quality / libjpeg-turbo", "BM_DecodeJpegBestQuality/min_time:2.000/real_time",
                                  "BM_LibjpegTurboFloor/min_time:2.000/real_time", 1.1);
    ok &= reporter.PrintRatio("streamed onto 3840x2160 / libjpeg-turbo", "BM_StreamedOntoCanvas/min_time:2.000/real_time",
                              "BM_LibjpegTurboFloor/min_time:2.000/real_time", 0.9);
    ok &= reporter.PrintRatio("centred on 1920x1080 / libjpeg-turbo", "BM_StreamedCentred/min_time:2.000/real_time",
                              "BM_LibjpegTurboFloor/min_time:2.000/real_time", 0.9);
    ok &= reporter.PrintRatio("streamed by two readers / streamed by one", "BM_StreamedByTwoReaders/min_time:2.000/real_time",
                              "BM_StreamedOntoCanvas/min_time:2.000/real_time", 0.9);
    ok &= reporter.PrintRatio("centred, two readers / one", "BM_CentredByTwoReaders/min_time:2.000/real_time",
                              "BM_StreamedCentred/min_time:2.000/real_time", 1.1);
    ok &= reporter.PrintRatio("JPEG best speed / best quality", "BM_DecodeJpegBestSpeed/min_time:2.000/real_time",
                              "BM_DecodeJpegBestQuality/min_time:2.000/real_time", 1.1);
    // Reduced decoding spares the inverse DCT, the colour conversion and the
    // memory of the full size; the entropy decoding of the whole file, about
    // half of the time here, remains.
    ok &= reporter.PrintRatio("JPEG thumbnail (1/8) / best speed", "BM_DecodeJpegThumbnail/min_time:2.000/real_time",
                              "BM_DecodeJpegBestSpeed/min_time:2.000/real_time", 0.7);
    return ok;
}

} // namespace

DALTO_BENCHMARK_MAIN_WITH_RATIOS(PrintRatios)
