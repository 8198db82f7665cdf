// The binary arithmetic decoder of CABAC slices. The range is the
// standard's codIRange (256..510 between bins); `value` holds codIOffset in
// its top bits (from kCabacOffsetShift up) and, below it, `bits` bits of the
// stream read ahead. A word of read-ahead lasts dozens of bins, so the
// refill test after a bin is almost never taken and predicts well, and a
// renormalisation is two shifts by a count of leading zeros.
// Bytes come through a bounded reader: past the NAL unit it gives zeros,
// however far a damaged macroblock or I_PCM runs on.
#pragma once

#include <cstdint>
#include <cstring>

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

// The machine word: 64 bits where registers are that wide. The engine is
// written for either width, so that one test covers both builds.
#if UINTPTR_MAX > 0xFFFFFFFFu
using CabacWord = uint64_t;
#else
using CabacWord = uint32_t;
#endif

// The offset's 9 bits sit below 7 spare bits at the top of the word: a
// damaged unit may start with an offset of 510 or 511, beyond the range,
// and the standard's arithmetic then carries above the 9 bits. A bin
// consumes at most 7 bits, so the engine keeps 8 or more read ahead and
// refills whole bytes (5 with a 64-bit word, 1 with a 32-bit one) below them.
template <typename Word>
constexpr uint32_t kCabacShiftOf = 8 * sizeof(Word) - 16;
constexpr uint32_t kCabacOffsetShift = kCabacShiftOf<CabacWord>;

template <typename Word>
struct CabacEngineOf {
    uint32_t range;
    uint32_t bits;  // read-ahead bits below the offset
    Word value;
    const uint8_t* data;
    uint32_t length;  // bytes of the NAL unit
    uint32_t fetch;   // next byte to read ahead
};
using CabacEngine = CabacEngineOf<CabacWord>;

// Bytes beyond the unit the position still counts, so that a slice loop
// can tell that the data ran out.
constexpr uint32_t kCabacOverrun = 16;

// The byte after the last bit the standard's decoder has read (the start
// of I_PCM samples after a terminate bin of 1), at most kCabacOverrun past
// the unit.
template <typename Word>
inline uint32_t CabacBytePos(const CabacEngineOf<Word>& e) {
    const uint32_t pos = (8 * e.fetch - e.bits + 7) >> 3;
    return pos < e.length + kCabacOverrun ? pos : e.length + kCabacOverrun;
}

// Byte by byte, zeros past the unit, until the word is full. It takes and
// returns the changing fields by value and stays out of line: an engine
// copied into locals for a residual block then stays in registers (its
// address never escapes).
template <typename Word>
struct CabacTail {
    Word value;
    uint32_t bits;
    uint32_t fetch;
};

template <typename Word>
[[gnu::noinline]] CabacTail<Word> CabacReadTail(const uint8_t* data, uint32_t length,
                                                CabacTail<Word> t) {
    constexpr int32_t kShift = int32_t(kCabacShiftOf<Word>);
    // `bits` starts below zero at CabacStart, while the offset's own bits
    // are still missing.
    while (int32_t(t.bits) + 8 <= kShift) {
        const uint32_t byte = t.fetch < length ? data[t.fetch] : 0u;
        ++t.fetch;
        t.value |= Word(byte) << (uint32_t(kShift) - 8 - t.bits);
        t.bits += 8;
    }
    return t;
}

template <typename Word>
inline void CabacRefillTail(CabacEngineOf<Word>& e) {
    const CabacTail<Word> t =
        CabacReadTail<Word>(e.data, e.length, CabacTail<Word>{e.value, e.bits, e.fetch});
    e.value = t.value;
    e.bits = t.bits;
    e.fetch = t.fetch;
}

