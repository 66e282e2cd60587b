// Where a picture lands on a canvas for each wallpaper style: the one placement
// rule that the wallpaper, the settings window's preview and the screen saver share.
#pragma once

#include "modules/gr32/Color32.h"
#include "modules/gr32/PixelMap.h"
#include "modules/gr32/Rect32.h"

class TBitmap32;

struct TPlacement {
    enum EKind { Stretch, Fit, Center, Tile };
    EKind Kind = Tile;
    // Stretch and Fit: the rectangle the picture is stretched into. Center: the
    // picture drawn unscaled at (Left, Top). Tile: copies from (0, 0).
    TRect32 Rect;
};

// style is a CWallpaperStyleEx value; AUTO chooses by the area ratio of picture
// and canvas, computed in single precision as the stored results depend on it.
// Sizes must be positive.
TPlacement PlacePicture(int pictureWidth, int pictureHeight, int canvasWidth, int canvasHeight, int style);

// Which picture pixel lands on each canvas pixel as placed.
TPixelMap PlacementMap(const TPlacement& placement, int pictureWidth, int pictureHeight, int canvasWidth,
                       int canvasHeight);

// Draws the picture on the canvas as placed, in the picture's own draw mode.
void DrawPlacedPicture(const TBitmap32& picture, TBitmap32& canvas, const TPlacement& placement);

// Clears canvas to background, then draws picture on it as PlacePicture places it
// for style. A picture without pixels leaves the plain background.
void ComposePlacedPicture(const TBitmap32& picture, TColor32 background, int style, TBitmap32& canvas);
