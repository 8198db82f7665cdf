#include "cabac_syntax.h"

#include "cabac_engine.h"
#include "decoder.h"
#include "mb_neighbours.h"

namespace h264 {

namespace {

bool IsInterRecord(const MbMotionRecord* m) {
    return m->mbType >= kMbP16x16 && m->mbType <= kMbP8x8Ref0;
}

// The neighbour macroblock (kLeft, kTop) of block n's neighbour A or B, or
// kCurrent when that block lies inside the current macroblock.
int NeighbourOf(int n, bool left) {
    if (left) return BlockX(n) > 0 ? int(kCurrent) : int(kLeft);
    return BlockY(n) > 0 ? int(kCurrent) : int(kTop);
}

// ref_idx_l0 context condition of neighbour A or B of block n.
uint32_t RefIdxCond(const H264Decoder& d, int n, bool left) {
    const BlockRef r = left ? LumaBlockA(d, n) : LumaBlockB(d, n);
    if (!r.record) return 0;
    const int which = NeighbourOf(n, left);
    if (which == kCurrent) return d.mb.quadrantRefIdx[r.block >> 2] > 0 ? 1 : 0;
    const MbMotionRecord* m = d.nb.motion[which];
    return IsInterRecord(m) && m->refIdxL0[r.block >> 2] > 0 ? 1 : 0;
}

int32_t AbsMvdOf(BlockRef r, int component) {
    return r.record ? r.record->absMvdL0[r.block][component] : 0;
}

// Exp-Golomb suffix of order k in bypass bins; the prefix stops at 16
// ones so that damaged data cannot overflow the value.
uint32_t BypassExpGolomb(CabacEngine& e, uint32_t k) {
    uint32_t value = 0;
    while (k < 16 && CabacDecodeBypass(e)) value += 1u << k++;
    while (k--) value += CabacDecodeBypass(e) << k;
    return value;
}

// Bins 2.. of an I macroblock type (after the I_NxN and I_PCM bins), with
// the contexts of the luma bin, the chroma bins and the prediction bins.
int32_t Intra16x16Type(H264Decoder& d, int lumaCtx, int chromaCtx, int chroma2Ctx, int p1Ctx,
                       int p0Ctx) {
    const uint32_t luma = CabacBin(d, lumaCtx);
    uint32_t chroma = CabacBin(d, chromaCtx);
    if (chroma) chroma += CabacBin(d, chroma2Ctx);
    const uint32_t p1 = CabacBin(d, p1Ctx);
    const uint32_t p0 = CabacBin(d, p0Ctx);
    return int32_t(kMbI16x16First + 12 * luma + 4 * chroma + 2 * p1 + p0);
}

int32_t IntraMbType(H264Decoder& d, bool prefixed) {
    if (prefixed) {
        if (!CabacBin(d, 17)) return kMbINxN;
        if (CabacDecodeTerminate(d.cabac)) return kMbIPcm;
        return Intra16x16Type(d, 18, 19, 19, 20, 20);
    }
    const MbMotionRecord* a = d.nb.motion[kLeft];
    const MbMotionRecord* b = d.nb.motion[kTop];
    const uint32_t condA = MbA(d) && a->mbType != kMbINxN ? 1 : 0;
    const uint32_t condB = MbB(d) && b->mbType != kMbINxN ? 1 : 0;
    if (!CabacBin(d, int(3 + condA + condB))) return kMbINxN;
    if (CabacDecodeTerminate(d.cabac)) return kMbIPcm;
    return Intra16x16Type(d, 6, 7, 8, 9, 10);
}

}  // namespace

uint32_t CabacMbSkipFlag(H264Decoder& d) {
    const uint32_t condA = MbA(d) && d.nb.motion[kLeft]->mbType != kMbPSkip ? 1 : 0;
    const uint32_t condB = MbB(d) && d.nb.motion[kTop]->mbType != kMbPSkip ? 1 : 0;
    return CabacBin(d, int(11 + condA + condB));
}

int32_t CabacMbType(H264Decoder& d) {
    if (d.sh.sliceType != kSliceP) return IntraMbType(d, false);
    if (CabacBin(d, 14)) return IntraMbType(d, true);
    const uint32_t b1 = CabacBin(d, 15);
    const uint32_t b2 = CabacBin(d, int(16 + b1));
    if (b1) return b2 ? kMbP16x8 : kMbP8x16;
    return b2 ? kMbP8x8 : kMbP16x16;
}

uint32_t CabacSubMbType(H264Decoder& d) {
    if (CabacBin(d, 21)) return 0;
    if (!CabacBin(d, 22)) return 1;
    return CabacBin(d, 23) ? 2 : 3;
}

uint32_t CabacRefIdx(H264Decoder& d, int n) {
    if (d.sh.numRefIdxL0Minus1 == 0) return 0;
    const uint32_t inc = RefIdxCond(d, n, true) + 2 * RefIdxCond(d, n, false);
    if (!CabacBin(d, int(54 + inc))) return 0;
    uint32_t value = 1;
    if (CabacBin(d, 58)) {
        ++value;
        while (value < 31 && CabacBin(d, 59)) ++value;
    }
    return value & 31;
}

int32_t CabacMvd(H264Decoder& d, int n, int component) {
    static constexpr int kPrefixInc[8] = {3, 4, 5, 6, 6, 6, 6, 6};
    const int base = component == 0 ? 40 : 47;
    const int32_t absSum =
        AbsMvdOf(LumaBlockA(d, n), component) + AbsMvdOf(LumaBlockB(d, n), component);
    const int inc = absSum < 3 ? 0 : (absSum <= 32 ? 1 : 2);
    if (!CabacBin(d, base + inc)) return 0;
    uint32_t magnitude = 1;
    while (magnitude < 9 && CabacBin(d, base + kPrefixInc[magnitude - 1])) ++magnitude;
    if (magnitude == 9) magnitude += BypassExpGolomb(d.cabac, 3);
    const int32_t value = int32_t(magnitude > 32767 ? 32767 : magnitude);
    return CabacDecodeBypass(d.cabac) ? -value : value;
}

uint32_t CabacIntraChromaPredMode(H264Decoder& d) {
    const MbContextRecord* a = MbA(d);
    const MbContextRecord* b = MbB(d);
    const uint32_t condA = a && a->cabacChromaPredMode != 0 ? 1 : 0;
    const uint32_t condB = b && b->cabacChromaPredMode != 0 ? 1 : 0;
    if (!CabacBin(d, int(64 + condA + condB))) return 0;
    if (!CabacBin(d, 67)) return 1;
    return CabacBin(d, 67) ? 3 : 2;
}

uint32_t CabacPrevIntraPredModeFlag(H264Decoder& d) {
    return CabacBin(d, 68);
}

uint32_t CabacRemIntraPredMode(H264Decoder& d) {
    const uint32_t b0 = CabacBin(d, 69);
    const uint32_t b1 = CabacBin(d, 69);
    const uint32_t b2 = CabacBin(d, 69);
    return b0 + 2 * b1 + 4 * b2;
}

uint32_t CabacCodedBlockPattern(H264Decoder& d) {
    const MbContextRecord* a = MbA(d);
    const MbContextRecord* b = MbB(d);
    uint32_t luma = 0;
    for (uint32_t b8 = 0; b8 < 4; ++b8) {
        // A neighbour 8x8 block counts when it is there and uncoded.
        const uint32_t condA = (b8 & 1)
                                   ? ((luma >> (b8 - 1)) & 1) ^ 1
                                   : (a ? ((a->cabacCodedBlockPattern >> (b8 + 1)) & 1) ^ 1 : 0);
        const uint32_t condB = (b8 & 2)
                                   ? ((luma >> (b8 - 2)) & 1) ^ 1
                                   : (b ? ((b->cabacCodedBlockPattern >> (b8 + 2)) & 1) ^ 1 : 0);
        luma |= CabacBin(d, int(73 + condA + 2 * condB)) << b8;
    }
    const uint32_t chromaA = a ? a->cabacCodedBlockPattern >> 4 : 0;
    const uint32_t chromaB = b ? b->cabacCodedBlockPattern >> 4 : 0;
    if (!CabacBin(d, int(77 + (chromaA != 0) + 2 * (chromaB != 0)))) return luma;
    const uint32_t two = CabacBin(d, int(81 + (chromaA == 2) + 2 * (chromaB == 2)));
    return luma | ((1 + two) << 4);
}

uint32_t CabacTransform8x8Flag(H264Decoder& d) {
    const MbContextRecord* a = MbA(d);
    const MbContextRecord* b = MbB(d);
    const uint32_t condA = a && a->transformSize8x8Flag ? 1 : 0;
    const uint32_t condB = b && b->transformSize8x8Flag ? 1 : 0;
    return CabacBin(d, int(399 + condA + condB));
}

int32_t CabacMbQpDelta(H264Decoder& d) {
    if (!CabacBin(d, 60 + (d.lastQpDelta != 0 ? 1 : 0))) return 0;
    uint32_t k = 1;
    if (CabacBin(d, 62)) {
        ++k;
        while (k < 101 && CabacBin(d, 63)) ++k;
    }
    return (k & 1) ? int32_t((k + 1) / 2) : -int32_t(k / 2);
}

}  // namespace h264
