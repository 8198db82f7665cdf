// Portable block moves of the loop filter: transposes, column and row moves
// between the picture and 8-sample-row blocks, and the macroblock stores.
#include <cstring>

#include "portable_set.h"

namespace h264 {

// Swaps each pair across the diagonal exactly once, because c starts at r + 1; starting c at 0
// would swap every pair twice and give back the input. The diagonal bytes never move.
void DeblockTranspose8x8_C(uint8_t* block) {
    for (int r = 0; r < 8; ++r) {
        for (int c = r + 1; c < 8; ++c) {
            const uint8_t t = block[8 * r + c];
            block[8 * r + c] = block[8 * c + r];
            block[8 * c + r] = t;
        }
    }
}

// Block row k (k < 4) holds column k of left, and block row 4 + k holds column k of right; byte r
// of a block row is picture row r. For example, left[3 * pitch + 2] lands at block[19].
void DeblockLoadCols8x8_C(uint8_t* left, uint8_t* right, uint8_t* block, int32_t pitch) {
    for (int r = 0; r < 8; ++r) {
        for (int k = 0; k < 4; ++k) {
            block[8 * k + r] = left[r * pitch + k];
            block[8 * (4 + k) + r] = right[r * pitch + k];
        }
    }
}

// Exact inverse of DeblockLoadCols8x8_C: each sample goes back from the same block position to the
// same picture position.
void DeblockStoreCols8x8_C(uint8_t* left, uint8_t* right, uint8_t* block, int32_t pitch) {
    for (int r = 0; r < 8; ++r) {
        for (int k = 0; k < 4; ++k) {
            left[r * pitch + k] = block[8 * k + r];
            right[r * pitch + k] = block[8 * (4 + k) + r];
        }
    }
}

// Two consecutive picture rows of 8 become 16 contiguous bytes: dst[0..7] is row 0 and dst[8..15]
// is row 1.
void DeblockLoadRows2x8_C(uint8_t* dst, const uint8_t* src, int32_t pitch) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + 8, src + pitch, 8);
}

void DeblockStoreRow8_C(const uint8_t* src, uint8_t* dst) {
    std::memcpy(dst, src, 8);
}

// Each of four 16-sample picture rows is split in half: columns 0..7 go to block row r of left and
// columns 8..15 to block row r of right.
void DeblockLoadRows4x16_C(uint8_t* left, uint8_t* right, const uint8_t* src, int32_t pitch) {
    for (int r = 0; r < 4; ++r) {
        std::memcpy(left + 8 * r, src + r * pitch, 8);
        std::memcpy(right + 8 * r, src + r * pitch + 8, 8);
    }
}

// Writes back only block rows 0..2 of each half; a fourth row in the blocks is never stored.
void DeblockStoreRows3x16_C(const uint8_t* left, const uint8_t* right, uint8_t* dst,
                            int32_t pitch) {
    for (int r = 0; r < 3; ++r) {
        std::memcpy(dst + r * pitch, left + 8 * r, 8);
        std::memcpy(dst + r * pitch + 8, right + 8 * r, 8);
    }
}

// The work area holds four 64-byte quadrants of 8x8 samples: top-left at 0, top-right at 64,
// bottom-left at 128, bottom-right at 192. For y = 10, the row starts at 128 + 16 = 144 and its
// right half at 208.
void StoreLumaMb_C(uint8_t* dst, const uint8_t* work, int32_t pitch) {
    for (int y = 0; y < 16; ++y) {
        const uint8_t* row = work + 128 * (y >> 3) + 8 * (y & 7);
        std::memcpy(dst + y * pitch, row, 8);
        std::memcpy(dst + y * pitch + 8, row + 64, 8);
    }
}

// Each chroma work plane is eight 8-byte rows stored back to back.
void StoreChromaMb_C(uint8_t* dstU, uint8_t* dstV, const uint8_t* workU, const uint8_t* workV,
                     int32_t pitch) {
    for (int y = 0; y < 8; ++y) {
        std::memcpy(dstU + y * pitch, workU + 8 * y, 8);
        std::memcpy(dstV + y * pitch, workV + 8 * y, 8);
    }
}

// The even/odd moves serve a field-interleaved filtering path that the
// driver does not take; they are kept to their contracts.
void DeblockSplitEvenOdd4Rows_C(uint8_t* dst, const uint8_t* src) {
    // Even columns of source row r go to dst row r and odd columns to dst row 4 + r; the first
    // four bytes come from the block at src and the last four from the block at src + 128.
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 4; ++k) {
            dst[8 * r + k] = src[8 * r + 2 * k];
            dst[8 * r + 4 + k] = src[128 + 8 * r + 2 * k];
            dst[8 * (4 + r) + k] = src[8 * r + 2 * k + 1];
            dst[8 * (4 + r) + 4 + k] = src[128 + 8 * r + 2 * k + 1];
        }
    }
}

// Inverse of the split for dst rows 0..2 only.
void DeblockMergeEvenOdd3Rows_C(const uint8_t* src, uint8_t* dst) {
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 4; ++k) {
            dst[8 * r + 2 * k] = src[8 * r + k];
            dst[128 + 8 * r + 2 * k] = src[8 * r + 4 + k];
            dst[8 * r + 2 * k + 1] = src[8 * (4 + r) + k];
            dst[128 + 8 * r + 2 * k + 1] = src[8 * (4 + r) + 4 + k];
        }
    }
}

// Even columns go to the first four bytes of the row and odd columns to the last four, both from a
// single block.
void DeblockSplitEvenOdd2Rows_C(uint8_t* dst, const uint8_t* src) {
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 4; ++k) {
            dst[8 * r + k] = src[8 * r + 2 * k];
            dst[8 * r + 4 + k] = src[8 * r + 2 * k + 1];
        }
    }
}

// Interleaves the four even and four odd samples back into one 8-byte row.
void DeblockMergeEvenOdd1Row_C(const uint8_t* src, uint8_t* dst) {
    for (int k = 0; k < 4; ++k) {
        dst[2 * k] = src[k];
        dst[2 * k + 1] = src[4 + k];
    }
}

}  // namespace h264
