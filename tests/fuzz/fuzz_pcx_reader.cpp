// Feeds arbitrary bytes to the PCX reader, with and without a scan-line handler;
// a refusal always tells why.
#include "engine/pictures/PcxReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TBitmap32 bitmap;
    std::string failure;
    if (!ReadPcxPicture(data, size, bitmap, &failure) && failure.empty()) std::abort();
    int lines = 0;
    ReadPcxPicture(data, size, bitmap, [&lines] { ++lines; });
    return 0;
}
