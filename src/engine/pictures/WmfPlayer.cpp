/*
 * Decodes a Windows metafile held in CMetafileBytes and replays its records onto a
 * CMetafileCanvas. Recognise tests the first bytes, and Open reads the headers into the fields
 * that Prepare and Play use later. A placeable header fixes the picture size and window at once; a
 * plain metafile is sized by TakeSizeFrom after a check run. Prepare maps the window onto the
 * picture. Play then walks the records, and PlayRecord hands each one to a group handler that
 * reads its parameters and calls the DC or the canvas.
 */
#include "engine/pictures/WmfPlayer.h"

#include "engine/pictures/MetafileDib.h"
#include "engine/pictures/MetafileTextPainter.h"

#include <algorithm>
#include <cmath>

namespace {

// First 32-bit word of a placeable metafile; its presence decides whether the 18-byte header
// starts at 0 or at 22.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;
constexpr size_t kHeaderSize = 18;
// A record starts with its size in 16-bit words (32 bits), then its 16-bit function; the
// parameters follow.
constexpr size_t kRecordHeaderSize = 6;
constexpr double kPixelsPerInch = 96;
// The longer side of a plain metafile's picture: its units are unknown.
constexpr double kMaxPlainSide = 1024;

// Record function numbers this player handles; PlayRecord skips any other number. PlayBitmapRecord
// reads the high byte as the record's fixed size in words.
enum Function : uint16_t {
    kEof = 0x0000,
    kSaveDc = 0x001E,
    kCreatePalette = 0x00F7,
    kSetBkMode = 0x0102,
    kSetMapMode = 0x0103,
    kSetPolyFillMode = 0x0106,
    kSetStretchBltMode = 0x0107,
    kRestoreDc = 0x0127,
    kSelectObject = 0x012D,
    kSetTextAlign = 0x012E,
    kDibCreatePatternBrush = 0x0142,
    kDeleteObject = 0x01F0,
    kCreatePatternBrush = 0x01F9,
    kSetBkColor = 0x0201,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kSetViewportOrg = 0x020D,
    kSetViewportExt = 0x020E,
    kOffsetWindowOrg = 0x020F,
    kOffsetViewportOrg = 0x0211,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kCreatePenIndirect = 0x02FA,
    kCreateFontIndirect = 0x02FB,
    kCreateBrushIndirect = 0x02FC,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kScaleWindowExt = 0x0410,
    kScaleViewportExt = 0x0412,
    kEllipse = 0x0418,
    kRectangle = 0x041B,
    kSetPixel = 0x041F,
    kTextOut = 0x0521,
    kPolyPolygon = 0x0538,
    kRoundRect = 0x061C,
    kPatBlt = 0x061D,
    kCreateRegion = 0x06FF,
    kArc = 0x0817,
    kPie = 0x081A,
    kChord = 0x0830,
    kDibBitBlt = 0x0940,
    kExtTextOut = 0x0A32,
    kDibStretchBlt = 0x0B41,
    kStretchDib = 0x0F43,
};

// Point lists store x before y, unlike single points.
QPointF PointAt(const CMetafileBytes& p, size_t at) { return QPointF(p.S16(at), p.S16(at + 2)); }

// Most records store a point's y before its x.
QPointF YxPointAt(const CMetafileBytes& p, size_t at) { return QPointF(p.S16(at + 2), p.S16(at)); }

// Boxes are stored bottom, right, top, left.
QRectF BoxAt(const CMetafileBytes& p, size_t at)
{
    // Example: stored bottom 50, right 40, top 10, left 0 gives the rectangle from (0, 10) to (40,
    // 50).
    return QRectF(QPointF(p.S16(at + 6), p.S16(at + 4)), QPointF(p.S16(at + 2), p.S16(at)));
}

// Reads count consecutive 4-byte x, y pairs from at; every caller checks that count * 4 bytes are
// present first.
QPolygonF PointsAt(const CMetafileBytes& p, size_t at, size_t count)
{
    QPolygonF points;
    points.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i) points << PointAt(p, at + 4 * i);
    return points;
}

