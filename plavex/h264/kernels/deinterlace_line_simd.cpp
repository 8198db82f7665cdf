// SIMD line member of the in-decoder field deinterlacer: four counter pairs
// (eight samples) per step in 16-bit lanes, the portable member's rules.
#include "deinterlace_rules.h"
#include "portable_set.h"
#include "simd.h"
#include "simd_set.h"

#ifdef QX_SSE2_BUILT

namespace h264 {

namespace {

using namespace simd;

// Differences of samples widened to 16 bits lie within -255..255, so the subtraction cannot wrap.
QX_SSE2_INLINE __m128i AbsDiff(__m128i a, __m128i b) {
    return Abs16(_mm_sub_epi16(a, b));
}

// Activity of a line at the pair's even sample, in both lanes of the pair.
QX_SSE2_INLINE __m128i Activity(const uint8_t* line, const uint8_t* below) {
    // Every lane gets |line[x] - line[x + 1]| + |line[x] - below[x]|; DupEven then copies each
    // pair's even-sample value into its odd lane, so both samples of a pair use the same activity.
    const __m128i l = Load8W(line);
    return DupEven(_mm_add_epi16(AbsDiff(l, Load8W(line + 1)), AbsDiff(l, Load8W(below))));
}

QX_SSE2_INLINE __m128i PairSum(const uint8_t* a, const uint8_t* b) {
    const __m128i s = _mm_add_epi16(Load8W(a), Load8W(b));
    return _mm_add_epi16(s, SwapPairs(s));
}

// The left, vertical and right differences choose which diagonal to average, with left winning
// ties against the other two; _mm_avg_epu16 gives (a + b + 1) >> 1, the portable rounding.
QX_SSE2_INLINE __m128i Interpolate(const uint8_t* r0, const uint8_t* r2) {
    const __m128i a = Load8W(r0), b = Load8W(r2);
    const __m128i al = Load8W(r0 - 1), ar = Load8W(r0 + 1);
    const __m128i bl = Load8W(r2 - 1), br = Load8W(r2 + 1);
    const __m128i dl = AbsDiff(al, br), dv = AbsDiff(a, b), dr = AbsDiff(ar, bl);
    const __m128i left = _mm_cmplt_epi16(dl, _mm_min_epi16(dv, dr));
    const __m128i right = _mm_andnot_si128(left, _mm_cmplt_epi16(dr, dv));
    return Select(left, _mm_avg_epu16(al, br),
                  Select(right, _mm_avg_epu16(ar, bl), _mm_avg_epu16(a, b)));
}

QX_SSE2_INLINE void Group(uint8_t* counters, const uint8_t* p, const uint8_t* r, uint8_t* out,
                          int32_t s) {
    const __m128i quietLevel = _mm_set1_epi16(deinterlace::kQuietActivity);
    // Per pair, the largest activity over the four lines of both pictures.
    const __m128i busiest =
        _mm_max_epi16(_mm_max_epi16(Activity(r + s, r + 3 * s), Activity(r, r + 2 * s)),
                      _mm_max_epi16(Activity(p + s, p + 3 * s), Activity(p, p + 2 * s)));
    // The threshold is the quiet limit where the busiest activity is below the quiet level, and
    // the busy limit otherwise.
    const __m128i limit =
        Select(_mm_cmplt_epi16(busiest, quietLevel), _mm_set1_epi16(deinterlace::kQuietLimit),
               _mm_set1_epi16(deinterlace::kBusyLimit));
    const __m128i d1 = AbsDiff(PairSum(r + s, r + 3 * s), PairSum(p + s, p + 3 * s));
    const __m128i d2 = AbsDiff(PairSum(r, r + 2 * s), PairSum(p, p + 2 * s));
    const __m128i still = _mm_and_si128(_mm_cmplt_epi16(d1, limit), _mm_cmplt_epi16(d2, limit));
    const __m128i count = Load8W(counters);
    const __m128i first = DupEven(count);
    // The test cmpgt(first, kStillCount - 1) means first >= kStillCount.
    const __m128i settled =
        _mm_and_si128(still, _mm_cmpgt_epi16(first, _mm_set1_epi16(deinterlace::kStillCount - 1)));
    // The mask makes the raised count zero in moving pairs, so motion resets the counters.
    const __m128i raised = _mm_and_si128(still, _mm_add_epi16(first, _mm_set1_epi16(1)));
    // Settled pairs keep their counts, still pairs take first + 1, and moving pairs take zero.
    Store8(counters, PackLowBytes(Select(settled, count, raised), count));
    const __m128i mean = _mm_avg_epu16(Load8W(r + s), Load8W(p + s));
    Store8(out, _mm_packus_epi16(Select(settled, mean, Interpolate(r, r + 2 * s)), mean));
}

}  // namespace

// Strides are whole macroblocks wide, so the groups of eight cover a line.
QX_SSE2 void DeinterlaceLine_Simd(uint8_t* counters, const uint8_t* previous, const uint8_t* source,
                                  uint8_t* destination, int32_t stride) {
    const int32_t s = stride;
    uint8_t* out = destination + s;
    for (int32_t x = 0; x + 8 <= s; x += 8) {
        Store8(destination + x, Load8(source + x));
        Group(counters + x, previous + x, source + x, out + x, s);
    }
    // The end samples take the source's, replacing results whose interpolation read past the
    // line's ends.
    out[0] = source[0];
    out[1] = source[1];
    out[s - 2] = source[s - 2];
    out[s - 1] = source[s - 1];
}

void FillDeinterlaceSimd(H264KernelTable* t) {
    t->DeinterlaceLine = DeinterlaceLine_Simd;
}

}  // namespace h264

#endif
