#include "engine/WordWrapper.h"

#include "../support/QtApplication.h"

#include <QGuiApplication>

#include <QString>
#include <QTextBoundaryFinder>

#include <climits>
#include <string>
#include <vector>

namespace {

using TLines = std::vector<std::string>;

// Fonts need a QGuiApplication.
class WordWrapperTest : public test_support::TQtApplicationTest<QGuiApplication> {
protected:
    // Every character of a monospaced font is equally wide, so widths can be
    // given in characters.
    static QFont Mono()
    {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(20);
        return font;
    }
    static QFont Proportional()
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(16);
        return font;
    }
    // The width of n characters of the monospaced font.
    static int Columns(int n) { return MeasureTextWidth(std::string(size_t(n), 'x'), Mono()); }

    static int CharacterCount(const std::string& text)
    {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, QString::fromStdString(text));
        int count = 0;
        while (finder.toNextBoundary() >= 0) ++count;
        return count;
    }
    static std::string WithoutBlanks(const std::string& text)
    {
        std::string result;
        for (char c : text) {
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') result += c;
        }
        return result;
    }
};

TEST_F(WordWrapperTest, TheMonospacedFontIsThere)
{
    ASSERT_GT(Columns(1), 0);
    EXPECT_EQ(MeasureTextWidth("iiii", Mono()), MeasureTextWidth("WWWW", Mono()));
}

