// Lookup tables of the CAVLC residual codes, built once from the code lists
// of the standard. Entries: code length << 8 | value; 0 marks no code.
#pragma once

#include <cstdint>

namespace h264::cavlc {

struct Tables {
    // coeff_token for 0 <= nC < 8: class, leading zeros, the 3 bits after the
    // first one; value TotalCoeff << 2 | TrailingOnes.
    uint16_t coeffToken[3][16][8];
    uint16_t chromaDcToken[256];   // first 8 bits
    uint16_t totalZeros[15][512];  // by TotalCoeff - 1, first 9 bits
    uint16_t chromaDcTotalZeros[3][8];
    uint16_t runBefore[7][2048];  // by min(zerosLeft, 7) - 1, first 11 bits
};

const Tables& GetTables();

}  // namespace h264::cavlc
