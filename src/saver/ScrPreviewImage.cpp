/*
 * Paints the preview's small landscape once and keeps it: a vertical sky gradient, a glowing sun,
 * then two hill silhouettes, far before near. The order matters, since each layer covers the one
 * before, so the hills hide the lower part of the sun's glow.
 */
#include "saver/ScrPreviewImage.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

void PaintSky(QPainter& painter, const QRectF& area)
{
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0.0, QColor(24, 44, 110));
    sky.setColorAt(0.6, QColor(232, 132, 72));
    sky.setColorAt(1.0, QColor(250, 210, 120));
    painter.fillRect(area, sky);
}

void PaintSun(QPainter& painter, const QPointF& centre, qreal radius)
{
    // The glow reaches 2.2 radii and fades to alpha 0 at its edge, so it blends into the sky; at
    // height 104 the radius is 9.36 and the glow about 20.6 pixels.
    QRadialGradient glow(centre, radius * 2.2);
    glow.setColorAt(0.0, QColor(255, 250, 210));
    glow.setColorAt(0.45, QColor(255, 224, 140, 200));
    glow.setColorAt(1.0, QColor(255, 200, 120, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius * 2.2, radius * 2.2);
}

// Fills the land below a ridge line that runs from the left edge to the right
// edge (at width) of a picture height high.
void PaintLandBelow(QPainter& painter, QPainterPath ridge, qreal width, qreal height, const QColor& color)
{
    ridge.lineTo(width, height);
    ridge.lineTo(0, height);
    ridge.closeSubpath();
    painter.setBrush(color);
    painter.drawPath(ridge);
}

void PaintHills(QPainter& painter, qreal width, qreal height)
{
    // Ridge points are fractions of width and height, so the hills keep their shape at any image
    // size.
    QPainterPath far;
    far.moveTo(0, height * 0.72);
    far.cubicTo(width * 0.25, height * 0.55, width * 0.45, height * 0.78, width * 0.7, height * 0.62);
    far.cubicTo(width * 0.85, height * 0.55, width * 0.95, height * 0.64, width, height * 0.6);
    PaintLandBelow(painter, far, width, height, QColor(70, 60, 110));

    QPainterPath near;
    near.moveTo(0, height * 0.86);
    near.cubicTo(width * 0.3, height * 0.74, width * 0.6, height * 0.95, width, height * 0.8);
    PaintLandBelow(painter, near, width, height, QColor(30, 36, 62));
}

QImage DrawPreviewImage()
{
    // RGB32 has no alpha, and the sky fill covers every pixel before anything else is drawn.
    QImage image(kScrPreviewImageWidth, kScrPreviewImageHeight, QImage::Format_RGB32);
    const qreal width = image.width();
    const qreal height = image.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintSky(painter, QRectF(0, 0, width, height));
    PaintSun(painter, QPointF(width * 0.68, height * 0.58), height * 0.09);
    PaintHills(painter, width, height);
    return image;
}

} // namespace

const QImage& ScrPreviewImage()
{
    // The function-local static is drawn on the first call only; later calls return the same image
    // by reference.
    static const QImage image = DrawPreviewImage();
    return image;
}
