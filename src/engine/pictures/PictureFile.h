// Picture files by extension: the one place that knows which extensions the
// programs read and which reader serves each.
#pragma once

#include "engine/pictures/PictureRows.h"
#include "modules/gr32/Bitmap32.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Larger files are refused before they are read.
constexpr uint64_t kMaxPictureFileSize = uint64_t(512) << 20;

// How .bmp and .dib files are read: either also the compressed bitmap
// containers, or plain device-independent bitmaps only.
enum class TBitmapFiles { PlainOrCompressed, PlainOnly };

// The whole content of a regular file of at most kMaxPictureFileSize bytes;
// false otherwise, with why in failure when given.
bool ReadWholeFile(const std::string& fileName, std::vector<uint8_t>& bytes, std::string* failure = nullptr);

// Loads the picture by the upper-cased extension of fileName: .BMP/.DIB,
// .JPG/.JPEG (bestQuality chooses the decoder's quality over its speed),
// .WMF/.EMF, .GIF, .PCX. False, with the target unchanged, for any other
// extension, a file that cannot be read and bad data. Never throws.
// neededSize, for thumbnails: JPEG files decode reduced to at least that size.
bool LoadPictureFile(const std::string& fileName, TBitmap32& target, bool bestQuality,
                     TBitmapFiles bitmapFiles, const TNeededSize& neededSize = {});
// The same loading, the picture's rows delivered to rows: a JPEG file row by
// row as it is decoded, without ever holding the file or the picture whole;
// the other formats, decoded whole, at once. On failure rows may have been
// given part of the picture.
bool LoadPictureFile(const std::string& fileName, IPictureRows& rows, bool bestQuality, TBitmapFiles bitmapFiles);
// Whether that loading streams the file's rows (a JPEG file, always opaque).
bool IsStreamedPictureFile(const std::string& fileName);
// Whether loading the file paints with the toolkit (a metafile's player): it
// may then only start once the application object exists.
bool IsPictureFilePaintedByToolkit(const std::string& fileName);
// The same streamed loading by two readers at once, for a JPEG file coded in
// one sequential scan: the rows that upper wants are decoded on this thread,
// those that lower wants on a thread of its own, each reader with a descriptor
// of its own on the same file. The verdict, as LoadPictureFile's; nothing, with
// nothing read, for any other file or without a thread to spare.
std::optional<bool> LoadPictureFileByTwoReaders(const std::string& fileName, IPictureRows& upper,
                                                IPictureRows& lower, bool bestQuality);
