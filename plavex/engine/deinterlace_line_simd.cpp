/*
 * SSE2 version of the deinterlacer's line kernel. Group handles eight samples (four pairs) per
 * call in 16-bit lanes. DeinterlaceLine_Simd runs Group over the widest multiple of eight and
 * leaves the rest to the portable pair loop. Pair sums and activity are formed with lane swaps, so
 * both lanes of a pair carry the same value, matching the scalar per-pair decision.
 */
#include "deinterlace_line.h"
#include "deinterlace_rules.h"
#include "platform/cpu_level.h"
#include "platform/sse2_lanes.h"

#ifdef QX_SSE2_BUILT
#include <emmintrin.h>

namespace plavex {
namespace {

using plat::Abs16;
using plat::DupEven;
using plat::Load8W;
using plat::Select;
using plat::Store8;
using plat::SwapPairs;

QX_SSE2 void Group(const DeinterlaceLine& a, int32_t x) {
    __m128i sum[4];
    __m128i activity = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
        const __m128i line = Load8W(a.line[k] + x);
        const __m128i below = Load8W(a.below[k] + x);
        const __m128i both = _mm_add_epi16(line, below);
        // Adding the swapped neighbour makes both lanes of a pair hold p + q + p2 + q2, the scalar
        // sum[k].
        sum[k] = _mm_add_epi16(both, SwapPairs(both));
        const __m128i across = Abs16(_mm_sub_epi16(line, SwapPairs(line)));
        // Across is |p - q| in both lanes. Down is taken from the even lane only, the scalar |p -
        // p2|, and copied to its odd partner.
        const __m128i down = DupEven(Abs16(_mm_sub_epi16(line, below)));
        activity = _mm_max_epi16(activity, _mm_add_epi16(DupEven(across), down));
    }
    const __m128i motion =
        _mm_max_epi16(Abs16(_mm_sub_epi16(sum[0], sum[2])), Abs16(_mm_sub_epi16(sum[1], sum[3])));
    // Chooses kQuietLimit where activity is below kQuietActivity, and kBusyLimit elsewhere.
    const __m128i threshold =
        Select(_mm_cmplt_epi16(activity, _mm_set1_epi16(deinterlace::kQuietActivity)),
               _mm_set1_epi16(deinterlace::kQuietLimit), _mm_set1_epi16(deinterlace::kBusyLimit));
    const __m128i still = _mm_cmplt_epi16(motion, threshold);
    // Masking with still zeroes the counter of a moving pair, as the scalar reset does.
    const __m128i counter = _mm_and_si128(still, Load8W(a.motion + x));
    const __m128i three = _mm_set1_epi16(deinterlace::kStillCount);
    const __m128i next =
        _mm_and_si128(still, _mm_min_epi16(_mm_add_epi16(counter, _mm_set1_epi16(1)), three));
    // Counters never exceed kStillCount, so the saturating pack keeps them exact.
    Store8(a.motion + x, _mm_packus_epi16(next, next));

    // The diagonals read at x - 1 and x + 1 without clamping. At x = 0 this reads the byte before
    // the line, unlike the scalar kernel, and the caller then overwrites the first two output
    // samples.
    const __m128i up = Load8W(a.line[1] + x), upL = Load8W(a.line[1] + x - 1),
                  upR = Load8W(a.line[1] + x + 1);
    const __m128i dn = Load8W(a.below[1] + x), dnL = Load8W(a.below[1] + x - 1),
                  dnR = Load8W(a.below[1] + x + 1);
    __m128i best = Abs16(_mm_sub_epi16(up, dn));
    // _mm_avg_epu16 rounds up, like the scalar Avg.
    __m128i value = _mm_avg_epu16(up, dn);
    const __m128i d1 = Abs16(_mm_sub_epi16(upR, dnL));
    const __m128i better1 = _mm_cmplt_epi16(d1, best);
    best = Select(better1, d1, best);
    value = Select(better1, _mm_avg_epu16(upR, dnL), value);
    const __m128i better2 = _mm_cmplt_epi16(Abs16(_mm_sub_epi16(upL, dnR)), best);
    value = Select(better2, _mm_avg_epu16(upL, dnR), value);

    const __m128i temporal = _mm_avg_epu16(Load8W(a.line[0] + x), Load8W(a.line[2] + x));
    // The temporal value is used only where the counter before the update was already kStillCount.
    const __m128i out = Select(_mm_cmpeq_epi16(counter, three), temporal, value);
    Store8(a.out + x, _mm_packus_epi16(out, out));
}

}  // namespace

void DeinterlaceLine_Simd(const DeinterlaceLine& a) {
    // Width 130 gives 128 samples in groups, leaving one pair to DeinterlacePairs_C.
    const int32_t groups = a.width / 8 * 8;
    for (int32_t x = 0; x < groups; x += 8) Group(a, x);
    DeinterlacePairs_C(a, groups, a.width);
}

void FillDeinterlaceSimd(DeinterlaceKernels* k) {
    k->line = DeinterlaceLine_Simd;
}

}  // namespace plavex

#endif
