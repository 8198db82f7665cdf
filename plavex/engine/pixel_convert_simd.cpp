// The SSE2 converter set: 16 pixels per step on XMM registers (no MMX
// state is touched), the pixels a row's steps leave over by the shared
// per-pixel spans.
#include "pixel_rows.h"
#include "platform/cpu_level.h"
#include "platform/sse2_lanes.h"

#ifdef QX_SSE2_BUILT
#include <emmintrin.h>

namespace plavex {
namespace {

using plat::Load8;
using plat::LoadU;
using plat::StoreU;

// Chroma samples of 16 pixels interleaved as U V U V ...
QX_SSE2 inline __m128i ChromaPairs(const RowSource& s, int32_t x) {
    return _mm_unpacklo_epi8(Load8(s.u + x / 2), Load8(s.v + x / 2));
}

// Packed YUV: Y0 U Y1 V (YUY2) or U Y0 V Y1 (UYVY) for each pixel pair.
template <bool kUyvy>
QX_SSE2 void PackedRow(const RowSource& s, uint8_t* dst, int32_t width) {
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i y = LoadU(s.y + x), uv = ChromaPairs(s, x);
        StoreU(dst + x * 2, kUyvy ? _mm_unpacklo_epi8(uv, y) : _mm_unpacklo_epi8(y, uv));
        StoreU(dst + x * 2 + 16, kUyvy ? _mm_unpackhi_epi8(uv, y) : _mm_unpackhi_epi8(y, uv));
    }
    (kUyvy ? PackUyvySpan : PackYuy2Span)(s, dst, x, width);
}

// Blue, green and red of 16 pixels, one byte each.
struct Bgr16 {
    __m128i b, g, r;
};

QX_SSE2 inline __m128i Widen(__m128i bytes) {
    return _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
}

QX_SSE2 inline __m128i Add(__m128i luma, __m128i chroma) {
    return _mm_adds_epi16(luma, chroma);
}

// One chroma term serves two neighbouring pixels.
QX_SSE2 inline __m128i Channel(__m128i lumaLo, __m128i lumaHi, __m128i chroma) {
    const __m128i lo = Add(lumaLo, _mm_unpacklo_epi16(chroma, chroma));
    const __m128i hi = Add(lumaHi, _mm_unpackhi_epi16(chroma, chroma));
    return _mm_packus_epi16(lo, hi);
}

QX_SSE2 Bgr16 ConvertStep(const RowSource& s, int32_t x) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i y = _mm_subs_epu8(LoadU(s.y + x), _mm_set1_epi8(16));
    const __m128i k = _mm_set1_epi16(9576);
    const __m128i lumaLo = _mm_mulhi_epi16(_mm_slli_epi16(_mm_unpacklo_epi8(y, zero), 3), k);
    const __m128i lumaHi = _mm_mulhi_epi16(_mm_slli_epi16(_mm_unpackhi_epi8(y, zero), 3), k);
    const __m128i bias = _mm_set1_epi16(128);
    const __m128i cb = _mm_slli_epi16(_mm_sub_epi16(Widen(Load8(s.u + x / 2)), bias), 3);
    const __m128i cr = _mm_slli_epi16(_mm_sub_epi16(Widen(Load8(s.v + x / 2)), bias), 3);
    const __m128i rc = _mm_mulhi_epi16(cr, _mm_set1_epi16(13123));
    const __m128i gc = _mm_adds_epi16(_mm_mulhi_epi16(cb, _mm_set1_epi16(-3218)),
                                      _mm_mulhi_epi16(cr, _mm_set1_epi16(-6686)));
    const __m128i bc = _mm_mulhi_epi16(cb, _mm_set1_epi16(16591));
    return {Channel(lumaLo, lumaHi, bc), Channel(lumaLo, lumaHi, gc), Channel(lumaLo, lumaHi, rc)};
}

// Four registers of four B, G, R, 0 pixels each.
struct Bgr0x16 {
    __m128i p[4];
};

