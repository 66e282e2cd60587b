/*
 * Plays an enhanced metafile onto a canvas. Open checks the header record, works out the reference
 * device's pixels per millimetre, the picture size and the transform from device pixels to picture
 * pixels, and stores where the records start. Prepare hands the object table size, the resolution
 * and that transform to the canvas's DC, and Play then walks the records from there to the
 * end-of-file record. PlayRecord sends each record by type to a group handler, which reads fields
 * at fixed offsets in a slice holding only that record and calls the DC or the canvas. Prepare and
 * Play use members that only a successful Open sets.
 */
#include "engine/pictures/EmfPlayer.h"

#include "engine/pictures/MetafileDib.h"
#include "engine/pictures/MetafileTextPainter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kSignature = 0x464D4520; // " EMF"
// Open reads the header's fields up to the millimetre size at offset 84, so the header record must
// hold at least 88 bytes.
constexpr size_t kHeaderSize = 88;
// Each record starts with its type word and its size word.
constexpr size_t kRecordHeaderSize = 8;
// Together with kMmPerInch this gives the standard 96 / 25.4, about 3.78 pixels per millimetre.
constexpr double kPixelsPerInch = 96;
constexpr double kMmPerInch = 25.4;

// Values are the record type numbers found in each record's first word; PlayRecord skips any type
// not listed here.
enum RecordType : uint32_t {
    kHeader = 1,
    kPolyBezier = 2,
    kPolygon = 3,
    kPolyline = 4,
    kPolyBezierTo = 5,
    kPolylineTo = 6,
    kPolyPolyline = 7,
    kPolyPolygon = 8,
    kSetWindowExtEx = 9,
    kSetWindowOrgEx = 10,
    kSetViewportExtEx = 11,
    kSetViewportOrgEx = 12,
    kEof = 14,
    kSetPixelV = 15,
    kSetMapMode = 17,
    kSetBkMode = 18,
    kSetPolyFillMode = 19,
    kSetStretchBltMode = 21,
    kSetTextAlign = 22,
    kSetTextColor = 24,
    kSetBkColor = 25,
    kMoveToEx = 27,
    kScaleViewportExtEx = 31,
    kScaleWindowExtEx = 32,
    kSaveDc = 33,
    kRestoreDc = 34,
    kSetWorldTransform = 35,
    kModifyWorldTransform = 36,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrushIndirect = 39,
    kDeleteObject = 40,
    kEllipse = 42,
    kRectangle = 43,
    kRoundRect = 44,
    kArc = 45,
    kChord = 46,
    kPie = 47,
    kCreatePalette = 49,
    kLineTo = 54,
    kArcTo = 55,
    kSetArcDirection = 57,
    kBeginPath = 59,
    kEndPath = 60,
    kCloseFigure = 61,
    kFillPath = 62,
    kStrokeAndFillPath = 63,
    kStrokePath = 64,
    kSelectClipPath = 67,
    kAbortPath = 68,
    kBitBlt = 76,
    kStretchBlt = 77,
    kStretchDiBits = 81,
    kExtCreateFontIndirectW = 82,
    kExtTextOutA = 83,
    kExtTextOutW = 84,
    kPolyBezier16 = 85,
    kPolygon16 = 86,
    kPolyline16 = 87,
    kPolyBezierTo16 = 88,
    kPolylineTo16 = 89,
    kPolyPolyline16 = 90,
    kPolyPolygon16 = 91,
    kCreateMonoBrush = 93,
    kCreateDibPatternBrushPt = 94,
    kExtCreatePen = 95,
};

// The 16-bit point variants are numbered 85 to 91 with nothing between them, so this range test
// covers exactly those seven types.
bool IsShortPointType(uint32_t type) { return type >= kPolyBezier16 && type <= kPolyPolygon16; }

// A long point is two signed 32-bit words, x then y, 8 bytes in all.
QPointF PointAt(const CMetafileBytes& r, size_t at) { return QPointF(r.S32(at), r.S32(at + 4)); }

