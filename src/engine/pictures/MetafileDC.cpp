/*
 * Keeps the device-context state that a metafile's records change: the mapping from logical units
 * to pixels, the selected pen, brush and font, a stack of saved states and a table of created
 * objects. Records call the setters in the order they appear, and Transform composes the world,
 * mapping and output transforms for drawing. Each save is a whole copy of m_state, so RestoreDC
 * brings back the mapping and the selections together. Selecting a table object copies its pen,
 * brush or font into the state, so deleting or replacing the slot afterwards leaves the selection
 * as it was.
 */
#include "engine/pictures/MetafileDC.h"

#include <algorithm>
#include <cmath>

namespace {

// Until SetDevicePixelsPerMm is called, the density is 96 / 25.4, about 3.78 pixels per millimetre
// on each axis.
constexpr double kMmPerInch = 25.4;
constexpr double kPixelsPerInch = 96;
// Deeper saves are ignored: each one copies the whole state.
constexpr size_t kMaxSavedStates = 4096;
// World transforms beyond this scale are refused: the products of a few of
// them would no longer be finite.
constexpr double kMaxTransformElement = 1e12;

MetafileFont MakeFont(const char* face, int32_t height, int32_t weight)
{
    MetafileFont font;
    font.face = QString::fromLatin1(face);
    font.height = height;
    font.weight = weight;
    return font;
}

// The font a fresh DC starts with, also chosen by the system and device-default stock fonts.
MetafileFont SystemFont() { return MakeFont("System", 16, 700); }

MetafileBrush SolidBrush(int grey)
{
    MetafileBrush brush;
    brush.color = qRgb(grey, grey, grey);
    return brush;
}

MetafilePen CosmeticPen(uint32_t style, int grey)
{
    MetafilePen pen;
    pen.style = style;
    pen.color = qRgb(grey, grey, grey);
    return pen;
}

// Refuses any non-finite or over-large element and any matrix with a zero determinant, since a
// singular matrix would collapse the drawing onto a line or a point.
bool IsUsableTransform(const QTransform& t)
{
    const double elements[] = {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
    for (double value : elements)
        if (!std::isfinite(value) || std::fabs(value) > kMaxTransformElement) return false;
    return t.m11() * t.m22() - t.m12() * t.m21() != 0;
}

} // namespace

CMetafileDC::CMetafileDC()
    : m_pixelsPerMmX(kPixelsPerInch / kMmPerInch), m_pixelsPerMmY(kPixelsPerInch / kMmPerInch)
{
    m_state.font = SystemFont();
}

void CMetafileDC::SetDevicePixelsPerMm(double x, double y)
{
    // Each axis is checked on its own, so a bad value on one axis still lets the other one change.
    if (std::isfinite(x) && x > 0) m_pixelsPerMmX = x;
    if (std::isfinite(y) && y > 0) m_pixelsPerMmY = y;
}

void CMetafileDC::SetMapMode(int mode)
{
    // Only modes from kMmText to kMmAnisotropic are taken; any other value keeps the previous
    // mode.
    if (mode >= gdi::kMmText && mode <= gdi::kMmAnisotropic) m_state.mapping.mode = mode;
}

void CMetafileDC::SetWindowOrg(double x, double y)
{
    m_state.mapping.windowOrg = QPointF(x, y);
    // Only the first origin ever set is remembered; later calls change just the current origin.
    if (!m_windowOrgSeen) {
        m_windowOrgSeen = true;
        m_firstWindowOrg = m_state.mapping.windowOrg;
    }
}

// A zero extent would map everything to one point (or divide by zero); the
// call is refused, as the system refuses it.
void CMetafileDC::SetWindowExt(double width, double height)
{
    if (width == 0 || height == 0) return;
    m_state.mapping.windowExt = QSizeF(width, height);
    if (!m_windowExtSeen) {
        m_windowExtSeen = true;
        m_firstWindowExt = m_state.mapping.windowExt;
        // When the extent comes before any origin, the origin in effect at that moment is paired
        // with the first extent.
        if (!m_windowOrgSeen) m_firstWindowOrg = m_state.mapping.windowOrg;
    }
}

void CMetafileDC::SetViewportOrg(double x, double y)
{
    m_state.mapping.viewportOrg = QPointF(x, y);
}

void CMetafileDC::SetViewportExt(double width, double height)
{
    // Zero viewport extents are refused, as in SetWindowExt.
    if (width == 0 || height == 0) return;
    m_state.mapping.viewportExt = QSizeF(width, height);
}

void CMetafileDC::OffsetWindowOrg(double dx, double dy)
{
    m_state.mapping.windowOrg += QPointF(dx, dy);
}

void CMetafileDC::OffsetViewportOrg(double dx, double dy)
{
    m_state.mapping.viewportOrg += QPointF(dx, dy);
}

void CMetafileDC::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom)
{
    // A zero numerator gives a zero extent, which SetWindowExt refuses. Example: an extent of
    // 1000×500 scaled by 1/2 and 3/1 becomes 500×1500.
    if (xDenom == 0 || yDenom == 0) return;
    const QSizeF& ext = m_state.mapping.windowExt;
    SetWindowExt(ext.width() * xNum / xDenom, ext.height() * yNum / yDenom);
}

