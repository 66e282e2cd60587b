#include "engine/WordWrapper.h"

#include "modules/gr32/Font32.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

namespace {



// The measures of one font; all 0 without a QGuiApplication.
class CTextMeasure {
public:
    explicit CTextMeasure(const QFont& font)
    {
        if (!HaveGuiApplication()) return;
        m_metrics.emplace(font, &MeasuringDevice());
        m_fractional.emplace(font, &MeasuringDevice());
    }

    int Width(const QString& text) const { return m_metrics ? m_metrics->horizontalAdvance(text) : 0; }
    // The advance of a piece of a line without rounding. The pieces of a line add
    // up to its width give or take kerning and rounding, so a line built from
    // them is measured again as a whole.
    qreal Advance(const QString& text) const
    {
        return m_fractional ? m_fractional->horizontalAdvance(text) : 0;
    }
    int LineHeight() const { return m_metrics ? m_metrics->height() : 0; }

private:
    std::optional<QFontMetrics> m_metrics;
    std::optional<QFontMetricsF> m_fractional;
};

// How far past the width a line's summed advances may land and still be
// measured as a whole, and how often a line is measured so.
constexpr qreal kEstimateSlack = 3;
constexpr int kExactTriesPerLine = 8;

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The text between two line breaks. A break that ends the text starts no
// paragraph, so an empty text has none.
std::vector<QString> SplitParagraphs(const QString& text)
{
    std::vector<QString> paragraphs;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        paragraphs.push_back(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < text.size()) paragraphs.push_back(text.mid(start));
    return paragraphs;
}

// A word and the blanks before it, as positions in its paragraph.
struct TWord {
    int GapStart;
    int Start;
    int End;
};

std::vector<TWord> FindWords(const QString& paragraph)
{
    std::vector<TWord> words;
    int i = 0;
    const int size = int(paragraph.size());
    while (i < size) {
        const int gapStart = i;
        while (i < size && IsBlank(paragraph[i])) ++i;
        const int start = i;
        while (i < size && !IsBlank(paragraph[i])) ++i;
        if (i > start) words.push_back({gapStart, start, i});
    }
    return words;
}

// Wraps one paragraph, appending its lines.
class CParagraphWrapper {
public:
    CParagraphWrapper(const QString& paragraph, const QFont& font, const CTextMeasure& measure, int width,
                      std::vector<std::string>& lines)
        : m_text(paragraph), m_font(font), m_measure(measure), m_width(width), m_lines(lines),
          m_characters(QTextBoundaryFinder::Grapheme, paragraph)
    {
    }

    void Wrap()
    {
        std::vector<TWord> words = FindWords(m_text);
        if (words.empty()) {
            m_lines.emplace_back();
            return;
        }
        size_t first = 0;
        while (first < words.size()) {
            const int lineStart = StartLine(words[first], first == 0);
            const size_t last = LastWordOnLine(words, first, lineStart);
            AddLine(lineStart, words[last].End);
            first = last + 1;
        }
    }

private:
    // Where a line that begins with word starts: before its blanks when they
    // indent the paragraph and fit, otherwise at the word. The pieces of a word
    // too wide for a line of its own become lines here, and the line goes on
    // with the rest of the word.
    int StartLine(TWord& word, bool paragraphStart)
    {
        if (paragraphStart && word.GapStart < word.Start && FitPrefix(word.GapStart, word.End) == word.End) {
            return word.GapStart;
        }
        for (;;) {
            const int fitEnd = FitPrefix(word.Start, word.End);
            if (fitEnd == word.End) return word.Start;
            AddLine(word.Start, fitEnd);
            word.Start = fitEnd;
        }
    }

