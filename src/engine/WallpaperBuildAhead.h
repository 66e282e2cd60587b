// A scheduled change's wallpaper build started before the launcher exists,
// while the toolkit starts: the picture that the launcher will most likely
// choose, foreseen by the same rule from the same options, scheme and stored
// schedule state, decoded onto a canvas of the X screen's size. The launcher
// takes the build over when its own choice and desktop agree; otherwise the
// build is cancelled, and nothing of it is seen.
#pragma once

#include "engine/CommandLauncherForm.h"
#include "modules/gr32/Bitmap32.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CImageOptions;
class CImageSet;
class CWallpaperBuild;

class CWallpaperBuildAhead {
public:
    // The size in pixels of the screen the launcher will find; false without one.
    using TScreenSize = std::function<bool(int& width, int& height)>;

    // By default the X display's screen size (platform::DefaultX11ScreenSize).
    explicit CWallpaperBuildAhead(TLauncherEnvironment environment = TLauncherEnvironment::System(),
                                  TScreenSize screenSize = nullptr);
    // Cancels a build that was not taken over, and waits for it.
    ~CWallpaperBuildAhead();
    CWallpaperBuildAhead(const CWallpaperBuildAhead&) = delete;
    CWallpaperBuildAhead& operator=(const CWallpaperBuildAhead&) = delete;

    // With the image scheme the options name, once it is read: foresees the
    // launcher's choice and starts building that picture, returning once its
    // file is open and its size read (a file decoded whole is then read);
    // nothing once Take was called, without a display, when no picture would
    // be chosen, or for a picture named by a relative path.
    void Start(const CImageSet& set, const CImageOptions& options);
    // The build started ahead when it is one of path on a width x height
    // canvas by style (a CWallpaperStyleEx value) over background: target then
    // takes over its canvas. Null otherwise, any build started being
    // cancelled; null from the second call on.
    std::unique_ptr<CWallpaperBuild> Take(const std::string& path, int width, int height, int style,
                                          TColor32 background, TBitmap32& target);

private:
    TLauncherEnvironment m_environment;
    TScreenSize m_screenSize;
    std::mutex m_mutex;
    bool m_taken = false;
    std::string m_path;
    int m_width = 0;
    int m_height = 0;
    int m_style = 0;
    TColor32 m_background = 0;
    TBitmap32 m_canvas;
    // Goes before the canvas it decodes onto.
    std::unique_ptr<CWallpaperBuild> m_build;
};