// A short point is two signed 16-bit values, 4 bytes in all.
QPointF ShortPointAt(const CMetafileBytes& r, size_t at)
{
    return QPointF(r.S16(at), r.S16(at + 2));
}

// Boxes are stored left, top, right, bottom.
QRectF BoxAt(const CMetafileBytes& r, size_t at)
{
    // Built from two corners, so the width is right minus left; a box from 10 to 30 is 20 wide.
    return QRectF(PointAt(r, at), PointAt(r, at + 8));
}

// Reads count points at a stride of 4 or 8 bytes from at; callers first check that the record
// holds them.
QPolygonF PointsAt(const CMetafileBytes& r, size_t at, size_t count, bool shortPoints)
{
    QPolygonF points;
    points.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i)
        points << (shortPoints ? ShortPointAt(r, at + 4 * i) : PointAt(r, at + 8 * i));
    return points;
}

// Six 32-bit floats in the order QTransform takes them: m11, m12, m21, m22, dx, dy.
QTransform TransformAt(const CMetafileBytes& r, size_t at)
{
    return QTransform(r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16),
                      r.F32(at + 20));
}

// Each 16-bit unit becomes one QChar, so a surrogate pair stays as two units and zeros are kept.
QString Utf16At(const CMetafileBytes& r, size_t at, size_t count)
{
    QString text;
    text.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i) text.append(QChar(r.U16(at + 2 * i)));
    return text;
}

// The font fields start at at; the word at at + 12 is not read. The face name is 32 UTF-16 units
// at at + 28, so the font ends 92 bytes after at.
MetafileFont ReadFont(const CMetafileBytes& r, size_t at)
{
    MetafileFont font;
    font.height = r.S32(at);
    font.width = r.S32(at + 4);
    font.escapement = r.S32(at + 8);
    font.weight = r.S32(at + 16);
    font.italic = r.U8(at + 20) != 0;
    font.underline = r.U8(at + 21) != 0;
    font.strikeOut = r.U8(at + 22) != 0;
    font.charset = r.U8(at + 23);
    const size_t faceAt = at + 28;
    // The face ends at its first zero unit, or after all 32 units when none is zero.
    size_t length = 0;
    while (length < 32 && r.U16(faceAt + 2 * length) != 0) ++length;
    font.face = Utf16At(r, faceAt, length);
    return font;
}

// A bitmap given by offsets and sizes within its record.
bool SliceAt(const CMetafileBytes& r, size_t offsetAt, CMetafileBytes& slice)
{
    // Offset and size are both relative to the start of the record, and the record must hold the
    // whole piece.
    const uint32_t offset = r.U32(offsetAt);
    const uint32_t size = r.U32(offsetAt + 4);
    if (!r.Has(offset, size)) return false;
    slice = r.Slice(offset, size);
    return true;
}

} // namespace

bool CEmfPlayer::Recognise(const CMetafileBytes& bytes)
{
    // The first word must be the header record type and the word at 40 the signature.
    return bytes.U32(0) == kHeader && bytes.U32(40) == kSignature;
}

