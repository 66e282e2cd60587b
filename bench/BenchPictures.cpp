/*
 * Makes the benchmarks' test JPEGs and decodes them back, both directly through libjpeg.
 * WritePhotoLikeJpeg fills each row with PhotoLikeRow, which draws its grain from NextNoise. One
 * seed is carried across all rows, so a given size always gives the same file.
 * DecodeWithLibjpegTurbo reads such bytes back at fixed settings as a reference time.
 */
#include "BenchPictures.h"

#include <cstdio>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace {

// The next of a small linear congruential sequence, spread over [-1, 1).
float NextNoise(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    // The top 8 bits give 0 to 255; minus 128 and over 128 that is -1.0 to 127/128. For example, a
    // top byte of 192 gives 0.5.
    return float(int(seed >> 24) - 128) / 128.0f;
}

// Clamps before narrowing, so -30 becomes 0 and 300 becomes 255; fractions are truncated.
uint8_t ClampToByte(float value) { return uint8_t(value < 0.0f ? 0.0f : value > 255.0f ? 255.0f : value); }

// A colour gradient under strong grain: brightness noise shared by the three
// channels and colour noise of each, so that every 8x8 block, of brightness
// and of colour, has detail to code, as in a photograph taken in dim light.
void PhotoLikeRow(int y, int width, int height, std::vector<uint8_t>& row, uint32_t& seed)
{
    constexpr float kBrightnessGrain = 120.0f;
    constexpr float kColourGrain = 70.0f;
    for (int x = 0; x < width; ++x) {
        // One draw is shared by the three channels, then red and blue each take one more, so every
        // pixel advances the seed three times.
        const float grain = kBrightnessGrain * NextNoise(seed);
        const float red = float(x) * 255.0f / float(width) + grain + kColourGrain * NextNoise(seed);
        const float green = float(y) * 255.0f / float(height) + grain;
        const float blue = float(x + y) * 255.0f / float(width + height) + grain + kColourGrain * NextNoise(seed);
        row[size_t(x) * 3 + 0] = ClampToByte(red);
        row[size_t(x) * 3 + 1] = ClampToByte(green);
        row[size_t(x) * 3 + 2] = ClampToByte(blue);
    }
}

} // namespace

double WritePhotoLikeJpeg(const std::string& path, int width, int height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        std::exit(1);
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Size, component count and colour space are set before jpeg_set_defaults, which picks its
    // defaults from the input colour space.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One RGB row of three bytes per pixel is refilled for every scanline and passed to libjpeg as
    // a one-row array.
    std::vector<uint8_t> row(size_t(width) * 3);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        PhotoLikeRow(y, width, height, row, seed);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // After the compressor finishes, the position is the file's length. For example, 850,000 bytes
    // for a 1000 x 1000 picture returns 0.85.
    const long bytes = std::ftell(file);
    std::fclose(file);
    return double(bytes) / (double(width) * double(height));
}

uint32_t DecodeWithLibjpegTurbo(const std::vector<uint8_t>& jpeg)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    // JCS_EXT_BGRA is libjpeg-turbo's four-byte output, so a row takes output_width * 4 bytes.
    info.out_color_space = JCS_EXT_BGRA;
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&info);
    const size_t stride = size_t(info.output_width) * 4;
    const std::unique_ptr<uint8_t[]> pixels(new uint8_t[stride * info.output_height]);
    // Asks for eight rows at a time, and output_scanline says where the next call starts. Pointers
    // past the last row are clamped to it, so none leaves the buffer. With 4000 rows and
    // output_scanline at 3996, rows 4 to 7 all point at row 3999.
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[8];
        for (size_t i = 0; i < 8; ++i)
            rows[i] = pixels.get() + stride * std::min<size_t>(info.output_scanline + i, info.output_height - 1);
        jpeg_read_scanlines(&info, rows, 8);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    uint32_t last = 0;
    std::memcpy(&last, pixels.get() + stride * info.output_height - 4, 4);
    return last;
}
