#include "saver/ScrKernel.h"

#include "engine/ChangeSchedule.h"
#include "engine/PlacedPictureRows.h"
#include "engine/pictures/GraphUtils.h"
#include "model/OnOffSwitchSet.h"
#include "model/PictureFinder.h"
#include "model/PrjEnv.h"
#include "modules/gr32/Bitmap32.h"
#include "modules/gr32/Color32.h"
#include "platform/gui/ProcessRunner.h"
#include "saver/ScrBackBuffer.h"
#include "saver/ScrPreviewImage.h"
#include "saver/Transitions.h"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace {

constexpr bool kBestQuality = true;


// The worker has no events of its own to keep flowing, so a pause is a sleep in
// short slices that ends as soon as the worker is asked to stop.
void SleepUnlessStopped(int milliseconds, const std::atomic<bool>& stop)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(0, milliseconds));
    constexpr auto kSlice = std::chrono::milliseconds(2);
    for (Clock::time_point now = Clock::now(); now < end && !stop; now = Clock::now())
        std::this_thread::sleep_for(std::min<Clock::duration>(end - now, kSlice));
}

// Frames and loaded pictures are Format_RGB32, which is laid out as
// Format_ARGB32 with every alpha 255. So a picture passes to the 32-bit bitmap
// that places it, and back, by relabelling its pixels rather than copying them.
TBitmap32 TakeAsBitmap(QImage&& image)
{
    QImage pixels = std::move(image);
    if (pixels.format() == QImage::Format_RGB32) pixels.reinterpretAsFormat(QImage::Format_ARGB32);
    TBitmap32 bitmap;
    bitmap.Assign(pixels);
    return bitmap;
}

QImage TakeAsFrame(TBitmap32&& bitmap)
{
    QImage pixels = bitmap.ToQImage();
    bitmap.Assign(QImage());
    pixels.reinterpretAsFormat(QImage::Format_RGB32);
    return pixels;
}

// Beyond any screen: a preview host may claim up to 65535 x 65535 pixels.
constexpr int kMaxFrameSide = 16384;
constexpr int64_t kMaxFramePixels = int64_t(8192) * 8192;

// A frame of the screen's size; null for an empty or impossibly large size.
QImage NewFrame(const QSize& size)
{
    if (size.isEmpty() || size.width() > kMaxFrameSide || size.height() > kMaxFrameSide ||
        int64_t(size.width()) * size.height() > kMaxFramePixels)
        return QImage();
    return QImage(size, QImage::Format_RGB32);
}

// What the screen shows now, on an image of the frame's size and format (black
// where it showed nothing).
QImage CurrentScreen(const CScrBackBuffer& screen, const QImage& frame)
{
    const QImage shown = screen.Snapshot();
    if (shown.size() == frame.size() && shown.format() == frame.format()) return shown;
    QImage current(frame.size(), frame.format());
    current.fill(Qt::black);
    if (!shown.isNull()) {
        QPainter painter(&current);
        painter.drawImage(0, 0, shown);
    }
    return current;
}

} // namespace

TScrKernelEnvironment TScrKernelEnvironment::System()
{
    TScrKernelEnvironment environment;
    environment.SeedRandom = [] { std::srand(static_cast<unsigned>(std::time(nullptr))); };
    environment.Random = [] { return std::rand(); };
    environment.Wait = SleepUnlessStopped;
    return environment;
}

CScrKernel::CScrKernel(const CPrjEnv& locations, TScrKernelEnvironment environment)
    : m_locations(locations), m_environment(std::move(environment))
{
    // Created here, on the window's thread, before any worker can ask for it.
    CGraphUtils::GetInstance();
    m_environment.SeedRandom();
    ImageOptions.LoadFromXMLFile(locations.GetImgOptsFileName());
    if (!ImageOptions.SchemeName.empty())
        ImageSet.LoadFromXMLFile(locations.GetImageSchemePath() + ImageOptions.SchemeName + locations.GetImageSchemeExt());
    ProgramOptions.LoadFromXMLFile(locations.GetDaltoOptsFileName());
}