bool CEmfPlayer::Open(std::string* failure)
{
    // The header record's size also marks where the first drawing record begins.
    const uint32_t size = m_bytes.U32(4);
    if (!Recognise(m_bytes)) return RefusePicture(failure, "not an enhanced metafile (bad signature)");
    // The header must fit in the data and be at least kHeaderSize long before its fields are read.
    if (!MetafileRecordFits(m_bytes, 0, size, kHeader, kHeaderSize, failure)) return false;
    // Reference device size in pixels at 72 and in millimetres at 80; 1920 pixels over 508 mm
    // gives about 3.78 pixels per millimetre.
    const int64_t deviceX = m_bytes.S32(72);
    const int64_t deviceY = m_bytes.S32(76);
    const int64_t mmX = m_bytes.S32(80);
    const int64_t mmY = m_bytes.S32(84);
    const double standard = kPixelsPerInch / kMmPerInch;
    // A zero or negative size on either side falls back to the standard 96 dots per inch.
    m_pixelsPerMmX = deviceX > 0 && mmX > 0 ? double(deviceX) / mmX : standard;
    m_pixelsPerMmY = deviceY > 0 && mmY > 0 ? double(deviceY) / mmY : standard;

    // The frame (hundredths of a millimetre) fills the picture; an empty frame
    // leaves the bounds (reference device pixels) to do it.
    const QRectF frame(QPointF(m_bytes.S32(24), m_bytes.S32(28)),
                       QPointF(m_bytes.S32(32), m_bytes.S32(36)));
    // The bounds are inclusive, hence the + 1: bounds from 0 to 99 are 100 pixels wide.
    const QRectF bounds(QPointF(m_bytes.S32(8), m_bytes.S32(12)),
                        QPointF(double(m_bytes.S32(16)) + 1, double(m_bytes.S32(20)) + 1));
    double width;
    double height;
    if (frame.width() > 0 && frame.height() > 0) {
        // One hundredth of a millimetre is 96 / 2540 of a pixel, so a frame 2540 wide becomes 96
        // pixels.
        width = std::round(frame.width() * kPixelsPerInch / (kMmPerInch * 100));
        height = std::round(frame.height() * kPixelsPerInch / (kMmPerInch * 100));
        const double sx = width / frame.width();
        const double sy = height / frame.height();
        // A device pixel is 100 / pixelsPerMm hundredths of a millimetre; the frame's left and top
        // are subtracted in those units, then sx and sy scale the result to the picture, so the
        // frame's corner lands at the origin.
        m_output = QTransform(100 / m_pixelsPerMmX * sx, 0, 0, 100 / m_pixelsPerMmY * sy,
                              -frame.left() * sx, -frame.top() * sy);
    } else if (bounds.width() > 0 && bounds.height() > 0) {
        // Bounds are in device pixels and are rescaled to 96 dots per inch; at 3.78 pixels per
        // millimetre the size stays as it is.
        width = std::round(bounds.width() * standard / m_pixelsPerMmX);
        height = std::round(bounds.height() * standard / m_pixelsPerMmY);
        const double sx = width / bounds.width();
        const double sy = height / bounds.height();
        m_output = QTransform(sx, 0, 0, sy, -bounds.left() * sx, -bounds.top() * sy);
    } else {
        return RefusePicture(failure, "bad header: empty frame and bounds");
    }
    // Written negated so a NaN side is refused as well; a frame 10 hundredths wide rounds to 0 and
    // is refused here.
    if (!(width >= 1 && height >= 1)) return RefusePicture(failure, "bad header: a frame smaller than a pixel");
    // Keeps the int conversion below within range.
    if (!(width <= INT32_MAX && height <= INT32_MAX))
        return RefusePicture(failure, "bad header: a picture side of more than 2147483647 pixels");
    m_picture = QSize(int(width), int(height));
    // The 16-bit handle count at 56; at least one slot, even when the header says zero.
    m_objectCount = std::max<uint32_t>(1, m_bytes.U16(56));
    m_recordsAt = size;
    return true;
}

void CEmfPlayer::Prepare(CMetafileCanvas& canvas) const
{
    CMetafileDC& dc = canvas.Dc();
    // The table must be sized before any record creates or selects an object by index.
    dc.ResizeObjectTable(m_objectCount);
    dc.SetDevicePixelsPerMm(m_pixelsPerMmX, m_pixelsPerMmY);
    dc.SetOutputTransform(m_output);
}

