// LZRW1-KH block compressor and decompressor, the codec of the compressed bitmap
// containers.
//
// A block codes at most 32768 bytes. Byte 0 is the block type: 128 = stored
// (the input follows verbatim), 64 = compressed. A compressed block is a series
// of items, each 16 of them led by a control word (high byte first, its most
// significant bit for the first item): bit 0 = one literal byte; bit 1 = two
// bytes b0 b1 with offset = b0 * 16 + (b1 >> 4): offsets 1 to 4095 copy
// (b1 & 15) + 3 bytes from that far back in the output, offset 0 is a run whose
// two further bytes b2 b3 repeat b3 ((b1 << 8) | b2) + 16 times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CLzrw1kh {
public:
    // Most input bytes one block codes.
    static constexpr size_t kBlockSize = 32768;
    // Room a compressed block may need while it is built (input plus slack).
    static constexpr size_t kBufferSize = 32784;

    CLzrw1kh();

    // Compresses `length` bytes (at most kBlockSize) of `input` into `output`,
    // which must hold kBufferSize bytes, and returns the block's length. Input
    // that would not shrink is stored: type 128 and the bytes, length + 1 in all.
    // Raises std::length_error when length exceeds kBlockSize.
    uint16_t Compression(const uint8_t* input, uint8_t* output, size_t length);

    // Decodes one block of `length` bytes into `output`, which has room for
    // `capacity` bytes, and sets `produced` to the bytes written. Returns false
    // for a block that is empty, of an unknown type, ends inside an item, copies
    // from before the start of the output or would write past `capacity`,
    // with which in failure when given.
    static bool Decompression(const uint8_t* block, size_t length, uint8_t* output,
                              size_t capacity, size_t& produced, std::string* failure = nullptr);

private:
    static constexpr int kHashSize = 4096;
    static constexpr size_t kMaxOffset = 4095;
    static constexpr size_t kMaxRun = 4095;
    static constexpr size_t kMinRun = 16;
    static constexpr size_t kMinMatch = 3;
    static constexpr size_t kMaxMatch = 18;

    size_t RunLength(size_t pos, size_t length) const;
    size_t GetMatch(size_t pos, size_t length, size_t& offset);

    // Last input position of each hash of three bytes, -1 when none yet.
    std::vector<int16_t> m_hashTable;
    // The input block, zero past its end: the hash of the last two positions
    // reads up to two bytes beyond the input, and zeroes there keep the output
    // the same for the same input.
    std::vector<uint8_t> m_input;
};
