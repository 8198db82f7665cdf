// SSE2 inverse transform: the portable transform's arithmetic with each sum
// of products formed by 16-bit multiply-adds over interleaved input pairs
// (the multipliers of each output folded per input), eight lines at a time.
// Blocks whose coefficients or values between the passes exceed 2^14 (only
// damaged data gives them) go to the portable transform, so that no 32-bit
// sum overflows and no 16-bit value saturates: both transforms are equal.
#include "mjpeg_context.h"
#include "platform/cpu_level.h"

#ifdef QX_SSE2_BUILT
#include <emmintrin.h>

#include "platform/sse2_transpose.h"

namespace mjpeg {
namespace {

struct Pair {
    __m128i lo, hi;
};

// a * ca + b * cb per lane, as two registers of four 32-bit sums.
QX_SSE2 inline Pair MulAdd(__m128i a, __m128i b, int16_t ca, int16_t cb) {
    const __m128i k = _mm_set_epi16(cb, ca, cb, ca, cb, ca, cb, ca);
    return {_mm_madd_epi16(_mm_unpacklo_epi16(a, b), k),
            _mm_madd_epi16(_mm_unpackhi_epi16(a, b), k)};
}
QX_SSE2 inline Pair Add(Pair x, Pair y) {
    return {_mm_add_epi32(x.lo, y.lo), _mm_add_epi32(x.hi, y.hi)};
}
QX_SSE2 inline Pair Sub(Pair x, Pair y) {
    return {_mm_sub_epi32(x.lo, y.lo), _mm_sub_epi32(x.hi, y.hi)};
}
// (x + 2^(n-1)) >> n, packed to 16 bits with saturation.
QX_SSE2 inline __m128i Descale(Pair x, int n) {
    const __m128i round = _mm_set1_epi32(1 << (n - 1));
    const __m128i shift = _mm_cvtsi32_si128(n);
    return _mm_packs_epi32(_mm_sra_epi32(_mm_add_epi32(x.lo, round), shift),
                           _mm_sra_epi32(_mm_add_epi32(x.hi, round), shift));
}

// One 1-D transform across eight registers (lane = line), descaled by n.
QX_SSE2 void Pass(const __m128i in[8], int n, __m128i out[8]) {
    const Pair t2 = MulAdd(in[2], in[6], 4433, -10704);
    const Pair t3 = MulAdd(in[2], in[6], 10703, 4433);
    const Pair t0 = MulAdd(in[0], in[4], 8192, 8192);
    const Pair t1 = MulAdd(in[0], in[4], 8192, -8192);
    const Pair e10 = Add(t0, t3), e13 = Sub(t0, t3), e11 = Add(t1, t2), e12 = Sub(t1, t2);
    // Odd part, inputs paired as (7, 1) and (3, 5).
    const Pair o0 = Add(MulAdd(in[7], in[1], -11363, 2260), MulAdd(in[3], in[5], -6436, 9633));
    const Pair o1 = Add(MulAdd(in[7], in[1], 9633, 6437), MulAdd(in[3], in[5], -11362, 2261));
    const Pair o2 = Add(MulAdd(in[7], in[1], -6436, 9633), MulAdd(in[3], in[5], -2259, -11362));
    const Pair o3 = Add(MulAdd(in[7], in[1], 2260, 11363), MulAdd(in[3], in[5], 9633, 6437));
    out[0] = Descale(Add(e10, o3), n);
    out[7] = Descale(Sub(e10, o3), n);
    out[1] = Descale(Add(e11, o2), n);
    out[6] = Descale(Sub(e11, o2), n);
    out[2] = Descale(Add(e12, o1), n);
    out[5] = Descale(Sub(e12, o1), n);
    out[3] = Descale(Add(e13, o0), n);
    out[4] = Descale(Sub(e13, o0), n);
}

// True when every value lies in -2^14..2^14.
QX_SSE2 bool Small(const __m128i r[8]) {
    __m128i hi = r[0], lo = r[0];
    for (int i = 1; i < 8; ++i) {
        hi = _mm_max_epi16(hi, r[i]);
        lo = _mm_min_epi16(lo, r[i]);
    }
    const __m128i limit = _mm_set1_epi16(1 << 14);
    const __m128i out = _mm_or_si128(
        _mm_cmpgt_epi16(hi, limit), _mm_cmpgt_epi16(_mm_sub_epi16(_mm_setzero_si128(), limit), lo));
    return _mm_movemask_epi8(out) == 0;
}

}  // namespace

QX_SSE2 void IdctSse2(const int16_t* coef, uint8_t* dst, int stride) {
    __m128i rows[8], cols[8];
    for (int r = 0; r < 8; ++r)
        rows[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coef + 8 * r));
    if (!Small(rows)) return IdctInteger(coef, dst, stride);
    Pass(rows, 11, cols);  // columns: lane = column, register = row
    if (!Small(cols)) return IdctInteger(coef, dst, stride);
    plat::Transpose8x8Words(cols);
    Pass(cols, 18, rows);  // rows: lane = row, register = column
    plat::Transpose8x8Words(rows);
    const __m128i bias = _mm_set1_epi16(128);
    for (int r = 0; r < 8; ++r) {
        const __m128i v = _mm_packus_epi16(_mm_adds_epi16(rows[r], bias), _mm_setzero_si128());
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + r * stride), v);
    }
}

void FillMjpegSimd(MjpegKernels* k) {
    k->idct = IdctSse2;
}

}  // namespace mjpeg

#endif