// The grey a pattern brush whose bitmap cannot be read is drawn with.
MetafileBrush GreyPatternBrush()
{
    // Used for device-dependent pattern brushes and as the fallback when a DIB pattern cannot be
    // split or decoded.
    MetafileBrush brush;
    brush.style = gdi::kBsDibPatternPt;
    brush.color = qRgb(128, 128, 128);
    return brush;
}

// Reads the fixed font fields at their offsets; bytes 6-7 and 14-17 are not read. Callers ensure
// at least 18 bytes.
MetafileFont ReadFont(const CMetafileBytes& p)
{
    MetafileFont font;
    font.height = p.S16(0);
    font.width = p.S16(2);
    font.escapement = p.S16(4);
    font.weight = p.S16(8);
    font.italic = p.U8(10) != 0;
    font.underline = p.U8(11) != 0;
    font.strikeOut = p.U8(12) != 0;
    font.charset = p.U8(13);
    const size_t faceAt = 18;
    // The face name is at most 32 bytes and ends at the first zero or at the end of the
    // parameters; an empty name leaves the font's face unset.
    size_t length = 0;
    while (length < 32 && p.Has(faceAt + length, 1) && p.U8(faceAt + length) != 0) ++length;
    if (length > 0) font.face = DecodeMetafileString(p.Data() + faceAt, length, font.charset);
    return font;
}

// Size of a bounding box in pixels at 96 dots per inch, rounded.
int64_t ToPixels(int64_t units, int64_t unitsPerInch)
{
    // Adds half an inch's units before the integer division, so the result rounds to the nearest
    // pixel. Example: 1000 units at 1440 per inch gives (96000 + 720) / 1440 = 67.
    return (units * int64_t(kPixelsPerInch) + unitsPerInch / 2) / unitsPerInch;
}

} // namespace

bool CWmfPlayer::Recognise(const CMetafileBytes& bytes)
{
    // The key alone is enough here; Open refuses the file later if the placeable header is cut
    // short.
    if (bytes.U32(0) == kPlaceableKey) return true;
    const uint16_t type = bytes.U16(0);
    // A plain metafile needs a full 18-byte header of type 1 or 2 whose header size is 9 words.
    return bytes.Has(0, kHeaderSize) && (type == 1 || type == 2) && bytes.U16(2) == 9;
}

bool CWmfPlayer::Open(std::string* failure)
{
    size_t headerAt = 0;
    if (m_bytes.U32(0) == kPlaceableKey) {
        if (!m_bytes.Has(0, kPlaceableHeaderSize))
            return RefusePicture(failure,
                                 CutShortReason(m_bytes.Size(), kPlaceableHeaderSize, "in the placeable header"));
        const int64_t left = m_bytes.S16(6);
        const int64_t top = m_bytes.S16(8);
        const int64_t right = m_bytes.S16(10);
        const int64_t bottom = m_bytes.S16(12);
        const int64_t inch = m_bytes.U16(14);
        // Zero units per inch would divide by zero in ToPixels.
        if (inch == 0) return RefusePicture(failure, "bad header: 0 units per inch");
        // The box may be stored reversed, so the pixel size uses the absolute extent.
        const int64_t width = ToPixels(std::abs(right - left), inch);
        const int64_t height = ToPixels(std::abs(bottom - top), inch);
        // The sizes are checked before the cast to int so that they cannot wrap.
        if (width > INT32_MAX || height > INT32_MAX) return RefusePicture(failure, TooLargeReason(width, height));
        m_picture = QSize(int(width), int(height));
        // The window keeps the stored orientation, so a reversed box maps flipped in Prepare.
        m_window = QRectF(QPointF(left, top), QPointF(right, bottom));
        m_placeable = true;
        headerAt = kPlaceableHeaderSize;
    }
    const uint16_t type = m_bytes.U16(headerAt);
    if (!m_bytes.Has(headerAt, kHeaderSize))
        return RefusePicture(failure, CutShortReason(m_bytes.Size(), headerAt + kHeaderSize, "in the metafile header"));
    if ((type != 1 && type != 2) || m_bytes.U16(headerAt + 2) != 9)
        return RefusePicture(failure, "bad metafile header (type " + std::to_string(type) + ", header size " +
                                          std::to_string(m_bytes.U16(headerAt + 2)) + " words)");
    // Object table size from the header, applied to the DC by Prepare.
    m_objectCount = m_bytes.U16(headerAt + 10);
    m_recordsAt = headerAt + kHeaderSize;
    return true;
}

