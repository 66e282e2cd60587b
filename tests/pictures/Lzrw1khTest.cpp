/*
 * Tests the CLzrw1kh block codec through small wrappers: one compresses into a kBufferSize block,
 * the other decompresses into a buffer of limited capacity. Round trips over runs, repeating data,
 * text and noise check the size bounds and when a block must shrink. Blocks written by hand pin
 * down the format apart from the compressor, and malformed blocks must be refused. From those
 * blocks, byte 0 gives the type, and a 16-bit control word, read high bit first, marks each of the
 * next 16 items with 1 for a copy or run and 0 for a literal. A copy's two bytes give offset = b0
 * << 4 | b1 >> 4 and length = (b1 & 15) + 3, and offset 0 starts a run instead.
 */
#include "engine/pictures/Lzrw1kh.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Type byte of a stored block, whose input follows unchanged; kCompressed marks item-coded blocks,
// and a type of 7 is refused in MalformedBlocksFail.
constexpr uint8_t kStored = 128;
constexpr uint8_t kCompressed = 64;

// Sizes the block to kBufferSize for the worst case, then trims it to the length Compression
// returns. The same codec object is reused across cases, and OutputDependsOnlyOnTheInput relies on
// that reuse.
Bytes Compress(CLzrw1kh& codec, const Bytes& input)
{
    Bytes block(CLzrw1kh::kBufferSize);
    block.resize(codec.Compression(input.data(), block.data(), input.size()));
    return block;
}

// Hands Decompression a zeroed buffer of the given capacity and keeps only the bytes it reports as
// produced, even on failure, so tests compare exact output. The default capacity is one full
// block.
bool Decompress(const Bytes& block, Bytes& output, size_t capacity = CLzrw1kh::kBlockSize)
{
    output.assign(capacity, 0);
    size_t produced = 0;
    const bool ok = CLzrw1kh::Decompression(block.data(), block.size(), output.data(),
                                            output.size(), produced);
    output.resize(produced);
    return ok;
}

Bytes RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (uint8_t& byte : bytes) byte = uint8_t(random());
    return bytes;
}

// Words from a small vocabulary: matches at many distances, few long runs.
Bytes TextLike(size_t count)
{
    const char* words[] = {"wallpaper ", "proverb ", "calendar ", "desk", "top, ", "mail\n"};
    // Fixed seed, so every run of the test compresses the same text.
    std::mt19937 random(7);
    std::string text;
    while (text.size() < count) text += words[random() % 6];
    text.resize(count);
    return Bytes(text.begin(), text.end());
}

Bytes Repeated(size_t count, uint8_t value) { return Bytes(count, value); }

// Writes 'a', 'b', ... repeating every period bytes, so each byte equals the one period bytes
// back.
Bytes Cycle(size_t count, size_t period)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t('a' + i % period);
    return bytes;
}

// A 4095-byte pattern repeats 4095 bytes back, the farthest a 12-bit offset reaches; a 4096-byte
// pattern is one byte out of reach.
Bytes Tiled(const Bytes& pattern, size_t count)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = pattern[i % pattern.size()];
    return bytes;
}

struct RoundTripCase {
    const char* name;
    Bytes input;
    // When true, the block must be strictly shorter than the input; false only means shrinking is
    // not required.
    bool mustShrink;
};

TEST(Lzrw1khTest, RoundTripGivesTheInputBack)
{
    Bytes mixed = TextLike(20000);
    const Bytes noise = RandomBytes(12000, 3);
    mixed.insert(mixed.end(), noise.begin(), noise.end());
    // Pads to exactly kBlockSize with 0xC0, so one block holds literals, copies and a long run at
    // its end.
    mixed.resize(CLzrw1kh::kBlockSize, 0xC0);

    const std::vector<RoundTripCase> cases = {
        {"empty", {}, false},
        {"one byte", {0x42}, false},
        {"two bytes", {0xFF, 0x00}, false},
        {"three equal", Repeated(3, 9), false},
        {"15 equal (below a run)", Repeated(15, 1), false},
        {"16 equal (shortest run)", Repeated(16, 2), true},
        {"4095 equal", Repeated(4095, 0), true},
        {"4096 equal", Repeated(4096, 0xFF), true},
        {"full block equal", Repeated(CLzrw1kh::kBlockSize, 0x80), true},
        {"period 3", Cycle(3000, 3), true},
        {"period 17", Cycle(CLzrw1kh::kBlockSize, 17), true},
        {"noise repeated at the farthest offset", Tiled(RandomBytes(4095, 5), 20000), true},
        {"noise repeated out of reach", Tiled(RandomBytes(4096, 6), 20000), false},
        {"text", TextLike(CLzrw1kh::kBlockSize), true},
        {"random short", RandomBytes(100, 1), false},
        {"random full block", RandomBytes(CLzrw1kh::kBlockSize, 2), false},
        {"text, noise, run", mixed, true},
    };
    CLzrw1kh codec;
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes block = Compress(codec, c.input);
        // Every block carries at least its type byte and grows by at most that byte, because input
        // that would grow is stored instead.
        ASSERT_GE(block.size(), 1u);
        ASSERT_LE(block.size(), c.input.size() + 1);
        if (c.mustShrink) {
            EXPECT_LT(block.size(), c.input.size());
        }
        Bytes output;
        ASSERT_TRUE(Decompress(block, output));
        EXPECT_EQ(output, c.input);
    }
}