    // The last of the words from first on that fit on the line from lineStart.
    // Adding up the words' own advances tracks the line's width to within
    // kerning and rounding without measuring the growing line again and again;
    // a word whose sum lands just past the width is tried by measuring the whole
    // line, a few times a line at most, and the line found is measured as a whole.
    size_t LastWordOnLine(const std::vector<TWord>& words, size_t first, int lineStart) const
    {
        qreal estimate = m_measure.Advance(Piece(lineStart, words[first].End));
        int exactTries = kExactTriesPerLine;
        size_t last = first;
        while (last + 1 < words.size()) {
            const TWord& next = words[last + 1];
            qreal grown = estimate + m_measure.Advance(Piece(next.GapStart, next.End));
            if (grown > m_width) {
                if (grown > m_width + kEstimateSlack || exactTries == 0) break;
                --exactTries;
                const int exact = m_measure.Width(Piece(lineStart, next.End));
                if (exact > m_width) break;
                grown = exact;
            }
            estimate = grown;
            ++last;
        }
        while (last > first && m_measure.Width(Piece(lineStart, words[last].End)) > m_width) --last;
        return last;
    }

    // The end of the longest piece from start that fits the width, found by
    // doubling and then halving the number of characters tried, so a long word
    // costs little more than measuring it once. The piece holds at least one
    // character (a grapheme, never half of one).
    int FitPrefix(int start, int end)
    {
        m_characters.setPosition(start);
        std::vector<int> ends; // ends[i]: the end of the piece of i + 1 characters
        auto reach = [&](size_t count) {
            while (ends.size() < count && (ends.empty() ? start : ends.back()) < end) {
                const int next = int(m_characters.toNextBoundary());
                ends.push_back(next < 0 || next > end ? end : next);
            }
            return std::min(count, ends.size());
        };
        auto fits = [&](size_t count) { return m_measure.Width(Piece(start, ends[count - 1])) <= m_width; };

        size_t fitting = reach(1);
        if (fitting == 0) return start;
        size_t tooWide = 0;
        for (size_t tried = 2;; tried *= 2) {
            const size_t count = reach(tried);
            if (count <= fitting) break; // the whole piece fits
            if (!fits(count)) {
                tooWide = count;
                break;
            }
            fitting = count;
        }
        while (tooWide > fitting + 1) {
            const size_t middle = fitting + (tooWide - fitting) / 2;
            if (fits(middle)) {
                fitting = middle;
            } else {
                tooWide = middle;
            }
        }
        return ends[fitting - 1];
    }

    QString Piece(int start, int end) const { return m_text.mid(start, end - start); }
    // A line is measured once more as the text it becomes, the way callers
    // measure it (MeasureTextWidth). Should that find it wider than the width
    // where the pieces fitted (the measures can part on glyphs taken from
    // fallback fonts), the longest head that fits by it becomes the line and the
    // rest goes on to lines of its own, so that no line but a single character
    // is ever wider than the width.
    void AddLine(int start, int end)
    {
        while (!FitsAsLine(start, end)) {
            int head = NextCharacterEnd(start, end);
            for (int next = NextCharacterEnd(head, end); next > head && FitsAsLine(start, next);
                 next = NextCharacterEnd(head, end))
                head = next;
            m_lines.push_back(Piece(start, head).toStdString());
            start = head;
        }
        m_lines.push_back(Piece(start, end).toStdString());
    }

    bool FitsAsLine(int start, int end)
    {
        return NextCharacterEnd(start, end) == end ||
               MeasureTextWidth(Piece(start, end).toStdString(), m_font) <= m_width;
    }

    // The end of the character that begins at position, within end.
    int NextCharacterEnd(int position, int end)
    {
        if (position >= end) return end;
        m_characters.setPosition(position);
        const int next = int(m_characters.toNextBoundary());
        return next < 0 || next > end ? end : next;
    }

    const QString& m_text;
    const QFont& m_font;
    const CTextMeasure& m_measure;
    const int m_width;
    std::vector<std::string>& m_lines;
    // The character boundaries of the paragraph, found once.
    QTextBoundaryFinder m_characters;
};

} // namespace

std::vector<std::string> WrapText(const std::string& text, const QFont& font, int width)
{
    const CTextMeasure measure(font);
    std::vector<std::string> lines;
    for (const QString& paragraph : SplitParagraphs(QString::fromStdString(text))) {
        CParagraphWrapper(paragraph, font, measure, width, lines).Wrap();
    }
    return lines;
}

int MeasureTextWidth(const std::string& text, const QFont& font)
{
    return CTextMeasure(font).Width(QString::fromStdString(text));
}

int MeasureLineHeight(const QFont& font)
{
    return CTextMeasure(font).LineHeight();
}