QX_SSE2 inline Bgr0x16 Interleave(const Bgr16& c) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bgLo = _mm_unpacklo_epi8(c.b, c.g), bgHi = _mm_unpackhi_epi8(c.b, c.g);
    const __m128i r0Lo = _mm_unpacklo_epi8(c.r, zero), r0Hi = _mm_unpackhi_epi8(c.r, zero);
    return {{_mm_unpacklo_epi16(bgLo, r0Lo), _mm_unpackhi_epi16(bgLo, r0Lo),
             _mm_unpacklo_epi16(bgHi, r0Hi), _mm_unpackhi_epi16(bgHi, r0Hi)}};
}

QX_SSE2 void Rgb32Row(const RowSource& s, uint8_t* dst, int32_t width) {
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const Bgr0x16 q = Interleave(ConvertStep(s, x));
        for (int i = 0; i < 4; ++i) StoreU(dst + x * 4 + 16 * i, q.p[i]);
    }
    Rgb32Span(s, dst, x, width);
}

// Each 8-byte store carries two pixels (6 bytes) and two bytes that the next
// store overwrites, so a step runs only where a further pixel follows it.
QX_SSE2 void Rgb24Row(const RowSource& s, uint8_t* dst, int32_t width) {
    const __m128i keepLow = _mm_set1_epi64x(0x0000000000FFFFFFll);
    const __m128i keepHigh = _mm_set1_epi64x(0x0000FFFFFF000000ll);
    int32_t x = 0;
    for (; x + 17 <= width; x += 16) {
        const Bgr0x16 q = Interleave(ConvertStep(s, x));
        uint8_t* d = dst + x * 3;
        for (int i = 0; i < 4; ++i, d += 12) {
            const __m128i packed = _mm_or_si128(_mm_and_si128(q.p[i], keepLow),
                                                _mm_and_si128(_mm_srli_epi64(q.p[i], 8), keepHigh));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), packed);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 6), _mm_srli_si128(packed, 8));
        }
    }
    Rgb24Span(s, dst, x, width);
}

// 16-bit words from the top five bits of each channel (16-bit lanes).
template <int kRedShift, int kGreenShift>
QX_SSE2 inline __m128i Rgb16Words(__m128i b, __m128i g, __m128i r) {
    const __m128i top = _mm_set1_epi16(0xF8);
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(r, top), kRedShift),
                                     _mm_slli_epi16(_mm_and_si128(g, top), kGreenShift)),
                        _mm_srli_epi16(b, 3));
}

template <int kRedShift, int kGreenShift>
QX_SSE2 void Rgb16Step(const Bgr16& c, uint8_t* d) {
    const __m128i zero = _mm_setzero_si128();
    StoreU(d, Rgb16Words<kRedShift, kGreenShift>(_mm_unpacklo_epi8(c.b, zero),
                                                 _mm_unpacklo_epi8(c.g, zero),
                                                 _mm_unpacklo_epi8(c.r, zero)));
    StoreU(d + 16, Rgb16Words<kRedShift, kGreenShift>(_mm_unpackhi_epi8(c.b, zero),
                                                      _mm_unpackhi_epi8(c.g, zero),
                                                      _mm_unpackhi_epi8(c.r, zero)));
}

QX_SSE2 void Rgb565Row(const RowSource& s, uint8_t* dst, int32_t width) {
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) Rgb16Step<8, 3>(ConvertStep(s, x), dst + x * 2);
    Rgb565Span(s, dst, x, width);
}

QX_SSE2 void Rgb555Row(const RowSource& s, uint8_t* dst, int32_t width) {
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) Rgb16Step<7, 2>(ConvertStep(s, x), dst + x * 2);
    Rgb555Span(s, dst, x, width);
}

template <RowFn kRow, int32_t kShift>
void Convert(const PlanarPicture& in, const PixelTarget& out) {
    ForEachRow(in, out, kShift, kRow);
}

}  // namespace

void FillConvertersSimd(ConverterSet* set) {
    set->i420ToYuy2 = &Convert<PackedRow<false>, 1>;
    set->i422ToYuy2 = &Convert<PackedRow<false>, 0>;
    set->i420ToUyvy = &Convert<PackedRow<true>, 1>;
    set->i420ToRgb32 = &Convert<Rgb32Row, 1>;
    set->i420ToRgb24 = &Convert<Rgb24Row, 1>;
    set->i420ToRgb565 = &Convert<Rgb565Row, 1>;
    set->i420ToRgb555 = &Convert<Rgb555Row, 1>;
}

}  // namespace plavex

#endif
