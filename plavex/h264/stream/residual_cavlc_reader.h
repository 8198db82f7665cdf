// The reading of CAVLC coefficient blocks, kept in registers across the
// blocks of a macroblock: the macroblock layer reads its blocks one after
// another through one CavlcBlockReader, which takes the bit reader's
// position at the start and hands it back at the end.
#pragma once

#include <cstdint>
#include <cstring>

#include "bit_reader.h"
#include "cavlc_tables.h"

namespace h264 {

namespace cavlc_reader {

inline constexpr int32_t kLevelMin = -32768, kLevelMax = 32767;

inline int32_t ClampLevel(int64_t v) {
    return v < kLevelMin ? kLevelMin : (v > kLevelMax ? kLevelMax : int32_t(v));
}

// Every step of a block is inlined into one loop-nest, so the cache below
// lives in registers for the whole block.
#define CAVLC_STEP __attribute__((always_inline)) inline

// The block's own view of the unit: the next bits in a 64-bit word, most
// significant first, refilled from memory when fewer than 32 are left. The
// position moves without the reader's clamp: a block reads at most a few
// thousand bits, so it cannot wrap; positions past the unit read zeros
// whether clamped or not, and the clamp is applied once when the block is
// done.
struct Cursor {
    const uint8_t* data;
    uint32_t length;
    uint32_t pos;    // of the cache's first bit
    uint64_t cache;  // bits beyond the valid ones are zero
    int32_t valid;