bool CEmfPlayer::Play(CMetafileCanvas& canvas, std::string* failure) const
{
    // The loop stops after kMaxRecords records with a refusal, so a file that never reaches its
    // end record cannot play for ever.
    size_t at = m_recordsAt;
    for (size_t played = 0; played < CMetafileCanvas::kMaxRecords; ++played) {
        // The type and size words must be present before they are read.
        if (!m_bytes.Has(at, kRecordHeaderSize))
            return RefusePicture(failure,
                                 CutShortReason(m_bytes.Size(), at + kRecordHeaderSize, "before the end-of-file record"));
        const uint32_t type = m_bytes.U32(at);
        const uint32_t size = m_bytes.U32(at + 4);
        if (!MetafileRecordFits(m_bytes, at, size, type, kRecordHeaderSize, failure)) return false;
        // The end record finishes playback; its contents and anything after it are not read.
        if (type == kEof) return true;
        // Handlers get only this record, so their offsets count from its first byte and their
        // fields start after the 8-byte record header.
        if (!PlayRecord(type, m_bytes.Slice(at, size), canvas))
            return RefusePicture(failure, "damaged " + MetafileRecordName(type, at));
        at += size;
    }
    return RefusePicture(failure, MetafileTooManyRecordsReason(CMetafileCanvas::kMaxRecords));
}

bool CEmfPlayer::PlayRecord(uint32_t type, const CMetafileBytes& r,
                            CMetafileCanvas& canvas) const
{
    switch (type) {
    case kSetPixelV:
    case kSetBkMode:
    case kSetPolyFillMode:
    case kSetStretchBltMode:
    case kSetTextAlign:
    case kSetTextColor:
    case kSetBkColor:
    case kSetArcDirection:
    case kSaveDc:
    case kRestoreDc:
        // SetPixelV needs 20 bytes: the point at 8 and the colour at 16.
        if (type == kSetPixelV) {
            if (!r.Has(0, 20)) return false;
            canvas.SetPixel(PointAt(r, 8), ColorRefToRgb(r.U32(16)));
            return true;
        }
        return PlayStateRecord(type, r, canvas.Dc());
    case kSetWindowExtEx:
    case kSetWindowOrgEx:
    case kSetViewportExtEx:
    case kSetViewportOrgEx:
    case kSetMapMode:
    case kScaleViewportExtEx:
    case kScaleWindowExtEx:
    case kSetWorldTransform:
    case kModifyWorldTransform:
        return PlayMappingRecord(type, r, canvas.Dc());
    case kSelectObject:
    case kDeleteObject:
    case kCreatePen:
    case kExtCreatePen:
    case kCreateBrushIndirect:
    case kCreateMonoBrush:
    case kCreateDibPatternBrushPt:
    case kExtCreateFontIndirectW:
    case kCreatePalette:
        return PlayObjectRecord(type, r, canvas);
    case kPolyBezier:
    case kPolygon:
    case kPolyline:
    case kPolyBezierTo:
    case kPolylineTo:
    case kPolyBezier16:
    case kPolygon16:
    case kPolyline16:
    case kPolyBezierTo16:
    case kPolylineTo16:
        return PlayPolyRecord(type, r, canvas);
    case kPolyPolyline:
    case kPolyPolygon:
    case kPolyPolyline16:
    case kPolyPolygon16:
        return PlayPolyPolyRecord(type, r, canvas);
    case kMoveToEx:
    case kLineTo:
    case kEllipse:
    case kRectangle:
    case kRoundRect:
    case kArc:
    case kChord:
    case kPie:
    case kArcTo:
        return PlayShapeRecord(type, r, canvas);
    case kBeginPath:
    case kEndPath:
    case kCloseFigure:
    case kFillPath:
    case kStrokeAndFillPath:
    case kStrokePath:
    case kSelectClipPath:
    case kAbortPath:
        return PlayPathRecord(type, canvas);
    case kExtTextOutA:
    case kExtTextOutW:
        return PlayTextRecord(type, r, canvas);
    case kBitBlt:
    case kStretchBlt:
    case kStretchDiBits:
        return PlayBitmapRecord(type, r, canvas);
    default:
        return true; // not drawn by this player; skipped by its size
    }
}

