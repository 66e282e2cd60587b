// Where a reader delivers a picture's rows: top to bottom, each row once.
// A whole picture in memory is one receiver; a canvas that samples each row
// into its place as it arrives is another, and then the decoded picture is
// never held whole.
#pragma once

#include "engine/pictures/PictureReader.h"
#include "modules/gr32/Bitmap32.h"

#include <string>

class IPictureRows {
public:
    virtual ~IPictureRows() = default;

    // The smallest size needed of a picture whose own size is width x height
    // (a thumbnail needs less); readers that can decode reduced (JPEG) decode
    // at least that size, and Begin with the size they decode.
    virtual TPictureSize NeededSize(int width, int height) const { return {width, height}; }
    // The picture's size, before any row. False refuses the picture: the
    // reader then stops and fails.
    virtual bool Begin(int width, int height) = 0;
    // Whether row y is used at all; a reader may leave the others undecoded.
    virtual bool Wants(int y) const = 0;
    // Where the reader may decode row y in place (width pixels), or null when
    // the reader is to use a row buffer of its own.
    virtual TColor32* RowTarget(int y) = 0;
    // Row y is complete (pixels may be RowTarget(y)); wanted rows only.
    virtual void Row(int y, const TColor32* pixels) = 0;
    // The rows whose data the reader reads through, wanted or not, of a
    // picture height rows high: [0, the result). All of them (the default)
    // has a streaming reader read on to the end of the file, so that damage
    // anywhere fails the picture, whether its rows are wanted or not; one of
    // two readers sharing a picture leaves the rows below its band to the other.
    virtual int RowsToRead(int height) const { return height; }
    // Why the reader refuses the picture, in the decoding library's words
    // where it has them; told once, before the reader fails, unless the
    // receiver refused or cancelled it.
    virtual void Refused(const std::string& reason) { (void)reason; }
    // Whether the receiver wants no more rows: a reader that streams asks it
    // between its steps and then stops and fails.
    virtual bool Cancelled() const { return false; }
    // A picture a reader decoded whole: Begin, then each wanted row, unless
    // the receiver takes it at once.
    virtual bool Whole(const TBitmap32& picture);
};
