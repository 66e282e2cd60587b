#include "engine/WallpaperBuildAhead.h"

#include "engine/ChangeState.h"
#include "engine/ImageChoice.h"
#include "engine/WallpaperBuild.h"
#include "engine/pictures/Gr32Utils.h"
#include "engine/pictures/PictureFile.h"
#include "model/DaltoOptions.h"
#include "model/ImageOptions.h"
#include "model/PrjEnv.h"
#include "platform/Conversions.h"
#include "platform/Registry.h"
#include "platform/gui/X11ScreenSize.h"

#include <utility>

namespace {

// The picture half of the stored schedule state as the launcher will read it;
// a state that cannot be read starts afresh now.
TImageSchedule StoredImageSchedule(TDateTime now)
{
    platform::CRegistry registry;
    TChangeState state;
    if (!OpenChangeStateKey(registry, false) || !ReadChangeState(registry, state)) state = FreshChangeState(now);
    return {state.LastImgChgDateTime, state.LastChgImgIndex, false};
}

} // namespace

CWallpaperBuildAhead::CWallpaperBuildAhead(TLauncherEnvironment environment, TScreenSize screenSize)
    : m_environment(std::move(environment)),
      m_screenSize(screenSize ? std::move(screenSize) : TScreenSize(platform::DefaultX11ScreenSize))
{
    // Created here, on the thread that makes this object, so that the threads
    // of a build find the instance.
    CGr32Utils::GetInstance();
}

CWallpaperBuildAhead::~CWallpaperBuildAhead() { Close(); }

void CWallpaperBuildAhead::MeasureScreen()
{
    int width = 0, height = 0;
    const bool found = m_screenSize(width, height);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_measured = true;
        m_screenFound = found;
        m_screenWidth = width;
        m_screenHeight = height;
    }
    m_measuredOrClosed.notify_all();
}

bool CWallpaperBuildAhead::WaitForScreen(int& width, int& height)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_measuredOrClosed.wait(lock, [this] { return m_measured || m_taken; });
    width = m_screenWidth;
    height = m_screenHeight;
    return m_screenFound && !m_taken;
}

void CWallpaperBuildAhead::Start(const CImageSet& set, const CImageOptions& options)
{
    CDaltoOptions daltoOptions;
    daltoOptions.LoadFromXMLFile(CPrjEnv::GetInstance()->GetDaltoOptsFileName());
    int width = 0, height = 0;
    if (!daltoOptions.EnableWallpaperChanger || !WaitForScreen(width, height)) return;
    TImageSchedule schedule = StoredImageSchedule(m_environment.Now());
    std::string path;
    bool notFound = false;
    if (!ChooseImage(set, options, false, m_environment, CPrjEnv::GetInstance()->GetInstallPath(), schedule, path,
                     notFound) ||
        IsPictureFilePaintedByToolkit(path))
        return;
    // The launcher makes the program folder the current one meanwhile: a
    // relative name is fixed to the file it names now, and Take compares files.
    path = platform::WholePath(path);
    platform::TFileStamp file;
    if (path.empty() || !platform::ReadFileStamp(path, file)) return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_taken || m_build) return;
    m_file = file;
    m_width = width;
    m_height = height;
    m_style = options.WallpaperStyle.value;
    m_background = Color32(options.BkgColor);
    m_build = std::make_unique<CWallpaperBuild>(path, m_canvas, width, height, m_style, m_background);
    // As when the launcher starts a build: the file is open and its picture's
    // size read on return.
    m_build->WaitForBegin();
}

std::unique_ptr<CWallpaperBuild> CWallpaperBuildAhead::Take(const std::string& path, int width, int height,
                                                            int style, TColor32 background, TBitmap32& target)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_taken = true;
    m_measuredOrClosed.notify_all();
    if (!m_build) return nullptr;
    platform::TFileStamp file;
    const bool same = platform::ReadFileStamp(path, file) && file.SameFile(m_file) && width == m_width &&
                      height == m_height && style == m_style && background == m_background;
    if (same && m_build->WaitForBegin()) {
        m_build->HandCanvasTo(target);
        return std::move(m_build);
    }
    // Ends in the background; Close waits for it.
    m_build->Cancel();
    return nullptr;
}

void CWallpaperBuildAhead::Close()
{
    std::unique_ptr<CWallpaperBuild> build;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_taken = true;
        build = std::move(m_build);
    }
    m_measuredOrClosed.notify_all();
    if (build) build->Cancel();
}
