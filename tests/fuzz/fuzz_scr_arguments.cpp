// Feeds arbitrary command lines to the screen saver's argument parser.
#include "saver/ScrEntryPoint.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ParseScrArguments(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
