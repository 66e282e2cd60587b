/*
 * Takes the drawing calls of a metafile player and renders them with QPainter through m_dc, which
 * supplies the transform, attributes, pen, brush and font. Every shape is mapped from logical to
 * device coordinates, rejected if not finite, clamped to m_limit, and added to the drawn bounds
 * before anything is painted. Between BeginPath and one of the path-ending calls, shapes are
 * collected in m_path in device coordinates rather than painted. Each paint first passes Afford,
 * which spends a shared work budget; once that budget is exhausted nothing more is painted, but
 * bounds are still collected. A null painter gives a check run that only measures the bounds.
 */
#include "engine/pictures/MetafileCanvas.h"

#include "engine/pictures/MetafileTextPainter.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// Painting work of one picture, in pixels filled and edge steps walked by the
// rasterizer; decoding an embedded bitmap costs more per pixel than filling.
constexpr double kPaintBudget = double(1 << 29);
// AffordDecoding charges 16 budget units for each decoded pixel.
constexpr double kDecodeWeight = 16;
// Wide dashed lines are stroked dash by dash over their whole length, even off
// the picture; a line of more dashes than this is drawn solid.
constexpr double kMaxDashes = 1 << 16;
// Each dash kept on a wide pen adds 64 units to its stroke's cost.
constexpr double kDashWeight = 64;
// Widest coordinate range handed to the painter, in pixels.
constexpr double kMaxCoordinate = double(1 << 22);
// Coordinates of a check run only need to stay finite.
constexpr double kMaxCheckCoordinate = double(1 << 30);

// Pins value into [-limit, limit]; infinities become the nearer end.
double Clamp(double value, double limit) { return std::max(-limit, std::min(limit, value)); }

// An unknown hatch value, like the horizontal one, gives horizontal lines.
Qt::BrushStyle HatchStyle(uint32_t hatch)
{
    switch (hatch) {
    case gdi::kHsVertical:
        return Qt::VerPattern;
    case gdi::kHsFDiagonal:
        return Qt::FDiagPattern;
    case gdi::kHsBDiagonal:
        return Qt::BDiagPattern;
    case gdi::kHsCross:
        return Qt::CrossPattern;
    case gdi::kHsDiagCross:
        return Qt::DiagCrossPattern;
    default:
        return Qt::HorPattern;
    }
}

