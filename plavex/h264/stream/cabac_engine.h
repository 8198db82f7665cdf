// The binary arithmetic decoder of CABAC slices. Range R and offset V are
// the standard's codIRange and codIOffset scaled up by 2^s (s = 0..7, R in
// 256..65535 between bins), so that renormalisation reads whole bytes.
// Bytes come through a bounded reader: past the NAL unit it gives zeros,
// however far a damaged macroblock or I_PCM runs on.
#pragma once

#include <cstdint>

#include "cabac_tables.h"
#include "kernels/clip.h"

namespace h264 {

struct CabacContext {
    uint8_t state;  // pStateIdx 0..62
    uint8_t mps;    // valMPS
};

struct CabacEngine {
    uint32_t range;
    uint32_t offset;
    const uint8_t* data;
    uint32_t length;  // bytes of the NAL unit
    uint32_t pos;     // next byte; stops a little beyond the unit
};

// Bytes beyond the unit the position still counts, so that a slice loop
// can tell that the data ran out.
constexpr uint32_t kCabacOverrun = 16;

inline uint32_t CabacNextByte(CabacEngine& e) {
    const uint32_t byte = e.pos < e.length ? e.data[e.pos] : 0;
    if (e.pos < e.length + kCabacOverrun) ++e.pos;
    return byte;
}

struct CabacScaleTable {
    uint8_t s[256];
    constexpr CabacScaleTable() : s() {
        for (int i = 2; i < 256; ++i) s[i] = uint8_t(s[i / 2] + 1);
    }
};
inline constexpr CabacScaleTable kCabacScale{};

// floor(log2(R >> 8)): the scale of R.
inline uint32_t CabacScale(uint32_t range) {
    return kCabacScale.s[range >> 8];
}

// Starts the engine on byte `pos` of the unit: R = 510 << 7, V = u(16).
inline void CabacStart(CabacEngine& e, const uint8_t* data, uint32_t length, uint32_t pos) {
    e.data = data;
    e.length = length;
    e.pos = pos;
    e.range = 0xFF00;
    e.offset = CabacNextByte(e) << 8;
    e.offset |= CabacNextByte(e);
}

// The choice between the most and the least probable symbol is made with
// masks rather than a branch, and the next state is read from the table the
// choice selects: it is the least predictable branch of a CABAC slice.
// `next` gives the renormalisation's byte (the slice-level reader bounds
// the position on every byte; a local copy in a tight loop may bound it
// once at the end).
template <typename NextByte>
inline uint32_t CabacDecide(CabacEngine& e, CabacContext& c, NextByte next) {
    const uint32_t s = CabacScale(e.range);
    const uint32_t state = c.state;
    const uint32_t lps = uint32_t(kRangeTabLps[state][(e.range >> (s + 6)) & 3]) << s;
    const uint32_t mpsRange = e.range - lps;
    const uint32_t isLps = e.offset >= mpsRange ? 1u : 0u;
    const uint32_t mask = 0u - isLps;
    e.offset -= mpsRange & mask;
    e.range = mpsRange ^ ((mpsRange ^ lps) & mask);
    const uint32_t bin = c.mps ^ isLps;
    c.mps = uint8_t(c.mps ^ (isLps & (state == 0 ? 1u : 0u)));
    c.state = kTransIdx[isLps][state];
    if (e.range < 256) {
        e.range <<= 8;
        e.offset = (e.offset << 8) | next(e);
    }
    return bin;
}

template <typename NextByte>
inline uint32_t CabacBypass(CabacEngine& e, NextByte next) {
    if (e.range < 512) {
        e.range <<= 8;
        e.offset = (e.offset << 8) | next(e);
    }
    e.range >>= 1;
    const uint32_t bit = e.offset >= e.range ? 1u : 0u;
    e.offset -= e.range & (0u - bit);
    return bit;
}

inline uint32_t CabacDecodeDecision(CabacEngine& e, CabacContext& c) {
    return CabacDecide(e, c, CabacNextByte);
}

inline uint32_t CabacDecodeBypass(CabacEngine& e) {
    return CabacBypass(e, CabacNextByte);
}

// A bin of 1 leaves the engine as it is: the slice ends, or I_PCM samples
// follow from the next byte and the engine starts again after them.
inline uint32_t CabacDecodeTerminate(CabacEngine& e) {
    e.range -= 2u << CabacScale(e.range);
    if (e.offset >= e.range) return 1;
    if (e.range < 256) {
        e.range <<= 8;
        e.offset = (e.offset << 8) | CabacNextByte(e);
    }
    return 0;
}

inline uint32_t CabacEndOfSlice(CabacEngine& e) {
    return CabacDecodeTerminate(e);
}

// One context from (m, n) at a slice QP.
inline void CabacInitContext(CabacContext& c, int32_t m, int32_t n, int32_t sliceQp) {
    const int32_t pre = Clip3(1, 126, ((m * sliceQp) >> 4) + n);
    c.state = uint8_t(pre <= 63 ? 63 - pre : pre - 64);
    c.mps = uint8_t(pre <= 63 ? 0 : 1);
}

// The contexts a slice of the type uses (P: cabacInitIdc 0..2).
void CabacInitContexts(CabacContext* contexts, bool intraSlice, uint32_t cabacInitIdc,
                       int32_t sliceQp);

}  // namespace h264
