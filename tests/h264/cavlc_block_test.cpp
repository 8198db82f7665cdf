// One CAVLC coefficient block from hand-made bit strings: token classes,
// level escapes, total_zeros and runs, and the error values; and the block
// reader against the plain model on random and damaged units.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cavlc_block_model.h"
#include "residual_cavlc.h"

namespace {

struct Block {
    int32_t totalCoeff;
    uint32_t error;
    uint32_t bitsRead;
    int32_t levels[16];
};

// Decodes one block from a string of '0' and '1'.
Block Decode(const std::string& bits, int32_t nC, int32_t maxNumCoeff) {
    std::vector<uint8_t> bytes((bits.size() + 7) / 8 + 8, 0);
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1') bytes[i / 8] |= uint8_t(0x80 >> (i % 8));
    h264::BitReader br{bytes.data(),
                       uint32_t(bytes.size()),
                       uint32_t(bytes.size()),
                       uint32_t(bytes.size() - 1) * 8,
                       0,
                       false};
    Block b{};
    b.totalCoeff = h264::DecodeResidualBlockCavlc(br, nC, maxNumCoeff, b.levels, &b.error);
    b.bitsRead = br.pos;
    return b;
}

TEST(CavlcBlock, FixedLengthTokenFromNcEight) {
    const Block empty = Decode("000011", 8, 16);
    EXPECT_EQ(empty.totalCoeff, 0);
    EXPECT_EQ(empty.bitsRead, 6u);
    // TotalCoeff 2, one trailing one (+1), a level of 2, total_zeros 0.
    const Block b = Decode(
        "000101"
        "0"
        "1"
        "111",
        8, 16);
    EXPECT_EQ(b.error, 0u);
    EXPECT_EQ(b.totalCoeff, 2);
    EXPECT_EQ(b.levels[0], 2);
    EXPECT_EQ(b.levels[1], 1);
    EXPECT_EQ(b.bitsRead, 11u);
    // nC 7 uses the third variable-length class: "1111" is TotalCoeff 0 there.
    EXPECT_EQ(Decode("1111", 7, 16).bitsRead, 4u);
}

TEST(CavlcBlock, SixteenCoefficientsReadNoTotalZeros) {
    std::string bits =
        "111100"
        "10";  // 16 coefficients, no trailing ones; first level 2
    for (int i = 0; i < 15; ++i) bits += "10";
    const Block b = Decode(bits + "1111", 8, 16);
    EXPECT_EQ(b.totalCoeff, 16);
    EXPECT_EQ(b.bitsRead, 38u);
    EXPECT_EQ(b.levels[15], 2);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(b.levels[i], 1) << i;
    // 15 coefficients in an AC block read none either.
    std::string ac =
        "111000"
        "10";
    for (int i = 0; i < 14; ++i) ac += "10";
    EXPECT_EQ(Decode(ac + "1111", 8, 15).bitsRead, 36u);
}

TEST(CavlcBlock, LevelEscapes) {
    // prefix 14 with suffixLength 0: a 4-bit suffix (levelCode 14 + 5 + 2 = 21 -> -11).
    const Block b14 = Decode(
        "000000"
        "000000000000001"
        "0101"
        "1",
        8, 16);
    EXPECT_EQ(b14.totalCoeff, 1);
    EXPECT_EQ(b14.levels[0], -11);
    // prefix 15 with suffixLength 0: a 12-bit suffix and 15 more (15 + 0 + 15 + 2 = 32 -> 17).
    const Block b15 = Decode(
        "000000"
        "0000000000000001"
        "000000000000"
        "1",
        8, 16);
    EXPECT_EQ(b15.levels[0], 17);
    EXPECT_EQ(b15.error, 0u);
}

TEST(CavlcBlock, RunsPlaceLevelsAndErrorsAreFlagged) {
    // TotalCoeff 1 with its level +1 as a trailing one (fixed-length token),
    // total_zeros 3 ("011" for TotalCoeff 1): the level lands at scan index 3.
    const Block b = Decode(
        "000001"
        "0"
        "0011",
        8, 16);
    EXPECT_EQ(b.totalCoeff, 1);
    EXPECT_EQ(b.levels[3], 1);
    EXPECT_EQ(b.levels[0], 0);
    // 15 leading zeros are no token of the first class.
    EXPECT_GE(Decode("0000000000000001", 0, 16).error, 128u);
    // TotalCoeff above maxNumCoeff (chroma DC allows 4).
    EXPECT_EQ(Decode("111100", 8, 4).error & 1, 1u);
}

// Units of random bits, sparse ones included (long level prefixes, escapes,
// runs of zeros past the unit's end), cut at random lengths so that blocks
// end near and beyond the last byte.
struct RandomUnit {
    std::vector<uint8_t> bytes;
    h264::BitReader reader;
};

RandomUnit MakeUnit(std::mt19937& rng) {
    static constexpr double kOneDensity[] = {0.5, 0.3, 0.1, 0.02};
    std::bernoulli_distribution one(kOneDensity[rng() % 4]);
    RandomUnit u;
    // The reader never looks past `length`; bytes behind it are not zeros.
    const uint32_t length = 1 + rng() % 48;
    u.bytes.assign(length + 16, 0xA5);
    for (uint32_t i = 0; i < length; ++i)
        for (int b = 0; b < 8; ++b) u.bytes[i] = uint8_t(u.bytes[i] << 1 | (one(rng) ? 1 : 0));
    u.reader = {u.bytes.data(),   uint32_t(u.bytes.size()), length,
                (length - 1) * 8, uint32_t(rng() % 16),     false};
    return u;
}

struct Read {
    int32_t totalCoeff;
    uint32_t error;
    uint32_t pos;
    std::vector<int32_t> levels;
    bool operator==(const Read&) const = default;
};

TEST(CavlcBlock, BlockReaderEqualsPlainModelOnRandomUnits) {
    std::mt19937 rng(20240613);
    static constexpr int32_t kMax[] = {16, 15, 4};
    for (int unit = 0; unit < 3000; ++unit) {
        RandomUnit u = MakeUnit(rng);
        h264::BitReader model = u.reader;
        // Consecutive blocks of one unit, as a macroblock reads them.
        for (int block = 0; block < 6; ++block) {
            const int32_t maxNumCoeff = kMax[rng() % 3];
            const int32_t nC = maxNumCoeff == 4 ? -1 : int32_t(rng() % 17);
            Read fast{0, 0, 0, std::vector<int32_t>(16, 7)};
            Read plain{0, 0, 0, std::vector<int32_t>(16, 7)};
            fast.totalCoeff = h264::DecodeResidualBlockCavlc(u.reader, nC, maxNumCoeff,
                                                             fast.levels.data(), &fast.error);
            plain.totalCoeff = h264::cavlc_model::ResidualBlock(model, nC, maxNumCoeff,
                                                                plain.levels.data(), &plain.error);
            fast.pos = u.reader.pos;
            plain.pos = model.pos;
            ASSERT_EQ(fast, plain) << "unit " << unit << " block " << block << " nC " << nC;
        }
    }
}

// The entry points that write where the macroblock keeps the levels read
// the same blocks: an AC block one index up, chroma DC its four levels only.
TEST(CavlcBlock, AcAndChromaDcEntriesPlaceTheSameLevels) {
    std::mt19937 rng(7);
    for (int unit = 0; unit < 1000; ++unit) {
        const RandomUnit u = MakeUnit(rng);
        const int32_t nC = int32_t(rng() % 17);
        h264::BitReader a = u.reader, b = u.reader;
        int32_t whole[16], ac[16];
        uint32_t errorA = 0, errorB = 0;
        const int32_t tc = h264::DecodeResidualBlockCavlc(a, nC, 15, whole, &errorA);
        ASSERT_EQ(h264::DecodeAcBlockCavlc(b, nC, ac, &errorB), tc);
        ASSERT_EQ(errorA, errorB);
        ASSERT_EQ(a.pos, b.pos);
        ASSERT_EQ(ac[0], 0);
        for (int s = 0; s < 15; ++s) ASSERT_EQ(ac[s + 1], whole[s]) << s;

        h264::BitReader c = u.reader, e = u.reader;
        int32_t dc[16], guarded[5] = {0, 0, 0, 0, 99};
        const int32_t dcCount = h264::DecodeResidualBlockCavlc(c, -1, 4, dc, &errorA);
        ASSERT_EQ(h264::DecodeChromaDcCavlc(e, guarded, &errorB), dcCount);
        ASSERT_EQ(c.pos, e.pos);
        for (int k = 0; k < 4; ++k) ASSERT_EQ(guarded[k], dc[k]);
        ASSERT_EQ(guarded[4], 99);  // nothing written beyond the four
    }
}

}  // namespace
