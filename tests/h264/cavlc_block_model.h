// The plain reading of one CAVLC coefficient block, step by step through
// the bit reader's own calls: the model the decoder's register-cached block
// reader is compared with on random and damaged bit strings.
#pragma once

#include <cstdint>
#include <cstring>

#include "bit_reader.h"
#include "cavlc_tables.h"

namespace h264::cavlc_model {

using h264::cavlc::Tables;

// Bounds of a signed 16-bit level; ClampLevel saturates every decoded level into this range.
inline constexpr int32_t kLevelMin = -32768, kLevelMax = 32767;

// Long escape prefixes can give a levelCode far beyond 16 bits, so the level is computed in 64
// bits and only then narrowed.
inline int32_t ClampLevel(int64_t v) {
    return v < kLevelMin ? kLevelMin : (v > kLevelMax ? kLevelMax : int32_t(v));
}

// Reads coeff_token; returns TotalCoeff << 2 | TrailingOnes or -1.
inline int32_t ReadCoeffToken(BitReader& br, const Tables& t, int32_t nC) {
    // Table entries pack the code length in bits into the high byte and TotalCoeff << 2 |
    // TrailingOnes into the low byte; an entry of 0 means no valid code, and nothing is consumed
    // then.
    const uint32_t peek = PeekBits32(br);
    uint16_t entry;
    if (nC < 0) {
        // Chroma DC (nC < 0) needs at most 8 bits, so its table is indexed by the top byte of the
        // peek.
        entry = t.chromaDcToken[peek >> 24];
    } else if (nC >= 8) {
        // nC >= 8 is a fixed 6-bit code: the top four bits are TotalCoeff - 1 and the low two are
        // TrailingOnes, except code 3 (000011), which is TotalCoeff 0. Example: 000101 is code 5,
        // giving TotalCoeff 2, one trailing one, and entry 0x609, so 9 is returned.
        const uint32_t code = peek >> 26;
        entry =
            static_cast<uint16_t>(6 << 8 | (code == 3 ? 0 : (((code >> 2) + 1) << 2 | (code & 3))));
        // More trailing ones than coefficients is no valid code; for example, code 2 would be
        // TotalCoeff 1 with two trailing ones.
        if (code != 3 && (code & 3) > ((code >> 2) + 1)) entry = 0;
    } else {
        // nC 0 to 1 selects class 0, 2 to 3 class 1, and 4 to 7 class 2.
        const int cls = nC < 2 ? 0 : (nC < 4 ? 1 : 2);
        const uint32_t zeros = CountLeadingZeros32(peek);
        // The row is the count of leading zeros, and the column is the three bits after the first
        // 1 (shifting out the zeros and that 1, then keeping the top three bits); more than 15
        // zeros is no code.
        entry = zeros > 15 ? 0 : t.coeffToken[cls][zeros][(peek << zeros << 1) >> 29];
    }
    if (entry == 0) return -1;
    SkipBits(br, entry >> 8);
    return entry & 0xFF;
}

inline int32_t ReadLevel(BitReader& br, int32_t suffixLength, bool firstAfterShortOnes,
                         uint32_t* error) {
    const uint32_t prefix = CountLeadingZeros32(PeekBits32(br));
    // All 32 peeked bits are zero: error bit 1 is set, the 32 bits are dropped, and level 0 is
    // returned.
    if (prefix >= 32) {
        *error |= 1;
        SkipBits(br, 32);
        return 0;
    }
    // Consumes the prefix zeros and the 1 that ends them.
    SkipBits(br, prefix + 1);
    uint32_t suffixSize = uint32_t(suffixLength);
    // With suffixLength 0, prefix 14 has a 4-bit suffix; for example, suffix 0101 gives 14 + 5 =
    // 19, plus 2 below for 21, which maps to -11.
    if (prefix == 14 && suffixLength == 0) suffixSize = 4;
    // From prefix 15 on, the suffix has prefix - 3 bits, so 12 at prefix 15 and 13 at prefix 16.
    if (prefix >= 15) suffixSize = prefix - 3;
    int64_t levelCode =
        (int64_t{prefix < 15 ? prefix : 15} << suffixLength) + ReadBits(br, suffixSize);
    if (prefix >= 15 && suffixLength == 0) levelCode += 15;
    // Prefix 16 adds 8192 - 4096 = 4096, and each further prefix doubles that term.
    if (prefix >= 16) levelCode += (int64_t{1} << (prefix - 3)) - 4096;
    // The first level after fewer than three trailing ones cannot have magnitude 1, so its code
    // starts two higher.
    if (firstAfterShortOnes) levelCode += 2;
    // Even codes map to positive levels and odd codes to negative ones: 32 gives (32 + 2) >> 1 =
    // 17, and 21 gives (-21 - 1) >> 1 = -11.
    const int64_t level = (levelCode & 1) ? (-levelCode - 1) >> 1 : (levelCode + 2) >> 1;
    return ClampLevel(level);
}

// Needs 1 <= totalCoeff; ResidualBlock calls it only for totalCoeff below maxNumCoeff, and it
// checks the returned value against the block size itself.
inline uint32_t ReadTotalZeros(BitReader& br, const Tables& t, int32_t totalCoeff,
                               int32_t maxNumCoeff) {
    const uint32_t peek = PeekBits32(br);
    const uint16_t entry = maxNumCoeff == 4
                               ? t.chromaDcTotalZeros[totalCoeff - 1][peek >> 29]
                               : t.totalZeros[cavlc::TotalZerosIndex(totalCoeff, peek)];
    SkipBits(br, entry >> 8);
    return entry & 0xFF;
}

// Every code of zerosLeft <= 6, and the 3-bit codes of larger zerosLeft,
// are decided by the first three bits; the longer codes (runs 7 to 14) are
// a count of zeros.
inline uint32_t ReadRunBefore(BitReader& br, const Tables& t, uint32_t zerosLeft) {
    const uint32_t peek = PeekBits32(br);
    // When the first three bits are all zero and zerosLeft > 6, the code is longer than three
    // bits.
    if (zerosLeft > 6 && peek < (1u << 29)) {
        const uint32_t zeros = CountLeadingZeros32(peek);
        if (zeros > 10) {
            SkipBits(br, 11);
            return 15;  // no code: larger than any zerosLeft, flagged by the caller
        }
        SkipBits(br, zeros + 1);
        // Three to ten leading zeros give runs 7 to 14; for example, 0001 has zeros 3, consumes 4
        // bits and gives run 7.
        return zeros + 4;
    }
    // Row zerosLeft - 1 is used, and every zerosLeft above 6 shares row 6.
    const uint16_t entry = t.runBefore[(zerosLeft < 7 ? zerosLeft : 7) - 1][peek >> 29];
    SkipBits(br, entry >> 8);
    return entry & 0xFF;
}

// coeffLevel must hold 16 entries; error bits are ORed in and never cleared, with 128 for a
// missing coeff_token and 1 for every other inconsistency.
inline int32_t ResidualBlock(BitReader& br, int32_t nC, int32_t maxNumCoeff, int32_t* coeffLevel,
                             uint32_t* error) {
    const Tables& t = h264::cavlc::GetTables();
    // All 16 entries are cleared, even for 4- or 15-coefficient blocks.
    std::memset(coeffLevel, 0, 16 * sizeof(int32_t));
    const int32_t token = ReadCoeffToken(br, t, nC);
    if (token < 0) {
        *error |= 128;
        return 0;
    }
    const int32_t totalCoeff = token >> 2, trailingOnes = token & 3;
    if (totalCoeff > maxNumCoeff) {
        *error |= 1;
        // Returns maxNumCoeff with all levels zero and no further bits read.
        return maxNumCoeff;
    }
    if (totalCoeff == 0) return 0;
    int32_t level[16], run[16] = {};
    // A trailing-one sign bit of 1 gives -1.
    for (int32_t i = 0; i < trailingOnes; ++i) level[i] = ReadBit(br) ? -1 : 1;
    // suffixLength starts at 1 only with more than 10 coefficients and fewer than three trailing
    // ones.
    int32_t suffixLength = totalCoeff > 10 && trailingOnes < 3 ? 1 : 0;
    for (int32_t i = trailingOnes; i < totalCoeff; ++i) {
        level[i] = ReadLevel(br, suffixLength, i == trailingOnes && trailingOnes < 3, error);
        if (suffixLength == 0) suffixLength = 1;
        const int32_t magnitude = level[i] < 0 ? -level[i] : level[i];
        // The thresholds are 3, 6, 12, 24 and 48 for suffixLength 1 to 5, and suffixLength never
        // grows past 6.
        if (magnitude > (3 << (suffixLength - 1)) && suffixLength < 6) ++suffixLength;
    }
    uint32_t zerosLeft =
        totalCoeff < maxNumCoeff ? ReadTotalZeros(br, t, totalCoeff, maxNumCoeff) : 0;
    if (int32_t(zerosLeft) + totalCoeff > maxNumCoeff) {
        *error |= 1;
        zerosLeft = uint32_t(maxNumCoeff - totalCoeff);
    }
    // run[] starts zeroed, so runs left unread once zerosLeft reaches 0 stay 0; the last
    // coefficient takes what remains.
    for (int32_t i = 0; i < totalCoeff - 1 && zerosLeft > 0; ++i) {
        run[i] = int32_t(ReadRunBefore(br, t, zerosLeft));
        // This also catches the 15 that ReadRunBefore returns for no code.
        if (uint32_t(run[i]) > zerosLeft) {
            *error |= 1;
            run[i] = int32_t(zerosLeft);
        }
        zerosLeft -= uint32_t(run[i]);
    }
    run[totalCoeff - 1] = int32_t(zerosLeft);
    int32_t coeffNum = -1;
    // level[0] is the highest-frequency coefficient, so placing walks from the last level back.
    // Example: TotalCoeff 1 with total_zeros 3 gives run[0] = 3 and index 3. The & 15 keeps every
    // index inside the 16 entries.
    for (int32_t i = totalCoeff - 1; i >= 0; --i) {
        coeffNum += run[i] + 1;
        coeffLevel[coeffNum & 15] = level[i];
    }
    return totalCoeff;
}

}  // namespace h264::cavlc_model
