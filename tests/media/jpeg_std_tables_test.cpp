// The fixed tables of baseline JPEG that the encoder and the decoder share.
#include "jpeg_std_tables.h"

#include <gtest/gtest.h>

namespace {

// Mapping each natural index to its zigzag position and back must return the same index. This
// checks one direction over all 64 entries.
TEST(JpegStdTables, ZigzagOrdersAreInverse) {
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(jpegstd::kNaturalOfZigzag[jpegstd::kZigzagOfNatural[i]], i);
    }
    // The walk's first steps: right, down-left, down, up-right.
    const uint8_t start[] = {0, 1, 8, 16, 9, 2, 3, 10};
    // The natural index is row*8 + column, so 8 is row 1, column 0 and 16 is row 2, column 0.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(jpegstd::kNaturalOfZigzag[k], start[k]);
}

// The per-length counts of each spec must sum to its symbol total, and valueCount must equal that
// total. The first and last symbols are also checked, and the luma and chroma AC tables differ in
// their first symbol.
TEST(JpegStdTables, HuffmanCountsMatchTheirSymbols) {
    const struct {
        const jpegstd::HuffmanSpec& spec;
        int32_t symbols;
        uint8_t first, last;
    } cases[] = {
        {jpegstd::kLumaDc, 12, 0x00, 0x0b},
        {jpegstd::kChromaDc, 12, 0x00, 0x0b},
        {jpegstd::kLumaAc, 162, 0x01, 0xfa},
        {jpegstd::kChromaAc, 162, 0x00, 0xfa},
    };
    for (const auto& c : cases) {
        int32_t total = 0;
        for (uint8_t n : c.spec.counts) total += n;
        EXPECT_EQ(total, c.symbols);
        EXPECT_EQ(c.spec.valueCount, c.symbols);
        EXPECT_EQ(c.spec.values[0], c.first);
        EXPECT_EQ(c.spec.values[c.symbols - 1], c.last);
    }
}

TEST(JpegStdTables, QuantisationTablesInNaturalOrder) {
    // The indices 1 and 8 are row 0, column 1 and row 1, column 0, which tells natural order apart
    // from zigzag order.
    EXPECT_EQ(jpegstd::kLumaQuant[0], 16);
    EXPECT_EQ(jpegstd::kLumaQuant[1], 11);
    EXPECT_EQ(jpegstd::kLumaQuant[8], 12);
    EXPECT_EQ(jpegstd::kLumaQuant[63], 99);
    EXPECT_EQ(jpegstd::kChromaQuant[0], 17);
    EXPECT_EQ(jpegstd::kChromaQuant[8], 18);
    EXPECT_EQ(jpegstd::kChromaQuant[63], 99);
}

}  // namespace