TEST(Lzrw1khTest, InputThatWouldGrowIsStored)
{
    CLzrw1kh codec;
    for (const Bytes& input : {Bytes{}, Bytes{1, 2}, RandomBytes(CLzrw1kh::kBlockSize, 9)}) {
        const Bytes block = Compress(codec, input);
        // Stored form is byte 128 followed by the input as is, even for empty input, so the size
        // is always n + 1.
        ASSERT_EQ(block.size(), input.size() + 1);
        EXPECT_EQ(block[0], kStored);
        EXPECT_TRUE(std::equal(input.begin(), input.end(), block.begin() + 1));
    }
}

// A run item holds at most 4095 bytes: type, control word and one run for
// 4095 bytes; one literal more for 4096.
TEST(Lzrw1khTest, RunItemsHoldAtMost4095Bytes)
{
    CLzrw1kh codec;
    const Bytes run4095 = Compress(codec, Repeated(4095, 5));
    // Control 0x8000 makes the first item a run: marker 0, length (0x0F << 8 | 0xEF) + 16 = 4095,
    // value 5. The 4096th byte is a literal, because the next control bit is 0.
    EXPECT_EQ(run4095, (Bytes{kCompressed, 0x80, 0x00, 0, 0x0F, 0xEF, 5}));
    const Bytes run4096 = Compress(codec, Repeated(4096, 5));
    EXPECT_EQ(run4096, (Bytes{kCompressed, 0x80, 0x00, 0, 0x0F, 0xEF, 5, 5}));
}

// The hash of the last two positions looks past the input; what an earlier,
// longer block left there must not change the result.
TEST(Lzrw1khTest, OutputDependsOnlyOnTheInput)
{
    const Bytes input = Cycle(40, 7);
    CLzrw1kh fresh;
    const Bytes expected = Compress(fresh, input);

    CLzrw1kh used;
    // Only its side effect on the codec matters here: it leaves different bytes where the short
    // input's last hashes look.
    Compress(used, RandomBytes(CLzrw1kh::kBlockSize, 4));
    EXPECT_EQ(Compress(used, input), expected);
}

TEST(Lzrw1khTest, TooLongInputIsRefused)
{
    CLzrw1kh codec;
    // One byte over kBlockSize throws std::length_error instead of returning a size.
    const Bytes input(CLzrw1kh::kBlockSize + 1, 0);
    Bytes block(CLzrw1kh::kBufferSize);
    EXPECT_THROW(codec.Compression(input.data(), block.data(), input.size()), std::length_error);
}

struct HandMadeBlock {
    const char* name;
    Bytes block;
    std::string expected;
};

// Blocks written by hand from the format, independent of the compressor.
TEST(Lzrw1khTest, DecodesHandMadeBlocks)
{
    // Control 0x4000 makes the second item a copy and 0x2000 the third. Copy bytes 0x00 0x12
    // decode to offset 1 and length 2 + 3 = 5; bytes 0x00 0x24 decode to offset 2 and length 7.
    const std::vector<HandMadeBlock> cases = {
        {"stored", {kStored, 'a', 'b', 'c'}, "abc"},
        {"stored empty", {kStored}, ""},
        {"compressed without items", {kCompressed, 0, 0}, ""},
        {"literals", {kCompressed, 0x00, 0x00, 'x', 'y'}, "xy"},
        // Literal 'a', then a copy of 5 bytes from offset 1: overlapping, repeats 'a'.
        {"overlapping copy", {kCompressed, 0x40, 0x00, 'a', 0x00, 0x12}, "aaaaaa"},
        // "ab", then 7 bytes from offset 2.
        {"copy of a pair", {kCompressed, 0x20, 0x00, 'a', 'b', 0x00, 0x24}, "ababababa"},
        // Run of (1 << 8 | 4) + 16 = 276 bytes of 'z', then literal '!'.
        {"run", {kCompressed, 0x80, 0x00, 0, 1, 4, 'z', '!'}, std::string(276, 'z') + "!"},
    };
    for (const HandMadeBlock& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes output;
        ASSERT_TRUE(Decompress(c.block, output));
        EXPECT_EQ(std::string(output.begin(), output.end()), c.expected);
    }
}