void CMetafileDC::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom)
{
    if (xDenom == 0 || yDenom == 0) return;
    const QSizeF& ext = m_state.mapping.viewportExt;
    SetViewportExt(ext.width() * xNum / xDenom, ext.height() * yNum / yDenom);
}

void CMetafileDC::SetWorldIfUsable(const QTransform& transform)
{
    if (IsUsableTransform(transform)) m_state.mapping.world = transform;
}

void CMetafileDC::SetWorldTransform(const QTransform& transform)
{
    SetWorldIfUsable(transform);
}

void CMetafileDC::ModifyWorldTransform(const QTransform& transform, uint32_t mode)
{
    const QTransform& world = m_state.mapping.world;
    switch (mode) {
    // Mode 1 resets to identity, 2 applies the given transform before the current world, 3 applies
    // it after, and 4 replaces it. The product must pass the usable check or the world stays
    // unchanged; unknown modes are ignored.
    case 1:
        m_state.mapping.world = QTransform();
        break;
    case 2:
        SetWorldIfUsable(transform * world);
        break;
    case 3:
        SetWorldIfUsable(world * transform);
        break;
    case 4:
        SetWorldIfUsable(transform);
        break;
    default:
        break;
    }
}

QTransform CMetafileDC::MappingTransform() const
{
    const Mapping& m = m_state.mapping;
    // Text mode and unknown modes keep one logical unit per pixel and only shift origins. The
    // metric and English modes negate y, so y grows upwards. Example: low metric at 3.78 px/mm
    // gives 0.378 pixels per unit.
    double sx = 1;
    double sy = 1;
    switch (m.mode) {
    case gdi::kMmLoMetric:
        sx = m_pixelsPerMmX / 10;
        sy = -m_pixelsPerMmY / 10;
        break;
    case gdi::kMmHiMetric:
        sx = m_pixelsPerMmX / 100;
        sy = -m_pixelsPerMmY / 100;
        break;
    case gdi::kMmLoEnglish:
        sx = m_pixelsPerMmX * kMmPerInch / 100;
        sy = -m_pixelsPerMmY * kMmPerInch / 100;
        break;
    case gdi::kMmHiEnglish:
        sx = m_pixelsPerMmX * kMmPerInch / 1000;
        sy = -m_pixelsPerMmY * kMmPerInch / 1000;
        break;
    case gdi::kMmTwips:
        sx = m_pixelsPerMmX * kMmPerInch / 1440;
        sy = -m_pixelsPerMmY * kMmPerInch / 1440;
        break;
    case gdi::kMmIsotropic:
    case gdi::kMmAnisotropic:
        // The setters never store a zero extent. In isotropic mode both axes take the smaller
        // magnitude and keep their own signs. Example: viewport 200×-100 over window 100×100 gives
        // 2 and -1, which becomes 1 and -1.
        sx = m.viewportExt.width() / m.windowExt.width();
        sy = m.viewportExt.height() / m.windowExt.height();
        if (m.mode == gdi::kMmIsotropic) {
            const double unit = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(unit, sx);
            sy = std::copysign(unit, sy);
        }
        break;
    default:
        break;
    }
    // Puts the window origin on the viewport origin: x maps to viewportOrg.x + (x - windowOrg.x) ×
    // sx.
    return QTransform(sx, 0, 0, sy, m.viewportOrg.x() - m.windowOrg.x() * sx,
                      m.viewportOrg.y() - m.windowOrg.y() * sy);
}

QTransform CMetafileDC::Transform() const
{
    // Qt applies the left factor first: world, then mapping, then the output transform.
    return m_state.mapping.world * MappingTransform() * m_output;
}

void CMetafileDC::SaveDC()
{
    if (m_saved.size() < kMaxSavedStates) m_saved.push_back(m_state);
}

