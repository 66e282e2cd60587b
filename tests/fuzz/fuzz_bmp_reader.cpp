// Feeds arbitrary bytes to the plain bitmap reader; a refusal always tells why.
#include "engine/pictures/BmpReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TBitmap32 bitmap;
    std::string failure;
    if (!ReadBmpPicture(data, size, bitmap, &failure) && failure.empty()) std::abort();
    return 0;
}
