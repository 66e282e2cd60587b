/*
 * Draws the text of metafile records with Qt fonts. Record bytes are decoded by the font's
 * charset, Layout builds a font scaled by the logical-to-pixel transform and places the run by the
 * text alignment, and Draw paints that layout. Layout must come first: Draw takes its font,
 * origin, angle and positions, and expects positions, when not empty, to hold one entry per UTF-16
 * unit of the same text. Usable reports whether a GUI application exists for fonts to work in.
 */
#include "engine/pictures/MetafileTextPainter.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace {

// The system's default font size when a font asks for none.
constexpr double kDefaultFontPixels = 16;
// Text smaller than this is not drawn; text larger is drawn at this size.
constexpr double kMinFontPixels = 0.5;
// A font asking for 5000 pixels is drawn at 2048.
constexpr double kMaxFontPixels = 2048;

// Charset values that have their own code page; any other value, including 0, falls back to
// Windows-1252.
const char* CodePageName(uint8_t charset)
{
    switch (charset) {
    case 128:
        return "Shift_JIS";
    case 129:
        return "EUC-KR";
    case 134:
        return "GBK";
    case 136:
        return "Big5";
    case 161:
        return "windows-1253";
    case 162:
        return "windows-1254";
    case 177:
        return "windows-1255";
    case 178:
        return "windows-1256";
    case 186:
        return "windows-1257";
    case 204:
        return "windows-1251";
    case 238:
        return "windows-1250";
    default:
        return nullptr;
    }
}

// Windows-1252: Latin-1 but for the printable characters at 0x80 to 0x9F.
QString DecodeWindows1252(const uint8_t* bytes, size_t count)
{
    // Bytes 0x80 to 0x9F index this table; every other byte is taken as its Latin-1 code point.
    static const char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text;
    text.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i) {
        const uint8_t byte = bytes[i];
        text.append(byte >= 0x80 && byte < 0xA0 ? QChar(kHigh[byte - 0x80]) : QChar(byte));
    }
    return text;
}

bool CanUseFonts()
{
    const QCoreApplication* application = QCoreApplication::instance();
    // inherits also accepts QApplication or any other subclass of QGuiApplication.
    return application && application->inherits("QGuiApplication");
}

double AlignedStart(uint32_t textAlign, double width)
{
    // The start's offset from the reference point: a 60-pixel run starts at -60 when right-aligned
    // and at -30 when centred.
    switch (textAlign & gdi::kTaHorizontalMask) {
    case gdi::kTaRight:
        return -width;
    case gdi::kTaCenter:
        return -width / 2;
    default:
        return 0;
    }
}

double AlignedBaseline(uint32_t textAlign, double ascent, double descent)
{
    // The baseline's offset below the reference point: top alignment drops it by the ascent and
    // bottom alignment lifts it by the descent. The whole masked value is compared, so baseline is
    // not mistaken for bottom.
    switch (textAlign & gdi::kTaVerticalMask) {
    case gdi::kTaBaseline:
        return 0;
    case gdi::kTaBottom:
        return -descent;
    default:
        return ascent;
    }
}

} // namespace

QString DecodeMetafileString(const uint8_t* bytes, size_t count, uint8_t charset)
{
    // A code page Qt cannot load, or bytes it fails to decode, make the whole string fall back to
    // Windows-1252.
    if (const char* name = CodePageName(charset)) {
        QStringDecoder decoder(name);
        if (decoder.isValid()) {
            QString text = decoder.decode(QByteArrayView(bytes, qsizetype(count)));
            if (!decoder.hasError()) return text;
        }
    }
    return DecodeWindows1252(bytes, count);
}

CMetafileTextPainter::CMetafileTextPainter(QPainter& painter, const MetafileFont& font,
                                           const QTransform& transform)
    : m_painter(painter), m_font(font), m_transform(transform)
{
}

bool CMetafileTextPainter::Usable() const { return CanUseFonts(); }

bool CMetafileTextPainter::MakeFont(QFont& font, double xScale, double yScale) const
{
    // A height of 0 takes 16 pixels at any scale; otherwise its magnitude is scaled, so -12 at
    // scale 2 asks for 24 pixels.
    double pixels = m_font.height == 0 ? kDefaultFontPixels
                                       : std::fabs(double(m_font.height)) * yScale;
    // Text under half a pixel, or of a non-finite size, gets no font and so is not drawn.
    if (!std::isfinite(pixels) || pixels < kMinFontPixels) return false;
    pixels = std::min(pixels, kMaxFontPixels);
    const auto toPixelSize = [](double value) {
        return int(std::lround(std::max(1.0, std::min(value, kMaxFontPixels))));
    };

    font = QFont(m_font.face.isEmpty() ? QStringLiteral("Arial") : m_font.face);
    font.setPixelSize(toPixelSize(pixels));
    // A weight of 0 means 400; other weights are clamped to 1 to 1000.
    font.setWeight(QFont::Weight(std::clamp(m_font.weight == 0 ? 400 : m_font.weight, 1, 1000)));
    font.setItalic(m_font.italic);
    font.setUnderline(m_font.underline);
    font.setStrikeOut(m_font.strikeOut);
    // The pixel size is scaled by the wanted height over the measured cell: asking for 24 with a
    // cell of 28 measured at size 24 sets 24 × 24 / 28, about 21.
    if (m_font.height > 0) {
        // A positive height is the cell: ascent plus descent.
        const QFontMetricsF metrics(font);
        const double cell = metrics.ascent() + metrics.descent();
        if (cell > 0) font.setPixelSize(toPixelSize(pixels * pixels / cell));
    }
    // Stretch is a percentage of the font's average width: 10 units at scale 1 against an average
    // of 8 gives 125, clamped to 1 to 4000.
    if (m_font.width != 0) {
        const QFontMetricsF metrics(font);
        const double average = metrics.averageCharWidth();
        const double wanted = std::fabs(double(m_font.width)) * xScale;
        if (average > 0 && std::isfinite(wanted))
            font.setStretch(int(std::clamp(std::lround(100 * wanted / average), 1L, 4000L)));
    }
    return true;
}

