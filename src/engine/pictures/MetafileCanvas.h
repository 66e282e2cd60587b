// Draws what a metafile's records describe, in the state of its device context,
// with a QPainter on the picture. A check run (no painter) takes the same steps
// and paints nothing; it only notes where the drawing went.
//
// Coordinates reach the painter in pixels, clamped to a range around the
// picture, and the painting work of one picture is capped: what lies past the
// cap is not drawn, so no metafile can keep the player busy for long.
#pragma once

#include "engine/pictures/MetafileDC.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;
class QPen;
class QBrush;

struct MetafileText {
    QPointF reference;      // logical units
    QString text;
    std::vector<double> dx; // the advance of each character, logical units; empty: the font's own
    uint32_t options = 0;   // gdi::kEtoOpaque, gdi::kEtoClipped
    QRectF rect;            // logical units; used with those options
};

class CMetafileCanvas {
public:
    // Most records one picture may hold, and most points one drawing call
    // draws; a call with more is skipped.
    static constexpr size_t kMaxRecords = size_t(1) << 22;
    static constexpr int kMaxPoints = 1 << 20;

    // painter: null for a check run; picture: the picture's size in pixels.
    CMetafileCanvas(QPainter* painter, QSize picture);

    CMetafileDC& Dc() { return m_dc; }
    const CMetafileDC& Dc() const { return m_dc; }
    bool Painting() const { return m_painter != nullptr; }
    // The pixels every drawing call reached, also in a check run; empty when
    // nothing was drawn.
    QRectF DrawnBounds() const;

    void MoveTo(const QPointF& point);
    void LineTo(const QPointF& point);
    void Polyline(const QPolygonF& points);
    void PolylineTo(const QPolygonF& points);
    // The first point, then three for each curve.
    void PolyBezier(const QPolygonF& points);
    // Three points for each curve, from the current position.
    void PolyBezierTo(const QPolygonF& points);
    void Polygon(const QPolygonF& points);
    void PolyPolygon(const std::vector<QPolygonF>& polygons);
    void PolyPolyline(const std::vector<QPolygonF>& polylines);
    // Boxes run from one corner to the opposite one, in either order.
    void Rectangle(const QRectF& box);
    void RoundRect(const QRectF& box, const QSizeF& corner);
    void Ellipse(const QRectF& box);
    // The arc of the ellipse in box from the ray through start to the ray
    // through end, in the arc direction; equal rays give the whole ellipse.
    void Arc(const QRectF& box, const QPointF& start, const QPointF& end);
    void ArcTo(const QRectF& box, const QPointF& start, const QPointF& end);
    void Pie(const QRectF& box, const QPointF& start, const QPointF& end);
    void Chord(const QRectF& box, const QPointF& start, const QPointF& end);
    void SetPixel(const QPointF& point, QRgb color);
    void PatBlt(const QRectF& box, uint32_t rop);
    // Draws the source rectangle of the image (its pixels, top row first; a
    // negative size mirrors) into the destination rectangle (logical units).
    void DrawImage(const QRectF& destination, const QImage& image, const QRectF& source,
                   uint32_t rop);
    void DrawText(const MetafileText& text);
    // Counts the decoding of an embedded bitmap against the painting work;
    // false once the work is used up, and the bitmap is then not decoded.
    bool AffordDecoding(int64_t pixels);

    void BeginPath();
    void EndPath();
    void CloseFigure();
    void AbortPath();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();

private:
    enum Paint { kStroke = 1, kFill = 2, kStrokeAndFill = 3 };

    void Shape(const QPainterPath& logical, int paint);
    void ContinueFigure(const QPainterPath& logicalFromPosition);
    void PaintDevicePath(QPainterPath device, int paint);
    bool ToDevice(const QPainterPath& logical, QPainterPath& device) const;
    QPointF ToDevice(const QPointF& logical) const;
    QPainterPath ArcPath(const QRectF& box, const QPointF& start, const QPointF& end,
                         bool fromCenter, bool* ok) const;
    QPen MakePen() const;
    QBrush MakeBrush() const;
    double LinearScale() const;
    void NoteBounds(const QRectF& bounds);
    double AreaCost(const QRectF& bounds) const;
    double PathCost(const QPainterPath& device, double penWidth, bool fill) const;
    double DashCount(const QPainterPath& device, const QPen& pen) const;
    bool Afford(double cost);
    void DrawTextRun(const MetafileText& text, const QPointF& reference);

    CMetafileDC m_dc;
    QPainter* m_painter;
    QRectF m_picture;
    double m_limit;
    double m_maxPenWidth;
    double m_spent = 0;
    bool m_exhausted = false;
    bool m_drawn = false;
    double m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    bool m_inPath = false;
    bool m_figureOpen = false;
    QPainterPath m_path; // pixels
};
