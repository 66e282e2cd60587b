// The contract every picture reader follows: the bytes of a whole file in, a
// picture out. A reader that fails returns false and leaves the target unchanged;
// it never throws, never aborts, and checks every size before it allocates.
#pragma once

#include "modules/gr32/Bitmap32.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// Largest picture any reader accepts, in pixels. Fuzz builds take less: a tiny
// file may describe a picture of the full size (a run-length bitmap that ends
// at once, a GIF screen around a small frame), and under the sanitizers making
// and painting 1 GiB outlasts the time a fuzz run gives one input.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr int64_t kMaxPicturePixels = int64_t(1) << 24;
#else
constexpr int64_t kMaxPicturePixels = int64_t(1) << 28;
#endif

using PictureReader = bool (*)(const uint8_t* data, size_t size, TBitmap32& target);

struct TPictureSize {
    int Width = 0;
    int Height = 0;
};

// For a picture drawn smaller than its own size (a thumbnail): told the
// picture's own size, gives the smallest size that serves. Readers that can
// decode reduced (JPEG) decode at least that size; the others, and an empty
// function, decode the full size.
using TNeededSize = std::function<TPictureSize(int width, int height)>;