// The dash patterns of one-pixel pens, in pixels.
QVector<qreal> CosmeticDashes(uint32_t style)
{
    // Solid and unknown styles give an empty pattern, which MakePen leaves as a plain solid pen.
    switch (style) {
    case gdi::kPsDash:
        return {18, 6};
    case gdi::kPsDot:
        return {3, 3};
    case gdi::kPsDashDot:
        return {9, 6, 3, 6};
    case gdi::kPsDashDotDot:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

Qt::PenStyle GeometricDashes(uint32_t style)
{
    // Unknown styles draw solid.
    switch (style) {
    case gdi::kPsDash:
        return Qt::DashLine;
    case gdi::kPsDot:
        return Qt::DotLine;
    case gdi::kPsDashDot:
        return Qt::DashDotLine;
    case gdi::kPsDashDotDot:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

// The painter's composition for a raster operation with a source picture;
// operations that also use the brush are drawn as a plain copy.
QPainter::CompositionMode SourceComposition(uint32_t rop)
{
    // The plain copy and any unlisted operation fall back to SourceOver.
    switch (rop) {
    case gdi::kSrcPaint:
        return QPainter::RasterOp_SourceOrDestination;
    case gdi::kSrcAnd:
        return QPainter::RasterOp_SourceAndDestination;
    case gdi::kSrcInvert:
        return QPainter::RasterOp_SourceXorDestination;
    case gdi::kSrcErase:
        return QPainter::RasterOp_SourceAndNotDestination;
    case gdi::kNotSrcCopy:
        return QPainter::RasterOp_NotSource;
    case gdi::kNotSrcErase:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case gdi::kMergePaint:
        return QPainter::RasterOp_NotSourceOrDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// Prepends the current position, so a ...To call draws from it through the given points.
QPolygonF WithStart(const QPointF& start, const QPolygonF& points)
{
    QPolygonF all;
    all.reserve(points.size() + 1);
    all << start << points;
    return all;
}

} // namespace

CMetafileCanvas::CMetafileCanvas(QPainter* painter, QSize picture)
    : m_painter(painter), m_picture(0, 0, picture.width(), picture.height())
{
    // The coordinate limit grows with the picture but stays under 2^22. For example, a 1000 by 800
    // picture gives a limit of 4 * 1000 + 4096 = 8096 and a widest pen of 2016.
    const double side = std::max(picture.width(), picture.height());
    m_limit = painter ? std::min(kMaxCoordinate, 4 * side + 4096) : kMaxCheckCoordinate;
    m_maxPenWidth = 2 * side + 16;
}

QRectF CMetafileCanvas::DrawnBounds() const
{
    // An empty rectangle means no call has noted any bounds.
    if (!m_drawn) return QRectF();
    return QRectF(QPointF(m_left, m_top), QPointF(m_right, m_bottom));
}

void CMetafileCanvas::MoveTo(const QPointF& point)
{
    m_dc.Attributes().position = point;
    // Ends the open figure, so a later ...To call inside a path starts a new subpath instead of
    // joining the previous one.
    m_figureOpen = false;
}

void CMetafileCanvas::LineTo(const QPointF& point) { PolylineTo(QPolygonF() << point); }

void CMetafileCanvas::Polyline(const QPolygonF& points)
{
    // Unlike PolylineTo, this leaves the current position unchanged, since it goes through Shape.
    if (points.size() < 2) return;
    QPainterPath path;
    path.addPolygon(points);
    Shape(path, kStroke);
}

void CMetafileCanvas::PolylineTo(const QPolygonF& points)
{
    if (points.isEmpty()) return;
    QPainterPath path;
    path.addPolygon(WithStart(m_dc.Attributes().position, points));
    ContinueFigure(path);
}

// The first point starts the curve and each following group of three adds one cubic; leftover
// points are dropped. For example, with 6 points only points 1 to 3 form a curve.
void CMetafileCanvas::PolyBezier(const QPolygonF& points)
{
    if (points.size() < 4) return;
    QPainterPath path(points[0]);
    for (int i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    Shape(path, kStroke);
}

void CMetafileCanvas::PolyBezierTo(const QPolygonF& points)
{
    // Starts from the current position, so groups of three begin at index 0.
    if (points.size() < 3) return;
    QPainterPath path(m_dc.Attributes().position);
    for (int i = 0; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    ContinueFigure(path);
}

void CMetafileCanvas::Polygon(const QPolygonF& points)
{
    if (points.size() < 2) return;
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    Shape(path, kStrokeAndFill);
}

// All polygons go into one path, so the fill rule decides how their overlaps fill; polygons of
// fewer than two points are skipped.
void CMetafileCanvas::PolyPolygon(const std::vector<QPolygonF>& polygons)
{
    QPainterPath path;
    for (const QPolygonF& polygon : polygons) {
        if (polygon.size() < 2) continue;
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    Shape(path, kStrokeAndFill);
}

void CMetafileCanvas::PolyPolyline(const std::vector<QPolygonF>& polylines)
{
    QPainterPath path;
    for (const QPolygonF& polyline : polylines)
        if (polyline.size() >= 2) path.addPolygon(polyline);
    Shape(path, kStroke);
}

void CMetafileCanvas::Rectangle(const QRectF& box)
{
    QPainterPath path;
    path.addRect(box.normalized());
    Shape(path, kStrokeAndFill);
}

void CMetafileCanvas::RoundRect(const QRectF& box, const QSizeF& corner)
{
    const QRectF rect = box.normalized();
    // The corner size is the width and height of the corner ellipse: it is halved to radii and
    // capped at half the box.
    const double rx = std::min(std::fabs(corner.width()) / 2, rect.width() / 2);
    const double ry = std::min(std::fabs(corner.height()) / 2, rect.height() / 2);
    QPainterPath path;
    path.addRoundedRect(rect, rx, ry);
    Shape(path, kStrokeAndFill);
}

void CMetafileCanvas::Ellipse(const QRectF& box)
{
    QPainterPath path;
    path.addEllipse(box.normalized());
    Shape(path, kStrokeAndFill);
}

// Arcs run counter-clockwise (or clockwise) as seen on the picture, so a
// mapping that turns the y axis upwards reverses them in logical units.
QPainterPath CMetafileCanvas::ArcPath(const QRectF& box, const QPointF& start, const QPointF& end,
                                      bool fromCenter, bool* ok) const
{
    const QRectF rect = box.normalized();
    QPainterPath path;
    *ok = rect.width() > 0 && rect.height() > 0;
    if (!*ok) return path;
    const QPointF c = rect.center();
    const double rx = rect.width() / 2;
    const double ry = rect.height() / 2;
    // The angle is taken after scaling by the radii, so it is the ellipse's parametric angle that
    // arcTo expects. y is negated because those angles run counter-clockwise on a y-down picture.
    const auto angleOf = [&](const QPointF& p) {
        return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / M_PI;
    };
    const double a1 = angleOf(start);
    const double a2 = angleOf(end);
    const QTransform t = m_dc.Transform();
    // A negative determinant means the mapping mirrors the picture, which reverses the visible
    // direction of the arc.
    const bool flipped = t.m11() * t.m22() - t.m12() * t.m21() < 0;
    const bool counterClockwise = m_dc.Attributes().arcDirection != gdi::kArcClockwise;
    double sweep;
    if (counterClockwise != flipped) {
        // For example, a1 = 350 and a2 = 10 give a sweep of fmod(380, 360) = 20 degrees; equal
        // angles give a full ellipse rather than nothing.
        sweep = std::fmod(a2 - a1 + 720, 360);
        if (sweep == 0) sweep = 360;
    } else {
        sweep = -std::fmod(a1 - a2 + 720, 360);
        if (sweep == 0) sweep = -360;
    }
    // A pie starts at the centre, so arcTo adds the radius line from the centre to the arc's
    // start.
    if (fromCenter)
        path.moveTo(c);
    else
        path.arcMoveTo(rect, a1);
    path.arcTo(rect, a1, sweep);
    return path;
}

void CMetafileCanvas::Arc(const QRectF& box, const QPointF& start, const QPointF& end)
{
    bool ok;
    const QPainterPath path = ArcPath(box, start, end, false, &ok);
    if (ok) Shape(path, kStroke);
}

void CMetafileCanvas::ArcTo(const QRectF& box, const QPointF& start, const QPointF& end)
{
    bool ok;
    const QPainterPath arc = ArcPath(box, start, end, false, &ok);
    if (!ok) return;
    QPainterPath path(m_dc.Attributes().position);
    // connectPath joins the current position to the arc's start with a straight line.
    path.connectPath(arc);
    ContinueFigure(path);
}

void CMetafileCanvas::Pie(const QRectF& box, const QPointF& start, const QPointF& end)
{
    bool ok;
    QPainterPath path = ArcPath(box, start, end, true, &ok);
    if (!ok) return;
    path.closeSubpath();
    Shape(path, kStrokeAndFill);
}

void CMetafileCanvas::Chord(const QRectF& box, const QPointF& start, const QPointF& end)
{
    bool ok;
    QPainterPath path = ArcPath(box, start, end, false, &ok);
    if (!ok) return;
    // Closing joins the arc's two ends with a straight line, which makes the chord.
    path.closeSubpath();
    Shape(path, kStrokeAndFill);
}

void CMetafileCanvas::SetPixel(const QPointF& point, QRgb color)
{
    const QPointF device = ToDevice(point);
    if (!std::isfinite(device.x()) || !std::isfinite(device.y())) return;
    const QRectF pixel(std::floor(device.x()), std::floor(device.y()), 1, 1);
    // The pixel counts toward the bounds even in a check run or inside a path, but it is never
    // added to a path.
    NoteBounds(pixel);
    if (!m_painter || m_inPath || !Afford(1)) return;
    m_painter->fillRect(pixel, QColor(color));
}

void CMetafileCanvas::PatBlt(const QRectF& box, uint32_t rop)
{
    // Inside a path the call is dropped whole, so its bounds are not noted either.
    if (m_inPath) return;
    QBrush brush = MakeBrush();
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (rop) {
    case gdi::kPatCopy:
        break;
    case gdi::kPatInvert:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case gdi::kDstInvert:
        // NotDestination ignores the brush colour; black only gives the painter a brush that is
        // not NoBrush.
        brush = QBrush(Qt::black);
        mode = QPainter::RasterOp_NotDestination;
        break;
    case gdi::kBlackness:
        brush = QBrush(Qt::black);
        break;
    case gdi::kWhiteness:
        brush = QBrush(Qt::white);
        break;
    default:
        // Unlisted operations draw nothing and note no bounds.
        return;
    }
    QPainterPath logical;
    logical.addRect(box.normalized());
    QPainterPath device;
    if (!ToDevice(logical, device)) return;
    const QRectF bounds = device.controlPointRect();
    NoteBounds(bounds);
    if (!m_painter || brush.style() == Qt::NoBrush || !Afford(PathCost(device, 0, true))) return;
    m_painter->save();
    m_painter->setCompositionMode(mode);
    m_painter->fillPath(device, brush);
    m_painter->restore();
}

void CMetafileCanvas::DrawImage(const QRectF& destination, const QImage& image,
                                const QRectF& source, uint32_t rop)
{
    if (m_inPath) return;
    QRectF src = source;
    QRectF dst = destination;
    // A negative source width or height mirrors the image: the source is made positive and the
    // destination turned the other way, so the map below flips the picture.
    if (src.width() < 0) {
        src = QRectF(src.x() + src.width(), src.y(), -src.width(), src.height());
        dst = QRectF(dst.x() + dst.width(), dst.y(), -dst.width(), dst.height());
    }
    if (src.height() < 0) {
        src = QRectF(src.x(), src.y() + src.height(), src.width(), -src.height());
        dst = QRectF(dst.x(), dst.y() + dst.height(), dst.width(), -dst.height());
    }
    if (src.isEmpty() || dst.width() == 0 || dst.height() == 0) return;

    // The affine map from the source rectangle onto the destination's corners.
    const QPointF p0 = ToDevice(dst.topLeft());
    const QPointF p1 = ToDevice(dst.topRight());
    const QPointF p2 = ToDevice(dst.bottomLeft());
    const double m11 = (p1.x() - p0.x()) / src.width();
    const double m12 = (p1.y() - p0.y()) / src.width();
    const double m21 = (p2.x() - p0.x()) / src.height();
    const double m22 = (p2.y() - p0.y()) / src.height();
    // Sends the source rectangle's corners onto the device points of the destination's top-left,
    // top-right and bottom-left corners; any shear the transform holds carries through.
    const QTransform map(m11, m12, m21, m22, p0.x() - m11 * src.x() - m21 * src.y(),
                         p0.y() - m12 * src.x() - m22 * src.y());
    const double elements[] = {map.m11(), map.m12(), map.m21(), map.m22(), map.dx(), map.dy()};
    for (double value : elements)
        if (!std::isfinite(value)) return;
    // A zero determinant would collapse the image to a line, so nothing is drawn.
    if (map.m11() * map.m22() - map.m12() * map.m21() == 0) return;

    const QRectF bounds = map.mapRect(src);
    NoteBounds(bounds);
    if (!m_painter || image.isNull()) return;
    // Only the part of the source inside the image is drawn and paid for, at its mapped device
    // area.
    const QRectF visible = src.intersected(QRectF(image.rect()));
    if (visible.isEmpty() || !Afford(AreaCost(map.mapRect(visible)))) return;
    m_painter->save();
    m_painter->setTransform(map);
    m_painter->setCompositionMode(SourceComposition(rop));
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform,
                             m_dc.Attributes().stretchMode == gdi::kStretchHalftone);
    m_painter->drawImage(visible, image, visible);
    m_painter->restore();
}

void CMetafileCanvas::DrawText(const MetafileText& text)
{
    if (m_inPath) return;
    MetafileAttributes& attributes = m_dc.Attributes();
    // With update-cp the text starts at the current position and moves it by the layout's advance;
    // otherwise the record's reference point is used.
    const bool updatePosition = attributes.textAlign & gdi::kTaUpdateCp;
    const QPointF reference = updatePosition ? attributes.position : text.reference;
    const QTransform transform = m_dc.Transform();
    // A check run notes only the reference point, as a rectangle of zero size.
    NoteBounds(QRectF(ToDevice(reference), QSizeF(0, 0)));
    if (!m_painter) return;

    // The opaque box is clipped to the coordinate limit before it is filled, so its cost stays
    // bounded.
    const QRectF box = transform.mapRect(text.rect.normalized())
                           .intersected(QRectF(-m_limit, -m_limit, 2 * m_limit, 2 * m_limit));
    if (text.options & gdi::kEtoOpaque && box.isValid() && Afford(AreaCost(box)))
        m_painter->fillRect(box, QColor(attributes.bkColor));

    CMetafileTextPainter painter(*m_painter, m_dc.Font(), transform);
    if (!painter.Usable()) return;
    const QPointF origin = ToDevice(reference);
    const MetafileTextLayout layout = painter.Layout(text, origin, attributes.textAlign);
    if (!layout.valid) return;
    if (updatePosition) attributes.position.rx() += layout.advance;
    // Text wholly outside the picture is laid out and moves the position, but it is not drawn or
    // charged.
    if (!layout.bounds.intersects(m_picture)) return;
    // Characters may overlap: each one counts with its own cell.
    const double cell = std::min(layout.font.pixelSize() * (layout.ascent + layout.descent),
                                 m_picture.width() * m_picture.height());
    if (!Afford(AreaCost(layout.bounds) + text.text.size() * cell)) return;
    if (text.options & gdi::kEtoClipped) m_painter->setClipRect(box);
    painter.Draw(text, layout, attributes);
    // Drops the clip set for clipped text, so later drawing is not clipped by it.
    m_painter->setClipping(false);
}

void CMetafileCanvas::BeginPath()
{
    // Starting a path discards any earlier unfinished one.
    m_path = QPainterPath();
    m_inPath = true;
    m_figureOpen = false;
}

void CMetafileCanvas::EndPath() { m_inPath = false; }

void CMetafileCanvas::CloseFigure()
{
    // Only affects a path under construction; outside one the call does nothing.
    if (!m_inPath) return;
    m_path.closeSubpath();
    m_figureOpen = false;
}

void CMetafileCanvas::AbortPath()
{
    m_path = QPainterPath();
    m_inPath = false;
    m_figureOpen = false;
}

void CMetafileCanvas::FillPath()
{
    QPainterPath path = m_path;
    // AbortPath empties the path state first, so the painting below is not collected back into it.
    // The path is already in device units, so it goes to PaintDevicePath and is not mapped again.
    AbortPath();
    // Filling closes every open figure.
    QPainterPath closed;
    // toSubpathPolygons flattens curves to polygons, and each one is closed as a figure.
    for (const QPolygonF& figure : path.toSubpathPolygons()) {
        closed.addPolygon(figure);
        closed.closeSubpath();
    }
    PaintDevicePath(closed, kFill);
}

void CMetafileCanvas::StrokePath()
{
    QPainterPath path = m_path;
    AbortPath();
    PaintDevicePath(path, kStroke);
}

void CMetafileCanvas::StrokeAndFillPath()
{
    QPainterPath path = m_path;
    AbortPath();
    PaintDevicePath(path, kStrokeAndFill);
}

void CMetafileCanvas::Shape(const QPainterPath& logical, int paint)
{
    QPainterPath device;
    // A shape with any non-finite mapped point is dropped entirely.
    if (!ToDevice(logical, device)) return;
    if (m_inPath) {
        m_path.addPath(device);
        // A closed shape in a path ends the open figure, so the next ...To call starts a new
        // subpath.
        m_figureOpen = false;
        return;
    }
    PaintDevicePath(device, paint);
}

// Draws a figure that starts at the current position and moves the current
// position to its end; inside a path it goes on with the open figure.
void CMetafileCanvas::ContinueFigure(const QPainterPath& logicalFromPosition)
{
    // The current position moves in logical units even when the mapped figure is dropped as
    // non-finite.
    m_dc.Attributes().position = logicalFromPosition.currentPosition();
    QPainterPath device;
    if (!ToDevice(logicalFromPosition, device)) return;
    if (!m_inPath) {
        PaintDevicePath(device, kStroke);
        return;
    }
    // An open figure is extended, with connectPath adding a line from its end to this piece's
    // start; otherwise the piece starts a new subpath.
    if (m_figureOpen)
        m_path.connectPath(device);
    else
        m_path.addPath(device);
    m_figureOpen = true;
}

void CMetafileCanvas::PaintDevicePath(QPainterPath device, int paint)
{
    if (device.isEmpty()) return;
    QPen pen = paint & kStroke ? MakePen() : QPen(Qt::NoPen);
    const QBrush brush = paint & kFill ? MakeBrush() : QBrush(Qt::NoBrush);
    // Bounds are widened by half the pen width plus one pixel, so they cover the stroke.
    const double pad = pen.style() == Qt::NoPen ? 0 : pen.widthF() / 2 + 1;
    const QRectF bounds = device.controlPointRect().adjusted(-pad, -pad, pad, pad);
    NoteBounds(bounds);
    if (!m_painter || (pen.style() == Qt::NoPen && brush.style() == Qt::NoBrush)) return;
    const double dashes = DashCount(device, pen);
    // Past 65536 dashes the line is drawn solid and pays no dash cost.
    if (dashes > kMaxDashes) pen.setStyle(Qt::SolidLine);
    // A width of -1 tells PathCost that nothing is stroked.
    const double penWidth = pen.style() == Qt::NoPen ? -1 : pen.widthF();
    const double cost = PathCost(device, penWidth, brush.style() != Qt::NoBrush)
                        + (dashes > kMaxDashes ? 0 : dashes * kDashWeight);
    if (!Afford(cost)) return;
    const MetafileAttributes& attributes = m_dc.Attributes();
    // The fill rule and background mode are read at paint time, so they follow the attributes
    // current at this call.
    device.setFillRule(attributes.polyFillMode == gdi::kWinding ? Qt::WindingFill
                                                                 : Qt::OddEvenFill);
    m_painter->setBackgroundMode(attributes.bkMode == gdi::kOpaque ? Qt::OpaqueMode
                                                                    : Qt::TransparentMode);
    m_painter->setBackground(QColor(attributes.bkColor));
    m_painter->setPen(pen);
    m_painter->setBrush(brush);
    m_painter->drawPath(device);
}

bool CMetafileCanvas::ToDevice(const QPainterPath& logical, QPainterPath& device) const
{
    // A point is clamped only when it lies beyond m_limit, so paths inside the limit are left
    // unchanged.
    device = m_dc.Transform().map(logical);
    for (int i = 0; i < device.elementCount(); ++i) {
        const QPainterPath::Element element = device.elementAt(i);
        if (!std::isfinite(element.x) || !std::isfinite(element.y)) return false;
        const double x = Clamp(element.x, m_limit);
        const double y = Clamp(element.y, m_limit);
        if (x != element.x || y != element.y) device.setElementPositionAt(i, x, y);
    }
    return true;
}

QPointF CMetafileCanvas::ToDevice(const QPointF& logical) const
{
    const QPointF device = m_dc.Transform().map(logical);
    return QPointF(Clamp(device.x(), m_limit), Clamp(device.y(), m_limit));
}

double CMetafileCanvas::LinearScale() const
{
    const QTransform t = m_dc.Transform();
    // The square root of the absolute determinant is the mean of the axis scales; for example,
    // scales of 2 and 8 give 4.
    return std::sqrt(std::fabs(t.m11() * t.m22() - t.m12() * t.m21()));
}

QPen CMetafileCanvas::MakePen() const
{
    const MetafilePen& pen = m_dc.Pen();
    const uint32_t style = pen.style & gdi::kPsStyleMask;
    if (style == gdi::kPsNull) return QPen(Qt::NoPen);
    // A cosmetic pen, or a width below 1.5 device pixels, becomes width 0, Qt's one-pixel pen; for
    // example, width 1 at scale 1 gives 0.
    double width = pen.cosmetic ? 0 : std::fabs(pen.width) * LinearScale();
    if (!std::isfinite(width) || width < 1.5) width = 0;
    // The width is capped at m_maxPenWidth, about twice the picture's larger side.
    width = std::min(width, m_maxPenWidth);

    QPen result(QColor(pen.color), width);
    if (width == 0) {
        const QVector<qreal> dashes = CosmeticDashes(style);
        if (!dashes.isEmpty()) result.setDashPattern(dashes);
        return result;
    }
    // Plain wide pens are solid whatever their style; extended geometric pens
    // keep their dashes.
    if (pen.style & gdi::kPsGeometric) result.setStyle(GeometricDashes(style));
    // Wide pens default to round caps and round joins when no other cap or join is set.
    const uint32_t cap = pen.style & gdi::kPsEndCapMask;
    result.setCapStyle(cap == gdi::kPsEndCapSquare ? Qt::SquareCap
                       : cap == gdi::kPsEndCapFlat ? Qt::FlatCap
                                                   : Qt::RoundCap);
    const uint32_t join = pen.style & gdi::kPsJoinMask;
    result.setJoinStyle(join == gdi::kPsJoinBevel ? Qt::BevelJoin
                        : join == gdi::kPsJoinMiter ? Qt::MiterJoin
                                                    : Qt::RoundJoin);
    return result;
}

QBrush CMetafileCanvas::MakeBrush() const
{
    const MetafileBrush& brush = m_dc.Brush();
    switch (brush.style) {
    case gdi::kBsNull:
        return QBrush(Qt::NoBrush);
    case gdi::kBsHatched:
        return QBrush(QColor(brush.color), HatchStyle(brush.hatch));
    default:
        // Patterned or unlisted styles use the pattern image if there is one, or else a solid
        // colour.
        if (!brush.pattern.isNull()) return QBrush(brush.pattern);
        return QBrush(QColor(brush.color));
    }
}

void CMetafileCanvas::NoteBounds(const QRectF& bounds)
{
    // The first call sets the bounds, and later calls widen them; even a zero-size rectangle
    // counts.
    if (!m_drawn) {
        m_left = bounds.left();
        m_top = bounds.top();
        m_right = bounds.right();
        m_bottom = bounds.bottom();
        m_drawn = true;
        return;
    }
    m_left = std::min(m_left, bounds.left());
    m_top = std::min(m_top, bounds.top());
    m_right = std::max(m_right, bounds.right());
    m_bottom = std::max(m_bottom, bounds.bottom());
}

bool CMetafileCanvas::AffordDecoding(int64_t pixels)
{
    return Afford(double(pixels) * kDecodeWeight);
}

double CMetafileCanvas::AreaCost(const QRectF& bounds) const
{
    // Only the part inside the picture is charged, plus 1; a shape wholly off the picture costs 1.
    const QRectF visible = bounds.normalized().intersected(m_picture);
    return 1 + visible.width() * visible.height();
}

// The rasterizer's work: the pixels filled, plus the scanlines each edge
// crosses; a wide stroke is an outline around every segment, a thin one a walk
// along it. Curves are measured by their control points, which enclose them.
double CMetafileCanvas::PathCost(const QPainterPath& device, double penWidth, bool fill) const
{
    const double width = m_picture.width();
    const double height = m_picture.height();
    const double area = width * height;
    const double w = std::max(1.0, penWidth);
    const bool wide = penWidth > 1;
    double edges = 0;
    double stroke = 0;
    QPointF last;
    for (int i = 0; i < device.elementCount(); ++i) {
        const QPainterPath::Element e = device.elementAt(i);
        const QPointF point(e.x, e.y);
        if (e.type != QPainterPath::MoveToElement) {
            // Each step is capped at the picture's size, so long offscreen edges cannot push the
            // cost above the work on the picture.
            const double dx = std::min(std::fabs(point.x() - last.x()), width);
            const double dy = std::min(std::fabs(point.y() - last.y()), height);
            edges += 1 + dy;
            // For example, a thin line from (0,0) to (100,50) costs 2 elements + 101 = 103. With a
            // 4-pixel pen it costs 2 + 100 + 16 + min(400, area) = 518.
            stroke += wide ? 2 * dy + 4 * w + std::min(std::max(dx, dy) * w, area)
                           : 1 + std::max(dx, dy);
        }
        last = point;
    }
    double cost = device.elementCount();
    // Filling adds the visible area of the control-point rectangle and one scanline per edge row.
    if (fill) cost += AreaCost(device.controlPointRect()) + edges;
    if (penWidth >= 0) cost += stroke;
    return cost;
}

double CMetafileCanvas::DashCount(const QPainterPath& device, const QPen& pen) const
{
    // Solid, empty and one-pixel pens have no dashes to count.
    if (pen.style() == Qt::NoPen || pen.style() == Qt::SolidLine || pen.widthF() <= 1) return 0;
    double length = 0;
    QPointF last;
    for (int i = 0; i < device.elementCount(); ++i) {
        const QPainterPath::Element e = device.elementAt(i);
        const QPointF point(e.x, e.y);
        // Curves are measured along their control polygon; for example, a length of 3000 pixels
        // with a 10-pixel pen gives 100 dashes.
        if (e.type != QPainterPath::MoveToElement) length += QLineF(last, point).length();
        last = point;
    }
    // The shortest pattern repeats every three pen widths.
    return length / (3 * pen.widthF());
}

bool CMetafileCanvas::Afford(double cost)
{
    // Once the budget is exhausted it stays exhausted, so every later call draws nothing.
    if (m_exhausted) return false;
    // A non-finite cost also exhausts the budget.
    if (!std::isfinite(cost) || m_spent + cost > kPaintBudget) {
        m_exhausted = true;
        return false;
    }
    m_spent += cost;
    return true;
}
