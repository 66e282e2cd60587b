// A scheduled change's wallpaper build started before the launcher exists,
// while the toolkit starts: the picture that the launcher will most likely
// choose, foreseen by the same rule from the same options, scheme and stored
// schedule state, decoded onto a canvas of the X screen's size. The launcher
// takes the build over when it chose the same file for the same canvas and
// placement; otherwise the build is cancelled, and nothing of it is seen.
#pragma once

#include "engine/CommandLauncherForm.h"
#include "modules/gr32/Bitmap32.h"
#include "platform/FileStamp.h"

#include <condition_variable>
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
    // Close.
    ~CWallpaperBuildAhead();
    CWallpaperBuildAhead(const CWallpaperBuildAhead&) = delete;
    CWallpaperBuildAhead& operator=(const CWallpaperBuildAhead&) = delete;

    // Asks the screen's size; Start waits for it. Called on the thread that
    // then starts the toolkit, before it does: the X libraries share unguarded
    // state between connections being made, so the toolkit's connection must
    // not be made while this one is.
    void MeasureScreen();
    // With the image scheme the options name, once it is read: foresees the
    // launcher's choice and starts building that picture, returning once its
    // file is open and its size read (a file decoded whole is then read);
    // nothing once Take or Close was called, without a screen, when no picture
    // would be chosen, or for a picture whose decoding paints with the toolkit
    // (which may not exist yet).
    void Start(const CImageSet& set, const CImageOptions& options);
    // The build started ahead when it is one of the file path names (however
    // named) on a width x height canvas by style (a CWallpaperStyleEx value)
    // over background: target then takes over its canvas. Null otherwise, any
    // build started being cancelled; null from the second call on.
    std::unique_ptr<CWallpaperBuild> Take(const std::string& path, int width, int height, int style,
                                          TColor32 background, TBitmap32& target);
    // Cancels a build that was not taken over and waits for its thread; nothing
    // starts afterwards.
    void Close();

private:
    // Waits for MeasureScreen; false without a screen or once closed.
    bool WaitForScreen(int& width, int& height);

    TLauncherEnvironment m_environment;
    TScreenSize m_screenSize;
    std::mutex m_mutex;
    std::condition_variable m_measuredOrClosed;
    bool m_measured = false;
    bool m_screenFound = false;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    bool m_taken = false;
    platform::TFileStamp m_file;
    int m_width = 0;
    int m_height = 0;
    int m_style = 0;
    TColor32 m_background = 0;
    TBitmap32 m_canvas;
    // Goes before the canvas it decodes onto.
    std::unique_ptr<CWallpaperBuild> m_build;
};