bool CEmfPlayer::PlayStateRecord(uint32_t type, const CMetafileBytes& r, CMetafileDC& dc) const
{
    // SaveDc has no parameter, so its size is not checked.
    if (type == kSaveDc) {
        dc.SaveDC();
        return true;
    }
    // Every other state record carries one 32-bit value at offset 8.
    if (!r.Has(0, 12)) return false;
    MetafileAttributes& attributes = dc.Attributes();
    const uint32_t value = r.U32(8);
    switch (type) {
    case kSetBkMode:
        // A value other than the two accepted leaves the mode as it was; stretch mode and text
        // alignment take any value.
        if (value == gdi::kTransparent || value == gdi::kOpaque) attributes.bkMode = int(value);
        break;
    case kSetPolyFillMode:
        if (value == gdi::kAlternate || value == gdi::kWinding)
            attributes.polyFillMode = int(value);
        break;
    case kSetStretchBltMode:
        attributes.stretchMode = int(value);
        break;
    case kSetTextAlign:
        attributes.textAlign = value;
        break;
    case kSetTextColor:
        attributes.textColor = ColorRefToRgb(value);
        break;
    case kSetBkColor:
        attributes.bkColor = ColorRefToRgb(value);
        break;
    case kSetArcDirection:
        if (value == gdi::kArcCounterClockwise || value == gdi::kArcClockwise)
            attributes.arcDirection = int(value);
        break;
    case kRestoreDc:
        // Read signed, so a negative value reaches RestoreDC as it stands.
        dc.RestoreDC(r.S32(8));
        break;
    default:
        break;
    }
    return true;
}

bool CEmfPlayer::PlayMappingRecord(uint32_t type, const CMetafileBytes& r,
                                   CMetafileDC& dc) const
{
    switch (type) {
    case kSetMapMode:
        if (!r.Has(0, 12)) return false;
        dc.SetMapMode(r.S32(8));
        return true;
    case kScaleViewportExtEx:
    case kScaleWindowExtEx:
        // Four signed 32-bit values from offset 8 make the record at least 24 bytes.
        if (!r.Has(0, 24)) return false;
        if (type == kScaleWindowExtEx)
            dc.ScaleWindowExt(r.S32(8), r.S32(12), r.S32(16), r.S32(20));
        else
            dc.ScaleViewportExt(r.S32(8), r.S32(12), r.S32(16), r.S32(20));
        return true;
    case kSetWorldTransform:
        if (!r.Has(0, 32)) return false;
        dc.SetWorldTransform(TransformAt(r, 8));
        return true;
    case kModifyWorldTransform:
        // The transform at 8 takes 24 bytes and the mode word at 32 follows it, so 36 bytes.
        if (!r.Has(0, 36)) return false;
        dc.ModifyWorldTransform(TransformAt(r, 8), r.U32(32));
        return true;
    default:
        break;
    }
    // The four remaining types carry an x, y pair at 8 and 12.
    if (!r.Has(0, 16)) return false;
    const double x = r.S32(8);
    const double y = r.S32(12);
    if (type == kSetWindowExtEx)
        dc.SetWindowExt(x, y);
    else if (type == kSetWindowOrgEx)
        dc.SetWindowOrg(x, y);
    else if (type == kSetViewportExtEx)
        dc.SetViewportExt(x, y);
    else
        dc.SetViewportOrg(x, y);
    return true;
}

