/*
 * Builds, at compile time, the lookup tables that the CAVLC readers index with the next bits of
 * the stream, from per-symbol lists of code lengths and code values. Each filled entry holds
 * length << 8 | value, and Place fills every index whose leading bits are the code, so any peek
 * lands on its symbol. coeff_token is indexed in two steps: first by the count of leading zeros,
 * then by the three bits after the first one. Build runs each builder on a zeroed Tables, and each
 * builder writes only its own member.
 */
#include "cavlc_tables.h"

namespace h264::cavlc {

namespace {

// coeff_token lengths and codes by [class][4 x TotalCoeff + TrailingOnes].
constexpr uint8_t kTokenLen[3][68] = {
    {1,  0,  0,  0,  6,  2,  0,  0,  8,  6,  3,  0,  9,  8,  7,  5,  10, 9,  8,  6,  11, 10, 9,
     7,  13, 11, 10, 8,  13, 13, 11, 9,  13, 13, 13, 10, 14, 14, 13, 11, 14, 14, 14, 13, 15, 15,
     14, 14, 15, 15, 15, 14, 16, 15, 15, 15, 16, 16, 16, 15, 16, 16, 16, 16, 16, 16, 16, 16},
    {2,  0,  0,  0,  6,  2,  0,  0,  6,  5,  3,  0,  7,  6,  6,  4,  8,  6,  6,  4,  8,  7,  7,
     5,  9,  8,  8,  6,  11, 9,  9,  6,  11, 11, 11, 7,  12, 11, 11, 9,  12, 12, 12, 11, 12, 12,
     12, 11, 13, 13, 13, 12, 13, 13, 13, 13, 13, 14, 13, 13, 14, 14, 14, 13, 14, 14, 14, 14},
    {4, 0, 0, 0, 6, 4, 0,  0, 6, 5, 4,  0,  6,  5,  5,  4,  7,  5,  5,  4,  7,  5, 5,
     4, 7, 6, 6, 4, 7, 6,  6, 4, 8, 7,  7,  5,  8,  8,  7,  6,  9,  8,  8,  7,  9, 9,
     8, 8, 9, 9, 9, 8, 10, 9, 9, 9, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}};
// Codes are integers of their entry's length in bits. A length of 0 marks an index with no code
// (TrailingOnes above TotalCoeff or above 3), and the builders skip it. Every value here is at
// most 15, so no code has more than three bits after its first one.
constexpr uint8_t kTokenCode[3][68] = {
    {1, 0,  0,  0,  5,  1,  0,  0, 7, 4,  1,  0,  7,  6,  5,  3,  7, 6,  5,  3,  7,  6,  5,
     4, 15, 6,  5,  4,  11, 14, 5, 4, 8,  10, 13, 4,  15, 14, 9,  4, 11, 10, 13, 12, 15, 14,
     9, 12, 11, 10, 13, 8,  15, 1, 9, 12, 11, 14, 13, 8,  7,  10, 9, 12, 4,  6,  5,  8},
    {3, 0, 0,  0,  11, 2,  0,  0,  7, 7,  3,  0,  7, 10, 9,  5, 7,  6,  5,  4,  4,  6, 5,
     6, 7, 6,  5,  8,  15, 6,  5,  4, 11, 14, 13, 4, 15, 10, 9, 4,  11, 14, 13, 12, 8, 10,
     9, 8, 15, 14, 13, 12, 11, 10, 9, 12, 7,  11, 6, 8,  9,  8, 10, 1,  7,  6,  5,  4},
    {15, 0,  0,  0,  15, 14, 0,  0, 11, 15, 13, 0,  8,  12, 14, 12, 15, 10, 11, 11, 11, 8,  9,
     10, 9,  14, 13, 9,  8,  10, 9, 8,  15, 14, 13, 13, 11, 14, 10, 12, 15, 10, 13, 12, 11, 14,
     9,  12, 8,  10, 13, 8,  13, 7, 9,  12, 9,  12, 11, 10, 5,  8,  7,  6,  1,  4,  3,  2}};

// Chroma DC coeff_token uses the same 4 x TotalCoeff + TrailingOnes index for TotalCoeff 0..4. No
// code is longer than 8 bits, so each fits the 256-entry table.
constexpr uint8_t kChromaDcLen[20] = {2, 0, 0, 0, 6, 1, 0, 0, 6, 6, 3, 0, 6, 7, 7, 6, 6, 8, 8, 7};
constexpr uint8_t kChromaDcCode[20] = {1, 0, 0, 0, 7, 1, 0, 0, 4, 6, 1, 0, 3, 3, 2, 5, 2, 3, 2, 0};

// Rows are indexed by TotalCoeff - 1 and columns by total_zeros, and row r has 16 - r entries.
// Only row 0 has codes longer than 6 bits, up to 9.
constexpr uint8_t kTotalZerosLen[15][16] = {{1, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 9},
                                            {3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 6, 6, 6, 6},
                                            {4, 3, 3, 3, 4, 4, 3, 3, 4, 5, 5, 6, 5, 6},
                                            {5, 3, 4, 4, 3, 3, 3, 4, 3, 4, 5, 5, 5},
                                            {4, 4, 4, 3, 3, 3, 3, 3, 4, 5, 4, 5},
                                            {6, 5, 3, 3, 3, 3, 3, 3, 4, 3, 6},
                                            {6, 5, 3, 3, 3, 2, 3, 4, 3, 6},
                                            {6, 4, 5, 3, 2, 2, 3, 3, 6},
                                            {6, 6, 4, 2, 2, 3, 2, 5},
                                            {5, 5, 3, 2, 2, 2, 4},
                                            {4, 4, 3, 3, 1, 3},
                                            {4, 4, 2, 1, 3},
                                            {3, 3, 1, 2},
                                            {2, 2, 1},
                                            {1, 1}};
constexpr uint8_t kTotalZerosCode[15][16] = {{1, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 1},
                                             {7, 6, 5, 4, 3, 5, 4, 3, 2, 3, 2, 3, 2, 1, 0},
                                             {5, 7, 6, 5, 4, 3, 4, 3, 2, 3, 2, 1, 1, 0},
                                             {3, 7, 5, 4, 6, 5, 4, 3, 3, 2, 2, 1, 0},
                                             {5, 4, 3, 7, 6, 5, 4, 3, 2, 1, 1, 0},
                                             {1, 1, 7, 6, 5, 4, 3, 2, 1, 1, 0},
                                             {1, 1, 5, 4, 3, 3, 2, 1, 1, 0},
                                             {1, 1, 1, 3, 3, 2, 2, 1, 0},
                                             {1, 0, 1, 3, 2, 1, 1, 1},
                                             {1, 0, 1, 3, 2, 1, 1},
                                             {0, 1, 1, 2, 1, 3},
                                             {0, 1, 1, 1, 1},
                                             {0, 1, 1, 1},
                                             {0, 1, 1},
                                             {0, 1}};

// Chroma DC total_zeros for TotalCoeff 1..3, with at most 3 bits. The zero-length tails lie past
// each row's 4 - tc entries and are never read.
constexpr uint8_t kChromaDcTzLen[3][4] = {{1, 2, 3, 3}, {1, 2, 2, 0}, {1, 1, 0, 0}};
constexpr uint8_t kChromaDcTzCode[3][4] = {{1, 1, 1, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}};

// Rows are indexed by min(zerosLeft, 7) - 1 and columns by run_before. In the last row, the runs
// from 7 on have codes 4 to 11 bits long.
constexpr uint8_t kRunLen[7][16] = {{1, 1},
                                    {1, 2, 2},
                                    {2, 2, 2, 2},
                                    {2, 2, 2, 3, 3},
                                    {2, 2, 3, 3, 3, 3},
                                    {2, 3, 3, 3, 3, 3, 3},
                                    {3, 3, 3, 3, 3, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
constexpr uint8_t kRunCode[7][16] = {{1, 0},
                                     {1, 1, 0},
                                     {3, 2, 1, 0},
                                     {3, 2, 1, 1, 0},
                                     {3, 2, 3, 2, 1, 0},
                                     {3, 0, 1, 3, 2, 5, 4},
                                     {7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}};

// Fills every entry of a `bits`-wide table whose leading bits are the code.
constexpr void Place(uint16_t* table, int bits, int len, int code, int value) {
    // The bits after the code are free, so 2^shift entries are filled. For example, with bits 3,
    // len 1 and code 1, shift is 2 and entries 4..7 are filled. Callers pass len <= bits.
    const int shift = bits - len;
    for (int i = 0; i < (1 << shift); ++i)
        table[(code << shift) | i] = static_cast<uint16_t>(len << 8 | value);
}

constexpr void BuildCoeffToken(Tables& t) {
    for (int cls = 0; cls < 3; ++cls) {
        for (int i = 0; i < 68; ++i) {
            const int len = kTokenLen[cls][i], code = kTokenCode[cls][i];
            if (len == 0) continue;
            int top = 0;
            while ((code >> top) > 1) ++top;  // position of the first one bit
            // The zeros before the first one select the second index, and the top bits after it
            // form the suffix. For example, class 0, index 4 has len 6 and code 5 (000101): top is
            // 2, zeros is 3 and suffix is 1, so shift is 1 and entries [0][3][2..3] are filled.
            const int zeros = len - top - 1, suffixBits = top;
            const int suffix = code & ((1 << suffixBits) - 1);
            // The index itself is the value, since the lists are laid out by 4 x TotalCoeff +
            // TrailingOnes.
            const int value = i;  // TotalCoeff << 2 | TrailingOnes
            // Fewer than three suffix bits leave the rest free. A 1-bit code with top 0, such as
            // class 0's first entry, fills all eight entries of [0][0].
            const int shift = 3 - suffixBits;
            for (int c = 0; c < (1 << shift); ++c)
                t.coeffToken[cls][zeros][(suffix << shift) | c] =
                    static_cast<uint16_t>(len << 8 | value);
        }
    }
}

constexpr void BuildTotalZeros(Tables& t) {
    for (int tc = 0; tc < 15; ++tc) {
        // TotalCoeff 1 gets the first 512 entries (9 bits), and each later TotalCoeff gets 64
        // entries (6 bits). This matches TotalZerosIndex: for example, TotalCoeff 3 (tc 2) starts
        // at 576.
        uint16_t* table = tc == 0 ? t.totalZeros : t.totalZeros + 512 + 64 * (tc - 1);
        for (int tz = 0; tz < 16 - tc; ++tz)
            Place(table, tc == 0 ? 9 : 6, kTotalZerosLen[tc][tz], kTotalZerosCode[tc][tz], tz);
    }
}

constexpr Tables Build() {
    // Zero-initialised, so every index that no code covers reads 0, meaning no code.
    Tables t{};
    BuildCoeffToken(t);
    for (int i = 0; i < 20; ++i)
        if (kChromaDcLen[i]) Place(t.chromaDcToken, 8, kChromaDcLen[i], kChromaDcCode[i], i);
    BuildTotalZeros(t);
    for (int tc = 0; tc < 3; ++tc)
        for (int tz = 0; tz < 4 - tc; ++tz)
            Place(t.chromaDcTotalZeros[tc], 3, kChromaDcTzLen[tc][tz], kChromaDcTzCode[tc][tz], tz);
    // Only codes of up to 3 bits are placed. In row 6, the runs 0..6 use the 3-bit codes 7..1,
    // which leaves the 000 prefix at entry 0 for the reader to count the longer codes.
    for (int zl = 0; zl < 7; ++zl)
        for (int run = 0; run < 16; ++run)
            if (kRunLen[zl][run] && kRunLen[zl][run] <= 3)
                Place(t.runBefore[zl], 3, kRunLen[zl][run], kRunCode[zl][run], run);
    return t;
}

}  // namespace

// constexpr makes Build run during compilation, so no start-up work is done. The header's extern
// declaration is how the readers reach this object.
constexpr Tables kTables = Build();

}  // namespace h264::cavlc
