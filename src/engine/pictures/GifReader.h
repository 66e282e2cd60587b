// GIF files through giflib: the first frame, placed on the logical screen.
//
// The picture is opaque. The screen's background colour (black when the file
// has no global colour table or the index lies past it) fills what the frame
// leaves uncovered and takes the place of the frame's transparent colour. A
// screen of size 0 takes the frame's extent. An index past the frame's colour
// table gives black.
#pragma once

#include "engine/pictures/PictureReader.h"

bool ReadGifPicture(const uint8_t* data, size_t size, TBitmap32& target, std::string* failure = nullptr);
