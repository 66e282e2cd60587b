// Writes a bitmap as a plain BMP file: 24 bits per pixel, rows bottom-up.
#pragma once

#include "modules/gr32/Bitmap32.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Receives the file's bytes piece by piece, in order, as they are written.
using TBmpFileCopy = std::function<void(const uint8_t* data, size_t size)>;

// False with the reason when the bitmap is empty or the file cannot be written
// whole; a partial file is removed. copy, when given, gets every piece the file
// gets; a failed file stops it too.
bool SaveBitmapToBmpFile(const TBitmap32& bitmap, const std::string& path, std::string& reason,
                         const TBmpFileCopy& copy = nullptr);
