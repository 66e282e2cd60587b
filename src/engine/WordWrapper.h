// Greedy word wrapping of a text to a width in pixels, the way a multi-line edit
// box with word wrap lays its text out, and the measures it wraps by.
#pragma once

#include <QFont>

#include <string>
#include <vector>

// The lines of a UTF-8 text wrapped to width pixels in font.
// - Every line break (CR LF, CR or LF) ends a line; an empty text gives no lines,
//   and a break at the very end adds no empty last line.
// - Where the next word would make a line wider than width, the line ends at the
//   blanks (spaces, tabs) before that word, and those blanks are dropped. Blanks
//   that end a paragraph are dropped too; blanks between words on a line stay,
//   and so do blanks that indent a paragraph while the first word fits after them.
// - A word wider than width on a line of its own is split before the character
//   that no longer fits. A line holds at least one character, so no line measures
//   wider than width unless it is a single character; below width 1 every
//   character gets a line of its own.
// Widths are those of MeasureTextWidth. Needs a QGuiApplication for the fonts;
// without one every width measures 0 and lines end at the line breaks only.
std::vector<std::string> WrapText(const std::string& text, const QFont& font, int width);

// The width in pixels of one line of UTF-8 text in font, measured on an image at
// 96 dots per inch as the wallpaper's text is drawn. 0 without a QGuiApplication.
int MeasureTextWidth(const std::string& text, const QFont& font);
// The height of a line of text in font: the height of "Wg". 0 without a
// QGuiApplication.
int MeasureLineHeight(const QFont& font);