void CWmfPlayer::TakeSizeFrom(const CMetafileCanvas& checked)
{
    // A placeable metafile's size comes from its header and is never replaced.
    if (m_placeable) return;
    const CMetafileDC& dc = checked.Dc();
    m_window = dc.WindowExtSeen() ? dc.FirstWindow() : checked.DrawnBounds();
    const double width = std::fabs(m_window.width());
    const double height = std::fabs(m_window.height());
    // A window that is not finite or is under one unit on a side leaves the picture empty, so
    // Prepare maps 1:1.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1) {
        m_picture = QSize();
        return;
    }
    // Only shrinks, never enlarges. Example: 4000 by 2000 gives scale 0.256 and 1024 by 512; 300
    // by 200 stays 300 by 200.
    const double scale = std::min(1.0, kMaxPlainSide / std::max(width, height));
    // The floor of 1 keeps a thin side visible: 5000 by 1 scales its height to 0.2 and it becomes
    // 1.
    m_picture = QSize(std::max(1, int(std::lround(width * scale))),
                      std::max(1, int(std::lround(height * scale))));
}

void CWmfPlayer::Prepare(CMetafileCanvas& canvas) const
{
    CMetafileDC& dc = canvas.Dc();
    // The table is sized before any record runs, so object records can index into it.
    dc.ResizeObjectTable(m_objectCount);
    dc.SetMapMode(gdi::kMmAnisotropic);
    if (m_picture.isEmpty()) return; // the check run of a plain metafile maps 1:1
    dc.SetWindowOrg(m_window.x(), m_window.y());
    dc.SetWindowExt(m_window.width(), m_window.height());
    // The viewport origin is not set here.
    dc.SetViewportExt(m_picture.width(), m_picture.height());
}

bool CWmfPlayer::Play(CMetafileCanvas& canvas, std::string* failure) const
{
    size_t at = m_recordsAt;
    // The record count is capped so a file without an end-of-file record cannot loop for ever.
    for (size_t played = 0; played < CMetafileCanvas::kMaxRecords; ++played) {
        if (!m_bytes.Has(at, kRecordHeaderSize))
            return RefusePicture(failure,
                                 CutShortReason(m_bytes.Size(), at + kRecordHeaderSize, "before the end-of-file record"));
        // The size is in words; widening to 64 bits keeps the doubling from overflowing.
        const uint64_t size = uint64_t(m_bytes.U32(at)) * 2;
        const uint16_t function = m_bytes.U16(at + 4);
        if (!MetafileRecordFits(m_bytes, at, size, function, kRecordHeaderSize, failure)) return false;
        // Success only comes from reaching the end-of-file record.
        if (function == kEof) return true;
        const CMetafileBytes params =
            m_bytes.Slice(at + kRecordHeaderSize, size_t(size) - kRecordHeaderSize);
        // A handler returns false when its parameters are too short or the DC refuses an object
        // operation; Play reports this as a damaged record.
        if (!PlayRecord(function, params, canvas))
            return RefusePicture(failure, "damaged " + MetafileRecordName(function, at));
        at += size_t(size);
    }
    return RefusePicture(failure, MetafileTooManyRecordsReason(CMetafileCanvas::kMaxRecords));
}

