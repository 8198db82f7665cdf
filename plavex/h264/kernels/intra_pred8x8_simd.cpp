// SIMD Intra_8x8 members: the quadrant's edge laid out as one run, the
// reference filtering and the mode's taps done on the whole run in packed
// bytes, the samples picked from a constant table, the residual added in
// 16-bit lanes with the portable members' wrap.
#include "intra_run_simd.h"
#include "portable_set.h"
#include "simd_set.h"

#ifdef QX_SSE2_BUILT

namespace h264 {

namespace {

using namespace simd;
using namespace intra;

// SSE2 versions of the nine Intra_8x8 kernels, built only when QX_SSE2_BUILT is defined, which
// follow the portable kernels' rules. LayRun writes the quadrant's raw corner, 16 top and 8 left
// samples into one byte run, using the portable gather's sources, and returns the availability
// flags. FilterReferences smooths the whole run in place with two 16-byte filter passes, then
// patches the no-corner case and re-pads both ends. DC averages the filtered run in DcOf; other
// modes may filter again and pick 64 bytes through kSources. The quadrant is then written 16 bytes
// at a time, with the residual added when it is coded.
struct Availability {
    bool corner, left, top;
};

// The unfiltered run of RunT / RunL for N = 8, by the portable gather's
// rules for the four quadrants.
Availability LayRun(int32_t block, const LumaWorkArea* w, uint8_t* run) {
    const uint8_t* s = w->samples;
    uint8_t* top = run + RunT<8>(0);
    const uint8_t* left;
    int32_t leftStep;
    Availability a{};
    switch (block) {
        case 0:
            // Quadrant 0 reads every edge from the work area's arrays, the left edge contiguous.
            run[RunT<8>(-1)] = w->corner;
            left = w->left, leftStep = 1;
            std::memcpy(top, w->top, 16);
            a = {w->availTopLeft != 0, w->availLeftBand[0] != 0, w->availTop != 0};
            break;
        case 1:
            run[RunT<8>(-1)] = w->top[7];
            // s + 7 with step 8 walks column 7 of quadrant 0, which is quadrant 1's left edge.
            left = s + 7, leftStep = 8;
            std::memcpy(top, w->top + 8, 8);
            std::memcpy(top + 8, w->topRight, 8);
            a = {w->availTop != 0, true, w->availTop != 0};
            break;
        case 2:
            run[RunT<8>(-1)] = w->left[7];
            left = w->left + 8, leftStep = 1;
            // Row 7 of quadrant 0 (offset 56) and row 7 of quadrant 1 (64 + 56) together form
            // quadrant 2's 16-sample top.
            std::memcpy(top, s + 56, 8);
            std::memcpy(top + 8, s + 64 + 56, 8);
            a = {w->availLeft != 0, w->availLeftBand[2] != 0, true};
            break;
        default:
            // Offset 63 is (7, 7) of quadrant 0; the left edge is column 7 of quadrant 2, and the
            // top-right repeats offset 127, quadrant 1's last sample.
            run[RunT<8>(-1)] = s[63];
            left = s + 128 + 7, leftStep = 8;
            std::memcpy(top, s + 64 + 56, 8);
            std::memset(top + 8, s[127], 8);
            a = {true, true, true};
            break;
    }
    for (int32_t i = 0; i < 8; ++i) run[RunL<8>(i)] = left[i * leftStep];
    return a;
}

// The reference filtering of the whole run in place; without the corner,
// p'[0, -1] and p'[-1, 0] take their own sample in its place.
QX_SSE2_INLINE void FilterReferences(uint8_t* buf, bool cornerAvailable) {
    uint8_t* run = buf + kRunAt;
    // The raw first samples are kept because the filtering below overwrites them in place.
    const int32_t t0 = run[RunT<8>(0)], t1 = run[RunT<8>(1)];
    const int32_t l0 = run[RunL<8>(0)], l1 = run[RunL<8>(1)];
    run[0] = run[RunL<8>(7)];
    run[RunT<8>(16)] = run[RunT<8>(15)];
    // Both halves are computed before either store, so every tap reads unfiltered neighbours;
    // storing lo first could feed filtered bytes into hi.
    const __m128i lo = Tap3At(buf, kRunAt), hi = Tap3At(buf, kRunAt + 16);
    StoreU(run, lo);
    StoreU(run + 16, hi);
    if (!cornerAvailable) {
        // Gives the portable Filter's no-corner values, computed from the saved raw samples.
        run[RunT<8>(0)] = uint8_t((3 * t0 + t1 + 2) >> 2);
        run[RunL<8>(0)] = uint8_t((3 * l0 + l1 + 2) >> 2);
    }
    // The repeated end samples of the filtered run, for the modes' taps.
    run[0] = run[RunL<8>(7)];
    run[RunT<8>(16)] = run[RunT<8>(15)];
}

int32_t DcOf(const Availability& a, const uint8_t* run) {
    const int32_t l = a.left ? 1 : 0, t = a.top ? 1 : 0;
    int32_t sumLeft = 0, sumTop = 0;
    for (int32_t i = 0; i < 8; ++i) {
        sumLeft += run[RunL<8>(i)];
        sumTop += run[RunT<8>(i)];
    }
    // The same formula as the portable DcValue, applied to the filtered run: with only the top
    // available and a sum of 1000, (4 + 1000) >> 3 = 125.
    return (4 * (l + t) + l * sumLeft + t * sumTop + (l == 0 && t == 0 ? 512 : 0)) >> (l + t + 2);
}

// Two rows of prediction plus residual, clipped.
QX_SSE2_INLINE __m128i AddRows(__m128i pred, const int16_t* residual) {
    const __m128i zero = _mm_setzero_si128();
    // Widening to 16-bit lanes makes the add wrap like the portable kernel; the pack clips to
    // 0..255.
    return _mm_packus_epi16(_mm_add_epi16(_mm_unpacklo_epi8(pred, zero), LoadU(residual)),
                            _mm_add_epi16(_mm_unpackhi_epi8(pred, zero), LoadU(residual + 8)));
}

template <int M>
constexpr std::array<uint8_t, 64> kSources = SourcesOf<8>(M);

template <int M>
QX_SSE2_INLINE void Predict8x8(int32_t block, LumaWorkArea* w, const int16_t* residual,
                               uint32_t codedMask) {
    alignas(16) uint8_t buf[kSourceBytes];
    // Zeroes the buffer up to kTap2At before the run is laid at kRunAt.
    for (int32_t i = 0; i < kTap2At; i += 16) StoreU(buf + i, _mm_setzero_si128());
    const Availability a = LayRun(block, w, buf + kRunAt);
    FilterReferences(buf, a.corner);
    alignas(16) uint8_t pred[64];
    if constexpr (M == kDc) {
        const __m128i dc = _mm_set1_epi8(char(DcOf(a, buf + kRunAt)));
        for (int32_t i = 0; i < 64; i += 16) StoreU(pred + i, dc);
    } else {
        // Vertical and horizontal pick straight from the reference-filtered run; the other
        // directional modes filter it once more with FilterRun.
        if constexpr (M != kVertical && M != kHorizontal) FilterRun<32>(buf);
        PickSources(buf, kSources<M>, pred);
    }
    // A quadrant's 64 samples are contiguous with stride 8, and the residual is read at the same
    // offset, so four 16-byte steps of two rows each cover it.
    uint8_t* out = w->samples + 64 * block;
    const int16_t* r = residual + 64 * block;
    const bool coded = (codedMask >> block) & 1;
    for (int32_t i = 0; i < 64; i += 16) {
        const __m128i p = LoadU(pred + i);
        StoreU(out + i, coded ? AddRows(p, r + i) : p);
    }
}

}  // namespace

QX_SSE2 void IntraPred8x8_Vertical_Simd(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict8x8<kVertical>(b, w, r, m);
}
QX_SSE2 void IntraPred8x8_Horizontal_Simd(int32_t b, LumaWorkArea* w, const int16_t* r,
                                          uint32_t m) {
    Predict8x8<kHorizontal>(b, w, r, m);
}
QX_SSE2 void IntraPred8x8_Dc_Simd(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict8x8<kDc>(b, w, r, m);
}
QX_SSE2 void IntraPred8x8_DiagDownLeft_Simd(int32_t b, LumaWorkArea* w, const int16_t* r,
                                            uint32_t m) {
    Predict8x8<kDiagDownLeft>(b, w, r, m);
}
QX_SSE2 void IntraPred8x8_DiagDownRight_Simd(int32_t b, LumaWorkArea* w, const int16_t* r,
                                             uint32_t m) {
    Predict8x8<kDiagDownRight>(b, w, r, m);
}
QX_SSE2 void IntraPred8x8_VerticalRight_Simd(int32_t b, LumaWorkArea* w, const int16_t* r,
                                             uint32_t m) {
    Predict8x8<kVerticalRight>(b, w, r, m);
}
QX_SSE2 void IntraPred8x8_HorizontalDown_Simd(int32_t b, LumaWorkArea* w, const int16_t* r,
                                              uint32_t m) {
    Predict8x8<kHorizontalDown>(b, w, r, m);
}
QX_SSE2 void IntraPred8x8_VerticalLeft_Simd(int32_t b, LumaWorkArea* w, const int16_t* r,
                                            uint32_t m) {
    Predict8x8<kVerticalLeft>(b, w, r, m);
}
QX_SSE2 void IntraPred8x8_HorizontalUp_Simd(int32_t b, LumaWorkArea* w, const int16_t* r,
                                            uint32_t m) {
    Predict8x8<kHorizontalUp>(b, w, r, m);
}

namespace {

constexpr IntraPred8x8Fn kIntra8x8[9] = {IntraPred8x8_Vertical_Simd,
                                         IntraPred8x8_Horizontal_Simd,
                                         IntraPred8x8_Dc_Simd,
                                         IntraPred8x8_DiagDownLeft_Simd,
                                         IntraPred8x8_DiagDownRight_Simd,
                                         IntraPred8x8_VerticalRight_Simd,
                                         IntraPred8x8_HorizontalDown_Simd,
                                         IntraPred8x8_VerticalLeft_Simd,
                                         IntraPred8x8_HorizontalUp_Simd};

}  // namespace

// Installs the nine SSE2 kernels in the portable table's mode order.
void FillIntra8x8Simd(H264KernelTable* t) {
    t->IntraPred8x8Table = kIntra8x8;
}

}  // namespace h264

#endif
