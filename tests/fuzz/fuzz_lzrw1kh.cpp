// Decompresses arbitrary bytes as one block, into a full and into a short
// buffer (a refusal always tells why), and checks that compressing the bytes
// gives them back.
#include "engine/pictures/Lzrw1kh.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly sized buffers, so that the sanitizer sees any write past them.
    std::vector<uint8_t> output(CLzrw1kh::kBlockSize);
    std::vector<uint8_t> shortOutput(size % 64);
    size_t produced = 0;
    for (std::vector<uint8_t>* buffer : {&output, &shortOutput}) {
        std::string failure;
        if (!CLzrw1kh::Decompression(data, size, buffer->data(), buffer->size(), produced, &failure) && failure.empty())
            std::abort();
    }

    const size_t length = std::min(size, CLzrw1kh::kBlockSize);
    std::vector<uint8_t> input(data, data + length);
    std::vector<uint8_t> block(CLzrw1kh::kBufferSize);
    CLzrw1kh codec;
    const uint16_t blockLength = codec.Compression(input.data(), block.data(), length);
    if (blockLength > length + 1) std::abort();
    block.resize(blockLength);
    if (!CLzrw1kh::Decompression(block.data(), block.size(), output.data(), output.size(), produced))
        std::abort();
    if (produced != length || !std::equal(input.begin(), input.end(), output.begin())) std::abort();
    return 0;
}
