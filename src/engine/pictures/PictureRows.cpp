/*
 * Delivers a picture held whole as rows: Begin with its size, then each wanted row from top to
 * bottom.
 */
#include "engine/pictures/PictureRows.h"

bool IPictureRows::Whole(const TBitmap32& picture)
{
    if (!Begin(picture.Width(), picture.Height())) return false;
    for (int y = 0; y < picture.Height(); ++y)
        if (Wants(y)) Row(y, picture.ScanLine(y));
    return true;
}
