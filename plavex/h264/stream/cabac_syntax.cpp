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
uint32_t RefIdxCond(const SliceContext& sl, int n, bool left) {
    // Example: n = 1 (bx 1, by 0) takes its left neighbour inside, from block 0 in quadrant 0. Its
    // top neighbour is outside: BlockAt(1, 3) = 11, quadrant 2 of macroblock B.
    const int bx = BlockX(n), by = BlockY(n);
    if (left ? bx > 0 : by > 0) {
        const int inside = left ? BlockAt(bx - 1, by) : BlockAt(bx, by - 1);
        return sl.mb.quadrantRefIdx[inside >> 2] > 0 ? 1 : 0;
    }
    const int which = left ? kLeft : kTop;
    // Any availability other than exactly 1 counts as absent and adds nothing.
    if (sl.nb.ctx[which]->available != 1) return 0;
    const MbMotionRecord* m = sl.nb.motion[which];
    const int outside = left ? BlockAt(3, by) : BlockAt(bx, 3);
    return IsInterRecord(m) && m->refIdxL0[outside >> 2] > 0 ? 1 : 0;
}

int32_t AbsMvdOf(BlockRef r, int component) {
    return r.record ? r.record->absMvdL0[r.block][component] : 0;
}

// Exp-Golomb suffix of order k in bypass bins; the prefix stops at 16
// ones so that damaged data cannot overflow the value.
uint32_t BypassExpGolomb(CabacEngine& e, uint32_t k) {
    // Example with k = 3: bins 1, 1, 0 add 8 and 16 and leave k at 5, then five suffix bins
    // follow, giving 24 plus their value.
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
    // absSum 0..2 selects ctx[0], 3..32 selects ctx[1], and above 32 selects ctx[2]; prefix bins
    // 1..8 use ctx[3..6] through kPrefixInc.
    const int inc = absSum < 3 ? 0 : (absSum <= 32 ? 1 : 2);
    if (!CabacDecodeDecision(e, ctx[inc])) return 0;
    uint32_t magnitude = 1;
    while (magnitude < 9 && CabacDecodeDecision(e, ctx[kPrefixInc[magnitude - 1]])) ++magnitude;
    if (magnitude == 9) magnitude += BypassExpGolomb(e, 3);
    // The capped Exp-Golomb suffix keeps the magnitude below 2^17; it is clamped further to 32767
    // before the sign is applied.
    const int32_t value = int32_t(magnitude > 32767 ? 32767 : magnitude);
    const int32_t sign = -int32_t(CabacDecodeBypass(e));
    // Branch-free negation: with sign -1, (5 ^ -1) + 1 = -5; with sign 0 the value is unchanged.
    return (value ^ sign) - sign;
}

// Bins 2.. of an I macroblock type (after the I_NxN and I_PCM bins), with
// the contexts of the luma bin, the chroma bins and the prediction bins.
int32_t Intra16x16Type(SliceContext& sl, int lumaCtx, int chromaCtx, int chroma2Ctx, int p1Ctx,
                       int p0Ctx) {
    const uint32_t luma = CabacBin(sl, lumaCtx);
    uint32_t chroma = CabacBin(sl, chromaCtx);
    if (chroma) chroma += CabacBin(sl, chroma2Ctx);
    const uint32_t p1 = CabacBin(sl, p1Ctx);
    const uint32_t p0 = CabacBin(sl, p0Ctx);
    // Example: luma 1, chroma 2, p1 0, p0 1 gives kMbI16x16First + 12 + 8 + 1.
    return int32_t(kMbI16x16First + 12 * luma + 4 * chroma + 2 * p1 + p0);
}

