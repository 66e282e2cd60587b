#include "modules/gr32/Font32.h"

#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <cstdint>

namespace {

// Larger glyphs only cost time and memory.
constexpr int kMaxFontPixels = 4096;

// Point sizes count at 96 dots per inch, whatever the screen says.
int PixelSizeOf(int points)
{
    const int64_t magnitude = points < 0 ? -int64_t(points) : int64_t(points);
    const int64_t pixels = (magnitude * 96 * 2 + 72) / (72 * 2);
    return int(std::clamp<int64_t>(pixels, 1, kMaxFontPixels));
}

} // namespace

QFont ToQFont(const TFont32& font, bool antiAliased)
{
    QFont result(QString::fromStdString(font.Name));
    result.setPixelSize(PixelSizeOf(font.Size));
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setUnderline(font.Underline);
    result.setStrikeOut(font.StrikeOut);
    result.setStyleStrategy(antiAliased ? QFont::StyleStrategy(QFont::PreferAntialias
                                                               | QFont::NoSubpixelAntialias)
                                        : QFont::NoAntialias);
    return result;
}


bool HaveGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

const QImage& MeasuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = 3780; // 96 dots per inch
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}
