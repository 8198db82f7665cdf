#include "cabac_syntax.h"

#include "cabac_engine.h"
#include "decoder.h"
#include "mb_neighbours.h"

namespace h264 {

namespace {

bool IsInterRecord(const MbMotionRecord* m) {
    return m->mbType >= kMbP16x16 && m->mbType <= kMbP8x8Ref0;
}

// ref_idx_l0 context condition of neighbour A or B of block n: inside
// the macroblock from the quadrants decoded so far, outside from an inter
// neighbour's reference indices.
uint32_t RefIdxCond(const H264Decoder& d, int n, bool left) {
    const int bx = BlockX(n), by = BlockY(n);
    if (left ? bx > 0 : by > 0) {
        const int inside = left ? BlockAt(bx - 1, by) : BlockAt(bx, by - 1);
        return d.mb.quadrantRefIdx[inside >> 2] > 0 ? 1 : 0;
    }
    const int which = left ? kLeft : kTop;
    if (d.nb.ctx[which]->available != 1) return 0;
    const MbMotionRecord* m = d.nb.motion[which];
    const int outside = left ? BlockAt(3, by) : BlockAt(bx, 3);
    return IsInterRecord(m) && m->refIdxL0[outside >> 2] > 0 ? 1 : 0;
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

// mvd_l0 component from the sum of the neighbours' magnitudes: truncated
// unary prefix up to 9 (contexts ctx[0..6]), an Exp-Golomb suffix of order
// 3, the sign.
int32_t MvdComponent(CabacEngine& e, CabacContext* ctx, int32_t absSum) {
    static constexpr uint8_t kPrefixInc[8] = {3, 4, 5, 6, 6, 6, 6, 6};
    const int inc = absSum < 3 ? 0 : (absSum <= 32 ? 1 : 2);
    if (!CabacDecodeDecision(e, ctx[inc])) return 0;
    uint32_t magnitude = 1;
    while (magnitude < 9 && CabacDecodeDecision(e, ctx[kPrefixInc[magnitude - 1]])) ++magnitude;
    if (magnitude == 9) magnitude += BypassExpGolomb(e, 3);
    const int32_t value = int32_t(magnitude > 32767 ? 32767 : magnitude);
    const int32_t sign = -int32_t(CabacDecodeBypass(e));
    return (value ^ sign) - sign;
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
    CabacEngine e = d.cabac;
    CabacContext* ctx = d.cabacCtx;
    if (CabacDecodeDecision(e, ctx[14])) {
        d.cabac = e;
        return IntraMbType(d, true);
    }
    const uint32_t b1 = CabacDecodeDecision(e, ctx[15]);
    const uint32_t b2 = CabacDecodeDecision(e, ctx[16 + b1]);
    d.cabac = e;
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
    CabacEngine e = d.cabac;
    CabacContext* ctx = d.cabacCtx;
    uint32_t value = 0;
    if (CabacDecodeDecision(e, ctx[54 + inc])) {
        value = 1;
        if (CabacDecodeDecision(e, ctx[58])) {
            ++value;
            while (value < 31 && CabacDecodeDecision(e, ctx[59])) ++value;
        }
    }
    d.cabac = e;
    return value & 31;
}

void CabacMvdPair(H264Decoder& d, int n, int32_t mvd[2]) {
    const BlockRef a = LumaBlockA(d, n);
    const BlockRef b = LumaBlockB(d, n);
    CabacEngine e = d.cabac;
    mvd[0] = MvdComponent(e, d.cabacCtx + 40, AbsMvdOf(a, 0) + AbsMvdOf(b, 0));
    mvd[1] = MvdComponent(e, d.cabacCtx + 47, AbsMvdOf(a, 1) + AbsMvdOf(b, 1));
    d.cabac = e;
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
    // The neighbours' patterns with a missing neighbour as "all coded" for
    // the luma bins and "no chroma" for the chroma bins.
    const uint32_t cbpA = a ? a->cabacCodedBlockPattern : 15u;
    const uint32_t cbpB = b ? b->cabacCodedBlockPattern : 15u;
    CabacEngine e = d.cabac;
    CabacContext* ctx = d.cabacCtx + 73;
    // A neighbour 8x8 block counts when it is there and uncoded.
    uint32_t luma = CabacDecodeDecision(e, ctx[(~cbpA >> 1 & 1) + 2 * (~cbpB >> 2 & 1)]);
    luma |= CabacDecodeDecision(e, ctx[(~luma & 1) + 2 * (~cbpB >> 3 & 1)]) << 1;
    luma |= CabacDecodeDecision(e, ctx[(~cbpA >> 3 & 1) + 2 * (~luma & 1)]) << 2;
    luma |= CabacDecodeDecision(e, ctx[(~luma >> 2 & 1) + 2 * (~luma >> 1 & 1)]) << 3;
    const uint32_t chromaA = cbpA >> 4, chromaB = cbpB >> 4;
    uint32_t chroma = 0;
    if (CabacDecodeDecision(e, ctx[4 + (chromaA != 0) + 2 * (chromaB != 0)]))
        chroma = 1 + CabacDecodeDecision(e, ctx[8 + (chromaA == 2) + 2 * (chromaB == 2)]);
    d.cabac = e;
    return luma | chroma << 4;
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
