// The per-pixel loops of our bitmap: blending lines of pixels and grey scale.
//
// Blending foreground F over background B with master alpha M: the weight is
// w = round(M * F.alpha / 255) and each colour channel becomes
// round((F * w + B * (255 - w)) / 255), exactly; B keeps its alpha.
#pragma once

#include "modules/gr32/Color32.h"

#include <cstddef>
#include <cstdint>

TColor32 BlendColor(TColor32 foreground, TColor32 background, uint8_t masterAlpha);
// dst[i] := BlendColor(src[i], dst[i], masterAlpha) for i < count.
void BlendLine(TColor32* dst, const TColor32* src, int count, uint8_t masterAlpha);
// dst[i] := BlendColor(srcRow[columns[i]], dst[i], masterAlpha) for i < count.
void BlendLineMapped(TColor32* dst, const TColor32* srcRow, const int* columns, int count,
                     uint8_t masterAlpha);
// dst[i] := the opaque grey of Intensity(src[i]); dst may be src.
void GrayscaleLine(TColor32* dst, const TColor32* src, size_t count);
