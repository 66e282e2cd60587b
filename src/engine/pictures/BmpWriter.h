// Writes a bitmap as a plain BMP file: 24 bits per pixel, rows bottom-up.
#pragma once

#include "modules/gr32/Bitmap32.h"
#include "platform/RowsReady.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Told of each piece of the file once it is written, with its offset in the
// file. The headers come first, then the rows in bands from the top of the
// picture, each band before the one told last.
using TBmpPieceWritten = std::function<void(uint64_t offset, const uint8_t* data, size_t size)>;

// False with the reason when the bitmap is empty or the file cannot be written
// whole; a partial file is removed. A picture still being drawn is written as
// rowsReady gives its rows; false when it says they will not come.
bool SaveBitmapToBmpFile(const TBitmap32& bitmap, const std::string& path, std::string& reason,
                         const TBmpPieceWritten& pieceWritten = nullptr,
                         const platform::TRowsReady& rowsReady = nullptr);
