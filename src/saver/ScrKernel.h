// The screen saver's engine: reads the image options, the current image scheme
// and the program options once, then on request loads the next picture of the
// scheme, places it by the wallpaper style on a frame of the window's size and
// reveals it through one of the enabled transitions.
#pragma once

#include "model/DaltoOptions.h"
#include "model/ImageOptions.h"
#include "model/ImageSet.h"

#include <QImage>

#include <atomic>
#include <cstdint>
#include <functional>

class CPrjEnv;
class CScrBackBuffer;

// What the kernel takes from its surroundings; tests replace any of it.
struct TScrKernelEnvironment {
    // Seeds the random source from the clock in seconds.
    std::function<void()> SeedRandom;
    // The next non-negative random number (0 to 32767 for the C run-time source).
    std::function<int()> Random;
    // Pauses the calling thread for the milliseconds given, returning early once
    // stop is set.
    std::function<void(int milliseconds, const std::atomic<bool>& stop)> Wait;

    static TScrKernelEnvironment System();
};

class CScrKernel {
public:
    // Switches beyond the last transition are ignored.
    static constexpr int kMaxTransitions = 15;

    // Loads the image options, then the scheme they name (when they name one),
    // then the program options, from the files of locations; a file that is
    // missing or does not read leaves its object at the defaults. The files are
    // not read again. locations must outlive the kernel: the program folder is
    // asked again whenever a stored picture path does not exist.
    explicit CScrKernel(const CPrjEnv& locations, TScrKernelEnvironment environment = TScrKernelEnvironment::System());
    CScrKernel(const CScrKernel&) = delete;
    CScrKernel& operator=(const CScrKernel&) = delete;

    // The worker's step: sizes Frame to the screen, loads the next picture into
    // it and reveals it on the screen through the next enabled transition (or all
    // at once when none is enabled). Without a picture the screen keeps what it
    // shows. Returns soon after stop is set.
    void ShowNextImage(CScrBackBuffer& screen, const std::atomic<bool>& stop);
    // Advances ImageIndex to the next picture of the scheme whose file exists (as
    // stored, or under the program folder), at most 3 x count tries, and places
    // it into Frame. False when the scheme is empty, no file was found, the
    // file did not load or stop was set meanwhile.
    bool LoadNextImage(const std::atomic<bool>& stop);
    // Loads the picture and places it into target by the wallpaper style over
    // the background colour, with the wallpaper's own nearest-neighbour
    // stretch. False when the picture does not load; target may then show
    // part of it. A JPEG file's decoding ends soon after stop is set.
    bool DrawImageByStyle(QImage& target, const std::string& picturePath, const std::atomic<bool>& stop) const;
    // Moves TransitionCounter on and gives the index of the transition to run
    // next, or -1 when no transition switch is on.
    int ChooseTransition();
    // Paints the built-in preview picture stretched over the whole screen.
    void PaintPreview(CScrBackBuffer& screen);
    // Starts the settings program of the program folder; false when it cannot
    // be started.
    bool RunConfigProgram() const;

    // The picture being shown, the size of the screen.
    QImage Frame;
    CImageSet ImageSet;
    CImageOptions ImageOptions;
    CDaltoOptions ProgramOptions;

    // The last picture chosen; every run of the saver starts afresh.
    int32_t ImageIndex = 0;
    // Which of the enabled transitions comes next, counted from 1.
    int32_t TransitionCounter = 1;

private:
    bool ResolvePicturePath(const std::string& storedPath, std::string& path) const;
    void RevealFrame(CScrBackBuffer& screen, const std::atomic<bool>& stop);

    const CPrjEnv& m_locations;
    TScrKernelEnvironment m_environment;
};
