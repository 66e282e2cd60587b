// Feeds arbitrary bytes to the reader of compressed and plain bitmap files, as
// they come and behind each of the two container magics.
#include "engine/pictures/UniBmp.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TBitmap32 bitmap;
    ReadUniBitmapPicture(data, size, bitmap);

    std::vector<uint8_t> lzr(data, data + size);
    if (lzr.size() >= 4) {
        std::memcpy(lzr.data(), "LZRW", 4);
        ReadUniBitmapPicture(lzr.data(), lzr.size(), bitmap);
    }
    std::vector<uint8_t> bmpLzr(data, data + size);
    if (bmpLzr.size() >= 34) {
        std::memcpy(bmpLzr.data() + 30, "WRZL", 4);
        ReadUniBitmapPicture(bmpLzr.data(), bmpLzr.size(), bitmap);
    }
    return 0;
}
