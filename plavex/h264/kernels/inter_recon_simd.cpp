// SIMD inter reconstruction of the unweighted members. The residual is added
// with saturation, so that a residual out of the standard's range clips as
// the portable members' 32-bit sum does.
#include "inter_recon_plane.h"
#include "mc_kernels.h"
#include "portable_set.h"
#include "simd.h"
#include "simd_set.h"

#ifdef QX_SSE2_BUILT

namespace h264 {

namespace {

using namespace simd;

enum Lists { kList0, kList1, kBoth };

// Four chroma samples of row y widened to 16 bits.
template <Lists L>
QX_SSE2_INLINE __m128i Pred(const Plane& pl, int32_t y) {
    const __m128i z = _mm_setzero_si128();
    if constexpr (L == kList0) return _mm_unpacklo_epi8(Load4(pl.p0 + 8 * y), z);
    if constexpr (L == kList1) return _mm_unpacklo_epi8(Load4(pl.p1 + 8 * y), z);
    return _mm_unpacklo_epi8(_mm_avg_epu8(Load4(pl.p0 + 8 * y), Load4(pl.p1 + 8 * y)), z);
}

// Two rows of a luma quadrant's prediction (16 contiguous bytes: its rows
// are 8 apart), the lists averaged as bytes.
template <Lists L>
QX_SSE2_INLINE __m128i PredRows(const Plane& pl, int32_t y) {
    if constexpr (L == kList0) return LoadU(pl.p0 + 8 * y);
    if constexpr (L == kList1) return LoadU(pl.p1 + 8 * y);
    return _mm_avg_epu8(LoadU(pl.p0 + 8 * y), LoadU(pl.p1 + 8 * y));
}

// The luma quadrant two rows at a time.
template <Lists L>
QX_SSE2_INLINE void Luma(const Plane& pl) {
    for (int32_t y = 0; y < 8; y += 2) {
        const __m128i p = PredRows<L>(pl, y);
        if (!pl.residual) {
            StoreU(pl.out + 8 * y, p);
            continue;
        }
        const __m128i z = _mm_setzero_si128();
        const __m128i lo = _mm_adds_epi16(_mm_unpacklo_epi8(p, z), LoadU(pl.residual + 8 * y));
        const __m128i hi = _mm_adds_epi16(_mm_unpackhi_epi8(p, z), LoadU(pl.residual + 8 * y + 8));
        StoreU(pl.out + 8 * y, _mm_packus_epi16(lo, hi));
    }
}

// Prediction plus residual where the component has one; the list-0
// prediction already lies in the work buffer, so only coded parts change.
template <Lists L>
QX_SSE2_INLINE void Reconstruct(InterReconJob* job, const InterReconView* d) {
    const MbWorkBuffer* w = d->work;
    const Plane luma = PlaneOf(job, w, 0);
    if (L != kList0 || luma.residual) Luma<L>(luma);
    for (int c = 1; c < 3; ++c) {
        const Plane pl = PlaneOf(job, w, c);
        if (L == kList0 && !pl.residual) continue;
        for (int32_t y = 0; y < 4; ++y) {
            __m128i v = Pred<L>(pl, y);
            if (pl.residual)
                v = _mm_adds_epi16(v, Load8(reinterpret_cast<const uint8_t*>(pl.residual + 8 * y)));
            Store4(pl.out + 8 * y, _mm_packus_epi16(v, v));
        }
    }
}

}  // namespace

QX_SSE2 void InterRecon_L0_Simd(InterReconJob* job, const InterReconView* d) {
    Reconstruct<kList0>(job, d);
}

QX_SSE2 void InterRecon_L1_Simd(InterReconJob* job, const InterReconView* d) {
    Reconstruct<kList1>(job, d);
}

QX_SSE2 void InterRecon_Bi_Simd(InterReconJob* job, const InterReconView* d) {
    Reconstruct<kBoth>(job, d);
}

namespace {

constexpr InterReconFn kInterRecon[12] = {
    InterRecon_L0_Simd, InterRecon_L0_Simd,    InterRecon_L1_Simd,    InterRecon_Bi_Simd,
    InterRecon_L0_Simd, InterRecon_L0Weighted, InterRecon_L1Weighted, InterRecon_BiWeighted,
    InterRecon_L0_Simd, InterRecon_L0_Simd,    InterRecon_L1_Simd,    InterRecon_BiImplicit,
};

}  // namespace

void FillInterReconSimd(H264KernelTable* t) {
    t->InterReconTable = kInterRecon;
}

}  // namespace h264

#endif
