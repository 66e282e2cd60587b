// Feeds arbitrary bytes to the reader of compressed and plain bitmap files, as
// they come and behind each of the two container magics; a refusal always
// tells why.
#include "engine/pictures/UniBmp.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Read(const uint8_t* data, size_t size)
{
    TBitmap32 bitmap;
    std::string failure;
    if (!ReadUniBitmapPicture(data, size, bitmap, &failure) && failure.empty()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Read(data, size);

    std::vector<uint8_t> lzr(data, data + size);
    if (lzr.size() >= 4) {
        std::memcpy(lzr.data(), "LZRW", 4);
        Read(lzr.data(), lzr.size());
    }
    std::vector<uint8_t> bmpLzr(data, data + size);
    if (bmpLzr.size() >= 34) {
        std::memcpy(bmpLzr.data() + 30, "WRZL", 4);
        Read(bmpLzr.data(), bmpLzr.size());
    }
    return 0;
}