// Tops the read-ahead up to 8 bits or more: one unaligned big-endian load
// while a whole word of the unit is left.
template <typename Word>
inline void CabacRefill(CabacEngineOf<Word>& e) {
    constexpr uint32_t kShift = kCabacShiftOf<Word>;
    constexpr uint32_t kBytes = (kShift - 7) / 8;
    if (e.bits >= 8) [[likely]]
        return;
    if (e.fetch + sizeof(Word) > e.length) [[unlikely]]
        return CabacRefillTail(e);
    Word word;
    std::memcpy(&word, e.data + e.fetch, sizeof(word));
    if constexpr (sizeof(Word) == 8)
        word = __builtin_bswap64(word);
    else
        word = __builtin_bswap32(word);
    e.value |= (word >> 8 * (sizeof(Word) - kBytes)) << (kShift - 8 * kBytes - e.bits);
    e.bits += 8 * kBytes;
    e.fetch += kBytes;
}

// Shifts the range back into 256..510 (at most 7 bits: the read-ahead has
// them).
template <typename Word>
inline void CabacRenormalise(CabacEngineOf<Word>& e) {
    const uint32_t n = uint32_t(__builtin_clz(e.range)) - 23;
    e.range <<= n;
    e.value <<= n;
    e.bits -= n;
    CabacRefill(e);
}

// Starts the engine on byte `pos` of the unit: codIRange = 510,
// codIOffset = u(9), the rest of the word read ahead.
template <typename Word>
inline void CabacStart(CabacEngineOf<Word>& e, const uint8_t* data, uint32_t length, uint32_t pos) {
    e.data = data;
    e.length = length;
    e.fetch = pos;
    e.value = 0;
    e.bits = 0u - 9u;  // the offset's own bits come first
    e.range = 510;
    CabacRefillTail(e);
}

// The choice between the most and the least probable symbol is made with
// selects rather than a branch: it is the least predictable branch of a
// CABAC slice. Both outcomes' renormalisations are known before the choice
// (an MPS range is 128 or more: it shifts by at most one; an LPS's comes
// from the table), which keeps the count of leading zeros off the chain
// from one bin to the next. The packed context XOR the LPS mask indexes
// one transition table, and its low bit is the bin.
template <typename Word>
inline uint32_t CabacDecodeDecision(CabacEngineOf<Word>& e, CabacContext& c) {
    const uint32_t packed = c.packed;
    const uint32_t lps = kCabacPacked.lps[(e.range & 0xC0u) * 2 + packed];
    const uint32_t mpsRange = e.range - (lps & 0xFFu);
    const Word scaled = Word(mpsRange) << kCabacShiftOf<Word>;
    const Word wideMask = Word(0) - Word(e.value >= scaled);
    const uint32_t mask = uint32_t(wideMask);
    // Range and shift of either outcome as range | shift << 16: one select.
    const uint32_t mps = mpsRange | ((mpsRange >> 8) ^ 1u) << 16;
    const uint32_t chosen = mps ^ ((mps ^ lps) & mask);
    const uint32_t shift = chosen >> 16;
    e.range = (chosen & 0xFFFFu) << shift;
    e.value = (e.value - (scaled & wideMask)) << shift;
    e.bits -= shift;
    const uint32_t s = (packed ^ mask) & 0xFFu;
    c.packed = kCabacPacked.next[s];
    CabacRefill(e);
    return s & 1u;
}

// Compared before the shift, so that the doubled offset stays within the
// spare bits.
template <typename Word>
inline uint32_t CabacDecodeBypass(CabacEngineOf<Word>& e) {
    const Word half = Word(e.range) << (kCabacShiftOf<Word> - 1);
    const Word mask = Word(0) - Word(e.value >= half);
    e.value = (e.value - (half & mask)) << 1;
    --e.bits;
    CabacRefill(e);
    return uint32_t(mask) & 1u;
}

// A bin of 1 leaves the engine as it is: the slice ends, or I_PCM samples
// follow from CabacBytePos and the engine starts again after them.
template <typename Word>
inline uint32_t CabacDecodeTerminate(CabacEngineOf<Word>& e) {
    e.range -= 2;
    if (e.value >= Word(e.range) << kCabacShiftOf<Word>) return 1;
    CabacRenormalise(e);
    return 0;
}

template <typename Word>
inline uint32_t CabacEndOfSlice(CabacEngineOf<Word>& e) {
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