bool CScrKernel::ResolvePicturePath(const std::string& storedPath, std::string& path) const
{
    std::string found = CPictureFinder(m_locations).Find(storedPath);
    if (found.empty()) return false;
    path = std::move(found);
    return true;
}

bool CScrKernel::LoadNextImage(const std::atomic<bool>& stop)
{
    const int count = ImageSet.GetCount();
    if (count <= 0) return false;
    m_environment.SeedRandom();
    std::string path;
    bool found = false;
    for (int64_t tries = 3 * int64_t(count); tries > 0 && !found && !stop; --tries) {
        ImageIndex = NextIndex(ImageIndex, count, ImageOptions.ChangeOrder.value, m_environment.Random);
        found = ResolvePicturePath(ImageSet.GetAt(ImageIndex)->ImageFileName, path);
    }
    return found && DrawImageByStyle(Frame, path, stop);
}

bool CScrKernel::DrawImageByStyle(QImage& target, const std::string& picturePath,
                                  const std::atomic<bool>& stop) const
{
    if (target.isNull()) return false;
    const int width = target.width(), height = target.height();
    TBitmap32 canvas = TakeAsBitmap(std::move(target));
    // The picture's rows land on the frame as they are decoded, the wallpaper's
    // way: the picture is never held whole. The rows come opaque.
    CPlacedPictureRows rows(canvas, width, height, ImageOptions.WallpaperStyle.value, Color32(ImageOptions.BkgColor),
                            &stop);
    const bool loaded = CGraphUtils::GetInstance()->LoadImageFile(picturePath, rows, kBestQuality);
    target = TakeAsFrame(std::move(canvas));
    return loaded;
}

int CScrKernel::ChooseTransition()
{
    COnOffSwitchSet switches;
    switches.FromString(ProgramOptions.ScrTransitionEffectSwitches);
    const int available = std::min<int>(kMaxTransitions, static_cast<int>(Transitions().size()));
    const int considered = std::min(switches.GetCount(), available);
    int on = 0;
    for (int k = 0; k < considered; ++k)
        if (switches.GetAt(k)->value) ++on;
    if (on == 0) return -1;

    if (on == 1) {
        TransitionCounter = 1;
    } else if (on == 2) {
        ++TransitionCounter;
    } else {
        m_environment.SeedRandom();
        TransitionCounter += m_environment.Random() % (on - 1) + 1;
    }
    if (TransitionCounter > on) TransitionCounter %= on;
    if (TransitionCounter < 1) TransitionCounter = 1;

    for (int k = 0, seen = 0; k < considered; ++k)
        if (switches.GetAt(k)->value && ++seen == TransitionCounter) return k;
    return -1;
}

void CScrKernel::ShowNextImage(CScrBackBuffer& screen, const std::atomic<bool>& stop)
{
    Frame = NewFrame(screen.Size());
    if (Frame.isNull() || stop) return;
    if (!LoadNextImage(stop) || stop) return;
    RevealFrame(screen, stop);
}

void CScrKernel::RevealFrame(CScrBackBuffer& screen, const std::atomic<bool>& stop)
{
    const int chosen = ChooseTransition();
    QImage shown = CurrentScreen(screen, Frame);
    TTransitionContext context{shown,
                               Frame,
                               Frame.rect(),
                               stop,
                               [&] { screen.Present(shown); },
                               [&](int milliseconds) { m_environment.Wait(milliseconds, stop); },
                               m_environment.Random,
                               m_environment.SeedRandom};
    if (chosen >= 0)
        Transitions()[chosen].Run(context);
    else
        DrawPlainly(context);
}

void CScrKernel::PaintPreview(CScrBackBuffer& screen)
{
    Frame = NewFrame(screen.Size());
    if (Frame.isNull()) return;
    // Stretched as the pictures are, repeating pixels rather than smoothing.
    TBitmap32 frame = TakeAsBitmap(std::move(Frame));
    TakeAsBitmap(QImage(ScrPreviewImage())).DrawTo(frame, frame.BoundsRect());
    Frame = TakeAsFrame(std::move(frame));
    screen.Present(Frame);
}

bool CScrKernel::RunConfigProgram() const
{
    return platform::ProcessRunner().StartDetached(m_locations.GetConfigProgramFile(), {});
}
