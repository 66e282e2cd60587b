// The state of the device context a metafile plays into: the object table, the
// selected pen, brush and font, the text and background attributes, the
// mapping from logical units to the picture's pixels and the stack of saved
// states. It paints nothing; CMetafileCanvas draws with it.
#pragma once

#include "engine/pictures/MetafileObjects.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <vector>

// The plain attributes the drawing records use as they stand.
struct MetafileAttributes {
    QRgb textColor = qRgb(0, 0, 0);
    QRgb bkColor = qRgb(255, 255, 255);
    int bkMode = gdi::kOpaque;
    uint32_t textAlign = 0; // left, top, no current-position update
    int polyFillMode = gdi::kAlternate;
    int arcDirection = gdi::kArcCounterClockwise;
    int stretchMode = 0;
    QPointF position; // the current position, logical units
};

class CMetafileDC {
public:
    // Most objects a table may hold: the record's 16-bit indexes reach no further.
    static constexpr size_t kMaxObjects = 65536;

    CMetafileDC();

    // Mapping. The device is the picture at 96 dots per inch, seen through an
    // output transform (the frame of an enhanced metafile); the metric mapping
    // modes use the device's pixels per millimetre.
    void SetDevicePixelsPerMm(double x, double y);
    void SetOutputTransform(const QTransform& transform) { m_output = transform; }
    void SetMapMode(int mode);
    void SetWindowOrg(double x, double y);
    void SetWindowExt(double width, double height);
    void SetViewportOrg(double x, double y);
    void SetViewportExt(double width, double height);
    void OffsetWindowOrg(double dx, double dy);
    void OffsetViewportOrg(double dx, double dy);
    void ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void SetWorldTransform(const QTransform& transform);
    // mode: 1 identity, 2 the given transform applied before the current one,
    // 3 after it, 4 set.
    void ModifyWorldTransform(const QTransform& transform, uint32_t mode);
    // From logical units to the picture's pixels.
    QTransform Transform() const;

    // The first window origin and extent the records set, if any.
    bool WindowExtSeen() const { return m_windowExtSeen; }
    QRectF FirstWindow() const { return QRectF(m_firstWindowOrg, m_firstWindowExt); }

    void SaveDC();
    // A negative value counts back from the last save, a positive one names a
    // save by its number; a value that names no saved state does nothing.
    void RestoreDC(int which);

    // The object table. Creating takes the first free slot and grows the table
    // when none is free; putting places an object at its given index. Select,
    // put and delete return false for an index outside the table; selecting
    // an empty slot does nothing.
    void ResizeObjectTable(size_t count);
    bool CreateObject(const MetafileObject& object);
    bool PutObject(uint32_t index, const MetafileObject& object);
    bool SelectObject(uint32_t index);
    bool DeleteObject(uint32_t index);
    void SelectStockObject(uint32_t id);

    const MetafilePen& Pen() const { return m_state.pen; }
    const MetafileBrush& Brush() const { return m_state.brush; }
    const MetafileFont& Font() const { return m_state.font; }
    MetafileAttributes& Attributes() { return m_state.attributes; }
    const MetafileAttributes& Attributes() const { return m_state.attributes; }

private:
    struct Mapping {
        int mode = gdi::kMmText;
        QPointF windowOrg;
        QSizeF windowExt{1, 1};
        QPointF viewportOrg;
        QSizeF viewportExt{1, 1};
        QTransform world;
    };
    struct State {
        MetafileAttributes attributes;
        MetafilePen pen;
        MetafileBrush brush;
        MetafileFont font;
        Mapping mapping;
    };

    QTransform MappingTransform() const;
    void SetWorldIfUsable(const QTransform& transform);

    State m_state;
    std::vector<State> m_saved;
    std::vector<MetafileObject> m_objects;
    size_t m_freeFrom = 0; // no slot below this one is free
    QTransform m_output;
    double m_pixelsPerMmX;
    double m_pixelsPerMmY;
    bool m_windowOrgSeen = false;
    bool m_windowExtSeen = false;
    QPointF m_firstWindowOrg;
    QSizeF m_firstWindowExt;
};
