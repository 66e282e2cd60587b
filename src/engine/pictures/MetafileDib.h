// Device-independent bitmaps embedded in metafile records: the bitmap-info
// block (header, bit-field masks, colour table) and the pixel bits, decoded by
// the bitmap file reader, and their drawing by the blit records.
#pragma once

#include "engine/pictures/MetafileBytes.h"
#include "engine/pictures/MetafileGdi.h"

#include <QImage>
#include <QRectF>

class CMetafileCanvas;

struct MetafileDibInfo {
    int width = 0;
    int height = 0;
    bool bottomUp = true; // rows stored bottom row first
};

// The size of the bitmap an info block describes; false for a header this
// player does not read or a bitmap too large to embed.
bool ReadMetafileDibInfo(const CMetafileBytes& info, MetafileDibInfo& dib);
// The pixels, top row first and opaque; a null image when they do not decode.
QImage DecodeMetafileDib(const CMetafileBytes& info, const CMetafileBytes& bits);
// A packed bitmap (the bits right after the colour table) cut into its parts.
bool SplitPackedMetafileDib(const CMetafileBytes& packed, CMetafileBytes& info,
                            CMetafileBytes& bits);

struct MetafileBlit {
    CMetafileBytes info;
    CMetafileBytes bits;
    QRectF destination; // logical units
    QRectF source;      // bitmap pixels, as the record gives them
    bool sourceFromBottom = false; // y counts up from the bottom row of a bottom-up bitmap
    uint32_t rop = gdi::kSrcCopy;
};

// Draws a blit's bitmap; a bitmap that does not decode draws nothing.
void DrawMetafileDib(CMetafileCanvas& canvas, const MetafileBlit& blit);
// The picture of a pattern brush; a null image in a check run, when the
// painting work is used up or when the bitmap does not decode.
QImage DecodeMetafilePattern(CMetafileCanvas& canvas, const CMetafileBytes& info,
                             const CMetafileBytes& bits);
