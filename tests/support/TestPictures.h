// Pictures made in code for the tests that compare what a screen shows.
#pragma once

#include <QImage>

namespace test_support {

// Every pixel differs from its neighbours, so a shift or a swapped channel shows;
// seed makes pictures of one size differ.
inline QImage PatternPicture(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 3 + seed) & 0xFF, (y * 7 + seed) & 0xFF, (x ^ y ^ seed) & 0xFF));
    return image;
}

} // namespace test_support
