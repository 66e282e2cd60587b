// Bitmap files that may be stored in one of two LZRW1-KH containers, recognised
// by their content whatever the file is called:
//  - LZR: "LZRW" (or "WRZL"), the 32-bit size of the bitmap file, then blocks
//    (16-bit length, block) that decompress to the whole bitmap file;
//  - BMPLZR: the bitmap's 14-byte file header with the file size in its reserved
//    words, its 40-byte info header with the compression field replaced by the
//    magic, the replaced value (4 bytes), then blocks that decompress to the
//    bitmap file from its offset 54 on.
// Every block but the last yields exactly 32768 bytes; the first that yields
// fewer ends the data (an empty stored block when the size is a multiple).
#pragma once

#include "engine/pictures/PictureReader.h"

#include <vector>

// Reads an LZR or BMPLZR container, or else a plain bitmap file.
bool ReadUniBitmapPicture(const uint8_t* data, size_t size, TBitmap32& target, std::string* failure = nullptr);

// The bitmap file inside an LZR container. False when the magic is missing or
// a block is damaged, missing or too large, with why in failure when given.
bool LZRLoadFromStream(const uint8_t* data, size_t size, std::vector<uint8_t>& bitmapFile,
                       std::string* failure = nullptr);
// The bitmap file inside a BMPLZR container. False also when the stored size is
// 0 or negative.
bool BMPLZRLoadFromStream(const uint8_t* data, size_t size, std::vector<uint8_t>& bitmapFile,
                          std::string* failure = nullptr);

// Packs a bitmap file into an LZR container. False when the file is too large
// for the container's 32-bit size.
bool LZRSaveToStream(const uint8_t* bitmapFile, size_t size, std::vector<uint8_t>& stream);
// Packs a bitmap file into a BMPLZR container. False when the file is shorter
// than its two headers (54 bytes) or larger than a positive 32-bit size.
bool BMPLZRSaveToStream(const uint8_t* bitmapFile, size_t size, std::vector<uint8_t>& stream);
