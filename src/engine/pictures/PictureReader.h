// The contract every picture reader follows: the bytes of a whole file in, a
// picture out. A reader that fails returns false and leaves the target unchanged;
// it never throws, never aborts, and checks every size before it allocates.
#pragma once

#include "modules/gr32/Bitmap32.h"

#include <cstddef>
#include <cstdint>

// Largest picture any reader accepts, in pixels.
constexpr int64_t kMaxPicturePixels = int64_t(1) << 28;

using PictureReader = bool (*)(const uint8_t* data, size_t size, TBitmap32& target);
