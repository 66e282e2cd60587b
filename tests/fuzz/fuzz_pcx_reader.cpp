// Feeds arbitrary bytes to the PCX reader, with and without a scan-line handler.
#include "engine/pictures/PcxReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TBitmap32 bitmap;
    ReadPcxPicture(data, size, bitmap);
    int lines = 0;
    ReadPcxPicture(data, size, bitmap, [&lines] { ++lines; });
    return 0;
}