int32_t IntraMbType(SliceContext& sl, bool prefixed) {
    // In a P slice the prefix bin (ctxIdx 14) has already read 1, and the remaining bins use fixed
    // contexts 17..20 with no neighbour increment.
    if (prefixed) {
        if (!CabacBin(sl, 17)) return kMbINxN;
        if (CabacDecodeTerminate(sl.cabac)) return kMbIPcm;
        return Intra16x16Type(sl, 18, 19, 19, 20, 20);
    }
    const MbMotionRecord* a = sl.nb.motion[kLeft];
    const MbMotionRecord* b = sl.nb.motion[kTop];
    const uint32_t condA = MbA(sl) && a->mbType != kMbINxN ? 1 : 0;
    const uint32_t condB = MbB(sl) && b->mbType != kMbINxN ? 1 : 0;
    // ctxIdx 3..5: one more for each present neighbour that is not I_NxN.
    if (!CabacBin(sl, int(3 + condA + condB))) return kMbINxN;
    if (CabacDecodeTerminate(sl.cabac)) return kMbIPcm;
    return Intra16x16Type(sl, 6, 7, 8, 9, 10);
}

}  // namespace

uint32_t CabacMbSkipFlag(SliceContext& sl) {
    // ctxIdx 11..13: one more for each present neighbour that is not skipped.
    const uint32_t condA = MbA(sl) && sl.nb.motion[kLeft]->mbType != kMbPSkip ? 1 : 0;
    const uint32_t condB = MbB(sl) && sl.nb.motion[kTop]->mbType != kMbPSkip ? 1 : 0;
    return CabacBin(sl, int(11 + condA + condB));
}

int32_t CabacMbType(SliceContext& sl) {
    if (sl.sh.sliceType != kSliceP) return IntraMbType(sl, false);
    CabacEngine e = sl.cabac;
    CabacContext* ctx = sl.cabacCtx;
    if (CabacDecodeDecision(e, ctx[14])) {
        // Stored before IntraMbType, which decodes through sl.cabac; otherwise its bins would
        // restart from the state before the prefix bin.
        sl.cabac = e;
        return IntraMbType(sl, true);
    }
    const uint32_t b1 = CabacDecodeDecision(e, ctx[15]);
    const uint32_t b2 = CabacDecodeDecision(e, ctx[16 + b1]);
    sl.cabac = e;
    // Bins b1 b2: 00 gives P16x16, 01 gives P8x8, 10 gives P8x16, and 11 gives P16x8.
    if (b1) return b2 ? kMbP16x8 : kMbP8x16;
    return b2 ? kMbP8x8 : kMbP16x16;
}

uint32_t CabacSubMbType(SliceContext& sl) {
    // Bin strings 1, 00, 011 and 010 give 0, 1, 2 and 3.
    if (CabacBin(sl, 21)) return 0;
    if (!CabacBin(sl, 22)) return 1;
    return CabacBin(sl, 23) ? 2 : 3;
}

uint32_t CabacRefIdx(SliceContext& sl, int n) {
    if (sl.sh.numRefIdxL0Minus1 == 0) return 0;
    // The left condition plus twice the top one selects ctxIdx 54..57; the second bin uses 58 and
    // all later bins use 59.
    const uint32_t inc = RefIdxCond(sl, n, true) + 2 * RefIdxCond(sl, n, false);
    CabacEngine e = sl.cabac;
    CabacContext* ctx = sl.cabacCtx;
    uint32_t value = 0;
    if (CabacDecodeDecision(e, ctx[54 + inc])) {
        value = 1;
        if (CabacDecodeDecision(e, ctx[58])) {
            ++value;
            while (value < 31 && CabacDecodeDecision(e, ctx[59])) ++value;
        }
    }
    sl.cabac = e;
    return value & 31;
}

void CabacMvdPair(SliceContext& sl, int n, int32_t mvd[2]) {
    const BlockRef a = LumaBlockA(sl, n);
    const BlockRef b = LumaBlockB(sl, n);
    CabacEngine e = sl.cabac;
    // x and y use separate context sets starting at 40 and 47, and each sums its own component
    // over neighbours A and B.
    mvd[0] = MvdComponent(e, sl.cabacCtx + 40, AbsMvdOf(a, 0) + AbsMvdOf(b, 0));
    mvd[1] = MvdComponent(e, sl.cabacCtx + 47, AbsMvdOf(a, 1) + AbsMvdOf(b, 1));
    sl.cabac = e;
}

