/*
 * Builds and unpacks the LZRW1-KH blocks laid out in the header. Compression copies the input into
 * a zero-padded buffer and then picks, at each position, a run item, a hashed back-reference or a
 * literal. Each item's control bit goes into a ControlWord, whose two bytes are reserved in front
 * of its items. The hash table is reset for every block, so each block is coded on its own.
 * Decompression is static and keeps no state; it checks every item against the block's end and the
 * output capacity before it writes.
 */
#include "engine/pictures/Lzrw1kh.h"

#include "engine/pictures/PictureReader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// The two type bytes of block byte 0; Decompression refuses any other value.
constexpr uint8_t kStoredBlock = 128;
constexpr uint8_t kCompressedBlock = 64;

// Collects the control bits of up to 16 items and writes each control word
// into the two bytes reserved for it in front of its items.
class ControlWord {
public:
    // place is the offset of the two bytes this word fills; they must already be reserved in
    // output, as Compression does at offset 1 and at each Restart.
    ControlWord(uint8_t* output, size_t place) : m_output(output), m_place(place) {}

    bool Full() const { return m_items == 16; }
    void Add(bool bit)
    {
        // Each bit enters at the low end, so after 16 items the first item's bit sits in the most
        // significant bit, which is the order the decoder reads.
        m_bits = uint16_t((m_bits << 1) | (bit ? 1 : 0));
        ++m_items;
    }
    // Stores this word and starts the next one at `nextPlace`.
    void Restart(size_t nextPlace)
    {
        Store();
        m_place = nextPlace;
        m_bits = 0;
        m_items = 0;
    }
    // Stores the last word, its unused bits 0.
    void Finish()
    {
        // Moves the m_items bits to the top: for example, three items 1 0 1 become 0xA000, and a
        // word with no items stores as 0.
        m_bits = uint16_t(m_bits << (16 - m_items));
        Store();
    }

private:
    void Store()
    {
        m_output[m_place] = uint8_t(m_bits >> 8);
        m_output[m_place + 1] = uint8_t(m_bits & 0xFF);
    }

    uint8_t* m_output;
    size_t m_place;
    uint16_t m_bits = 0;
    int m_items = 0;
};

// The result is length + 1, at most 32769, so it fits uint16_t.
uint16_t StoreBlock(const uint8_t* input, uint8_t* output, size_t length)
{
    output[0] = kStoredBlock;
    std::memcpy(output + 1, input, length);
    return uint16_t(length + 1);
}

} // namespace

CLzrw1kh::CLzrw1kh() : m_hashTable(kHashSize, -1), m_input(kBufferSize, 0) {}

size_t CLzrw1kh::RunLength(size_t pos, size_t length) const
{
    // Stays inside the block and stops at 4095, so run - 16 fits the 12 bits a run item holds;
    // count starts at 1 for the byte at pos itself.
    const size_t limit = std::min(length - pos, kMaxRun);
    size_t count = 1;
    while (count < limit && m_input[pos + count] == m_input[pos]) ++count;
    return count;
}

size_t CLzrw1kh::GetMatch(size_t pos, size_t length, size_t& offset)
{
    // Near the end this reads pos + 1 and pos + 2 past length; the zero fill of m_input keeps
    // those reads inside the buffer.
    const uint32_t b0 = m_input[pos], b1 = m_input[pos + 1], b2 = m_input[pos + 2];
    const uint32_t key = ((((b0 << 4) ^ b1) << 4) ^ b2);
    const size_t hash = ((key * 40543u) >> 4) & (kHashSize - 1);
    const int candidate = m_hashTable[hash];
    // The table takes pos before the candidate is checked, so it always holds the latest position
    // of each hash. Positions skipped by runs or matches are never entered. int16_t holds every
    // position below 32768.
    m_hashTable[hash] = int16_t(pos);
    // A hash collision can still yield a candidate whose bytes differ; matched then comes out
    // below kMinMatch and the caller writes a literal.
    if (candidate < 0 || pos - size_t(candidate) > kMaxOffset) return 0;

    const size_t from = size_t(candidate);
    // At most 18 bytes, so matched - 3 fits four bits. When offset < matched the compared ranges
    // overlap, which the decoder's byte-by-byte copy reproduces.
    const size_t limit = std::min(length - pos, kMaxMatch);
    size_t matched = 0;
    while (matched < limit && m_input[from + matched] == m_input[pos + matched]) ++matched;
    offset = pos - from;
    return matched;
}

