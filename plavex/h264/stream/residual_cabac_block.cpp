// The coded_block_flag, significance map and levels of one CABAC residual
// block: the innermost loop of a CABAC slice. The engine is copied into
// locals for the block, so that its range, value and read-ahead stay in
// registers instead of being reloaded after every store of a level (the
// level array and the engine could otherwise alias), and is written back
// once at the end.
#include <cstring>

#include "cabac_engine.h"
#include "decoder.h"
#include "residual_cabac.h"

namespace h264 {

namespace {

// Context bases by category: coded_block_flag, significance (frame,
// field), last (frame, field), levels.
constexpr int kCbfBase = 85;
constexpr int kSigBase[2][6] = {{105, 120, 134, 149, 152, 402}, {277, 292, 306, 321, 324, 436}};
constexpr int kLastBase[2][6] = {{166, 181, 195, 210, 213, 417}, {338, 353, 367, 382, 385, 451}};
constexpr int kAbsBase[6] = {227, 237, 247, 257, 266, 426};

// The Exp-Golomb suffix of order 0 of a level in bypass bins: the unary
// prefix bin by bin (it stops at 16 ones, so that damaged data cannot
// overflow the value), then its k suffix bits in runs of up to 8, the
// read-ahead the engine always holds, with one refill test a run.
inline uint32_t LevelSuffix(CabacEngine& e) {
    uint32_t k = 0, suffix = 0;
    while (k < 16 && CabacDecodeBypass(e)) suffix += 1u << k++;
    const CabacWord half = CabacWord(e.range) << (kCabacOffsetShift - 1);
    uint32_t bits = 0;
    while (k > 0) {
        const uint32_t run = k < 8 ? k : 8;
        for (uint32_t i = 0; i < run; ++i) {
            const CabacWord mask = CabacWord(0) - CabacWord(e.value >= half);
            e.value = (e.value - (half & mask)) << 1;
            bits = bits << 1 | (uint32_t(mask) & 1u);
        }
        e.bits -= run;
        CabacRefill(e);
        k -= run;
    }
    return suffix + bits;
}

// coeff_abs_level_minus1 + 1: truncated unary prefix up to 14, then the
// suffix.
inline int32_t AbsLevel(CabacEngine& e, CabacContext& first, CabacContext& later) {
    if (!CabacDecodeDecision(e, first)) return 1;
    int32_t prefix = 1;
    while (prefix < 14 && CabacDecodeDecision(e, later)) ++prefix;
    if (prefix < 14) return prefix + 1;
    return 15 + int32_t(LevelSuffix(e));
}

struct BlockContexts {
    CabacContext* sig;
    CabacContext* last;
    CabacContext* abs;
};

// kCount coefficients landing at out[kStart..]; kWide: the 8x8 block's
// context maps; kGt1Max: the cap of the later level bins' increment. Every
// entry of out[0 .. kStart + kCount) is written.
template <int kCount, int kStart, bool kWide, int kGt1Max>
void Levels(CabacEngine& e, const BlockContexts& c, const uint8_t* sigMap, int32_t* out) {
    uint8_t index[kCount];
    int count = 0;
    int i = 0;
    for (; i < kCount - 1; ++i) {
        if (!CabacDecodeDecision(e, c.sig[kWide ? sigMap[i] : i])) continue;
        index[count++] = uint8_t(i);
        if (CabacDecodeDecision(e, c.last[kWide ? kLast8x8Inc[i] : i])) break;
    }
    if (i == kCount - 1) index[count++] = uint8_t(i);
    std::memset(out, 0, sizeof(int32_t) * (kStart + kCount));
    int32_t* dst = out + kStart;
    // Levels in reverse scan order: the first bin's context counts the
    // ones so far until a level above one, the later bins' the levels
    // above one.
    int eq1 = 0, gt1 = 0;
    for (int j = count - 1; j >= 0; --j) {
        const int firstInc = gt1 ? 0 : (eq1 < 3 ? 1 + eq1 : 4);
        const int laterInc = 5 + (gt1 < kGt1Max ? gt1 : kGt1Max);
        const int32_t level = AbsLevel(e, c.abs[firstInc], c.abs[laterInc]);
        eq1 += level == 1;
        gt1 += level != 1;
        dst[index[j]] = CabacDecodeBypass(e) ? -level : level;
    }
}

template <int kCount, int kStart, bool kWide, int kGt1Max>
uint32_t Block(SliceContext& sl, int cat, int cbfInc, int32_t* out) {
    const int field = sl.nb.ctx[kCurrent]->fieldFlag ? 1 : 0;
    CabacContext* ctx = sl.cabacCtx;
    const BlockContexts c{ctx + kSigBase[field][cat], ctx + kLastBase[field][cat],
                          ctx + kAbsBase[cat]};
    CabacEngine e = sl.cabac;
    uint32_t coded = 1;
    if (!kWide) coded = CabacDecodeDecision(e, ctx[kCbfBase + 4 * cat + cbfInc]);
    if (coded)
        Levels<kCount, kStart, kWide, kGt1Max>(e, c, kWide ? kSig8x8Inc[field] : nullptr, out);
    else
        std::memset(out, 0, sizeof(int32_t) * (kStart + kCount));
    sl.cabac = e;
    return coded;
}

}  // namespace

template <int kCat>
uint32_t CabacCodedBlock(SliceContext& sl, int cbfInc, int32_t* out) {
    if constexpr (kCat == kCatLumaDc || kCat == kCatLuma4x4)
        return Block<16, 0, false, 4>(sl, kCat, cbfInc, out);
    else if constexpr (kCat == kCatLumaAc || kCat == kCatChromaAc)
        return Block<15, 1, false, 4>(sl, kCat, cbfInc, out);
    else if constexpr (kCat == kCatChromaDc)
        return Block<4, 0, false, 3>(sl, kCat, cbfInc, out);
    else
        return Block<64, 0, true, 4>(sl, kCat, 0, out);
}

template uint32_t CabacCodedBlock<kCatLumaDc>(SliceContext&, int, int32_t*);
template uint32_t CabacCodedBlock<kCatLumaAc>(SliceContext&, int, int32_t*);
template uint32_t CabacCodedBlock<kCatLuma4x4>(SliceContext&, int, int32_t*);
template uint32_t CabacCodedBlock<kCatChromaDc>(SliceContext&, int, int32_t*);
template uint32_t CabacCodedBlock<kCatChromaAc>(SliceContext&, int, int32_t*);
template uint32_t CabacCodedBlock<kCatLuma8x8>(SliceContext&, int, int32_t*);

}  // namespace h264
