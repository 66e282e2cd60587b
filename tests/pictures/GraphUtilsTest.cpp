/*
 * Tests CGraphUtils' blends and greyscale on QImage pictures, where a result image is filled in
 * from the caller's base and overlay. Besides pixel values, it checks that the result is RGB32 and
 * that the pictures passed in stay unchanged. It also checks that the result may be the base
 * itself and that one call leaves nothing behind for the next.
 */
#include "engine/pictures/GraphUtils.h"

#include <gtest/gtest.h>

namespace {

constexpr QRgb kBase = 0xFF204060u;
constexpr QRgb kOverlay = 0x00C08040u;

QImage Filled(int width, int height, QRgb colour, QImage::Format format)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// The quadrants have alphas 0, 255, 128 and 255, so the results show whether the overlay's own
// alpha is ignored.
QImage Quadrants()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0x00FF0000u);
    image.setPixel(1, 0, 0xFF00FF00u);
    image.setPixel(0, 1, 0x800000FFu);
    image.setPixel(1, 1, 0xFFFFFFFFu);
    return image;
}

TEST(GraphUtils, BlendStretchesAnOpaqueOverlayAndLeavesBothPicturesUnchanged)
{
    const QImage base = Filled(4, 4, kBase, QImage::Format_RGB32);
    const QImage overlay = Quadrants();
    const QImage overlayBefore = overlay.copy();
    QImage result;
    CGraphUtils::GetInstance()->BlendBitmaps(base, overlay, result, 255);
    ASSERT_EQ(result.size(), QSize(4, 4));
    EXPECT_EQ(result.format(), QImage::Format_RGB32);
    // With a 4 x 4 base and a 2 x 2 overlay, result (1, 1) comes from overlay (0, 0), whose alpha
    // 0 still gives full red. Result (1, 2) takes the alpha-128 blue at full strength.
    EXPECT_EQ(result.pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(result.pixel(2, 1), 0xFF00FF00u);
    EXPECT_EQ(result.pixel(1, 2), 0xFF0000FFu);
    EXPECT_EQ(result.pixel(3, 3), 0xFFFFFFFFu);
    // CGr32Utils' blend writes alpha 255 into the overlay it is given, but this one leaves the
    // caller's overlay as it was.
    EXPECT_EQ(overlay, overlayBefore);
    EXPECT_EQ(base, Filled(4, 4, kBase, QImage::Format_RGB32));

    CGraphUtils::GetInstance()->BlendBitmaps(base, overlay, result, 0);
    EXPECT_EQ(result, Filled(4, 4, kBase, QImage::Format_RGB32));
}

TEST(GraphUtils, IntensityBlendLeavesTheCallersOverlayUnchanged)
{
    QImage overlay(2, 1, QImage::Format_RGB32);
    overlay.setPixel(0, 0, 0xFF000000u);
    overlay.setPixel(1, 0, 0xFFFFFFFFu);
    const QImage overlayBefore = overlay.copy();
    const QImage base = Filled(2, 1, kBase, QImage::Format_RGB32);
    QImage result;
    CGraphUtils::GetInstance()->BlendBitmapsByIntensity(base, overlay, result, 255);
    EXPECT_EQ(result.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(result.pixel(1, 0), kBase);
    EXPECT_EQ(overlay, overlayBefore);
}

TEST(GraphUtils, ResultMayBeTheBasePicture)
{
    QImage picture = Filled(2, 2, kBase, QImage::Format_RGB32);
    // An overlay of alpha 0 at master 255 covers every base pixel with its colour, made opaque,
    // and the result keeps the RGB32 format.
    CGraphUtils::GetInstance()->BlendBitmaps(picture, Filled(1, 1, kOverlay, QImage::Format_ARGB32),
                                             picture, 255);
    EXPECT_EQ(picture, Filled(2, 2, kOverlay | 0xFF000000u, QImage::Format_RGB32));
}

TEST(GraphUtils, GrayscaleLeavesTheSourceUnchanged)
{
    const QImage source = Filled(2, 1, 0x326496C8u, QImage::Format_ARGB32);
    QImage result;
    CGraphUtils::GetInstance()->ToGrayscale(source, result);
    // Alpha 0x32 with (100, 150, 200) becomes opaque grey 0x8E, that is 142 in each channel.
    EXPECT_EQ(result, Filled(2, 1, 0xFF8E8E8Eu, QImage::Format_RGB32));
    EXPECT_EQ(source, Filled(2, 1, 0x326496C8u, QImage::Format_ARGB32));
}

// The scratch bitmaps keep their pixels between calls; nothing may carry over.
TEST(GraphUtils, NothingCarriesOverFromTheCallBefore)
{
    QImage first, second;
    CGraphUtils::GetInstance()->BlendBitmaps(Filled(3, 3, 0xFFFFFFFFu, QImage::Format_RGB32),
                                             Filled(3, 3, 0xFFFFFFFFu, QImage::Format_RGB32), first,
                                             255);
    // Base alpha 0x80 over black: channels 0x10, 0x20 and 0x30 scale by 128 / 255 to 0x08, 0x10
    // and 0x18.
    CGraphUtils::GetInstance()->BlendBitmaps(Filled(3, 3, 0x80102030u, QImage::Format_ARGB32),
                                             Filled(1, 1, 0xFF000000u, QImage::Format_RGB32),
                                             second, 0);
    // The translucent base lies over black, not over the white of the call before.
    EXPECT_EQ(second, Filled(3, 3, 0xFF081018u, QImage::Format_RGB32));
}

} // namespace
