// Histogram thresholds and bins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixture.h"

namespace {

// SetCounter stores a 16-bit counter as two bytes on page 0xc under selector 0x8e, with the high
// byte at register `high` and the low byte one register below. For example, SetCounter(0x11,
// 0x0100) puts 0x01 at 0x11 and 0x00 at 0x10.
class Statistics : public tltest::BoardTest {
protected:
    void SetCounter(uint8_t high, uint32_t value) {
        board.SetRegister(0x8e, 0xc, high, uint8_t(value >> 8));
        board.SetRegister(0x8e, 0xc, uint8_t(high - 1), uint8_t(value));
    }
};

// Order is checked as unsigned before anything is sent, so {10, 5, ...} is refused with -1 and no
// request. The total of 8 is the second call's select-and-write per threshold, which shows
// 0x80000000 ranks as the largest value.
TEST_F(Statistics, ThresholdsOutOfOrderAreRefused) {
    const uint32_t t[4] = {10, 5, 20, 30};
    EXPECT_EQ(QORA_Stat_SetHistThresh(handle, t), -1);
    const uint32_t high[4] = {1, 2, 3, 0x80000000u};  // unsigned order
    EXPECT_EQ(QORA_Stat_SetHistThresh(handle, high), 0);
    EXPECT_EQ(board.ReceivedCount(), 8u);
}

TEST_F(Statistics, ThresholdsRoundTrip) {
    const uint32_t t[4] = {0x10, 0x20, 0x30, 0xf0};
    ASSERT_EQ(QORA_Stat_SetHistThresh(handle, t), 0);
    uint32_t read[4] = {};
    ASSERT_EQ(QORA_Stat_GetHistThresh(handle, read), 0);
    EXPECT_EQ(std::vector<uint32_t>(read, read + 4), std::vector<uint32_t>(t, t + 4));
}

// Each counter read here fills bins 0, 1, 3 and 4, and bin 2 is 0xffff minus their sum. Here
// 0x100+0x200+0x300+0x400 = 0xa00, so bin 2 is 0xf5ff.
TEST_F(Statistics, HistogramBins) {
    SetCounter(0x11, 0x0100);
    SetCounter(0x13, 0x0200);
    SetCounter(0x15, 0x0300);
    SetCounter(0x17, 0x0400);
    int32_t bins[5] = {};
    ASSERT_EQ(QORA_Stat_GetHist(handle, bins), 0);
    EXPECT_EQ(std::vector<int32_t>(bins, bins + 5),
              std::vector<int32_t>({0x100, 0x200, 0xffff - 0xa00, 0x300, 0x400}));
    // Each counter is read high byte first, and every read has its own select before it, giving
    // sixteen requests.
    const std::vector<std::string> reads = {"read 38 11", "read 38 10", "read 38 13", "read 38 12",
                                            "read 38 15", "read 38 14", "read 38 17", "read 38 16"};
    const auto texts = TakeTexts();
    ASSERT_EQ(texts.size(), 16u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(texts[2 * i], "write 38 8e c");
        EXPECT_EQ(texts[2 * i + 1], reads[i]);
    }
}

// Bin 2 stops at zero. 0x8000+0x8000 overshoots 0xffff by one and 0x8000+0x7fff meets it exactly,
// and both give 0, while 0x8000+0x7ffe leaves 1.
TEST_F(Statistics, RemainderBinNeverGoesNegative) {
    const struct {
        uint32_t counters[4];
        int32_t bin2;
    } cases[] = {
        {{0xffff, 0xffff, 0xffff, 0xffff}, 0},
        {{0x8000, 0x8000, 0, 0}, 0},  // one over the full scale
        {{0x8000, 0x7fff, 0, 0}, 0},  // exactly the full scale
        {{0x8000, 0x7ffe, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        SetCounter(0x11, c.counters[0]);
        SetCounter(0x13, c.counters[1]);
        SetCounter(0x15, c.counters[2]);
        SetCounter(0x17, c.counters[3]);
        int32_t bins[5] = {};
        ASSERT_EQ(QORA_Stat_GetHist(handle, bins), 0);
        EXPECT_EQ(bins[2], c.bin2) << c.counters[0] << " " << c.counters[1];
    }
}

}  // namespace
