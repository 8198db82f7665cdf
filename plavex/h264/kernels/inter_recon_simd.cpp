// SIMD inter reconstruction of the unweighted members. The residual is added
// with saturation, so that a residual out of the standard's range clips as
// the portable members' 32-bit sum does.
#include "inter_recon_plane.h"
#include "mc_kernels.h"
#include "portable_set.h"
#include "simd.h"
#include "simd_set.h"

#ifdef QX_H264_SIMD

namespace h264 {

namespace {

using namespace simd;

enum Lists { kList0, kList1, kBoth };

QX_SSE2_INLINE __m128i LoadPred(const uint8_t* p, int32_t size) {
    return _mm_unpacklo_epi8(size == 8 ? Load8(p) : Load4(p), _mm_setzero_si128());
}

template <Lists L>
QX_SSE2_INLINE __m128i Pred(const Plane& pl, int32_t y) {
    if constexpr (L == kList0) return LoadPred(pl.p0 + 8 * y, pl.size);
    if constexpr (L == kList1) return LoadPred(pl.p1 + 8 * y, pl.size);
    return _mm_avg_epu16(LoadPred(pl.p0 + 8 * y, pl.size), LoadPred(pl.p1 + 8 * y, pl.size));
}

// Prediction plus residual where the component has one; the list-0
// prediction already lies in the work buffer, so only coded parts change.
template <Lists L>
QX_SSE2_INLINE void Reconstruct(InterReconJob* job, const InterReconView* d) {
    const MbWorkBuffer* w = d->work;
    for (int c = 0; c < 3; ++c) {
        const Plane pl = PlaneOf(job, w, c);
        if (L == kList0 && !pl.residual) continue;
        for (int32_t y = 0; y < pl.size; ++y) {
            __m128i v = Pred<L>(pl, y);
            if (pl.residual) {
                const __m128i r =
                    pl.size == 8 ? LoadU(pl.residual + 8 * y)
                                 : Load8(reinterpret_cast<const uint8_t*>(pl.residual + 8 * y));
                v = _mm_adds_epi16(v, r);
            }
            const __m128i b = _mm_packus_epi16(v, v);
            if (pl.size == 8)
                Store8(pl.out + 8 * y, b);
            else
                Store4(pl.out + 8 * y, b);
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