bool CWmfPlayer::PlayRecord(uint16_t function, const CMetafileBytes& p,
                            CMetafileCanvas& canvas) const
{
    switch (function) {
    case kSetBkMode:
    case kSetMapMode:
    case kSetPolyFillMode:
    case kSetStretchBltMode:
    case kSetTextAlign:
    case kSetBkColor:
    case kSetTextColor:
    case kSaveDc:
    case kRestoreDc:
        return PlayStateRecord(function, p, canvas.Dc());
    case kSetWindowOrg:
    case kSetWindowExt:
    case kSetViewportOrg:
    case kSetViewportExt:
    case kOffsetWindowOrg:
    case kOffsetViewportOrg:
    case kScaleWindowExt:
    case kScaleViewportExt:
        return PlayMappingRecord(function, p, canvas.Dc());
    case kCreatePenIndirect:
    case kCreateBrushIndirect:
    case kCreateFontIndirect:
    case kDibCreatePatternBrush:
    case kCreatePatternBrush:
    case kCreatePalette:
    case kCreateRegion:
    case kSelectObject:
    case kDeleteObject:
        return PlayObjectRecord(function, p, canvas);
    case kMoveTo:
    case kLineTo:
    case kPolyline:
    case kPolygon:
    case kPolyPolygon:
    case kRectangle:
    case kRoundRect:
    case kEllipse:
    case kArc:
    case kPie:
    case kChord:
    case kSetPixel:
        return PlayShapeRecord(function, p, canvas);
    case kTextOut:
    case kExtTextOut:
        return PlayTextRecord(function, p, canvas);
    case kPatBlt:
    case kDibBitBlt:
    case kDibStretchBlt:
    case kStretchDib:
        return PlayBitmapRecord(function, p, canvas);
    default:
        return true; // not drawn by this player; skipped by its size
    }
}

bool CWmfPlayer::PlayStateRecord(uint16_t function, const CMetafileBytes& p,
                                 CMetafileDC& dc) const
{
    MetafileAttributes& attributes = dc.Attributes();
    // SaveDc has no parameters, so it is handled before the length check.
    if (function == kSaveDc) {
        dc.SaveDC();
        return true;
    }
    const bool colour = function == kSetBkColor || function == kSetTextColor;
    // Colour records carry a 4-byte colour reference; the others carry one 16-bit word.
    if (!p.Has(0, colour ? 4 : 2)) return false;
    switch (function) {
    case kSetBkMode:
        // Values other than transparent or opaque are ignored, and the record still counts as
        // good; the fill mode below works the same way.
        if (p.U16(0) == gdi::kTransparent || p.U16(0) == gdi::kOpaque) attributes.bkMode = p.U16(0);
        break;
    case kSetMapMode:
        dc.SetMapMode(p.U16(0));
        break;
    case kSetPolyFillMode:
        if (p.U16(0) == gdi::kAlternate || p.U16(0) == gdi::kWinding)
            attributes.polyFillMode = p.U16(0);
        break;
    case kSetStretchBltMode:
        attributes.stretchMode = p.U16(0);
        break;
    case kSetTextAlign:
        attributes.textAlign = p.U16(0);
        break;
    case kSetBkColor:
        attributes.bkColor = ColorRefToRgb(p.U32(0));
        break;
    case kSetTextColor:
        attributes.textColor = ColorRefToRgb(p.U32(0));
        break;
    case kRestoreDc:
        // The saved-state number is signed and passed on as stored.
        dc.RestoreDC(p.S16(0));
        break;
    default:
        break;
    }
    return true;
}

