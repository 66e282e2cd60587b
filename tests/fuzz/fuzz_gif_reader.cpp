// Feeds arbitrary bytes to the GIF reader.
#include "engine/pictures/GifReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TBitmap32 bitmap;
    ReadGifPicture(data, size, bitmap);
    return 0;
}
