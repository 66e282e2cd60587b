/*
 * Blends lines of ARGB pixels and turns them grey, with an SSE2 path for four pixels at a time and
 * scalar helpers for the rest. Each loop runs the SSE2 step while four pixels remain and finishes
 * singly, so a count of 7 does pixels 0 to 3 in SSE2 and 4 to 6 one by one. Both paths compute the
 * same rounded formula, with Div255 in place of a division, and the background's alpha is kept in
 * every case.
 */
#include "modules/gr32/Blend32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// round(v / 255) for 0 <= v <= 255 * 255, without a division.
inline uint32_t Div255(uint32_t v)
{
    // Example: 255 * 255 = 65025 → 65153 → (65153 + 254) >> 8 = 255; 128 → 256 → 257 >> 8 = 1; and
    // 127 → 0, as rounding wants.
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// Div255 on two 16-bit lanes at once, bits 0-15 and 16-31; the results land in
// bits 0-7 and 16-23.
inline uint32_t Div255Lanes(uint32_t v)
{
    v += 0x00800080u;
    // Masking v >> 8 keeps each lane's correction inside its own lane, and the low lane stays
    // below 65536, so nothing carries into the high lane.
    return ((v + ((v >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline TColor32 BlendWeighted(TColor32 fg, TColor32 bg, uint32_t w)
{
    // Both ends are exact under the formula, so skipping the arithmetic changes no result.
    if (w == 0) return bg;
    if (w == 255) return (fg & 0x00FFFFFFu) | (bg & 0xFF000000u);
    const uint32_t inverse = 255 - w;
    // Red and blue sit 16 bits apart and each lane's sum stays at most 255 * 255, so one multiply
    // serves both channels; green would overlap them and is done alone.
    const uint32_t redBlue = Div255Lanes((fg & 0x00FF00FFu) * w + (bg & 0x00FF00FFu) * inverse);
    const uint32_t green = Div255((fg >> 8 & 0xFFu) * w + (bg >> 8 & 0xFFu) * inverse);
    return (bg & 0xFF000000u) | redBlue | green << 8;
}

inline TColor32 BlendOne(TColor32 fg, TColor32 bg, uint32_t masterAlpha)
{
    // Example: master 128 over an opaque pixel gives Div255(128 * 255) = 128.
    return BlendWeighted(fg, bg, Div255(masterAlpha * (fg >> 24)));
}

inline TColor32 GrayOf(TColor32 color)
{
    const uint32_t intensity = Intensity(color);
    return 0xFF000000u | intensity << 16 | intensity << 8 | intensity;
}

#if defined(__SSE2__)

// Div255 on eight 16-bit lanes.
inline __m128i Div255x8(__m128i v)
{
    v = _mm_add_epi16(v, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}

// Two pixels widened to 16-bit lanes (B, G, R, A each), mixed by the weights of fg.
inline __m128i MixTwo(__m128i fg, __m128i bg, __m128i weight)
{
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), weight);
    // Each product and the sum stay at most 65025, which fits an unsigned 16-bit lane. The alpha
    // lane is mixed too, but BlendFour replaces it afterwards.
    return Div255x8(_mm_add_epi16(_mm_mullo_epi16(fg, weight), _mm_mullo_epi16(bg, inverse)));
}

inline __m128i WeightsOfTwo(__m128i fg, __m128i master)
{
    // Copies each pixel's alpha lane onto all four of its lanes, so every channel takes its own
    // pixel's weight.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(fg, 0xFF), 0xFF);
    return Div255x8(_mm_mullo_epi16(alpha, master));
}

// master holds the master alpha in every lane.
inline __m128i BlendFour(__m128i fg, __m128i bg, __m128i master)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i fgLow = _mm_unpacklo_epi8(fg, zero);
    const __m128i fgHigh = _mm_unpackhi_epi8(fg, zero);
    // Opaque pixels, the usual case, all weigh round(M * 255 / 255) = M.
    const bool opaque =
        _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(fg, alphaMask), alphaMask)) == 0xFFFF;
    const __m128i weightLow = opaque ? master : WeightsOfTwo(fgLow, master);
    const __m128i weightHigh = opaque ? master : WeightsOfTwo(fgHigh, master);
    const __m128i low = MixTwo(fgLow, _mm_unpacklo_epi8(bg, zero), weightLow);
    const __m128i high = MixTwo(fgHigh, _mm_unpackhi_epi8(bg, zero), weightHigh);
    // Puts the background's alpha back over the mixed one. The pack cannot saturate because every
    // mixed lane is at most 255.
    return _mm_or_si128(_mm_andnot_si128(alphaMask, _mm_packus_epi16(low, high)),
                        _mm_and_si128(alphaMask, bg));
}

inline void BlendStore(TColor32* dst, __m128i fg, __m128i master)
{
    const __m128i bg = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), BlendFour(fg, bg, master));
}

