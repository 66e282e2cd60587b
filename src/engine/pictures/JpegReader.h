// JPEG files through libjpeg. Best quality decodes with the accurate integer
// DCT and smooth chroma upsampling; best speed with the fast DCT and plain
// upsampling. Grey, YCbCr, RGB, CMYK and YCCK files give an opaque picture.
// A file cut short decodes as far as its data goes, as viewers show it.
// A receiver that needs less than the whole size (IPictureRows::NeededSize,
// or neededSize) gets the picture at the smallest of libjpeg's scales, 1/8 to
// 8/8, that covers it.
#pragma once

#include "engine/pictures/PictureReader.h"
#include "engine/pictures/PictureRows.h"

bool ReadJpegPicture(const uint8_t* data, size_t size, TBitmap32& target, bool bestQuality,
                     const TNeededSize& neededSize = {});
// The rows of the file's bytes in memory, or of the file open at fd (read
// from its current offset in chunks), delivered as they are decoded. Rows the
// receiver does not want are not converted. False when the data is not a
// JPEG picture the reader accepts or a fatal error stops it; the receiver may
// then have been given part of the rows. A receiver that turns Cancelled ends
// the decode within one row of blocks, also in a progressive file's first pass
// over all its data, and the read fails.
bool ReadJpegRows(const uint8_t* data, size_t size, IPictureRows& rows, bool bestQuality);
bool ReadJpegFileRows(int fd, IPictureRows& rows, bool bestQuality);