uint16_t CLzrw1kh::Compression(const uint8_t* input, uint8_t* output, size_t length)
{
    if (length > kBlockSize) throw std::length_error("LZRW1KH : block too long");
    // Clearing the table and the buffer for each block makes the output depend on this block
    // alone.
    std::fill(m_hashTable.begin(), m_hashTable.end(), int16_t(-1));
    if (length) std::memcpy(m_input.data(), input, length);
    std::fill(m_input.begin() + length, m_input.end(), uint8_t(0));

    output[0] = kCompressedBlock;
    ControlWord control(output, 1);
    size_t out = 3;
    size_t pos = 0;
    // Stops once the output has passed the input length. One pass adds at most a 2-byte control
    // word and a 4-byte item, so out stays below length + 7, inside kBufferSize.
    while (pos < length && out <= length) {
        if (control.Full()) {
            control.Restart(out);
            out += 2;
        }
        const size_t run = RunLength(pos, length);
        if (run >= kMinRun) {
            // A first byte of 0, with run - 16 at most 4079 so b1's high nibble is 0, gives offset
            // 0, the run marker. For example, a run of 100 writes 0, 0x00, 0x54, value.
            output[out++] = 0;
            output[out++] = uint8_t((run - kMinRun) >> 8);
            output[out++] = uint8_t((run - kMinRun) & 0xFF);
            output[out++] = m_input[pos];
            control.Add(true);
            pos += run;
            continue;
        }
        size_t offset = 0;
        const size_t matched = GetMatch(pos, length, offset);
        if (matched >= kMinMatch) {
            // offset * 16 + (matched - 3) fits 16 bits because offset is at most 4095. For
            // example, offset 5 and 7 bytes give 0x0054, which decodes to offset 5 and count 4 +
            // 3.
            const size_t code = offset * 16 + (matched - kMinMatch);
            output[out++] = uint8_t(code >> 8);
            output[out++] = uint8_t(code & 0xFF);
            control.Add(true);
            pos += matched;
        } else {
            output[out++] = m_input[pos];
            control.Add(false);
            ++pos;
        }
    }
    control.Finish();
    // An empty input ends here too: out is 3, so it becomes the 1-byte stored block.
    if (out > length) return StoreBlock(m_input.data(), output, length);
    return uint16_t(out);
}

bool CLzrw1kh::Decompression(const uint8_t* block, size_t length, uint8_t* output,
                             size_t capacity, size_t& produced, std::string* failure)
{
    produced = 0;
    const char* const tooLong = "a block that unpacks to more than its room";
    if (length == 0) return RefusePicture(failure, "an empty block");
    if (block[0] == kStoredBlock) {
        // length is at least 1 here, so length - 1 is the count of stored bytes after the type.
        if (length - 1 > capacity) return RefusePicture(failure, tooLong);
        if (length > 1) std::memcpy(output, block + 1, length - 1);
        produced = length - 1;
        return true;
    }
    if (block[0] != kCompressedBlock) return RefusePicture(failure, "unknown block type " + std::to_string(block[0]));
    const char* const cutItem = "a block that ends inside an item";

    size_t in = 1;
    size_t out = 0;
    uint16_t control = 0;
    int bitsLeft = 0;
    // Decoding stops when the input runs out, so the zero padding bits of the last control word
    // are never read.
    while (in < length) {
        if (bitsLeft == 0) {
            if (length - in < 2) return RefusePicture(failure, cutItem);
            control = uint16_t((block[in] << 8) | block[in + 1]);
            in += 2;
            bitsLeft = 16;
            // Going back to the loop test accepts a block that ends right after a control word.
            continue;
        }
        const bool coded = (control & 0x8000) != 0;
        control = uint16_t(control << 1);
        --bitsLeft;
        if (!coded) {
            if (out == capacity) return RefusePicture(failure, tooLong);
            output[out++] = block[in++];
            continue;
        }
        if (length - in < 2) return RefusePicture(failure, cutItem);
        const size_t b0 = block[in], b1 = block[in + 1];
        in += 2;
        // Splits the two bytes the same way the encoder built them: offset is their upper 12 bits.
        const size_t offset = b0 * 16 + (b1 >> 4);
        if (offset == 0) {
            if (length - in < 2) return RefusePicture(failure, cutItem);
            // Offset 0 means b0 and b1's high nibble are 0, so count ranges from 16 to 4111.
            const size_t count = ((b1 << 8) | block[in]) + kMinRun;
            const uint8_t value = block[in + 1];
            in += 2;
            if (count > capacity - out) return RefusePicture(failure, tooLong);
            std::memset(output + out, value, count);
            out += count;
        } else {
            const size_t count = (b1 & 15) + kMinMatch;
            // A copy can only reach back over bytes this block has already produced.
            if (offset > out) return RefusePicture(failure, "a copy from before the start of the output");
            if (count > capacity - out) return RefusePicture(failure, tooLong);
            // Byte by byte: an overlapping copy repeats the bytes it has just written.
            for (size_t i = 0; i < count; ++i, ++out) output[out] = output[out - offset];
        }
    }
    produced = out;
    return true;
}
