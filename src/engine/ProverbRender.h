// Draws a proverb, its text and, when wanted, its origin, onto the wallpaper:
// word-wrapped to the options' width, in their fonts, each line aligned within
// the proverb's block, with or without anti-aliasing and a drop shadow, the
// block at one of nine positions.
#pragma once

#include "model/ProverbOptions.h"
#include "model/ProverbRec.h"
#include "modules/gr32/Bitmap32.h"
#include "platform/Font.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

// One part of the block, the text or the origin, as wrapped for drawing.
struct TProverbSection {
    TFont Font;
    double TextScale = 1; // Font is drawn this many times larger than at 96 dots per inch
    int Alignment = 0; // a CRowAlignment value
    int LineHeight = 0; // the height of "Wg" in Font
    std::vector<std::string> Lines;
    std::vector<int> Widths; // of each line
};

struct TProverbLayout {
    // Where the block lies on the canvas; it may reach beyond the canvas.
    TRect32 Block;
    TProverbSection Text;
    // Without lines when the options do not show the origin.
    TProverbSection Origin;
};

// The width the sections are wrapped to for a rectangle width: the inner width
// of an edit box of that outer width, never below 0.
int ProverbWrapWidth(int rectWidth);

// Wraps the proverb's text and origin and places their block on a canvas of
// canvasWidth x canvasHeight. The block is as wide as the widest line plus one
// pixel and as high as all lines together. The fonts and the wrap width are
// textScale times their size at 96 dots per inch (the desktop's text scale).
TProverbLayout LayoutProverb(int canvasWidth, int canvasHeight, const CProverbRec& proverb,
                             const CProverbOptions& options, double textScale = 1);

// Draws the proverb onto target: the text lines, then the origin lines below
// them, each line first in the shadow colour at the shadow's distance when the
// effect is SHADOW. target's Font is left at the last font drawn with. Needs a
// QGuiApplication (fonts); without one nothing is drawn.
void RenderProverb(TBitmap32& target, const CProverbRec& proverb, const CProverbOptions& options,
                   double textScale = 1);

// RenderProverb on a plain picture, for previews; the picture comes back in
// Format_RGB32, with its device pixel ratio. A null picture, or one too large
// for a 32-bit bitmap, is left as it is.
void RenderProverbToBitmap(QImage& target, const CProverbRec& proverb, const CProverbOptions& options,
                           double textScale = 1);