bool CWmfPlayer::PlayMappingRecord(uint16_t function, const CMetafileBytes& p,
                                   CMetafileDC& dc) const
{
    const bool scale = function == kScaleWindowExt || function == kScaleViewportExt;
    // Scale records carry four words, the others two.
    if (!p.Has(0, scale ? 8 : 4)) return false;
    // Pairs are stored y first.
    const double y = p.S16(0);
    const double x = p.S16(2);
    switch (function) {
    case kSetWindowOrg:
        dc.SetWindowOrg(x, y);
        break;
    case kSetWindowExt:
        dc.SetWindowExt(x, y);
        break;
    case kSetViewportOrg:
        dc.SetViewportOrg(x, y);
        break;
    case kSetViewportExt:
        dc.SetViewportExt(x, y);
        break;
    case kOffsetWindowOrg:
        dc.OffsetWindowOrg(x, y);
        break;
    case kOffsetViewportOrg:
        dc.OffsetViewportOrg(x, y);
        break;
    case kScaleWindowExt:
        // The four words are passed in the reverse of their stored order.
        dc.ScaleWindowExt(p.S16(6), p.S16(4), p.S16(2), p.S16(0));
        break;
    case kScaleViewportExt:
        dc.ScaleViewportExt(p.S16(6), p.S16(4), p.S16(2), p.S16(0));
        break;
    default:
        break;
    }
    return true;
}

bool CWmfPlayer::PlayObjectRecord(uint16_t function, const CMetafileBytes& p,
                                  CMetafileCanvas& canvas) const
{
    CMetafileDC& dc = canvas.Dc();
    switch (function) {
    case kCreatePenIndirect: {
        // Pen: style at 0, width at 2 (the 16-bit word at 4 is not read), colour at 6.
        if (!p.Has(0, 10)) return false;
        MetafilePen pen;
        pen.style = p.U16(0);
        pen.width = std::abs(int(p.S16(2)));
        // A zero width marks the pen cosmetic; the absolute value makes negative widths positive.
        pen.cosmetic = pen.width == 0;
        pen.color = ColorRefToRgb(p.U32(6));
        return dc.CreateObject(MetafileObject::FromPen(pen));
    }
    case kCreateBrushIndirect: {
        if (!p.Has(0, 8)) return false;
        MetafileBrush brush;
        brush.style = p.U16(0);
        brush.color = ColorRefToRgb(p.U32(2));
        brush.hatch = p.U16(6);
        return dc.CreateObject(MetafileObject::FromBrush(brush));
    }
    case kCreateFontIndirect:
        if (!p.Has(0, 18)) return false;
        return dc.CreateObject(MetafileObject::FromFont(ReadFont(p)));
    case kDibCreatePatternBrush: {
        // Parameters: brush style at 0, colour usage at 2, packed DIB from 4.
        if (!p.Has(0, 4)) return false;
        MetafileBrush brush = GreyPatternBrush();
        CMetafileBytes info;
        CMetafileBytes bits;
        // A style of kBsPattern carries a device-dependent bitmap, drawn grey.
        if (p.U16(0) != gdi::kBsPattern && p.U16(2) == gdi::kDibRgbColors
            && SplitPackedMetafileDib(p.Slice(4, p.Size() - 4), info, bits))
            brush.pattern = DecodeMetafilePattern(canvas, info, bits);
        return dc.CreateObject(MetafileObject::FromBrush(brush));
    }
    case kCreatePatternBrush:
        return dc.CreateObject(MetafileObject::FromBrush(GreyPatternBrush()));
    case kCreatePalette:
    case kCreateRegion:
        // Palettes and regions are still created, as placeholders, so the objects after them keep
        // the numbers the file gives them.
        return dc.CreateObject(MetafileObject::Placeholder());
    case kSelectObject:
        return p.Has(0, 2) && dc.SelectObject(p.U16(0));
    case kDeleteObject:
        return p.Has(0, 2) && dc.DeleteObject(p.U16(0));
    default:
        return true;
    }
}

