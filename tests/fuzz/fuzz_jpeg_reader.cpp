// Feeds arbitrary bytes to the JPEG reader; the last byte picks quality or speed.
#include "engine/pictures/JpegReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TBitmap32 bitmap;
    const bool bestQuality = size > 0 && (data[size - 1] & 1);
    ReadJpegPicture(data, size, bitmap, bestQuality);
    return 0;
}