void CMetafileDC::RestoreDC(int which)
{
    const int64_t depth = int64_t(m_saved.size());
    // A positive value counts from the bottom, where 1 is the first save; a negative value counts
    // back from the newest save. Example: with three saves, -1 gives keep 2, restores m_saved[2]
    // and leaves two saves; 2 gives keep 1 and leaves one. Zero and out-of-range values are
    // ignored.
    const int64_t keep = which < 0 ? depth + which : int64_t(which) - 1;
    if (which == 0 || keep < 0 || keep >= depth) return;
    m_state = m_saved[size_t(keep)];
    m_saved.resize(size_t(keep));
}

void CMetafileDC::ResizeObjectTable(size_t count)
{
    // Empties every slot, with the count capped at kMaxObjects.
    m_objects.assign(std::min(count, kMaxObjects), MetafileObject());
    m_freeFrom = 0;
}

bool CMetafileDC::CreateObject(const MetafileObject& object)
{
    // m_freeFrom marks where the search for an empty slot starts, so the lowest empty slot at or
    // after it is filled. Only when none is found is the object appended, and false means the
    // table is full.
    for (; m_freeFrom < m_objects.size(); ++m_freeFrom) {
        MetafileObject& slot = m_objects[m_freeFrom];
        if (slot.kind == MetafileObject::Kind::Empty) {
            slot = object;
            ++m_freeFrom;
            return true;
        }
    }
    if (m_objects.size() >= kMaxObjects) return false;
    m_objects.push_back(object);
    m_freeFrom = m_objects.size();
    return true;
}

bool CMetafileDC::PutObject(uint32_t index, const MetafileObject& object)
{
    // The index is fixed by the record, and m_freeFrom is not moved.
    if (index >= m_objects.size()) return false;
    m_objects[index] = object;
    return true;
}

bool CMetafileDC::SelectObject(uint32_t index)
{
    if (index >= m_objects.size()) return false;
    const MetafileObject& object = m_objects[index];
    // Objects of other kinds, empty slots among them, change nothing but still count as success.
    switch (object.kind) {
    case MetafileObject::Kind::Pen:
        m_state.pen = object.pen;
        break;
    case MetafileObject::Kind::Brush:
        m_state.brush = object.brush;
        break;
    case MetafileObject::Kind::Font:
        m_state.font = object.font;
        break;
    default:
        break;
    }
    return true;
}

bool CMetafileDC::DeleteObject(uint32_t index)
{
    if (index >= m_objects.size()) return false;
    m_objects[index] = MetafileObject();
    // Moves the search start back so the next CreateObject can reuse the freed slot.
    m_freeFrom = std::min<size_t>(m_freeFrom, index);
    return true;
}

void CMetafileDC::SelectStockObject(uint32_t id)
{
    // The DC brush and DC pen are set to white and black. Unknown ids change nothing.
    switch (id) {
    case gdi::kWhiteBrush:
    case gdi::kDcBrush:
        m_state.brush = SolidBrush(255);
        break;
    case gdi::kLtGrayBrush:
        m_state.brush = SolidBrush(192);
        break;
    case gdi::kGrayBrush:
        m_state.brush = SolidBrush(128);
        break;
    case gdi::kDkGrayBrush:
        m_state.brush = SolidBrush(64);
        break;
    case gdi::kBlackBrush:
        m_state.brush = SolidBrush(0);
        break;
    case gdi::kNullBrush:
        m_state.brush = MetafileBrush();
        m_state.brush.style = gdi::kBsNull;
        break;
    case gdi::kWhitePen:
        m_state.pen = CosmeticPen(gdi::kPsSolid, 255);
        break;
    case gdi::kBlackPen:
    case gdi::kDcPen:
        m_state.pen = CosmeticPen(gdi::kPsSolid, 0);
        break;
    case gdi::kNullPen:
        m_state.pen = CosmeticPen(gdi::kPsNull, 0);
        break;
    case gdi::kOemFixedFont:
        m_state.font = MakeFont("Terminal", 12, 400);
        break;
    case gdi::kAnsiFixedFont:
    case gdi::kSystemFixedFont:
        m_state.font = MakeFont("Courier New", 13, 400);
        break;
    case gdi::kAnsiVarFont:
        m_state.font = MakeFont("MS Sans Serif", 13, 400);
        break;
    case gdi::kSystemFont:
    case gdi::kDeviceDefaultFont:
        m_state.font = SystemFont();
        break;
    case gdi::kDefaultGuiFont:
        m_state.font = MakeFont("MS Shell Dlg", -11, 400);
        break;
    default:
        break;
    }
}
