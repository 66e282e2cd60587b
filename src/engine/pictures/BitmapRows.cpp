/*
 * Fills one TBitmap32 row by row in place, or shares a whole picture, then hands its pixels to a
 * target and drops its own.
 */
#include "engine/pictures/BitmapRows.h"

bool CBitmapRows::Begin(int width, int height) { return m_picture.SetSize(width, height); }

bool CBitmapRows::Whole(const TBitmap32& picture)
{
    // Shares the pixels: nothing is copied.
    m_picture = picture;
    return true;
}

bool CBitmapRows::MoveTo(TBitmap32& target)
{
    const QImage pixels = m_picture.ToQImage();
    m_picture = TBitmap32();
    return target.Assign(pixels);
}