bool CWmfPlayer::PlayShapeRecord(uint16_t function, const CMetafileBytes& p,
                                 CMetafileCanvas& canvas) const
{
    switch (function) {
    case kMoveTo:
    case kLineTo:
        if (!p.Has(0, 4)) return false;
        // Single points are stored y first.
        if (function == kMoveTo)
            canvas.MoveTo(YxPointAt(p, 0));
        else
            canvas.LineTo(YxPointAt(p, 0));
        return true;
    case kPolyline:
    case kPolygon: {
        const size_t count = p.U16(0);
        // Count at 0, then count x, y pairs from offset 2.
        if (!p.Has(2, count * 4)) return false;
        if (function == kPolyline)
            canvas.Polyline(PointsAt(p, 2, count));
        else
            canvas.Polygon(PointsAt(p, 2, count));
        return true;
    }
    case kPolyPolygon: {
        const size_t polygons = p.U16(0);
        if (!p.Has(2, polygons * 2)) return false;
        size_t total = 0;
        // Example: two polygons of 4 and 3 points have their counts at 2 and 4, points from 6, and
        // need 7 * 4 = 28 more bytes.
        for (size_t i = 0; i < polygons; ++i) total += p.U16(2 + 2 * i);
        size_t at = 2 + polygons * 2;
        if (!p.Has(at, total * 4)) return false;
        // Too many points skips drawing, but the record still counts as good because its bytes
        // were present.
        if (total > size_t(CMetafileCanvas::kMaxPoints)) return true;
        std::vector<QPolygonF> shapes;
        for (size_t i = 0; i < polygons; ++i) {
            const size_t count = p.U16(2 + 2 * i);
            shapes.push_back(PointsAt(p, at, count));
            at += count * 4;
        }
        canvas.PolyPolygon(shapes);
        return true;
    }
    case kRectangle:
    case kEllipse:
        if (!p.Has(0, 8)) return false;
        if (function == kRectangle)
            canvas.Rectangle(BoxAt(p, 0));
        else
            canvas.Ellipse(BoxAt(p, 0));
        return true;
    case kRoundRect:
        if (!p.Has(0, 12)) return false;
        // The corner's height is at 0 and its width at 2; the box follows from 4.
        canvas.RoundRect(BoxAt(p, 4), QSizeF(p.S16(2), p.S16(0)));
        return true;
    case kArc:
    case kPie:
    case kChord: {
        // End point at 0, start point at 4, both y first, then the box at 8.
        if (!p.Has(0, 16)) return false;
        const QRectF box = BoxAt(p, 8);
        const QPointF start = YxPointAt(p, 4);
        const QPointF end = YxPointAt(p, 0);
        if (function == kArc)
            canvas.Arc(box, start, end);
        else if (function == kPie)
            canvas.Pie(box, start, end);
        else
            canvas.Chord(box, start, end);
        return true;
    }
    case kSetPixel:
        if (!p.Has(0, 8)) return false;
        // Colour at 0, then the point y first at 4.
        canvas.SetPixel(YxPointAt(p, 4), ColorRefToRgb(p.U32(0)));
        return true;
    default:
        return true;
    }
}

bool CWmfPlayer::PlayTextRecord(uint16_t function, const CMetafileBytes& p,
                                CMetafileCanvas& canvas) const
{
    // Text bytes are decoded with the charset of the currently selected font.
    const uint8_t charset = canvas.Dc().Font().charset;
    MetafileText text;
    size_t count;
    size_t stringAt;
    if (function == kTextOut) {
        count = p.U16(0);
        stringAt = 2;
        // The string is padded to an even length before the point. Example: count 5 puts the point
        // at 2 + 5 + 1 = 8.
        const size_t pointAt = stringAt + count + (count & 1);
        if (!p.Has(0, 2) || !p.Has(pointAt, 4)) return false;
        text.reference = YxPointAt(p, pointAt);
    } else {
        if (!p.Has(0, 8)) return false;
        text.reference = YxPointAt(p, 0);
        count = p.U16(4);
        text.options = p.U16(6);
        stringAt = 8;
        // The clipping or opaque rectangle is present only with these options and is stored left,
        // top, right, bottom.
        if (text.options & (gdi::kEtoOpaque | gdi::kEtoClipped)) {
            if (!p.Has(8, 8)) return false;
            text.rect = QRectF(QPointF(p.S16(8), p.S16(10)), QPointF(p.S16(12), p.S16(14)));
            stringAt += 8;
        }
        if (!p.Has(stringAt, count)) return false;
    }
    text.text = DecodeMetafileString(p.Data() + stringAt, count, charset);
    const size_t dxAt = stringAt + count + (count & 1);
    // Per-character advances are used only when each byte decoded to one character and the whole
    // padded array is present; otherwise the text is drawn without them.
    if (function == kExtTextOut && size_t(text.text.size()) == count && p.Has(dxAt, count * 2))
        for (size_t i = 0; i < count; ++i) text.dx.push_back(p.S16(dxAt + 2 * i));
    canvas.DrawText(text);
    return true;
}