TEST_F(WordWrapperTest, WrapsAtBlanksAndLineBreaks)
{
    struct Case {
        std::string text;
        int columns;
        TLines lines;
    };
    const std::vector<Case> cases = {
        {"", 10, {}},
        {"hello world", 11, {"hello world"}},
        {"hello world", 10, {"hello", "world"}},
        {"hello world", 5, {"hello", "world"}},
        {"one two three four", 9, {"one two", "three", "four"}},
        // Line breaks of every kind; a break at the end adds no empty line.
        {"one\r\ntwo", 20, {"one", "two"}},
        {"one\rtwo\nthree", 20, {"one", "two", "three"}},
        {"one\r\n\r\ntwo", 20, {"one", "", "two"}},
        {"one\n\rtwo", 20, {"one", "", "two"}},
        {"one\r\n", 20, {"one"}},
        {"one\r\n\r\n", 20, {"one", ""}},
        {"\r\n", 20, {""}},
        {"a b\r\nc d e f", 3, {"a b", "c d", "e f"}},
        // Blank runs: kept between words, dropped at a break and at the end,
        // kept as indentation while the first word fits after it.
        {"a   b", 20, {"a   b"}},
        {"aaa   bbb", 5, {"aaa", "bbb"}},
        {"aaa   bbb", 6, {"aaa", "bbb"}},
        {"trailing   ", 20, {"trailing"}},
        {"   ", 20, {""}},
        {"  indented text", 20, {"  indented text"}},
        {"  indented", 9, {"indented"}},
        {"tab\tsplit", 20, {"tab\tsplit"}},
        {"tab\tsplit", 5, {"tab", "split"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapText(c.text, Mono(), Columns(c.columns)), c.lines) << '"' << c.text << "\" in " << c.columns;
    }
}

TEST_F(WordWrapperTest, SplitsWordsLongerThanTheLine)
{
    struct Case {
        std::string text;
        int columns;
        TLines lines;
    };
    const std::vector<Case> cases = {
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"abcdefgh", 4, {"abcd", "efgh"}},
        // The long word starts a line of its own; its rest takes the next words.
        {"ab abcdefghij", 4, {"ab", "abcd", "efgh", "ij"}},
        {"abcdef ab cd", 4, {"abcd", "ef", "ab", "cd"}},
        {"abcdefg ab", 5, {"abcde", "fg ab"}},
        // Multi-byte characters are never cut apart.
        {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6", 2, {"\xC3\xA4\xC3\xB6", "\xC3\xBC\xC3\xA4", "\xC3\xB6"}},
        // Narrower than a character: one character a line, blanks dropped.
        {"ab c", 0, {"a", "b", "c"}},
        {"ab c", -7, {"a", "b", "c"}},
        // An accent that combines with its letter stays with it.
        {"e\xCC\x81" "e\xCC\x81" "e\xCC\x81", 0, {"e\xCC\x81", "e\xCC\x81", "e\xCC\x81"}},
    };
    for (const Case& c : cases) {
        const int width = c.columns > 0 ? Columns(c.columns) : c.columns;
        EXPECT_EQ(WrapText(c.text, Mono(), width), c.lines) << '"' << c.text << "\" in " << c.columns;
    }
}

// Whatever the width, no line is wider than it unless it is one character, and
// the wrapping loses and reorders nothing but blanks.
TEST_F(WordWrapperTest, LinesFitTheWidthAndKeepTheText)
{
    const std::string proverbs =
        "Wer andern eine Grube gr\xC3\xA4" "bt, f\xC3\xA4llt selbst hinein.  A journey of a thousand "
        "miles begins with a single step.\r\nSupercalifragilisticexpialidocious\r\n\r\nEnd.";
    QFont tiny(QStringLiteral("DejaVu Sans"));
    tiny.setPixelSize(3);
    const std::vector<int> allWidths{-1, 0, 1, 5, 9, 17, 40, 63, 100, 151, 240, 500, INT_MAX};
    const struct {
        std::string text;
        QFont font;
        std::vector<int> widths;
    } cases[] = {
        {proverbs, Proportional(), allWidths},
        {proverbs, Mono(), allWidths},
        // A control character and a glyph no installed font holds, in a tiny font.
        {std::string("\0\xE7\xAC\x82", 4), tiny, {1, 3, 4, 5, 6}},
        {std::string("\0\xE7\xAC\x82 \0\xE7\xAC\x82\xE7\xAC\x82", 12), tiny, {1, 3, 4, 5, 6, 9}},
    };
    for (const auto& c : cases) {
        for (int width : c.widths) {
            const TLines lines = WrapText(c.text, c.font, width);
            std::string joined;
            for (const std::string& line : lines) {
                joined += line;
                if (CharacterCount(line) > 1) {
                    EXPECT_LE(MeasureTextWidth(line, c.font), width) << '"' << line << "\" at " << width;
                }
            }
            EXPECT_EQ(WithoutBlanks(joined), WithoutBlanks(c.text)) << "at " << width;
        }
    }
}

TEST_F(WordWrapperTest, AWideLineHoldsAWholeParagraph)
{
    const TLines lines = WrapText("many words on one line\r\nand a second", Proportional(), INT_MAX);
    EXPECT_EQ(lines, (TLines{"many words on one line", "and a second"}));
}

// Long texts cost about as much as measuring them once: neither a huge word at
// a small width nor many words at an unlimited width may take quadratic time.
TEST_F(WordWrapperTest, LongTextsDoNotHang)
{
    const std::string word(200000, 'm');
    const TLines pieces = WrapText(word, Proportional(), 120);
    ASSERT_GT(pieces.size(), 1000u);
    size_t total = 0;
    for (const std::string& piece : pieces) total += piece.size();
    EXPECT_EQ(total, word.size());

    std::string words;
    for (int i = 0; i < 40000; ++i) words += "word ";
    EXPECT_EQ(WrapText(words, Proportional(), INT_MAX).size(), 1u);
    EXPECT_EQ(WrapText(words, Proportional(), 0).size(), 160000u);
}

TEST_F(WordWrapperTest, LineHeightIsTheFontsHeight)
{
    const int small = MeasureLineHeight(Proportional());
    QFont large = Proportional();
    large.setPixelSize(40);
    EXPECT_GE(small, 16);
    EXPECT_GT(MeasureLineHeight(large), 2 * small);
}

// A font given in points counts 96 dots per inch: 12 points are 16 pixels.
TEST_F(WordWrapperTest, PointsCountAt96DotsPerInch)
{
    QFont points(QStringLiteral("DejaVu Sans Mono"));
    points.setPointSize(15);
    EXPECT_EQ(MeasureTextWidth("0123456789", points), MeasureTextWidth("0123456789", Mono()));
}

} // namespace