// Intensity of two pixels widened to 16-bit lanes, in 32-bit lanes 0 and 2.
inline __m128i IntensityTwo(__m128i pixels)
{
    // Memory order is B, G, R, A, so these weights match Intensity. madd leaves B*21 + G*174 and
    // R*61 in adjacent 32-bit lanes, and the swap-and-add joins them.
    const __m128i weights = _mm_setr_epi16(21, 174, 61, 0, 21, 174, 61, 0);
    const __m128i sums = _mm_madd_epi16(pixels, weights);
    return _mm_srli_epi32(_mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1))), 8);
}

inline __m128i GrayFour(__m128i pixels)
{
    const __m128i zero = _mm_setzero_si128();
    // The shuffle moves lanes 0 and 2 into lanes 0 and 1, so the two halves join into four
    // intensities.
    const __m128i low = _mm_shuffle_epi32(IntensityTwo(_mm_unpacklo_epi8(pixels, zero)),
                                          _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i high = _mm_shuffle_epi32(IntensityTwo(_mm_unpackhi_epi8(pixels, zero)),
                                           _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i intensity = _mm_unpacklo_epi64(low, high);
    return _mm_or_si128(_mm_or_si128(intensity, _mm_slli_epi32(intensity, 8)),
                        _mm_or_si128(_mm_slli_epi32(intensity, 16), _mm_set1_epi32(int(0xFF000000u))));
}

#endif

} // namespace

TColor32 BlendColor(TColor32 foreground, TColor32 background, uint8_t masterAlpha)
{
    return BlendOne(foreground, background, masterAlpha);
}

void BlendLine(TColor32* dst, const TColor32* src, int count, uint8_t masterAlpha)
{
    // A weight of 0 leaves every pixel as it is, so there is nothing to do.
    if (masterAlpha == 0) return;
    int i = 0;
#if defined(__SSE2__)
    const __m128i master = _mm_set1_epi16(masterAlpha);
    for (; i + 4 <= count; i += 4) {
        BlendStore(dst + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), master);
    }
#endif
    for (; i < count; ++i) dst[i] = BlendOne(src[i], dst[i], masterAlpha);
}

void BlendLineMapped(TColor32* dst, const TColor32* srcRow, const int* columns, int count,
                     uint8_t masterAlpha)
{
    if (masterAlpha == 0) return;
    int i = 0;
#if defined(__SSE2__)
    const __m128i master = _mm_set1_epi16(masterAlpha);
    for (; i + 4 <= count; i += 4) {
        // Gathers four source pixels through columns; every index must lie inside srcRow.
        const __m128i fg = _mm_setr_epi32(int(srcRow[columns[i]]), int(srcRow[columns[i + 1]]),
                                          int(srcRow[columns[i + 2]]), int(srcRow[columns[i + 3]]));
        BlendStore(dst + i, fg, master);
    }
#endif
    for (; i < count; ++i) dst[i] = BlendOne(srcRow[columns[i]], dst[i], masterAlpha);
}

void GrayscaleLine(TColor32* dst, const TColor32* src, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    // Each group of four is loaded before it is stored, which lets dst be src.
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), GrayFour(pixels));
    }
#endif
    for (; i < count; ++i) dst[i] = GrayOf(src[i]);
}
