// The start-code scanner's bulk copy of plain bytes against the scanner
// taking every byte alone: the same units, escapes removed alike, the same
// state after every input, also when a unit outgrows the buffer.
#include "annexb_scanner.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace h264 {
namespace {

// What a scan leaves: the completed units, and the scanner's final window, state and collected
// count.
struct ScanResult {
    std::vector<std::vector<uint8_t>> units;
    uint32_t window = 0, state = 0, collected = 0;
};

// In bulk mode, CollectPlainRun first copies as many plain bytes as it accepts, and the next byte
// goes through ScanByte. A true result from ScanByte ends a unit: its bytes are saved and
// collection starts over.
ScanResult ScanAll(const std::vector<uint8_t>& input, uint32_t capacity, bool bulk) {
    std::vector<uint8_t> buffer(capacity);
    NalScanner s{};
    s.br.data = buffer.data();
    s.br.capacity = capacity;
    s.window = kFreshWindow;
    s.state = kSearching;
    ScanResult r;
    const uint32_t n = uint32_t(input.size());
    for (uint32_t i = 0; i < n;) {
        if (bulk) {
            i += CollectPlainRun(s, input.data() + i, n - i);
            // A bulk copy that reaches the end leaves no byte for ScanByte.
            if (i >= n) break;
        }
        if (!ScanByte(s, input[i++])) continue;
        r.units.emplace_back(buffer.begin(), buffer.begin() + s.collected);
        s.collected = 0;
        s.state = kCollecting;
    }
    r.window = s.window;
    r.state = s.state;
    r.collected = s.collected;
    return r;
}

// Bytes rich in zeros, escapes and start codes of both lengths.
std::vector<uint8_t> Stream(std::mt19937& rng, size_t size) {
    // Rows 1 and 3 are used whole (four bytes) and the others only in their first three bytes.
    static constexpr uint8_t kPieces[][4] = {
        {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 3, 0}, {0, 0, 3, 1}, {0, 0, 2, 0}};
    std::vector<uint8_t> out;
    while (out.size() < size) {
        const uint32_t pick = rng() % 16;
        // Picks 0..4 insert a piece, 5..7 a lone zero, and 8..15 a nonzero byte: 5, 3 and 8
        // chances in 16.
        if (pick < 5) {
            const int len = pick == 1 || pick == 3 ? 4 : 3;
            out.insert(out.end(), kPieces[pick], kPieces[pick] + len);
        } else if (pick < 8) {
            out.push_back(0);
        } else {
            out.push_back(uint8_t(1 + rng() % 255));
        }
    }
    return out;
}

TEST(AnnexBScanner, BulkCopyEqualsByteByByteScanning) {
    std::mt19937 rng(16);
    for (int run = 0; run < 200; ++run) {
        const std::vector<uint8_t> input = Stream(rng, 1 + rng() % 3000);
        // Capacity 7 lets units outgrow the buffer, while 4096 exceeds any input made here.
        for (uint32_t capacity : {7u, 64u, 4096u}) {
            const ScanResult single = ScanAll(input, capacity, false);
            const ScanResult bulk = ScanAll(input, capacity, true);
            ASSERT_EQ(single.units, bulk.units) << "run " << run << " capacity " << capacity;
            ASSERT_EQ(single.window, bulk.window);
            ASSERT_EQ(single.state, bulk.state);
            ASSERT_EQ(single.collected, bulk.collected);
        }
    }
}

TEST(AnnexBScanner, BulkCopyStopsBeforeWhatFollowsTwoZeros) {
    std::vector<uint8_t> buffer(64);
    NalScanner s{};
    s.br.data = buffer.data();
    s.br.capacity = 64;
    s.state = kCollecting;
    s.window = 0x12000000;  // the last two bytes were 00 00
    const uint8_t escape[] = {3, 5, 6};
    // After two zeros the next byte may be an escape, so the bulk copy takes nothing.
    EXPECT_EQ(CollectPlainRun(s, escape, 3), 0u);
    s.window = 0x00120000;  // ... 12 00
    // With a single zero last, all three bytes are plain and are copied.
    EXPECT_EQ(CollectPlainRun(s, escape, 3), 3u);
    EXPECT_EQ(s.collected, 3u);
    s.state = kSearching;
    // While searching, the bulk copy collects nothing.
    EXPECT_EQ(CollectPlainRun(s, escape, 3), 0u);
}

}  // namespace
}  // namespace h264
