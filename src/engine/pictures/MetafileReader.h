// Windows metafiles (.wmf, with or without the placeable header) and enhanced
// metafiles (.emf), drawn into a bitmap at their own size: the placeable
// header's bounding box at its units per inch, the enhanced header's frame,
// each at 96 dots per inch. A plain Windows metafile, which carries no units,
// takes its first window (or else the extent of its drawing) as pixels, its
// longer side at most 1024.
//
// The picture starts white and opaque. Records this player does not draw are
// skipped by their size; a truncated or damaged metafile (a record size out of
// range, a missing end-of-file record, an object index outside the table, a
// count past its record) fails the load.
#pragma once

#include "engine/pictures/PictureReader.h"

bool ReadMetafilePicture(const uint8_t* data, size_t size, TBitmap32& target, std::string* failure = nullptr);
