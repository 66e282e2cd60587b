// Feeds arbitrary bytes to the plain bitmap reader.
#include "engine/pictures/BmpReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TBitmap32 bitmap;
    ReadBmpPicture(data, size, bitmap);
    return 0;
}
