// SIMD luma motion compensation: the six-tap filter on eight (or four)
// columns at a time, reading the reference area in place. Every row's
// horizontal sums are computed once; the centre positions filter them
// vertically in 32-bit lanes.
#include "portable_set.h"
#include "simd.h"
#include "simd_set.h"

#ifdef QX_SSE2_BUILT

namespace h264 {

namespace {

using namespace simd;

// e - 5f + 20g + 20h - 5i + j as e + j + 5 (4 (g + h) - (f + i)).
QX_SSE2_INLINE __m128i Tap(__m128i e, __m128i f, __m128i g, __m128i h, __m128i i, __m128i j) {
    const __m128i t = _mm_sub_epi16(_mm_slli_epi16(_mm_add_epi16(g, h), 2), _mm_add_epi16(f, i));
    return _mm_add_epi16(_mm_add_epi16(e, j), _mm_add_epi16(_mm_slli_epi16(t, 2), t));
}

// Half samples are left unclipped (16-bit words): the packing of a result
// to bytes saturates to 0..255, which is the clip, so a position that uses
// one sample needs no clip of its own and an average packs both first.
QX_SSE2_INLINE __m128i Half(__m128i sum) {
    return _mm_srai_epi16(_mm_add_epi16(sum, _mm_set1_epi16(16)), 5);
}

// Centre half sample of row r from the unrounded horizontal half samples of
// rows r - 2 .. r + 3 (b[0..5]), with 32-bit sums (unclipped, saturated to
// 16 bits).
QX_SSE2_INLINE __m128i Centre(const __m128i* b) {
    const __m128i k01 = _mm_setr_epi16(1, -5, 1, -5, 1, -5, 1, -5);
    const __m128i k23 = _mm_set1_epi16(20);
    const __m128i k45 = _mm_setr_epi16(-5, 1, -5, 1, -5, 1, -5, 1);
    const __m128i lo =
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(b[0], b[1]), k01),
                                    _mm_madd_epi16(_mm_unpacklo_epi16(b[2], b[3]), k23)),
                      _mm_madd_epi16(_mm_unpacklo_epi16(b[4], b[5]), k45));
    const __m128i hi =
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(b[0], b[1]), k01),
                                    _mm_madd_epi16(_mm_unpackhi_epi16(b[2], b[3]), k23)),
                      _mm_madd_epi16(_mm_unpackhi_epi16(b[4], b[5]), k45));
    const __m128i r = _mm_set1_epi32(512);
    return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(lo, r), 10),
                           _mm_srai_epi32(_mm_add_epi32(hi, r), 10));
}

// Eight samples of words as bytes (low half), clipped by the packing.
QX_SSE2_INLINE __m128i Bytes(__m128i a) {
    return _mm_packus_epi16(a, a);
}

// The rounded average of two sets of samples, each clipped first: both
// packed into one register, then its halves averaged.
QX_SSE2_INLINE __m128i Avg(__m128i a, __m128i b) {
    const __m128i p = _mm_packus_epi16(a, b);
    return _mm_avg_epu8(p, _mm_srli_si128(p, 8));
}

// Full samples of one area row from p: W of them in 16-bit lanes, read
// exactly (the area may end where the plane ends).
template <int W>
QX_SSE2_INLINE __m128i Full(const uint8_t* p) {
    if constexpr (W == 8) return Load8W(p);
    return _mm_unpacklo_epi8(Load4(p), _mm_setzero_si128());
}

// Unrounded horizontal half samples of one area row, p at the area's first
// column (two left of G). Four-wide rows take their six taps from two
// eight-byte reads shifted, which stay inside the nine columns there are.
template <int W>
QX_SSE2_INLINE __m128i HorTaps(const uint8_t* p) {
    if constexpr (W == 8)
        return Tap(Load8W(p), Load8W(p + 1), Load8W(p + 2), Load8W(p + 3), Load8W(p + 4),
                   Load8W(p + 5));
    const __m128i a = Load8W(p), b = Load8W(p + 1);
    return Tap(a, b, _mm_srli_si128(a, 4), _mm_srli_si128(b, 4), _mm_srli_si128(a, 8),
               _mm_srli_si128(b, 8));
}

// The area read into registers first: full samples of the one column the
// position uses (G, or the one right of it for horizontal fraction 3) and
// the horizontal sums, by area row. The outputs are computed from these, so
// the stores into the work buffer never force the source to be read again.
// Four-wide blocks pair rows i and i + 1 in one register, so that every
// filter still works on eight lanes and yields two output rows.
template <int W, int H, int XF, int YF>
struct Rows {
    static constexpr int kRows = H + (YF ? 5 : 0);
    static constexpr int kTop = YF ? 2 : 0;  // area row of output row 0
    static constexpr int kEntry = 4 * XF + YF;
    static constexpr bool kCentre =
        kEntry == 6 || kEntry == 9 || kEntry == 10 || kEntry == 11 || kEntry == 14;
    static constexpr bool kFull = XF != 2;
    static constexpr int kFullEnd = YF ? kRows : H;
    // Rows of horizontal sums: all for the centre, else the output rows and
    // the one below them.
    static constexpr int kSumFirst = kCentre ? 0 : kTop;
    static constexpr int kSumEnd = kCentre ? kRows : (kTop + H + 1 < kRows ? kTop + H + 1 : kRows);
    static constexpr int kStep = W == 4 ? 2 : 1;  // output rows per register
    __m128i full[kFull ? kRows : 1];
    __m128i sum[XF ? kRows : 1];