bool CEmfPlayer::PlayObjectRecord(uint32_t type, const CMetafileBytes& r,
                                  CMetafileCanvas& canvas) const
{
    CMetafileDC& dc = canvas.Dc();
    // Every object record has its table index at offset 8.
    if (!r.Has(0, 12)) return false;
    const uint32_t index = r.U32(8);
    if (type == kSelectObject || type == kDeleteObject) {
        // A stock object is only selected, with the flag bit cleared; deleting one does nothing.
        if (index & gdi::kStockObjectFlag) {
            if (type == kSelectObject) dc.SelectStockObject(index & ~gdi::kStockObjectFlag);
            return true;
        }
        if (index == 0) return false; // reserved for the metafile itself
        return type == kSelectObject ? dc.SelectObject(index) : dc.DeleteObject(index);
    }
    // Creating an object at index 0 is refused as well.
    if (index == 0) return false;

    // A palette is created through the default branch and stays a placeholder, so it takes its
    // slot but draws nothing.
    MetafileObject object = MetafileObject::Placeholder();
    switch (type) {
    case kCreatePen: {
        if (!r.Has(0, 28)) return false;
        MetafilePen pen;
        // Only the style, end cap and join bits are kept; the width at 16 is made positive and the
        // word at 20 is not read.
        pen.style = r.U32(12) & (gdi::kPsStyleMask | gdi::kPsEndCapMask | gdi::kPsJoinMask);
        pen.width = std::fabs(double(r.S32(16)));
        // A pen width of zero means a cosmetic pen.
        pen.cosmetic = pen.width == 0;
        pen.color = ColorRefToRgb(r.U32(24));
        object = MetafileObject::FromPen(pen);
        break;
    }
    case kExtCreatePen: {
        // Style at 28, width at 32, brush style at 36, colour at 40; a pen whose brush style is
        // null becomes a null pen.
        if (!r.Has(0, 52)) return false;
        MetafilePen pen;
        pen.style = r.U32(28);
        pen.cosmetic = !(pen.style & gdi::kPsGeometric);
        pen.width = pen.cosmetic ? 0 : double(r.U32(32));
        if (r.U32(36) == gdi::kBsNull) pen.style = gdi::kPsNull;
        pen.color = ColorRefToRgb(r.U32(40));
        object = MetafileObject::FromPen(pen);
        break;
    }
    case kCreateBrushIndirect: {
        if (!r.Has(0, 24)) return false;
        MetafileBrush brush;
        brush.style = r.U32(12);
        brush.color = ColorRefToRgb(r.U32(16));
        brush.hatch = r.U32(20);
        object = MetafileObject::FromBrush(brush);
        break;
    }
    case kCreateMonoBrush:
    case kCreateDibPatternBrushPt: {
        CMetafileBytes info;
        CMetafileBytes bits;
        // Usage at 12, then the offset and size pairs of the bitmap info at 16 and of the bits at
        // 24, each within the record.
        if (!r.Has(0, 32) || !SliceAt(r, 16, info) || !SliceAt(r, 24, bits)) return false;
        MetafileBrush brush;
        brush.style = gdi::kBsDibPatternPt;
        // The grey stays when the usage is not RGB colours or when no pattern is decoded; a mono
        // brush also gets the DIB pattern style.
        brush.color = qRgb(128, 128, 128);
        if (r.U32(12) == gdi::kDibRgbColors)
            brush.pattern = DecodeMetafilePattern(canvas, info, bits);
        object = MetafileObject::FromBrush(brush);
        break;
    }
    case kExtCreateFontIndirectW:
        // Font data starts at 12 and runs 92 bytes, so 104 bytes in all.
        if (!r.Has(0, 104)) return false;
        object = MetafileObject::FromFont(ReadFont(r, 12));
        break;
    default:
        break;
    }
    // A false result from PutObject refuses the record.
    return dc.PutObject(index, object);
}

bool CEmfPlayer::PlayPolyRecord(uint32_t type, const CMetafileBytes& r,
                                CMetafileCanvas& canvas) const
{
    const bool shortPoints = IsShortPointType(type);
    const size_t pointSize = shortPoints ? 4 : 8;
    // The point count is at 24 and the points start at 28.
    if (!r.Has(0, 28)) return false;
    const size_t count = r.U32(24);
    // Dividing keeps count times pointSize from overflowing; a 44-byte record of long points holds
    // at most (44 - 28) / 8 = 2 points.
    if (count > (r.Size() - 28) / pointSize) return false;
    // Counts above the canvas limit are accepted but not drawn, so playback goes on.
    if (count > size_t(CMetafileCanvas::kMaxPoints)) return true;
    const QPolygonF points = PointsAt(r, 28, count, shortPoints);
    switch (type) {
    case kPolyBezier:
    case kPolyBezier16:
        canvas.PolyBezier(points);
        break;
    case kPolygon:
    case kPolygon16:
        canvas.Polygon(points);
        break;
    case kPolyline:
    case kPolyline16:
        canvas.Polyline(points);
        break;
    case kPolyBezierTo:
    case kPolyBezierTo16:
        canvas.PolyBezierTo(points);
        break;
    // Covers PolylineTo and PolylineTo16.
    default:
        canvas.PolylineTo(points);
        break;
    }
    return true;
}

