/*
 * Turns a TFont32 into a QFont sized in pixels. It also gives TBitmap32 a check for a GUI
 * application and a fixed 96-dpi image to measure text against.
 */
#include "modules/gr32/Font32.h"

#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Larger glyphs only cost time and memory.
constexpr int kMaxFontPixels = 4096;

// Point sizes count at 96 dots per inch, whatever the screen says, times the
// scale; unscaled, in whole numbers.
int PixelSizeOf(int points, double scale)
{
    // Takes the magnitude in 64 bits, so a negative size counts as positive and neither negating
    // INT_MIN nor the products below overflow.
    const int64_t magnitude = points < 0 ? -int64_t(points) : int64_t(points);
    // Integer rounding of points * 96 / 72. Example: 11 points → 2184 / 144 = 15. A size of 0
    // points is clamped up to 1 pixel.
    if (scale == 1) return int(std::clamp<int64_t>((magnitude * 96 * 2 + 72) / (72 * 2), 1, kMaxFontPixels));
    const double pixels = std::floor(double(magnitude) * 96 * scale / 72 + 0.5);
    // A NaN or infinite result falls back to 1 pixel.
    return int(std::clamp(std::isfinite(pixels) ? pixels : 1.0, 1.0, double(kMaxFontPixels)));
}

} // namespace

QFont ToQFont(const TFont32& font, bool antiAliased)
{
    QFont result(QString::fromStdString(font.Name));
    result.setPixelSize(PixelSizeOf(font.Size, font.Scale));
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setUnderline(font.Underline);
    result.setStrikeOut(font.StrikeOut);
    // Anti-aliasing without subpixel colour, or none at all.
    result.setStyleStrategy(antiAliased ? QFont::StyleStrategy(QFont::PreferAntialias
                                                               | QFont::NoSubpixelAntialias)
                                        : QFont::NoAntialias);
    return result;
}


bool HaveGuiApplication()
{
    // Null for a plain QCoreApplication or when no application exists.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

const QImage& MeasuringDevice()
{
    // Built once, on the first call.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = 3780; // 96 dots per inch
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}
