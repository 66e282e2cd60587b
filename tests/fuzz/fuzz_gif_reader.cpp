// Feeds arbitrary bytes to the GIF reader; a refusal always tells why.
#include "engine/pictures/GifReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TBitmap32 bitmap;
    std::string failure;
    if (!ReadGifPicture(data, size, bitmap, &failure) && failure.empty()) std::abort();
    return 0;
}
