// Writes a bitmap as a plain BMP file: 24 bits per pixel, rows bottom-up.
#pragma once

#include "modules/gr32/Bitmap32.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Told of each piece of the file once it is written, in order.
using TBmpPieceWritten = std::function<void(const uint8_t* data, size_t size)>;

// False with the reason when the bitmap is empty or the file cannot be written
// whole; a partial file is removed.
bool SaveBitmapToBmpFile(const TBitmap32& bitmap, const std::string& path, std::string& reason,
                         const TBmpPieceWritten& pieceWritten = nullptr);