MetafileTextLayout CMetafileTextPainter::Layout(const MetafileText& text, const QPointF& origin,
                                                uint32_t textAlign) const
{
    MetafileTextLayout layout;
    const QTransform& t = m_transform;
    // xScale is the length of the mapped x unit, and yScale is the transform's area factor over
    // it. A scale of 2 by 3 gives 2 and 3, a mirror still gives a positive yScale, and shear or
    // rotation do not hide the vertical scale.
    const double xScale = std::hypot(t.m11(), t.m12());
    const double yScale = std::fabs(t.m11() * t.m22() - t.m12() * t.m21()) / xScale;
    // The negated test also catches NaN; the layout then goes back before valid is set.
    if (!(xScale > 0) || !std::isfinite(yScale) || text.text.isEmpty()) return layout;
    if (!MakeFont(layout.font, xScale, yScale)) return layout;

    const QFontMetricsF metrics(layout.font);
    layout.ascent = metrics.ascent();
    layout.descent = metrics.descent();
    // The record's spacing is used only with one entry per UTF-16 unit. Each position sums the
    // earlier scaled advances: dx 10 and 12 at scale 2 give positions 0 and 20 and width 44.
    if (text.dx.size() == size_t(text.text.size())) {
        double at = 0;
        for (double dx : text.dx) {
            layout.positions.push_back(at);
            at += dx * xScale;
        }
        // fabs keeps the width positive when the advances run leftward.
        layout.width = std::fabs(at);
    } else {
        layout.width = metrics.horizontalAdvance(text.text);
    }
    if (!std::isfinite(layout.width)) return layout;

    layout.origin = origin;
    layout.start = AlignedStart(textAlign, layout.width);
    layout.baseline = AlignedBaseline(textAlign, layout.ascent, layout.descent);
    // Text follows a rotation of the mapping but is never mirrored by it.
    const bool rotated = std::fabs(t.m12()) > 1e-9 * std::fabs(t.m11());
    layout.angle = (rotated ? std::atan2(t.m12(), t.m11()) * 180 / M_PI : 0)
                   - m_font.escapement / 10.0;
    QTransform local;
    local.translate(origin.x(), origin.y());
    local.rotate(layout.angle);
    layout.bounds = local.mapRect(QRectF(layout.start, layout.baseline - layout.ascent,
                                         layout.width, layout.ascent + layout.descent));
    const uint32_t horizontal = textAlign & gdi::kTaHorizontalMask;
    // The advance is in logical units, the width over xScale; centred text gives 0 and
    // right-aligned text gives a negative value.
    layout.advance = horizontal == gdi::kTaCenter ? 0
                     : horizontal == gdi::kTaRight ? -layout.width / xScale
                                                   : layout.width / xScale;
    layout.valid = true;
    return layout;
}

void CMetafileTextPainter::Draw(const MetafileText& text, const MetafileTextLayout& layout,
                                const MetafileAttributes& attributes)
{
    m_painter.save();
    m_painter.translate(layout.origin);
    m_painter.rotate(layout.angle);
    // The fill covers the box Layout measured, in the rotated frame, before the glyphs are drawn.
    if (attributes.bkMode == gdi::kOpaque) {
        m_painter.fillRect(QRectF(layout.start, layout.baseline - layout.ascent, layout.width,
                                  layout.ascent + layout.descent),
                           QColor(attributes.bkColor));
    }
    m_painter.setBackgroundMode(Qt::TransparentMode);
    m_painter.setFont(layout.font);
    m_painter.setPen(QColor(attributes.textColor));
    if (layout.positions.empty()) {
        m_painter.drawText(QPointF(layout.start, layout.baseline), text.text);
    } else {
        const QString& run = text.text;
        for (qsizetype i = 0; i < run.size(); ++i) {
            // A surrogate pair is one character, at the place of its first half.
            const bool pair = run[i].isHighSurrogate() && i + 1 < run.size()
                              && run[i + 1].isLowSurrogate();
            // Each unit is drawn at its own position; the low half of a surrogate pair is skipped,
            // so its position entry goes unused.
            const QPointF at(layout.start + layout.positions[size_t(i)], layout.baseline);
            m_painter.drawText(at, run.mid(i, pair ? 2 : 1));
            if (pair) ++i;
        }
    }
    // Undoes the translate, rotate, font and pen set here, so the caller's painter is left as it
    // was.
    m_painter.restore();
}