bool CEmfPlayer::PlayPolyPolyRecord(uint32_t type, const CMetafileBytes& r,
                                    CMetafileCanvas& canvas) const
{
    const bool shortPoints = IsShortPointType(type);
    const size_t pointSize = shortPoints ? 4 : 8;
    // Figure count at 24, total point count at 28, one 32-bit count per figure from 32, then the
    // points.
    if (!r.Has(0, 32)) return false;
    const size_t figures = r.U32(24);
    const size_t total = r.U32(28);
    if (figures > (r.Size() - 32) / 4) return false;
    size_t at = 32 + 4 * figures;
    // Two figures of long points put the points at 40, so a total of 5 needs a record of at least
    // 80 bytes.
    if (total > (r.Size() - at) / pointSize) return false;
    size_t counted = 0;
    // The running sum is checked after each addition, so it cannot overflow and the figures never
    // read past the total already checked against the record.
    for (size_t i = 0; i < figures; ++i) {
        counted += r.U32(32 + 4 * i);
        if (counted > total) return false;
    }
    // As with single polygons, too many points is accepted without drawing.
    if (total > size_t(CMetafileCanvas::kMaxPoints)) return true;
    std::vector<QPolygonF> shapes;
    shapes.reserve(figures);
    for (size_t i = 0; i < figures; ++i) {
        const size_t count = r.U32(32 + 4 * i);
        shapes.push_back(PointsAt(r, at, count, shortPoints));
        at += count * pointSize;
    }
    if (type == kPolyPolygon || type == kPolyPolygon16)
        canvas.PolyPolygon(shapes);
    else
        canvas.PolyPolyline(shapes);
    return true;
}

bool CEmfPlayer::PlayShapeRecord(uint32_t type, const CMetafileBytes& r,
                                 CMetafileCanvas& canvas) const
{
    switch (type) {
    case kMoveToEx:
    case kLineTo:
        // The point at 8 makes 16 bytes.
        if (!r.Has(0, 16)) return false;
        if (type == kMoveToEx)
            canvas.MoveTo(PointAt(r, 8));
        else
            canvas.LineTo(PointAt(r, 8));
        return true;
    case kEllipse:
    case kRectangle:
        if (!r.Has(0, 24)) return false;
        if (type == kEllipse)
            canvas.Ellipse(BoxAt(r, 8));
        else
            canvas.Rectangle(BoxAt(r, 8));
        return true;
    case kRoundRect:
        // The corner width and height follow the box at 24 and 28.
        if (!r.Has(0, 32)) return false;
        canvas.RoundRect(BoxAt(r, 8), QSizeF(r.S32(24), r.S32(28)));
        return true;
    default:
        break;
    }
    // Arc, Chord, Pie and ArcTo carry a box at 8 and start and end points at 24 and 32.
    if (!r.Has(0, 40)) return false;
    const QRectF box = BoxAt(r, 8);
    const QPointF start = PointAt(r, 24);
    const QPointF end = PointAt(r, 32);
    if (type == kArc)
        canvas.Arc(box, start, end);
    else if (type == kChord)
        canvas.Chord(box, start, end);
    else if (type == kPie)
        canvas.Pie(box, start, end);
    else
        canvas.ArcTo(box, start, end);
    return true;
}

