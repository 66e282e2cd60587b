#include "BenchPictures.h"

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

void GradientRow(int y, int width, int height, std::vector<uint8_t>& row, uint32_t& seed)
{
    for (int x = 0; x < width; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const int noise = int(seed >> 27) - 16;
        auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
        row[size_t(x) * 3 + 0] = clamp(x * 255 / width + noise);
        row[size_t(x) * 3 + 1] = clamp(y * 255 / height + noise);
        row[size_t(x) * 3 + 2] = clamp((x + y) * 255 / (width + height) - noise);
    }
}

} // namespace

void WriteGradientJpeg(const std::string& path, int width, int height)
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
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        GradientRow(y, width, height, row, seed);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}
