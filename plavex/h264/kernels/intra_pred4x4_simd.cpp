// SIMD Intra_4x4 members: the block's edge laid out as one run, filtered in
// packed bytes, the mode's samples picked from a constant table, the
// residual added in 16-bit lanes with the portable members' wrap.
#include <cstddef>
#include <cstring>

#include "intra_run_simd.h"
#include "portable_set.h"
#include "simd_set.h"

#ifdef QX_SSE2_BUILT

namespace h264 {

namespace {

using namespace simd;
using namespace intra;

// Where block b's edge lies in the work area (byte offsets from its start),
// by the same rules as the portable members' gather.
struct BlockEdges {
    // SSE2 versions of the nine Intra_4x4 kernels, built only when QX_SSE2_BUILT is defined, which
    // produce the portable kernels' results. kEdges holds, for each block, compile-time byte
    // offsets of its edge samples, and LayRun copies those samples into one byte run inside a
    // stack buffer. For the directional modes FilterRun smooths the run, and PickSources then
    // gathers the 16 predicted bytes through the mode's kSources table. DC instead sums the
    // unfiltered run in DcOf. StoreBlock4 adds the residual for coded quadrants and writes the
    // four rows.
    uint16_t top, topRight, left, corner, sample;
    // 1 when the left edge comes from the left array, 8 when it is a column of samples, 8 being
    // the quadrants' row stride.
    uint8_t leftStep;
    uint8_t band;  // the band of four rows, for the left availability
    bool repeatTopRight;
};

// Edge-array offsets are taken from the work area's start, and LayRun also reads the inside
// LumaOffset values from that start, so those values address samples only while samples sits at
// offset 0.
constexpr int kLeftAt = int(offsetof(LumaWorkArea, left));
constexpr int kTopAt = int(offsetof(LumaWorkArea, top));
constexpr int kTopRightAt = int(offsetof(LumaWorkArea, topRight));
constexpr int kCornerAt = int(offsetof(LumaWorkArea, corner));

constexpr BlockEdges EdgesOf(int b) {
    // Bits 0 and 2 of b give x and bits 1 and 3 give y: b = 13 gives x0 = 12, y0 = 8, matching the
    // portable block tables.
    const int x0 = 4 * ((b & 1) + 2 * ((b >> 2) & 1)), y0 = 4 * (((b >> 1) & 1) + 2 * (b >> 3));
    BlockEdges e{};
    e.sample = uint16_t(LumaOffset(x0, y0));
    e.top = uint16_t(y0 == 0 ? kTopAt + x0 : LumaOffset(x0, y0 - 1));
    e.left = uint16_t(x0 == 0 ? kLeftAt + y0 : LumaOffset(x0 - 1, y0));
    e.leftStep = x0 == 0 ? 1 : 8;
    e.band = uint8_t(y0 >> 2);
    if (b == 0)
        e.corner = uint16_t(kCornerAt);
    else if (y0 == 0)
        e.corner = uint16_t(kTopAt + x0 - 1);
    else if (x0 == 0)
        e.corner = uint16_t(kLeftAt + y0 - 1);
    else
        e.corner = uint16_t(LumaOffset(x0 - 1, y0 - 1));
    // Blocks whose above-right block is decoded later repeat p[3, -1].
    e.repeatTopRight = b == 3 || b == 7 || b == 11 || b == 13 || b == 15;
    // Block 5 is tested first because it also has y0 == 0; a repeating block leaves topRight at 0,
    // which LayRun does not read.
    if (b == 5)
        e.topRight = uint16_t(kTopRightAt);
    else if (y0 == 0)
        e.topRight = uint16_t(kTopAt + x0 + 4);
    else if (!e.repeatTopRight)
        e.topRight = uint16_t(LumaOffset(x0 + 4, y0 - 1));
    return e;
}

constexpr std::array<BlockEdges, 16> MakeEdges() {
    std::array<BlockEdges, 16> t{};
    for (int b = 0; b < 16; ++b) t[b] = EdgesOf(b);
    return t;
}
// Built at compile time, one entry per block.
constexpr std::array<BlockEdges, 16> kEdges = MakeEdges();

template <int M>
constexpr std::array<uint8_t, 16> kSources = SourcesOf<4>(M);

// The run of RunT / RunL for N = 4 at kRunAt of buf.
QX_SSE2_INLINE void LayRun(const LumaWorkArea* w, const BlockEdges& e, uint8_t* buf) {
    const uint8_t* a = reinterpret_cast<const uint8_t*>(w);
    uint8_t* run = buf + kRunAt;
    // The top is copied first because the repeat case fills the top-right from p[3, -1], which
    // this copy has just laid.
    std::memcpy(run + RunT<4>(0), a + e.top, 4);
    if (e.repeatTopRight)
        std::memset(run + RunT<4>(4), run[RunT<4>(3)], 4);
    else
        std::memcpy(run + RunT<4>(4), a + e.topRight, 4);
    // T(8) repeats T(7) and run[0] repeats L(3), so taps at both ends of the run read a laid
    // sample rather than a zeroed byte.
    run[RunT<4>(8)] = run[RunT<4>(7)];
    for (int i = 0; i < 4; ++i) run[RunL<4>(i)] = a[e.left + i * e.leftStep];
    run[0] = run[RunL<4>(3)];
    run[RunT<4>(-1)] = a[e.corner];
}

int32_t DcOf(int32_t block, const LumaWorkArea* w, const uint8_t* run) {
    // Bits 0 and 2 are the x bits, so (block & 5) == 0 means x0 == 0; (block & 10) == 0 means y0
    // == 0 in the same way.
    const bool leftEdge = (block & 5) == 0, topEdge = (block & 10) == 0;
    const bool left = (leftEdge ? w->availLeftBand[kEdges[block].band] : w->availInside) != 0;
    const bool top = (topEdge ? w->availTop : w->availInside) != 0;
    int32_t sumTop = 0, sumLeft = 0;
    // Sums the unfiltered run, because the DC path skips FilterRun; this gives the same value as
    // the portable DcValue.
    for (int i = 0; i < 4; ++i) {
        sumTop += run[RunT<4>(i)];
        sumLeft += run[RunL<4>(i)];
    }
    if (left && top) return (sumTop + sumLeft + 4) >> 3;
    if (left) return (sumLeft + 2) >> 2;
    if (top) return (sumTop + 2) >> 2;
    return 128;
}

// Stores the four predicted rows (4 bytes each, in one register) with the
// residual added when the quadrant is coded.
QX_SSE2_INLINE void StoreBlock4(uint8_t* samples, const int16_t* residual, int32_t at, bool coded,
                                __m128i pred) {
    if (coded) {
        const __m128i zero = _mm_setzero_si128();
        // Four residual values a row: 8-byte loads, nothing read beyond the block.
        const auto* b = reinterpret_cast<const uint8_t*>(residual + at);
        // at is a LumaOffset, so rows lie 8 residual values (16 bytes) apart; each 8-byte load
        // takes one row's four values, and two rows share a register.
        const __m128i r01 = _mm_unpacklo_epi64(Load8(b), Load8(b + 16));
        const __m128i r23 = _mm_unpacklo_epi64(Load8(b + 32), Load8(b + 48));
        // Unpacking with zero widens rows 0-1 and rows 2-3 to 16-bit lanes for the wrapping add;
        // the pack then saturates back to 0..255.
        pred = _mm_packus_epi16(_mm_add_epi16(_mm_unpacklo_epi8(pred, zero), r01),
                                _mm_add_epi16(_mm_unpackhi_epi8(pred, zero), r23));
    }
    uint8_t* s = samples + at;
    // Row r of the prediction is bytes 4r..4r+3, and each store writes it one sample row, 8 bytes,
    // further down.
    Store4(s, pred);
    Store4(s + 8, _mm_srli_si128(pred, 4));
    Store4(s + 16, _mm_srli_si128(pred, 8));
    Store4(s + 24, _mm_srli_si128(pred, 12));
}

template <int M>
QX_SSE2_INLINE void Predict4x4(int32_t block, LumaWorkArea* w, const int16_t* residual,
                               uint32_t codedMask) {
    alignas(16) uint8_t buf[kSourceBytes];
    // Zeroes every byte up to 32 past kRunAt before LayRun fills part of it.
    for (int32_t i = 0; i < kRunAt + 32; i += 16) StoreU(buf + i, _mm_setzero_si128());
    const BlockEdges& e = kEdges[block];
    LayRun(w, e, buf);
    __m128i pred;
    if constexpr (M == kDc) {
        pred = _mm_set1_epi8(char(DcOf(block, w, buf + kRunAt)));
    } else {
        // Vertical and horizontal pick raw edge samples, so only the other directional modes
        // filter the run.
        if constexpr (M != kVertical && M != kHorizontal) FilterRun<16>(buf);
        alignas(16) uint8_t p[16];
        PickSources(buf, kSources<M>, p);
        pred = LoadU(p);
    }
    // The same quadrant bit as in the portable kernel: block >> 2.
    const bool coded = (codedMask >> (block >> 2)) & 1;
    StoreBlock4(w->samples, residual, e.sample, coded, pred);
}

}  // namespace

QX_SSE2 void IntraPred4x4_Vertical_Simd(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict4x4<kVertical>(b, w, r, m);
}
QX_SSE2 void IntraPred4x4_Horizontal_Simd(int32_t b, LumaWorkArea* w, const int16_t* r,
                                          uint32_t m) {
    Predict4x4<kHorizontal>(b, w, r, m);
}
QX_SSE2 void IntraPred4x4_Dc_Simd(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict4x4<kDc>(b, w, r, m);
}
QX_SSE2 void IntraPred4x4_DiagDownLeft_Simd(int32_t b, LumaWorkArea* w, const int16_t* r,
                                            uint32_t m) {
    Predict4x4<kDiagDownLeft>(b, w, r, m);
}
QX_SSE2 void IntraPred4x4_DiagDownRight_Simd(int32_t b, LumaWorkArea* w, const int16_t* r,
                                             uint32_t m) {
    Predict4x4<kDiagDownRight>(b, w, r, m);
}
QX_SSE2 void IntraPred4x4_VerticalRight_Simd(int32_t b, LumaWorkArea* w, const int16_t* r,
                                             uint32_t m) {
    Predict4x4<kVerticalRight>(b, w, r, m);
}
QX_SSE2 void IntraPred4x4_HorizontalDown_Simd(int32_t b, LumaWorkArea* w, const int16_t* r,
                                              uint32_t m) {
    Predict4x4<kHorizontalDown>(b, w, r, m);
}
QX_SSE2 void IntraPred4x4_VerticalLeft_Simd(int32_t b, LumaWorkArea* w, const int16_t* r,
                                            uint32_t m) {
    Predict4x4<kVerticalLeft>(b, w, r, m);
}
QX_SSE2 void IntraPred4x4_HorizontalUp_Simd(int32_t b, LumaWorkArea* w, const int16_t* r,
                                            uint32_t m) {
    Predict4x4<kHorizontalUp>(b, w, r, m);
}

namespace {

constexpr IntraPred4x4Fn kIntra4x4[9] = {IntraPred4x4_Vertical_Simd,
                                         IntraPred4x4_Horizontal_Simd,
                                         IntraPred4x4_Dc_Simd,
                                         IntraPred4x4_DiagDownLeft_Simd,
                                         IntraPred4x4_DiagDownRight_Simd,
                                         IntraPred4x4_VerticalRight_Simd,
                                         IntraPred4x4_HorizontalDown_Simd,
                                         IntraPred4x4_VerticalLeft_Simd,
                                         IntraPred4x4_HorizontalUp_Simd};

}  // namespace

// Installs the nine SSE2 kernels in the portable table's mode order.
void FillIntra4x4Simd(H264KernelTable* t) {
    t->IntraPred4x4Table = kIntra4x4;
}

}  // namespace h264

#endif
