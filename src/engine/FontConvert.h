// A stored font (a Windows family name, points, styles, colour) as the fonts the
// wallpaper's text is measured and drawn with. Family names are kept as they
// are and fontconfig substitutes; points count at 96 dots per inch, whatever the
// screen reports, so a wallpaper looks the same on every display.
#pragma once

#include "modules/gr32/Bitmap32.h"
#include "platform/Font.h"

#include <QFont>

// The font of the text measures: pixel size round(points * 96 * textScale / 72)
// of the size's magnitude, at least 1, the same as TBitmap32 draws.
QFont ToQFont(const TFont& font, double textScale = 1);
// The font TBitmap32::RenderText draws with (its colour is given apart), drawn
// textScale times larger than at 96 dots per inch.
TFont32 ToFont32(const TFont& font, double textScale = 1);
// The opaque drawing colour of the font.
TColor32 FontColor32(const TFont& font);
