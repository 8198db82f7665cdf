// G.711 through the exported frame functions: every 16-bit input against the
// classic segment-search quantiser, every code against ffmpeg's expansion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "ffmpeg_oracle.h"
#include "qx_voice.h"
#include "test_support.h"

namespace {

// The classic quantiser: the segment is found by searching the segment end
// table of the law.
int SearchSegment(int value, const int* ends) {
    // Returns the first segment whose end is at least the value, or 8 when the value exceeds every
    // end: with the A-law ends, 0x25 gives 1 and 0x1000 gives 8.
    int segment = 0;
    while (segment < 8 && value > ends[segment]) ++segment;
    return segment;
}

uint8_t ClassicAlaw(int16_t pcm) {
    static const int kEnds[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
    // A-law quantises 13 bits; the arithmetic shift keeps the sign, so -1 >> 3 stays -1.
    int value = pcm >> 3;
    int mask = 0xD5;
    if (value < 0) {
        mask = 0x55;
        // Negative inputs are folded by one's complement, so -1 maps to magnitude 0 and -4096 to
        // 4095, and their codes differ from the positive ones only in the mask.
        value = -value - 1;
    }
    const int segment = SearchSegment(value, kEnds);
    // Segment 8 means the magnitude is beyond the last end and clips to the largest code before
    // the mask is applied.
    if (segment >= 8) return static_cast<uint8_t>(0x7F ^ mask);
    int code = segment << 4;
    // Segments 0 and 1 share the same step of 2. For value 0x25, segment 1: 0x10 | (0x12 & 0x0F) =
    // 0x12, and 0x12 ^ 0xD5 = 0xC7.
    code |= segment < 2 ? (value >> 1) & 0x0F : (value >> segment) & 0x0F;
    return static_cast<uint8_t>(code ^ mask);
}

uint8_t ClassicUlaw(int16_t pcm) {
    static const int kEnds[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
    // μ-law quantises 14 bits.
    int value = pcm >> 2;
    int mask = 0xFF;
    if (value < 0) {
        value = -value;
        mask = 0x7F;
    }
    // The clip at 8159 plus the bias of 33 keeps the largest value at 8192, which passes every end
    // and clips. Zero becomes 33, segment 0, mantissa (33 >> 1) & 0x0F = 0, and the code 0xFF, as
    // the landmark test expects.
    value = std::min(value, 8159) + 33;
    const int segment = SearchSegment(value, kEnds);
    if (segment >= 8) return static_cast<uint8_t>(0x7F ^ mask);
    return static_cast<uint8_t>(((segment << 4) | ((value >> (segment + 1)) & 0x0F)) ^ mask);
}

std::vector<int16_t> AllInputs() {
    std::vector<int16_t> x(65536);
    // Index k holds k - 32768, so all 65536 values appear in ascending order.
    for (int k = 0; k < 65536; ++k) x[k] = static_cast<int16_t>(k - 32768);
    return x;
}

// Codes of the samples through EncodeFrame with codec id, in frames of up
// to 480 samples; the payload bytes in sample order.
std::vector<uint8_t> EncodeAll(int id, const std::vector<int16_t>& x) {
    QX_VOICE_State state;
    EXPECT_EQ(0, QX_VOICE_EncReset(&state, id));
    std::vector<uint8_t> codes;
    for (size_t at = 0; at < x.size(); at += 480) {
        // 136 full frames cover 65280 samples, and the last frame carries the remaining 256.
        const int n = static_cast<int>(std::min<size_t>(480, x.size() - at));
        uint8_t frame[QX_VOICE_MAX_FRAME_BYTES];
        EXPECT_EQ(0, QX_VOICE_EncodeFrame(&state, x.data() + at, frame, n));
        // The header's third byte is expected to give the payload in 16-bit words, so an even n is
        // needed for it to match.
        EXPECT_EQ(n / 2, frame[2]);
        // The payload starts after the 4-byte header, one code byte per sample.
        codes.insert(codes.end(), frame + 4, frame + 4 + n);
    }
    return codes;
}

// The 256 codes (repeated to whole 80-sample frames) through DecodeFrame.
std::vector<int16_t> DecodeAllCodes(int id) {
    QX_VOICE_State state;
    EXPECT_EQ(0, QX_VOICE_DecReset(&state, id));
    std::vector<int16_t> out;
    // Four frames of 80 codes cover 320 samples; the last 64 wrap back to codes 0 to 63, and the
    // resize keeps codes 0 to 255 in order.
    for (int start = 0; start < 256; start += 80) {
        // 40 words in the header match the 80 code bytes filled in below.
        uint8_t frame[4 + 80] = {0, 1, 40, 0};
        for (int k = 0; k < 80; ++k) frame[4 + k] = static_cast<uint8_t>((start + k) & 0xFF);
        int16_t samples[QX_VOICE_MAX_SAMPLES];
        uint16_t count = 0;
        EXPECT_EQ(0, QX_VOICE_DecodeFrame(&state, frame, samples, &count));
        EXPECT_EQ(80, count);
        out.insert(out.end(), samples, samples + 80);
    }
    out.resize(256);
    return out;
}

struct Law {
    int id;
    int swappedId;
    uint8_t (*classic)(int16_t);
    const char* ffmpegFormat;
};

// Ids 65 and 66 are the laws' byte-swapped variants, as the next test checks.
const Law kLaws[] = {{1, 65, ClassicAlaw, "alaw"}, {2, 66, ClassicUlaw, "mulaw"}};

TEST(G711, EveryInputCodesAsTheClassicQuantiser) {
    const std::vector<int16_t> x = AllInputs();
    for (const Law& law : kLaws) {
        const std::vector<uint8_t> codes = EncodeAll(law.id, x);
        ASSERT_EQ(x.size(), codes.size());
        int mismatches = 0;
        for (size_t k = 0; k < x.size(); ++k) mismatches += codes[k] != law.classic(x[k]);
        EXPECT_EQ(0, mismatches) << "law id " << law.id;
    }
}

TEST(G711, SwappedIdsExchangeTheBytesOfEveryWord) {
    const std::vector<int16_t> x = AllInputs();
    for (const Law& law : kLaws) {
        const std::vector<uint8_t> plain = EncodeAll(law.id, x);
        const std::vector<uint8_t> swapped = EncodeAll(law.swappedId, x);
        ASSERT_EQ(plain.size(), swapped.size());
        // k ^ 1 pairs byte 2m with byte 2m + 1, the two halves of one 16-bit word.
        for (size_t k = 0; k < plain.size(); ++k) ASSERT_EQ(plain[k], swapped[k ^ 1]) << k;
        // Decoding the swapped frame gives the plain order's samples.
        QX_VOICE_State a, b;
        QX_VOICE_DecReset(&a, law.id);
        QX_VOICE_DecReset(&b, law.swappedId);
        uint8_t fa[4 + 160] = {0, 1, 80, 0}, fb[4 + 160] = {0, 1, 80, 0};
        // Offset 1000 is even, so the 160 copied codes start on a word boundary in both streams,
        // matching the 80-word header.
        std::copy(plain.begin() + 1000, plain.begin() + 1160, fa + 4);
        std::copy(swapped.begin() + 1000, swapped.begin() + 1160, fb + 4);
        int16_t sa[QX_VOICE_MAX_SAMPLES], sb[QX_VOICE_MAX_SAMPLES];
        uint16_t na = 0, nb = 0;
        ASSERT_EQ(0, QX_VOICE_DecodeFrame(&a, fa, sa, &na));
        ASSERT_EQ(0, QX_VOICE_DecodeFrame(&b, fb, sb, &nb));
        ASSERT_EQ(na, nb);
        EXPECT_TRUE(std::equal(sa, sa + na, sb));
    }
}

TEST(G711, ExpansionTableLandmarks) {
    const std::vector<int16_t> a = DecodeAllCodes(1);
    EXPECT_EQ(8, a[0xD5]);
    EXPECT_EQ(-8, a[0x55]);
    EXPECT_EQ(32256, a[0xAA]);
    EXPECT_EQ(5504, a[0x80]);
    const std::vector<int16_t> u = DecodeAllCodes(2);
    EXPECT_EQ(0, u[0xFF]);
    EXPECT_EQ(0, u[0x7F]);
    EXPECT_EQ(8, u[0xFE]);
    EXPECT_EQ(32124, u[0x80]);
    EXPECT_EQ(-32124, u[0x00]);
}

TEST(G711, EveryCodeDecodesAsFfmpeg) {
    if (!speechtest::FfmpegAvailable()) GTEST_SKIP() << "ffmpeg runs natively only";
    const std::string dir = qxtest::ScratchDir();
    uint8_t codes[256];
    for (int k = 0; k < 256; ++k) codes[k] = static_cast<uint8_t>(k);
    ASSERT_TRUE(speechtest::WriteBytes(dir + "/codes.raw", codes, sizeof(codes)));
    for (const Law& law : kLaws) {
        ASSERT_TRUE(
            speechtest::RunFfmpeg(dir, std::string("-f ") + law.ffmpegFormat +
                                           " -ar 8000 -ac 1 -i codes.raw -f s16le pcm.raw"));
        const std::vector<int16_t> oracle = speechtest::ReadSamples(dir + "/pcm.raw");
        // One sample per code byte.
        ASSERT_EQ(256u, oracle.size());
        EXPECT_EQ(oracle, DecodeAllCodes(law.id)) << law.ffmpegFormat;
    }
}

TEST(G711, FfmpegEncodingIsWithinOneLevel) {
    if (!speechtest::FfmpegAvailable()) GTEST_SKIP() << "ffmpeg runs natively only";
    const std::string dir = qxtest::ScratchDir();
    const std::vector<int16_t> x = AllInputs();
    ASSERT_TRUE(speechtest::WriteBytes(dir + "/all.raw", x.data(), x.size() * 2));
    for (const Law& law : kLaws) {
        ASSERT_TRUE(
            speechtest::RunFfmpeg(dir, std::string("-f s16le -ar 8000 -ac 1 -i all.raw -f ") +
                                           law.ffmpegFormat + " codes.raw"));
        const std::vector<uint8_t> theirs = speechtest::ReadBytes(dir + "/codes.raw");
        ASSERT_EQ(x.size(), theirs.size());
        const std::vector<uint8_t> ours = EncodeAll(law.id, x);
        // Rank of each code's level among the law's distinct levels.
        const std::vector<int16_t> levels = DecodeAllCodes(law.id);
        const std::set<int16_t> distinct(levels.begin(), levels.end());
        const std::vector<int16_t> sorted(distinct.begin(), distinct.end());
        auto rank = [&](uint8_t code) {
            return std::lower_bound(sorted.begin(), sorted.end(), levels[code]) - sorted.begin();
        };
        int differ = 0;
        for (size_t k = 0; k < x.size(); ++k) {
            // Each input may land at most one level away from our code.
            const long distance = std::labs(rank(ours[k]) - rank(theirs[k]));
            ASSERT_LE(distance, 1) << "input " << x[k];
            differ += distance != 0;
        }
        // ffmpeg rounds to the nearest level where G.711 truncates.
        EXPECT_LT(differ, 4000) << law.ffmpegFormat;
        // Records the count of differing inputs in the test's result properties.
        RecordProperty(std::string(law.ffmpegFormat) + "_inputs_one_level_apart", differ);
    }
}

}  // namespace