TEST(Lzrw1khTest, SeventeenItemsReadASecondControlWord)
{
    // Sixteen literals 'a'..'p' use up the first control word, so the 17th item needs control word
    // 0x8000. Its copy 0x00 0x13 is offset 1 and length 3 + 3 = 6, repeating 'p'.
    Bytes block = {kCompressed, 0x00, 0x00};
    for (int i = 0; i < 16; ++i) block.push_back(uint8_t('a' + i));
    block.insert(block.end(), {0x80, 0x00, 0x00, 0x13});  // copy 6 bytes from offset 1
    Bytes output;
    ASSERT_TRUE(Decompress(block, output));
    EXPECT_EQ(std::string(output.begin(), output.end()),
              "abcdefghijklmnop" + std::string(6, 'p'));
}

struct BadBlock {
    const char* name;
    Bytes block;
    size_t capacity;
};

TEST(Lzrw1khTest, MalformedBlocksFail)
{
    const size_t full = CLzrw1kh::kBlockSize;
    // Copy 0x0020 is offset 2 after only one byte, and 0x0010 is offset 1 before any byte. Copy
    // 0x001F needs 1 + 18 bytes in a capacity of 10, and the run 0x0FFF is (15 << 8 | 255) + 16 =
    // 4111 bytes against 4000. The last case has 16 literals and then just one byte of the next
    // control word.
    const std::vector<BadBlock> cases = {
        {"empty", {}, full},
        {"unknown type", {7, 'a'}, full},
        {"stored past capacity", {kStored, 1, 2, 3}, 2},
        {"half a control word", {kCompressed, 0x00}, full},
        {"half a copy", {kCompressed, 0x80, 0x00, 0x00}, full},
        {"copy before the start", {kCompressed, 0x40, 0x00, 'a', 0x00, 0x20}, full},
        {"copy at the very start", {kCompressed, 0x80, 0x00, 0x00, 0x10}, full},
        {"copy past capacity", {kCompressed, 0x40, 0x00, 'a', 0x00, 0x1F}, 10},
        {"run without its value", {kCompressed, 0x80, 0x00, 0, 0, 4}, full},
        {"run past capacity", {kCompressed, 0x80, 0x00, 0, 0x0F, 0xFF, 1}, 4000},
        {"literal past capacity", {kCompressed, 0x00, 0x00, 'a', 'b', 'c'}, 2},
        {"half a second control word", {kCompressed, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                         11, 12, 13, 14, 15, 16, 0x00}, full},
    };
    for (const BadBlock& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes output;
        EXPECT_FALSE(Decompress(c.block, output, c.capacity));
    }
}

// Many full-block runs give 32768 bytes: the largest output a valid block has.
TEST(Lzrw1khTest, RunsUpToTheExactCapacitySucceed)
{
    // Control 0xFF00 makes all eight items runs. The decoder accepts runs of 4096 bytes, though
    // the compressor writes at most 4095, and eight of them fill exactly 32768 bytes.
    Bytes block = {kCompressed, 0xFF, 0x00};
    // Eight runs of 4096 bytes: (15 << 8 | 240) + 16.
    for (int i = 0; i < 8; ++i) block.insert(block.end(), {0, 0x0F, 0xF0, uint8_t(i)});
    Bytes output;
    ASSERT_TRUE(Decompress(block, output));
    ASSERT_EQ(output.size(), CLzrw1kh::kBlockSize);
    EXPECT_EQ(output.back(), 7);
    // One byte less capacity than the eight runs need must fail rather than truncate.
    EXPECT_FALSE(Decompress(block, output, CLzrw1kh::kBlockSize - 1));
}

} // namespace
