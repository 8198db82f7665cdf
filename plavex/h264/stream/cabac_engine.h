// The binary arithmetic decoder of CABAC slices. The range is the
// standard's codIRange (256..510 between bins); `value` holds codIOffset
// in bits 16..24 and, below it, `bits` (8..15 between bins) bits of the
// stream read ahead, so that a renormalisation is two shifts by a count of
// leading zeros and a byte is fetched at most once per bin.
// Bytes come through a bounded reader: past the NAL unit it gives zeros,
// however far a damaged macroblock or I_PCM runs on.
#pragma once

#include <cstdint>

#include "cabac_tables.h"
#include "kernels/clip.h"

namespace h264 {

// One context in one byte, pStateIdx << 1 | valMPS, so that a decision
// reads its range and its next context from one index each.
struct CabacContext {
    uint8_t packed;
};

inline CabacContext CabacMakeContext(uint32_t state, uint32_t mps) {
    return CabacContext{uint8_t(state << 1 | (mps & 1))};
}
inline uint32_t CabacState(CabacContext c) {
    return c.packed >> 1u;
}
inline uint32_t CabacMps(CabacContext c) {
    return c.packed & 1u;
}

struct CabacEngine {
    uint32_t range;
    uint32_t value;
    uint32_t bits;  // read-ahead bits below the offset
    const uint8_t* data;
    uint32_t length;  // bytes of the NAL unit
    uint32_t fetch;   // next byte to read ahead
};

// Bytes beyond the unit the position still counts, so that a slice loop
// can tell that the data ran out.
constexpr uint32_t kCabacOverrun = 16;

// The byte after the last bit the standard's decoder has read (the start
// of I_PCM samples after a terminate bin of 1), at most kCabacOverrun past
// the unit.
inline uint32_t CabacBytePos(const CabacEngine& e) {
    const uint32_t pos = (8 * e.fetch - e.bits + 7) >> 3;
    return pos < e.length + kCabacOverrun ? pos : e.length + kCabacOverrun;
}

// Tops the read-ahead up to 8 bits or more.
inline void CabacRefill(CabacEngine& e) {
    if (e.bits >= 8) return;
    const uint32_t byte = e.fetch < e.length ? e.data[e.fetch] : 0u;
    ++e.fetch;
    e.value |= byte << (8 - e.bits);
    e.bits += 8;
}

// Shifts the range back into 256..510 (n <= 7 bits: the read-ahead has
// them).
inline void CabacRenormalise(CabacEngine& e) {
    const uint32_t n = uint32_t(__builtin_clz(e.range)) - 23;
    e.range <<= n;
    e.value <<= n;
    e.bits -= n;
    CabacRefill(e);
}

// Starts the engine on byte `pos` of the unit: codIRange = 510,
// codIOffset = u(9), 15 bits read ahead.
inline void CabacStart(CabacEngine& e, const uint8_t* data, uint32_t length, uint32_t pos) {
    e.data = data;
    e.length = length;
    e.fetch = pos + 3;
    uint32_t first = 0;
    for (uint32_t i = pos; i < pos + 3; ++i) first = (first << 8) | (i < length ? data[i] : 0u);
    e.value = first << 1;
    e.bits = 15;
    e.range = 510;
}

// The choice between the most and the least probable symbol is made with
// masks rather than a branch, and the next state is read from the table the
// choice selects: it is the least predictable branch of a CABAC slice.
inline uint32_t CabacDecodeDecision(CabacEngine& e, CabacContext& c) {
    const uint32_t packed = c.packed;
    const uint32_t lps = kCabacPacked.lps[(e.range >> 6) & 3][packed];
    const uint32_t mpsRange = e.range - lps;
    const uint32_t scaled = mpsRange << 16;
    const uint32_t isLps = e.value >= scaled ? 1u : 0u;
    const uint32_t mask = 0u - isLps;
    e.value -= scaled & mask;
    e.range = mpsRange ^ ((mpsRange ^ lps) & mask);
    c.packed = kCabacPacked.next[isLps][packed];
    CabacRenormalise(e);
    return (packed & 1u) ^ isLps;
}

inline uint32_t CabacDecodeBypass(CabacEngine& e) {
    e.value <<= 1;
    --e.bits;
    const uint32_t scaled = e.range << 16;
    const uint32_t bit = e.value >= scaled ? 1u : 0u;
    e.value -= scaled & (0u - bit);
    CabacRefill(e);
    return bit;
}

// A bin of 1 leaves the engine as it is: the slice ends, or I_PCM samples
// follow from CabacBytePos and the engine starts again after them.
inline uint32_t CabacDecodeTerminate(CabacEngine& e) {
    e.range -= 2;
    if (e.value >= e.range << 16) return 1;
    CabacRenormalise(e);
    return 0;
}

inline uint32_t CabacEndOfSlice(CabacEngine& e) {
    return CabacDecodeTerminate(e);
}

// One context from (m, n) at a slice QP.
inline void CabacInitContext(CabacContext& c, int32_t m, int32_t n, int32_t sliceQp) {
    const int32_t pre = Clip3(1, 126, ((m * sliceQp) >> 4) + n);
    c = CabacMakeContext(uint32_t(pre <= 63 ? 63 - pre : pre - 64), pre <= 63 ? 0u : 1u);
}

// The contexts a slice of the type uses (P: cabacInitIdc 0..2).
void CabacInitContexts(CabacContext* contexts, bool intraSlice, uint32_t cabacInitIdc,
                       int32_t sliceQp);

}  // namespace h264
