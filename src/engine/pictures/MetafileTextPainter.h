// Text of the metafile records: the font a logical font becomes at the
// picture's scale (pixel sizes at 96 dots per inch; the Windows face names
// stay, fontconfig substitutes), the run's place by the text alignment, and
// its painting.
#pragma once

#include "engine/pictures/MetafileCanvas.h"

#include <QFont>

class QPainter;

struct MetafileTextLayout {
    bool valid = false;
    QFont font;
    QPointF origin;     // the reference point, pixels
    double angle = 0;   // degrees, clockwise on the picture
    double start = 0;   // where the run begins along the baseline, from the origin
    double baseline = 0; // the baseline's offset from the origin, across the run
    double width = 0;
    double ascent = 0;
    double descent = 0;
    std::vector<double> positions; // offset of each character from the start; empty: one run
    double advance = 0; // logical units the current position moves along x
    QRectF bounds;      // pixels the run may cover
};

class CMetafileTextPainter {
public:
    CMetafileTextPainter(QPainter& painter, const MetafileFont& font, const QTransform& transform);

    // False when fonts cannot be used: text needs the fonts of a running GUI
    // application.
    bool Usable() const;
    MetafileTextLayout Layout(const MetafileText& text, const QPointF& origin,
                              uint32_t textAlign) const;
    void Draw(const MetafileText& text, const MetafileTextLayout& layout,
              const MetafileAttributes& attributes);

private:
    bool MakeFont(QFont& font, double xScale, double yScale) const;

    QPainter& m_painter;
    const MetafileFont& m_font;
    QTransform m_transform;
};

// The bytes of an 8-bit text record in the code page of the font's character
// set; Western (Windows-1252) when the set is unknown.
QString DecodeMetafileString(const uint8_t* bytes, size_t count, uint8_t charset);
