// JPEG files through libjpeg. Best quality decodes with the accurate integer
// DCT and smooth chroma upsampling; best speed with the fast DCT and plain
// upsampling. Grey, YCbCr, RGB, CMYK and YCCK files give an opaque picture.
// A file cut short, whose picture data libjpeg finds corrupt, or with stray
// bytes where a marker belongs, anywhere up to its end-of-image marker, does
// not load: the decoder's warnings about the data fail the decode. The rows
// the receiver does not want are read through all the same (unless it leaves
// them to another reader, IPictureRows::RowsToRead), so that a damaged file
// is refused whichever of its rows are shown.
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
// receiver does not want are skipped unconverted wherever libjpeg skips them
// exactly, and read and dropped elsewhere.
// False when the data is not a JPEG picture the reader accepts, it is cut
// short or corrupt, or (the file at fd) it was written to while it was read;
// the receiver is told why (IPictureRows::Refused) and may have been given
// part of the rows. A receiver that turns Cancelled ends the decode
// within one row of blocks, also in a progressive file's first pass over all
// its data, and the read fails.
bool ReadJpegRows(const uint8_t* data, size_t size, IPictureRows& rows, bool bestQuality);
bool ReadJpegFileRows(int fd, IPictureRows& rows, bool bestQuality);
// Whether the file open at fd (read from its current offset) is a JPEG file
// coded in one sequential scan: a reader then passes through rows it does not
// want at the cost of their entropy decoding only, where a progressive or
// multi-scan file is decoded whole before its first row.
bool IsSingleScanJpegFile(int fd);
