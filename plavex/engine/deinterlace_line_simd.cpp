#include "deinterlace_line.h"
#include "platform/cpu_level.h"

#ifdef QX_SSE2_BUILT
#include <emmintrin.h>
#endif

namespace plavex {

#ifdef QX_SSE2_BUILT
namespace {

QX_SSE2 inline __m128i Load8(const uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                             _mm_setzero_si128());
}

QX_SSE2 inline __m128i Abs16(__m128i v) {
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

// Swaps the two words of every sample pair.
QX_SSE2 inline __m128i SwapPairs(__m128i v) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)),
                               _MM_SHUFFLE(2, 3, 0, 1));
}

// Copies the even word of every pair into the odd one.
QX_SSE2 inline __m128i DupEven(__m128i v) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 2, 0, 0)),
                               _MM_SHUFFLE(2, 2, 0, 0));
}

QX_SSE2 inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

QX_SSE2 void Group(const DeinterlaceLine& a, int32_t x) {
    __m128i sum[4];
    __m128i activity = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
        const __m128i line = Load8(a.line[k] + x);
        const __m128i below = Load8(a.below[k] + x);
        const __m128i both = _mm_add_epi16(line, below);
        sum[k] = _mm_add_epi16(both, SwapPairs(both));
        const __m128i across = Abs16(_mm_sub_epi16(line, SwapPairs(line)));
        const __m128i down = DupEven(Abs16(_mm_sub_epi16(line, below)));
        activity = _mm_max_epi16(activity, _mm_add_epi16(DupEven(across), down));
    }
    const __m128i motion =
        _mm_max_epi16(Abs16(_mm_sub_epi16(sum[0], sum[2])), Abs16(_mm_sub_epi16(sum[1], sum[3])));
    const __m128i threshold = Select(_mm_cmplt_epi16(activity, _mm_set1_epi16(45)),
                                     _mm_set1_epi16(40), _mm_set1_epi16(130));
    const __m128i still = _mm_cmplt_epi16(motion, threshold);
    const __m128i counter = _mm_and_si128(still, Load8(a.motion + x));
    const __m128i three = _mm_set1_epi16(3);
    const __m128i next =
        _mm_and_si128(still, _mm_min_epi16(_mm_add_epi16(counter, _mm_set1_epi16(1)), three));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(a.motion + x), _mm_packus_epi16(next, next));

    const __m128i up = Load8(a.line[1] + x), upL = Load8(a.line[1] + x - 1),
                  upR = Load8(a.line[1] + x + 1);
    const __m128i dn = Load8(a.below[1] + x), dnL = Load8(a.below[1] + x - 1),
                  dnR = Load8(a.below[1] + x + 1);
    __m128i best = Abs16(_mm_sub_epi16(up, dn));
    __m128i value = _mm_avg_epu16(up, dn);
    const __m128i d1 = Abs16(_mm_sub_epi16(upR, dnL));
    const __m128i better1 = _mm_cmplt_epi16(d1, best);
    best = Select(better1, d1, best);
    value = Select(better1, _mm_avg_epu16(upR, dnL), value);
    const __m128i better2 = _mm_cmplt_epi16(Abs16(_mm_sub_epi16(upL, dnR)), best);
    value = Select(better2, _mm_avg_epu16(upL, dnR), value);

    const __m128i temporal = _mm_avg_epu16(Load8(a.line[0] + x), Load8(a.line[2] + x));
    const __m128i out = Select(_mm_cmpeq_epi16(counter, three), temporal, value);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(a.out + x), _mm_packus_epi16(out, out));
}

}  // namespace

void DeinterlaceLine_Simd(const DeinterlaceLine& a) {
    const int32_t groups = a.width / 8 * 8;
    for (int32_t x = 0; x < groups; x += 8) Group(a, x);
    DeinterlacePairs_C(a, groups, a.width);
}

#else

void DeinterlaceLine_Simd(const DeinterlaceLine& a) {
    DeinterlaceLine_C(a);
}

#endif

void FillDeinterlaceKernels(DeinterlaceKernels* k, int32_t processorLevel) {
    k->line = plat::Sse2Tier(processorLevel) ? DeinterlaceLine_Simd : DeinterlaceLine_C;
}

DeinterlaceLineFn SelectDeinterlaceLine() {
    DeinterlaceKernels k;
    FillDeinterlaceKernels(&k, plat::ProcessorLevel());
    return k.line;
}

bool DeinterlaceSupported() {
#ifdef QX_SSE2_BUILT
    return plat::ProcessorLevel() >= plat::kLevelSse;
#else
    return true;
#endif
}

}  // namespace plavex
