// The significance map and levels of one CABAC residual block: the
// innermost loop of a CABAC slice. The engine is copied into locals for the
// block, so that its range, value and position stay in registers instead
// of being reloaded after every store of a level (the level array and the
// engine could otherwise alias).
#include <cstring>

#include "cabac_engine.h"
#include "decoder.h"
#include "residual_cabac.h"

namespace h264 {

namespace {

// Context bases by category: significance (frame, field), last (frame,
// field), levels.
constexpr int kSigBase[2][6] = {{105, 120, 134, 149, 152, 402}, {277, 292, 306, 321, 324, 436}};
constexpr int kLastBase[2][6] = {{166, 181, 195, 210, 213, 417}, {338, 353, 367, 382, 385, 451}};
constexpr int kAbsBase[6] = {227, 237, 247, 257, 266, 426};

// coeff_abs_level_minus1 + 1: truncated unary prefix up to 14, then an
// Exp-Golomb suffix of order 0 in bypass bins (its prefix stops at 16 ones
// so that damaged data cannot overflow the value).
inline int32_t AbsLevel(CabacEngine& e, CabacContext& first, CabacContext& later) {
    if (!CabacDecodeDecision(e, first)) return 1;
    int32_t prefix = 1;
    while (prefix < 14 && CabacDecodeDecision(e, later)) ++prefix;
    if (prefix < 14) return prefix + 1;
    uint32_t k = 0, suffix = 0;
    while (k < 16 && CabacDecodeBypass(e)) suffix += 1u << k++;
    while (k--) suffix += CabacDecodeBypass(e) << k;
    return 15 + int32_t(suffix);
}

// kCount coefficients; kWide: the 8x8 block's context maps.
template <int kCount, bool kWide>
int Block(CabacEngine& e, CabacContext* sig, CabacContext* last, CabacContext* abs,
          const uint8_t* sigMap, int gt1Max, int32_t* out) {
    uint8_t index[kCount];
    int count = 0;
    int i = 0;
    for (; i < kCount - 1; ++i) {
        if (!CabacDecodeDecision(e, sig[kWide ? sigMap[i] : i])) continue;
        index[count++] = uint8_t(i);
        if (CabacDecodeDecision(e, last[kWide ? kLast8x8Inc[i] : i])) break;
    }
    if (i == kCount - 1) index[count++] = uint8_t(i);
    std::memset(out, 0, sizeof(int32_t) * kCount);
    int eq1 = 0, gt1 = 0;
    for (int j = count - 1; j >= 0; --j) {
        const int firstInc = gt1 ? 0 : (eq1 < 3 ? 1 + eq1 : 4);
        const int laterInc = 5 + (gt1 < gt1Max ? gt1 : gt1Max);
        const int32_t level = AbsLevel(e, abs[firstInc], abs[laterInc]);
        if (level == 1)
            ++eq1;
        else
            ++gt1;
        out[index[j]] = CabacDecodeBypass(e) ? -level : level;
    }
    return count;
}

}  // namespace

int CabacResidualBlock(H264Decoder& d, int cat, int numCoeff, int32_t* out) {
    const int field = d.nb.ctx[kCurrent]->fieldFlag ? 1 : 0;
    CabacContext* sig = d.cabacCtx + kSigBase[field][cat];
    CabacContext* last = d.cabacCtx + kLastBase[field][cat];
    CabacContext* abs = d.cabacCtx + kAbsBase[cat];
    CabacEngine e = d.cabac;
    int count;
    if (numCoeff == 64)
        count = Block<64, true>(e, sig, last, abs, kSig8x8Inc[field], 4, out);
    else if (numCoeff == 16)
        count = Block<16, false>(e, sig, last, abs, nullptr, 4, out);
    else if (numCoeff == 15)
        count = Block<15, false>(e, sig, last, abs, nullptr, 4, out);
    else
        count = Block<4, false>(e, sig, last, abs, nullptr, 3, out);
    d.cabac = e;
    return count;
}

}  // namespace h264
