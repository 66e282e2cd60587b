// Arbitrary text and widths through the word wrapper: nothing may crash or hang,
// no line may be wider than the width unless it is one character, and the lines
// hold every character of the text but the blanks and line breaks, in order.
#include "engine/WordWrapper.h"

#include <QGuiApplication>
#include <QString>
#include <QTextBoundaryFinder>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool IsSingleCharacter(const std::string& line)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, QString::fromStdString(line));
    return finder.toNextBoundary() >= 0 && finder.toNextBoundary() < 0;
}

std::string WithoutBlanks(const QString& text)
{
    QString kept;
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            kept += c;
    }
    return kept.toStdString();
}

} // namespace

// fontconfig keeps its pattern caches for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Lives until the process ends.
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    const int width = int(int16_t(uint16_t(data[0] | data[1] << 8))) % 700;
    QFont font(QString::fromLatin1(data[2] & 1 ? "DejaVu Sans Mono" : "DejaVu Sans"));
    font.setPixelSize(1 + (data[2] >> 1) % 60);
    font.setItalic(data[2] & 0x80);
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);

    const std::vector<std::string> lines = WrapText(text, font, width);
    std::string joined;
    for (const std::string& line : lines) {
        if (MeasureTextWidth(line, font) > width && line.size() > 1 && !IsSingleCharacter(line)) __builtin_trap();
        joined += line;
    }
    if (WithoutBlanks(QString::fromStdString(joined)) != WithoutBlanks(QString::fromStdString(text)))
        __builtin_trap();
    return 0;
}