    CAVLC_STEP void Fill() {
        const uint32_t byte = pos >> 3;
        uint64_t v = 0;
        if (byte + 8 <= length) {
            std::memcpy(&v, data + byte, 8);
            v = __builtin_bswap64(v);
        } else {
            for (uint32_t i = 0; i < 8; ++i)
                v = (v << 8) | (byte + i < length ? data[byte + i] : 0);
        }
        cache = v << (pos & 7);
        valid = 64 - int32_t(pos & 7);
    }
    // The next 32 bits (zeros past the unit).
    CAVLC_STEP uint32_t Peek() {
        if (valid < 32) Fill();
        return uint32_t(cache >> 32);
    }
    // n <= 32 bits, after a Peek.
    CAVLC_STEP void Skip(uint32_t n) {
        pos += n;
        cache <<= n;
        valid -= int32_t(n);
    }
};

// Reads coeff_token; returns TotalCoeff << 2 | TrailingOnes or -1.
CAVLC_STEP int32_t ReadCoeffToken(Cursor& c, const cavlc::Tables& t, int32_t nC) {
    const uint32_t peek = c.Peek();
    uint32_t entry;
    if (nC < 0) {
        entry = t.chromaDcToken[peek >> 24];
    } else if (nC >= 8) {
        // Six fixed bits: TotalCoeff - 1 and TrailingOnes, 000011 for none.
        const uint32_t code = peek >> 26;
        if (code == 3) {
            c.Skip(6);
            return 0;
        }
        if ((code & 3) > (code >> 2) + 1) return -1;
        c.Skip(6);
        return int32_t(((code >> 2) + 1) << 2 | (code & 3));
    } else {
        const int cls = nC < 2 ? 0 : (nC < 4 ? 1 : 2);
        const uint32_t zeros = CountLeadingZeros32(peek);
        entry = zeros > 15 ? 0 : t.coeffToken[cls][zeros][(peek << zeros << 1) >> 29];
    }
    if (entry == 0) return -1;
    c.Skip(entry >> 8);
    return int32_t(entry & 0xFF);
}

// A prefix of 32 zeros or more: damage, read as a level of 0.
inline constexpr int64_t kNoLevel = -1;

// Level prefixes of 15 and more (escapes), and damage: the suffix does not
// fit the peeked word with the prefix, so it is read on its own.
CAVLC_STEP int64_t ReadLongLevel(Cursor& c, uint32_t prefix, int32_t suffixLength,
                                 uint32_t* error) {
    if (prefix >= 32) {
        *error |= 1;
        c.Skip(32);
        return kNoLevel;
    }
    c.Skip(prefix + 1);
    const uint32_t suffixSize = prefix - 3;
    int64_t levelCode = (int64_t{15} << suffixLength) + (c.Peek() >> (32 - suffixSize));
    c.Skip(suffixSize);
    if (suffixLength == 0) levelCode += 15;
    if (prefix >= 16) levelCode += (int64_t{1} << (prefix - 3)) - 4096;
    return levelCode;
}

// levelCode to the level; only escapes can reach the clamp.
CAVLC_STEP int32_t LevelOf(int64_t levelCode, int32_t bias) {
    if (levelCode == kNoLevel) return 0;
    levelCode += bias;
    return ClampLevel((levelCode & 1) ? (-levelCode - 1) >> 1 : (levelCode + 2) >> 1);
}

// A level whose prefix is 14 or more: the escapes, and damage.
CAVLC_STEP int32_t ReadRareLevel(Cursor& c, uint32_t peek, int32_t suffixLength, int32_t bias,
                                 uint32_t* error) {
    const uint32_t prefix = CountLeadingZeros32(peek);
    if (prefix >= 15) return LevelOf(ReadLongLevel(c, prefix, suffixLength, error), bias);
    const uint32_t suffixSize = suffixLength == 0 ? 4 : uint32_t(suffixLength);
    const uint32_t suffix = (peek << 15) >> (32 - suffixSize);
    c.Skip(15 + suffixSize);
    return LevelOf((int64_t{14} << suffixLength) + suffix, bias);
}

// The levels after the trailing ones: level[trailingOnes..totalCoeff). A
// prefix below 14 and its suffix (at most 6 bits) come from one peeked
// word; such levels are small, so they need no clamp.
CAVLC_STEP void ReadLevels(Cursor& c, int32_t totalCoeff, int32_t trailingOnes, int32_t* level,
                           uint32_t* error) {
    int32_t suffixLength = totalCoeff > 10 && trailingOnes < 3 ? 1 : 0;
    // After fewer than three trailing ones the next level cannot be +-1: its
    // code counts from 2.
    int32_t bias = trailingOnes < 3 ? 2 : 0;
    for (int32_t i = trailingOnes; i < totalCoeff; ++i) {
        const uint32_t peek = c.Peek();
        int32_t v, magnitude;
        if (peek >= (1u << 18)) [[likely]] {
            const uint32_t prefix = uint32_t(__builtin_clz(peek));
            const uint32_t suffix = uint32_t(uint64_t(peek << prefix << 1) >> (32 - suffixLength));
            c.Skip(prefix + 1 + uint32_t(suffixLength));
            const int32_t code = int32_t((prefix << suffixLength) + suffix) + bias;
            magnitude = (code + 2) >> 1;
            v = (code & 1) ? -magnitude : magnitude;
        } else {
            v = ReadRareLevel(c, peek, suffixLength, bias, error);
            magnitude = v < 0 ? -v : v;
        }
        bias = 0;
        level[i] = v;
        if (suffixLength == 0) suffixLength = 1;
        if (magnitude > (3 << (suffixLength - 1)) && suffixLength < 6) ++suffixLength;
    }
}

template <int kMax>
CAVLC_STEP uint32_t ReadTotalZeros(Cursor& c, const cavlc::Tables& t, int32_t totalCoeff) {
    const uint32_t peek = c.Peek();
    const uint16_t entry = kMax == 4 ? t.chromaDcTotalZeros[totalCoeff - 1][peek >> 29]
                                     : t.totalZeros[cavlc::TotalZerosIndex(totalCoeff, peek)];
    c.Skip(entry >> 8);
    return entry & 0xFF;
}

// Every code of zerosLeft <= 6, and the 3-bit codes of larger zerosLeft,
// are decided by the first three bits: the table holds those eight entries
// per row. The longer codes (runs 7 to 14) are a count of zeros.
CAVLC_STEP uint32_t ReadRunBefore(Cursor& c, const cavlc::Tables& t, uint32_t zerosLeft) {
    const uint32_t peek = c.Peek();
    if (zerosLeft > 6 && peek < (1u << 29)) {
        const uint32_t zeros = CountLeadingZeros32(peek);
        if (zeros > 10) {
            c.Skip(11);
            return 15;  // no code: larger than any zerosLeft, flagged by the caller
        }
        c.Skip(zeros + 1);
        return zeros + 4;
    }
    const uint16_t entry = t.runBefore[(zerosLeft < 7 ? zerosLeft : 7) - 1][peek >> 29];
    c.Skip(entry >> 8);
    return entry & 0xFF;
}

// Levels from the highest scan index down: level i lands run_before + 1
// below level i - 1, the first at TotalCoeff + total_zeros - 1.
CAVLC_STEP void PlaceLevels(Cursor& c, const cavlc::Tables& t, const int32_t* level,
                            int32_t totalCoeff, uint32_t zerosLeft, int32_t* out, uint32_t* error) {
    int32_t pos = totalCoeff + int32_t(zerosLeft) - 1;
    for (int32_t i = 0; i < totalCoeff - 1; ++i) {
        out[pos] = level[i];
        if (zerosLeft == 0) {
            --pos;
            continue;
        }
        uint32_t run = ReadRunBefore(c, t, zerosLeft);
        if (run > zerosLeft) {
            *error |= 1;
            run = zerosLeft;
        }
        zerosLeft -= run;
        pos -= int32_t(run) + 1;
    }
    out[pos] = level[totalCoeff - 1];
}

// One block of at most kMax coefficients; scan index i at out[kFirst + i].
// The caller has cleared `out`.
template <int kMax, int kFirst>
CAVLC_STEP int32_t ResidualBlock(Cursor& c, const cavlc::Tables& t, int32_t nC, int32_t* out,
                                 uint32_t* error) {
    const int32_t token = ReadCoeffToken(c, t, nC);
    if (token <= 0) {
        if (token < 0) *error |= 128;
        return 0;
    }
    const int32_t totalCoeff = token >> 2, trailingOnes = token & 3;
    if (totalCoeff > kMax) {
        *error |= 1;
        return kMax;
    }
    int32_t level[16];
    // The signs of the trailing ones, one bit each, from one peek: three
    // levels are always written, those past the trailing ones are read over
    // (or not used).
    const uint32_t signs = c.Peek() >> 29;
    c.Skip(uint32_t(trailingOnes));
    level[0] = 1 - int32_t(signs >> 1 & 2);
    level[1] = 1 - int32_t(signs & 2);
    level[2] = 1 - 2 * int32_t(signs & 1);
    ReadLevels(c, totalCoeff, trailingOnes, level, error);
    uint32_t zerosLeft = totalCoeff < kMax ? ReadTotalZeros<kMax>(c, t, totalCoeff) : 0;
    if (int32_t(zerosLeft) + totalCoeff > kMax) {
        *error |= 1;
        zerosLeft = uint32_t(kMax - totalCoeff);
    }
    PlaceLevels(c, t, level, totalCoeff, zerosLeft, out + kFirst, error);
    return totalCoeff;
}

}  // namespace cavlc_reader

class CavlcBlockReader {
public:
    explicit CavlcBlockReader(const BitReader& br)
        : c_{br.data, br.length, br.pos, 0, 0}, t_(cavlc::GetTables()) {}

    // One block of at most kMax coefficients (4, 15 or 16): scan index i at
    // out[kFirst + i], out cleared first (16 entries, 4 for chroma DC);
    // returns TotalCoeff; *error gets 1 for counts or runs out of range, 128
    // for an invalid token. nC -1 is chroma DC.
    template <int kMax, int kFirst>
    CAVLC_STEP int32_t Block(int32_t nC, int32_t* out, uint32_t* error) {
        std::memset(out, 0, (kMax == 4 ? 4 : 16) * sizeof(int32_t));
        return cavlc_reader::ResidualBlock<kMax, kFirst>(c_, t_, nC, out, error);
    }

    // Hands the position back, with the reader's clamp.
    void Finish(BitReader& br) const {
        const uint32_t limit = (br.length + 64) * 8;
        br.pos = c_.pos > limit ? limit : c_.pos;
    }

private:
    cavlc_reader::Cursor c_;
    const cavlc::Tables& t_;
};

}  // namespace h264

#undef CAVLC_STEP
