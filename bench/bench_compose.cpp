// The whole wallpaper composition of a scheduled change: a 6000 x 4000 JPEG
// placed best-fit on a fresh 3840 x 2160 canvas (as in a real run, its memory
// is new), grey scale, a 1920 x 1080 glass pane blended, a three-line proverb
// with shadow and the calendar blended. Measured against the floor of its
// first step alone: libjpeg-turbo decoding the same JPEG at the same settings
// into fresh memory. It also reports the composition's peak memory against its
// working set: two canvases and the pane, the decoded picture never being held
// whole.
#include "BenchPictures.h"
#include "RatioReporter.h"

#include "engine/CommandLauncherForm.h"
#include "engine/pictures/Gr32Utils.h"
#include "model/WallpaperStyleEx.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kPictureWidth = 6000, kPictureHeight = 4000;
constexpr int kCanvasWidth = 3840, kCanvasHeight = 2160;
constexpr int kPaneWidth = 1920, kPaneHeight = 1080;
const std::string kPicture = "/tmp/dalto_bench_6000x4000.jpg";
const std::string kPane = "/tmp/dalto_bench_pane_1920x1080.jpg";

double g_pictureBytesPerPixel = 0;

void MakePictures()
{
    static bool made = false;
    if (made) return;
    g_pictureBytesPerPixel = WritePhotoLikeJpeg(kPicture, kPictureWidth, kPictureHeight);
    WritePhotoLikeJpeg(kPane, kPaneWidth, kPaneHeight);
    made = true;
}

TLauncherEnvironment FixedDesktop()
{
    TLauncherEnvironment environment = TLauncherEnvironment::System();
    environment.VirtualDesktop = [] { return Rect32(0, 0, kCanvasWidth, kCanvasHeight); };
    environment.Today = [] { return QDate(2026, 12, 12); };
    return environment;
}

CProverbRec ThreeLineProverb()
{
    CProverbRec proverb;
    proverb.Text = "The best time to plant a tree was twenty years ago.\r\nThe second best time is now.";
    proverb.Origin = "Proverb";
    return proverb;
}

void Compose(TCommandLauncherForm& launcher)
{
    launcher.WallpaperBitmap = TBitmap32();
    launcher.BuildWallpaperImage(kPicture, 0xC08000, CWallpaperStyleEx(CWallpaperStyleEx::BESTFIT),
                                 launcher.WallpaperBitmap);
    launcher.ApplyGrayscaleEffect(launcher.WallpaperBitmap, true);
    launcher.ApplyGlassPaneEffect(launcher.WallpaperBitmap, kPane, 80);
    launcher.RenderProverbStep(launcher.WallpaperBitmap, ThreeLineProverb());
    launcher.RenderCalendar(launcher.WallpaperBitmap);
}

TCommandLauncherForm& Launcher()
{
    static TCommandLauncherForm launcher(nullptr, FixedDesktop());
    launcher.DaltoOptions.EnableWallpaperChanger = true;
    launcher.DaltoOptions.EnableCalendarRender = true;
    return launcher;
}

void BM_LibjpegTurboDecode(benchmark::State& state)
{
    MakePictures();
    std::ifstream file(kPicture, std::ios::binary);
    const std::vector<uint8_t> jpeg{std::istreambuf_iterator<char>(file), {}};
    for (auto _ : state) benchmark::DoNotOptimize(DecodeWithLibjpegTurbo(jpeg));
}

void BM_Composition(benchmark::State& state)
{
    MakePictures();
    TCommandLauncherForm& launcher = Launcher();
    for (auto _ : state) Compose(launcher);
}

BENCHMARK(BM_LibjpegTurboDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Composition)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    return 0;
}

// One composition in a fresh child process: its peak resident memory above what
// it held before, in megabytes. Fonts and the text engine are warmed up first on
// a small canvas, so only the composition's own buffers count.
double CompositionPeakMegabytes()
{
    MakePictures();
    const pid_t child = fork();
    if (child == 0) {
        TCommandLauncherForm& launcher = Launcher();
        TBitmap32 small;
        small.SetSize(640, 480);
        small.Clear(0xFF000000);
        launcher.RenderProverbStep(small, ThreeLineProverb());
        launcher.RenderCalendar(small);
        const long before = StatusKilobytes("VmRSS:");
        Compose(launcher);
        const long peak = StatusKilobytes("VmHWM:");
        _exit(static_cast<int>((peak - before) / 1024 > 250 ? 250 : (peak - before) / 1024));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double g_peakMegabytes = 0;

// The steps after the decode are a few passes over the canvas; the decode
// itself skips the conversion of the rows the canvas drops.
bool PrintRatios(const RatioReporter& r)
{
    std::printf("%-48s %8.3f\n", "the 6000x4000 JPEG's bytes per pixel", g_pictureBytesPerPixel);
    const bool ok = r.PrintRatio("composition / libjpeg-turbo decode of its JPEG",
                                 "BM_Composition/min_time:2.000/real_time",
                                 "BM_LibjpegTurboDecode/min_time:2.000/real_time", 1.25);
    const double workingSet = (2.0 * kCanvasWidth * kCanvasHeight + double(kPaneWidth) * kPaneHeight) * 4 / (1024 * 1024);
    const double limit = workingSet + 16;
    const double peak = g_peakMegabytes;
    std::printf("%-48s %8.1f MB  (limit %.1f = 2 canvases + pane + 16) %s\n", "composition's peak memory", peak, limit,
                peak <= limit ? "ok" : "OVER");
    return ok && peak <= limit;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_peakMegabytes = CompositionPeakMegabytes();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios measured in this run:\n");
    return PrintRatios(reporter) ? 0 : 1;
}
