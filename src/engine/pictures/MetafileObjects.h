// The graphics objects a metafile creates and selects: pens, brushes and fonts,
// as the records describe them in logical units.
#pragma once

#include "engine/pictures/MetafileGdi.h"

#include <QImage>
#include <QRgb>
#include <QString>

#include <cstdint>

// A colour reference of the records (0x00BBGGRR; the flag byte is ignored) as
// an opaque colour.
inline QRgb ColorRefToRgb(uint32_t colorRef)
{
    return qRgb(int(colorRef & 0xFF), int(colorRef >> 8 & 0xFF), int(colorRef >> 16 & 0xFF));
}

struct MetafilePen {
    uint32_t style = gdi::kPsSolid; // style, end cap and join bits
    double width = 0;               // logical units; 0 draws one pixel wide
    bool cosmetic = true;           // always one pixel wide
    QRgb color = qRgb(0, 0, 0);
};

struct MetafileBrush {
    uint32_t style = gdi::kBsSolid;
    QRgb color = qRgb(255, 255, 255);
    uint32_t hatch = gdi::kHsHorizontal;
    QImage pattern; // the picture of a pattern brush; null in a check run
};

struct MetafileFont {
    int32_t height = 0; // logical units: < 0 character height, > 0 cell height, 0 default
    int32_t width = 0;  // average character width; 0 keeps the font's own
    int32_t escapement = 0; // tenths of a degree, counter-clockwise
    int32_t weight = 0;     // 0 normal, 100 to 1000
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t charset = 0;
    QString face;
};

struct MetafileObject {
    enum class Kind { Empty, Pen, Brush, Font, Other };

    Kind kind = Kind::Empty;
    MetafilePen pen;
    MetafileBrush brush;
    MetafileFont font;

    static MetafileObject FromPen(const MetafilePen& pen)
    {
        MetafileObject object;
        object.kind = Kind::Pen;
        object.pen = pen;
        return object;
    }
    static MetafileObject FromBrush(const MetafileBrush& brush)
    {
        MetafileObject object;
        object.kind = Kind::Brush;
        object.brush = brush;
        return object;
    }
    static MetafileObject FromFont(const MetafileFont& font)
    {
        MetafileObject object;
        object.kind = Kind::Font;
        object.font = font;
        return object;
    }
    // A palette, region or other object this player does not draw with; it
    // still takes its slot of the object table.
    static MetafileObject Placeholder()
    {
        MetafileObject object;
        object.kind = Kind::Other;
        return object;
    }
};