bool CWmfPlayer::PlayBitmapRecord(uint16_t function, const CMetafileBytes& p,
                                  CMetafileCanvas& canvas) const
{
    // Blits without a bitmap (a record of exactly the fixed size its function
    // number gives) fill with the brush.
    const size_t fixedSize = size_t(function >> 8) * 2;
    // The raster operation is the first 32 bits of each blit's parameters.
    const uint32_t rop = p.U32(0);
    MetafileBlit blit;
    blit.rop = rop;
    size_t dibAt;
    switch (function) {
    case kPatBlt:
        if (!p.Has(0, 12)) return false;
        // PatBlt stores height at 4, width at 6, y at 8 and x at 10.
        canvas.PatBlt(QRectF(p.S16(10), p.S16(8), p.S16(6), p.S16(4)), rop);
        return true;
    case kDibBitBlt:
        // Example: 0x0940 gives 9 * 2 = 18 bytes; a parameter block of exactly that size has no
        // bitmap, and its rectangle sits 2 bytes further on.
        if (p.Size() == fixedSize) {
            canvas.PatBlt(QRectF(p.S16(16), p.S16(14), p.S16(12), p.S16(10)), rop);
            return true;
        }
        if (!p.Has(0, 16)) return false;
        blit.destination = QRectF(p.S16(14), p.S16(12), p.S16(10), p.S16(8));
        // Source y at 4 and x at 6; the source takes the destination's width and height.
        blit.source = QRectF(p.S16(6), p.S16(4), p.S16(10), p.S16(8));
        dibAt = 16;
        break;
    case kDibStretchBlt:
        if (p.Size() == fixedSize) {
            canvas.PatBlt(QRectF(p.S16(20), p.S16(18), p.S16(16), p.S16(14)), rop);
            return true;
        }
        if (!p.Has(0, 20)) return false;
        blit.destination = QRectF(p.S16(18), p.S16(16), p.S16(14), p.S16(12));
        // Source height at 4, width at 6, y at 8, x at 10; the destination follows at 12 to 18.
        blit.source = QRectF(p.S16(10), p.S16(8), p.S16(6), p.S16(4));
        dibAt = 20;
        break;
    case kStretchDib:
        if (!p.Has(0, 22)) return false;
        // Only DIBs with RGB colours are drawn; any other colour usage skips the record without
        // failing.
        if (p.U16(4) != gdi::kDibRgbColors) return true;
        blit.destination = QRectF(p.S16(20), p.S16(18), p.S16(16), p.S16(14));
        blit.source = QRectF(p.S16(12), p.S16(10), p.S16(8), p.S16(6));
        blit.sourceFromBottom = true;
        dibAt = 22;
        break;
    default:
        return true;
    }
    // A DIB that cannot be split draws nothing, and the record still counts as good.
    if (SplitPackedMetafileDib(p.Slice(dibAt, p.Size() - dibAt), blit.info, blit.bits))
        DrawMetafileDib(canvas, blit);
    return true;
}
