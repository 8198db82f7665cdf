// The algorithm-enable upload's bytes.
#include "upload/algo_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/file.h"
#include "test_support.h"

namespace panoctl {
namespace {

// Reads a little-endian 32-bit word, the byte order every record word is checked in.
uint32_t Word(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Fails for each of the first n bytes that is non-zero and lies outside every 4-byte window
// starting at one of the given offsets.
void ExpectZeroExcept(const uint8_t* bytes, size_t n, std::initializer_list<size_t> words) {
    for (size_t i = 0; i < n; ++i) {
        bool inWord = false;
        for (size_t w : words) inWord = inWord || (i >= w && i < w + 4);
        if (!inWord) {
            EXPECT_EQ(bytes[i], 0) << "byte " << i;
        }
    }
}

TEST(AlgoRecords, TheExampleChoice) {
    const AlgoChoice choice{{1, 0, 1}, 5, {1, 0, 0, 0, 1, 0, 0, 1}};
    const AlgoWords words = AlgoWordsOf(choice);
    EXPECT_EQ(words.mask, 5u);
    // The flags word is the sum of three single bits, 0x24200, and the enable record carries it at
    // offset 40.
    EXPECT_EQ(words.flags, 0x200u + 0x4000u + 0x20000u);
    const AlgoRecord announce = MakeAnnounceRecord();
    EXPECT_EQ(Word(&announce[0]), 64u);
    EXPECT_EQ(Word(&announce[4]), 0x1002u);
    EXPECT_EQ(Word(&announce[32]), 7u);
    ExpectZeroExcept(announce.data(), 64, {0, 4, 32});
    const AlgoRecord enable = MakeEnableRecord(words);
    EXPECT_EQ(Word(&enable[4]), 0x1000u);
    EXPECT_EQ(Word(&enable[32]), 5u);
    EXPECT_EQ(Word(&enable[36]), 5u);
    EXPECT_EQ(Word(&enable[40]), 0x24200u);
    ExpectZeroExcept(enable.data(), 64, {0, 4, 32, 36, 40});
    const auto file = EncodeFlagsFile(words);
    EXPECT_EQ(DecodeAlgoEnable(file.data(), file.size(), 8), 1);
    EXPECT_EQ(DecodeAlgoEnable(file.data(), file.size(), 0), 1);
    EXPECT_EQ(DecodeAlgoEnable(file.data(), file.size(), 1), 0);
    EXPECT_EQ(DecodeAlgoEnable(file.data(), file.size(), 3), 5);
    EXPECT_EQ(DecodeAlgoEnable(file.data(), file.size(), 12), 0);
}

TEST(AlgoRecords, MasksOfSwitches) {
    // Taken with the mask 5 from {1,0,1}, these masks fit switch j setting bit j: {0,1,0} gives 2
    // and {1,1,0} gives 3.
    EXPECT_EQ(AlgoWordsOf({{0, 1, 0}, 0, {}}).mask, 2u);
    EXPECT_EQ(AlgoWordsOf({{1, 1, 0}, 0, {}}).mask, 3u);
}

TEST(AlgoRecords, FilePacketsHaveAZeroedHeaderAndAreCut) {
    std::vector<uint8_t> file(70000, 0xAB);
    const auto packet = MakeFilePacket(file.data(), file.size());
    // A 70000-byte file is cut to one 65536-byte packet. That packet is a 32-byte header (length
    // word, 0x4300 word, zeros) followed by the first 65504 file bytes.
    ASSERT_EQ(packet.size(), 65536u);
    EXPECT_EQ(Word(&packet[0]), 65536u);
    EXPECT_EQ(Word(&packet[4]), 0x4300u);
    ExpectZeroExcept(packet.data(), 32, {0, 4});
    EXPECT_EQ(packet[32], 0xAB);
    const std::string dir = qxtest::ScratchDir();
    const std::string path = plat::JoinPath(dir, "module.dat");
    ASSERT_TRUE(plat::WriteWholeFile(path, file.data(), file.size()));
    std::vector<uint8_t> read;
    ASSERT_TRUE(ReadFilePacket(path, &read));
    EXPECT_EQ(read, packet);
    // An empty file yields no packet, so ReadFilePacket reports failure.
    ASSERT_TRUE(plat::WriteWholeFile(path, file.data(), 0));
    EXPECT_FALSE(ReadFilePacket(path, &read));
}

TEST(AlgoRecords, AShortFlagsFileReadsAsZeros) {
    const uint8_t three[3] = {0xFF, 0xFF, 0xFF};
    // A file shorter than a word still decodes. Index 2 gives 1, while indexes 3 and 11, whose
    // words are never read, give 0.
    EXPECT_EQ(DecodeAlgoEnable(three, 3, 2), 1);
    EXPECT_EQ(DecodeAlgoEnable(three, 3, 3), 0);   // value word never read
    EXPECT_EQ(DecodeAlgoEnable(three, 3, 11), 0);  // flags word never read
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "AlgoEnableModule.dat");
    ASSERT_TRUE(plat::WriteWholeFile(path, three, 3));
    EXPECT_EQ(ReadAlgoEnable(path, 3), 0);
    // A missing file reads as 0 as well.
    EXPECT_EQ(ReadAlgoEnable(path + ".missing", 0), 0);
}

}  // namespace
}  // namespace panoctl