uint32_t CabacIntraChromaPredMode(SliceContext& sl) {
    const MbContextRecord* a = MbA(sl);
    const MbContextRecord* b = MbB(sl);
    const uint32_t condA = a && a->cabacChromaPredMode != 0 ? 1 : 0;
    const uint32_t condB = b && b->cabacChromaPredMode != 0 ? 1 : 0;
    // ctxIdx 64..66 comes from neighbours with a non-zero mode. The strings 0, 10, 110 and 111
    // give 0, 10 gives 1, 110 gives 2 and 111 gives 3, with the later bins sharing ctxIdx 67.
    if (!CabacBin(sl, int(64 + condA + condB))) return 0;
    if (!CabacBin(sl, 67)) return 1;
    return CabacBin(sl, 67) ? 3 : 2;
}

uint32_t CabacPrevIntraPredModeFlag(SliceContext& sl) {
    return CabacBin(sl, 68);
}

uint32_t CabacRemIntraPredMode(SliceContext& sl) {
    const uint32_t b0 = CabacBin(sl, 69);
    const uint32_t b1 = CabacBin(sl, 69);
    const uint32_t b2 = CabacBin(sl, 69);
    // Three bins, least significant first: 1, 0, 1 gives 5.
    return b0 + 2 * b1 + 4 * b2;
}

uint32_t CabacCodedBlockPattern(SliceContext& sl) {
    const MbContextRecord* a = MbA(sl);
    const MbContextRecord* b = MbB(sl);
    // The neighbours' patterns with a missing neighbour as "all coded" for
    // the luma bins and "no chroma" for the chroma bins.
    const uint32_t cbpA = a ? a->cabacCodedBlockPattern : 15u;
    const uint32_t cbpB = b ? b->cabacCodedBlockPattern : 15u;
    CabacEngine e = sl.cabac;
    CabacContext* ctx = sl.cabacCtx + 73;
    // A neighbour 8x8 block counts when it is there and uncoded.
    uint32_t luma = CabacDecodeDecision(e, ctx[(~cbpA >> 1 & 1) + 2 * (~cbpB >> 2 & 1)]);
    // Bin 1's left block is this macroblock's block 0 and its top block is B's block 3; bin 3
    // reads only bins 1 and 2 of this macroblock.
    luma |= CabacDecodeDecision(e, ctx[(~luma & 1) + 2 * (~cbpB >> 3 & 1)]) << 1;
    luma |= CabacDecodeDecision(e, ctx[(~cbpA >> 3 & 1) + 2 * (~luma & 1)]) << 2;
    luma |= CabacDecodeDecision(e, ctx[(~luma >> 2 & 1) + 2 * (~luma >> 1 & 1)]) << 3;
    const uint32_t chromaA = cbpA >> 4, chromaB = cbpB >> 4;
    uint32_t chroma = 0;
    // The first chroma bin uses ctxIdx 77..80 by neighbours with any chroma; the second uses
    // 81..84 by neighbours whose chroma is 2.
    if (CabacDecodeDecision(e, ctx[4 + (chromaA != 0) + 2 * (chromaB != 0)]))
        chroma = 1 + CabacDecodeDecision(e, ctx[8 + (chromaA == 2) + 2 * (chromaB == 2)]);
    sl.cabac = e;
    return luma | chroma << 4;
}

uint32_t CabacTransform8x8Flag(SliceContext& sl) {
    const MbContextRecord* a = MbA(sl);
    const MbContextRecord* b = MbB(sl);
    const uint32_t condA = a && a->transformSize8x8Flag ? 1 : 0;
    const uint32_t condB = b && b->transformSize8x8Flag ? 1 : 0;
    return CabacBin(sl, int(399 + condA + condB));
}

int32_t CabacMbQpDelta(SliceContext& sl) {
    // ctxIdx 60 or 61, by whether sl.lastQpDelta is non-zero.
    if (!CabacBin(sl, 60 + (sl.lastQpDelta != 0 ? 1 : 0))) return 0;
    uint32_t k = 1;
    if (CabacBin(sl, 62)) {
        ++k;
        while (k < 101 && CabacBin(sl, 63)) ++k;
    }
    // The k bins map to +1, -1, +2, -2 and so on: k = 3 gives 2 and k = 4 gives -2. The cap at k =
    // 101 bounds the result to 51.
    return (k & 1) ? int32_t((k + 1) / 2) : -int32_t(k / 2);
}

}  // namespace h264
