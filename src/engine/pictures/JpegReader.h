// JPEG files through libjpeg. Best quality decodes with the accurate integer
// DCT and smooth chroma upsampling; best speed with the fast DCT and plain
// upsampling. Grey, YCbCr, RGB, CMYK and YCCK files give an opaque picture.
// A file cut short decodes as far as its data goes, as viewers show it.
#pragma once

#include "engine/pictures/PictureReader.h"

bool ReadJpegPicture(const uint8_t* data, size_t size, TBitmap32& target, bool bestQuality);
