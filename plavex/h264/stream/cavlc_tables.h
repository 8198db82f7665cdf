// Lookup tables of the CAVLC residual codes, built once from the code lists
// of the standard. Entries: code length << 8 | value; 0 marks no code.
#pragma once

#include <cstdint>

namespace h264::cavlc {

inline constexpr int kTotalZerosEntries = 512 + 14 * 64;

struct Tables {
    // coeff_token for 0 <= nC < 8: class, leading zeros, the 3 bits after the
    // first one; value TotalCoeff << 2 | TrailingOnes.
    uint16_t coeffToken[3][16][8];
    uint16_t chromaDcToken[256];  // first 8 bits
    // total_zeros: TotalCoeff 1 by its first 9 bits, then TotalCoeff 2..15
    // by their first 6 (no longer code there): 2.8 kB instead of 15.
    uint16_t totalZeros[kTotalZerosEntries];
    uint16_t chromaDcTotalZeros[3][8];
    // run_before by min(zerosLeft, 7) - 1, first 3 bits; the longer codes of
    // zerosLeft > 6 (three zeros first) are counted by the reader.
    uint16_t runBefore[7][8];
};

// Entry of total_zeros for TotalCoeff tc (1..15) and the next 32 bits.
inline uint32_t TotalZerosIndex(int32_t tc, uint32_t peek) {
    return tc == 1 ? peek >> 23 : 512 + 64 * uint32_t(tc - 2) + (peek >> 26);
}

// Built at compile time, so the readers address them directly.
extern const Tables kTables;

inline const Tables& GetTables() {
    return kTables;
}

}  // namespace h264::cavlc