bool CEmfPlayer::PlayPathRecord(uint32_t type, CMetafileCanvas& canvas) const
{
    switch (type) {
    case kBeginPath:
        canvas.BeginPath();
        break;
    case kEndPath:
        canvas.EndPath();
        break;
    case kCloseFigure:
        canvas.CloseFigure();
        break;
    case kFillPath:
        canvas.FillPath();
        break;
    case kStrokeAndFillPath:
        canvas.StrokeAndFillPath();
        break;
    case kStrokePath:
        canvas.StrokePath();
        break;
    default: // a clip path is not drawn; selecting it ends the path
        canvas.AbortPath();
        break;
    }
    return true;
}

bool CEmfPlayer::PlayTextRecord(uint32_t type, const CMetafileBytes& r,
                                CMetafileCanvas& canvas) const
{
    // Bytes 8 to 36 are not read; the text begins with its reference point at 36 and ends with the
    // spacing offset at 72.
    if (!r.Has(0, 76)) return false;
    const bool wide = type == kExtTextOutW;
    const size_t count = r.U32(44);
    const size_t stringAt = r.U32(48);
    if (!r.Has(stringAt, count * (wide ? 2 : 1))) return false;
    MetafileText text;
    text.reference = PointAt(r, 36);
    text.options = r.U32(52);
    text.rect = BoxAt(r, 56);
    // Narrow text is decoded with the charset of the DC's current font.
    text.text = wide ? Utf16At(r, stringAt, count)
                     : DecodeMetafileString(r.Data() + stringAt, count,
                                            canvas.Dc().Font().charset);
    const size_t dxAt = r.U32(72);
    // With the dy option each entry is a dx, dy pair and only the dx is read.
    const size_t dxStride = text.options & gdi::kEtoPdy ? 8 : 4;
    // Spacing is used only when the decoded text has one character per stored unit; when decoding
    // changes the length, none is used.
    if (dxAt != 0 && size_t(text.text.size()) == count && r.Has(dxAt, count * dxStride))
        for (size_t i = 0; i < count; ++i) text.dx.push_back(r.S32(dxAt + dxStride * i));
    canvas.DrawText(text);
    return true;
}

bool CEmfPlayer::PlayBitmapRecord(uint32_t type, const CMetafileBytes& r,
                                  CMetafileCanvas& canvas) const
{
    MetafileBlit blit;
    uint32_t usage;
    size_t bitmapAt;
    if (type == kStretchDiBits) {
        // Destination corner at 24 and 28 with its size at 72 and 76; source corner at 32 and 36,
        // size at 40 and 44; usage at 64, raster operation at 68.
        if (!r.Has(0, 80)) return false;
        blit.destination = QRectF(r.S32(24), r.S32(28), r.S32(72), r.S32(76));
        blit.source = QRectF(r.S32(32), r.S32(36), r.S32(40), r.S32(44));
        blit.sourceFromBottom = true;
        blit.rop = r.U32(68);
        usage = r.U32(64);
        bitmapAt = 48;
    } else {
        const bool stretch = type == kStretchBlt;
        // BitBlt takes 100 bytes; StretchBlt adds the source size at 100 and 104.
        if (!r.Has(0, stretch ? 108 : 100)) return false;
        blit.destination = QRectF(r.S32(24), r.S32(28), r.S32(32), r.S32(36));
        blit.rop = r.U32(40);
        if (r.U32(88) == 0) { // no source bitmap: a fill with the brush
            canvas.PatBlt(blit.destination, blit.rop);
            return true;
        }
        // BitBlt copies a source the same size as the destination.
        const QSizeF size = stretch ? QSizeF(r.S32(100), r.S32(104)) : blit.destination.size();
        blit.source = QRectF(QPointF(r.S32(44), r.S32(48)), size);
        usage = r.U32(80);
        bitmapAt = 84;
    }
    // Bitmap info and bits are two offset and size pairs in a row; either one lying outside the
    // record refuses it.
    if (!SliceAt(r, bitmapAt, blit.info) || !SliceAt(r, bitmapAt + 8, blit.bits)) return false;
    // Palette-index usage or an empty info block draws nothing but does not refuse the record.
    if (usage == gdi::kDibRgbColors && blit.info.Size() > 0) DrawMetafileDib(canvas, blit);
    return true;
}