    QX_SSE2_INLINE void Read(const uint8_t* s, int32_t pitch) {
        if constexpr (kFull) {
            const uint8_t* g = s + (XF ? 2 : 0) + (XF == 3 ? 1 : 0);
            for (int i = 0; i < kFullEnd; ++i) full[i] = Full<W>(g + i * pitch);
            if constexpr (W == 4)
                for (int i = 0; i + 1 < kFullEnd; ++i)
                    full[i] = _mm_unpacklo_epi64(full[i], full[i + 1]);
        }
        if constexpr (XF != 0) {
            for (int i = kSumFirst; i < kSumEnd; ++i) sum[i] = HorTaps<W>(s + i * pitch);
            if constexpr (W == 4)
                for (int i = kSumFirst; i + 1 < kSumEnd; ++i)
                    sum[i] = _mm_unpacklo_epi64(sum[i], sum[i + 1]);
        }
    }
    // Vertical half sample of output row r in the column read.
    QX_SSE2_INLINE __m128i V(int r) const {
        return Half(Tap(full[r], full[r + 1], full[r + 2], full[r + 3], full[r + 4], full[r + 5]));
    }
    QX_SSE2_INLINE __m128i G(int r) const { return full[r + kTop]; }
    // Horizontal half sample of output row r.
    QX_SSE2_INLINE __m128i B(int r) const { return Half(sum[r + kTop]); }
    QX_SSE2_INLINE __m128i C(int r) const { return Centre(sum + r); }

    // Output row r (rows r, r + 1 for four-wide blocks) as bytes in the low
    // half.
    QX_SSE2_INLINE __m128i Out(int r) const {
        if constexpr (kEntry == 0) return Bytes(G(r));
        if constexpr (kEntry == 1) return Avg(G(r), V(r));
        if constexpr (kEntry == 2) return Bytes(V(r));
        if constexpr (kEntry == 3) return Avg(G(r + 1), V(r));
        if constexpr (kEntry == 4) return Avg(G(r), B(r));
        if constexpr (kEntry == 5) return Avg(B(r), V(r));
        if constexpr (kEntry == 6) return Avg(V(r), C(r));
        if constexpr (kEntry == 7) return Avg(V(r), B(r + 1));
        if constexpr (kEntry == 8) return Bytes(B(r));
        if constexpr (kEntry == 9) return Avg(B(r), C(r));
        if constexpr (kEntry == 10) return Bytes(C(r));
        if constexpr (kEntry == 11) return Avg(C(r), B(r + 1));
        if constexpr (kEntry == 12) return Avg(G(r), B(r));
        if constexpr (kEntry == 13) return Avg(B(r), V(r));
        if constexpr (kEntry == 14) return Avg(C(r), V(r));
        if constexpr (kEntry == 15) return Avg(V(r), B(r + 1));
        return _mm_setzero_si128();
    }
};

// Output row r of a block: rows 8 apart, a 16-row block's rows 8..15 128
// bytes on.
inline uint8_t* OutRow(uint8_t* target, int r) {
    return target + (r < 8 ? 8 * r : 128 + 8 * (r - 8));
}

// The source addresses the area's top-left: two columns left of G when the
// horizontal fraction is used, two rows up when the vertical one is.
template <int W, int H, int XF, int YF>
QX_SSE2 void LumaMc(McBlockJob* job) {
    Rows<W, H, XF, YF> a;
    a.Read(job->lumaSource, job->lumaPitch);
    uint8_t* target = job->lumaTarget;
    for (int r = 0; r < H; r += a.kStep) {
        const __m128i v = a.Out(r);
        if constexpr (W == 8) {
            Store8(OutRow(target, r), v);
        } else {
            Store4(OutRow(target, r), v);
            Store4(OutRow(target, r + 1), _mm_srli_si128(v, 4));
        }
    }
}

template <int W, int H>
struct Members {
    static constexpr McFn table[16] = {
        LumaMc<W, H, 0, 0>, LumaMc<W, H, 0, 1>, LumaMc<W, H, 0, 2>, LumaMc<W, H, 0, 3>,
        LumaMc<W, H, 1, 0>, LumaMc<W, H, 1, 1>, LumaMc<W, H, 1, 2>, LumaMc<W, H, 1, 3>,
        LumaMc<W, H, 2, 0>, LumaMc<W, H, 2, 1>, LumaMc<W, H, 2, 2>, LumaMc<W, H, 2, 3>,
        LumaMc<W, H, 3, 0>, LumaMc<W, H, 3, 1>, LumaMc<W, H, 3, 2>, LumaMc<W, H, 3, 3>};
};

}  // namespace

void FillLumaMcSimd(H264KernelTable* t) {
    t->LumaMc4x4Table = Members<4, 4>::table;
    t->LumaMc4x8Table = Members<4, 8>::table;
    t->LumaMc8x16Table = Members<8, 16>::table;
}

}  // namespace h264

#endif
