// Plain device-independent bitmap files: the "BM" file header, then an info
// header (the 40-byte one, its 52/56-byte extensions, V4, V5) or the old 12-byte
// core header. Reads 1, 4 and 8 bits per pixel through the colour table, 16 bits
// (5-5-5, or any masks given as bit fields), 24 and 32 bits, run-length encoded
// 4 and 8 bits, stored bottom-up or top-down. The picture is always opaque.
//
// A palette index past the colour table gives black. Pixels that a
// run-length encoded file skips take colour 0 of the table.
#pragma once

#include "engine/pictures/PictureReader.h"

bool ReadBmpPicture(const uint8_t* data, size_t size, TBitmap32& target, std::string* failure = nullptr);
