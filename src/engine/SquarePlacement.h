// Where the proverb block and the calendar picture sit on the wallpaper: one of
// nine positions, the corners, the middles of the edges and the centre.
#pragma once

#include "modules/gr32/Rect32.h"

// The rectangle of a blockWidth x blockHeight block placed on a canvasWidth x
// canvasHeight canvas at position, a CSquarePosition value:
//
//   column   left x                          row      top y
//   left     margin                          top      margin
//   centre   (canvas - block) / 2            centre   (canvas - block) / 2
//   right    canvas - block - margin         bottom   canvas - block - margin - reserved
//
// The margin keeps the block off the edge it is placed against and nowhere else;
// reservedBottomMargin (room for a task bar) counts only at the three bottom
// positions. Halves round toward zero, and the block may reach beyond the canvas.
// A position outside the nine counts as LEFTTOP; coordinates beyond the range
// of int are held at its ends.
TRect32 PlaceAtSquarePosition(int blockWidth, int blockHeight, int canvasWidth, int canvasHeight,
                              int position, int margin, int reservedBottomMargin);
