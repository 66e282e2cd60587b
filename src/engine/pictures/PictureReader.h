// The contract every picture reader follows: the bytes of a whole file in, a
// picture out. A reader that fails returns false, with why in failure when
// given, and leaves the target unchanged; it never throws, never aborts, and
// checks every size before it allocates.
#pragma once

#include "modules/gr32/Bitmap32.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Largest picture any reader accepts, in pixels. Fuzz builds take less: a tiny
// file may describe a picture of the full size (a run-length bitmap that ends
// at once, a GIF screen around a small frame), and under the sanitizers making
// and painting 1 GiB outlasts the time a fuzz run gives one input.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr int64_t kMaxPicturePixels = int64_t(1) << 24;
#else
constexpr int64_t kMaxPicturePixels = int64_t(1) << 28;
#endif

using PictureReader = bool (*)(const uint8_t* data, size_t size, TBitmap32& target, std::string* failure);

// False, with reason in failure when given: how a reader refuses.
inline bool RefusePicture(std::string* failure, const std::string& reason)
{
    if (failure) *failure = reason;
    return false;
}

// Why data of size bytes that needed at least needed bytes is refused; where
// tells which part it ends in.
inline std::string CutShortReason(uint64_t size, uint64_t needed, const std::string& where)
{
    return "cut short after " + std::to_string(size) + " of " + std::to_string(needed) + " bytes, " + where;
}

// Why a header that gives a picture of width x height pixels, one side 0 or
// less, is refused.
inline std::string BadSizeReason(int64_t width, int64_t height)
{
    return "bad header: picture size " + std::to_string(width) + " x " + std::to_string(height);
}

// Why a picture of width x height pixels is refused for its size.
inline std::string TooLargeReason(int64_t width, int64_t height)
{
    return "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than the programs take";
}

struct TPictureSize {
    int Width = 0;
    int Height = 0;
};

// For a picture drawn smaller than its own size (a thumbnail): told the
// picture's own size, gives the smallest size that serves. Readers that can
// decode reduced (JPEG) decode at least that size; the others, and an empty
// function, decode the full size.
using TNeededSize = std::function<TPictureSize(int width, int height)>;
