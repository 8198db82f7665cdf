// The speech codec library through its exports: argument checks, frame and
// length rules, IMA ADPCM against ffmpeg, the second G.726 coder, the
// transcoder, and the faults the library mends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cdecl_probe.h"
#include "ffmpeg_oracle.h"
#include "media/voice_codec.h"
#include "qx_voice.h"
#include "speech_signals.h"
#include "test_support.h"

namespace {

// `samples` is empty whenever `result` is not zero.
struct Decoded {
    int result;
    std::vector<int16_t> samples;
};

// The output buffer has 16 slots past the maximum, and the count starts at 0xFFFF. The count is
// only read when the call succeeds.
Decoded Decode(QX_VOICE_State* state, const uint8_t* frame) {
    int16_t out[QX_VOICE_MAX_SAMPLES + 16];
    uint16_t count = 0xFFFF;
    const int result = QX_VOICE_DecodeFrame(state, frame, out, &count);
    return {result, std::vector<int16_t>(out, out + (result == 0 ? count : 0))};
}

// Returns the 4-byte header plus two bytes for each word named in byte 2.
std::vector<uint8_t> Encode(QX_VOICE_State* state, const int16_t* x, int n) {
    uint8_t frame[QX_VOICE_MAX_FRAME_BYTES];
    EXPECT_EQ(0, QX_VOICE_EncodeFrame(state, x, frame, n));
    return std::vector<uint8_t>(frame, frame + 4 + 2 * frame[2]);
}

// Builds a frame of kind 1 with `words` payload words filled with 0x5A; for example, Header(80) is
// 164 bytes.
std::vector<uint8_t> Header(int words) {
    std::vector<uint8_t> f(4 + 2 * static_cast<size_t>(words), 0x5A);
    f[0] = 0x00;
    f[1] = 0x01;
    f[2] = static_cast<uint8_t>(words);
    f[3] = 0x00;
    return f;
}

TEST(Voice, ArgumentChecksInTheirOrder) {
    QX_VOICE_State s;
    int16_t x[481] = {};
    uint8_t frame[QX_VOICE_MAX_FRAME_BYTES] = {};
    uint16_t count = 7;
    EXPECT_EQ(int(QX_VOICE_E_NULL_STATE), QX_VOICE_EncReset(nullptr, 1));
    EXPECT_EQ(int(QX_VOICE_E_NULL_STATE), QX_VOICE_DecReset(nullptr, 1));
    ASSERT_EQ(0, QX_VOICE_EncReset(&s, 1));
    // The state is checked first, then the input, then the output, so each call here has exactly
    // one null argument.
    EXPECT_EQ(int(QX_VOICE_E_NULL_STATE), QX_VOICE_EncodeFrame(nullptr, x, frame, 160));
    EXPECT_EQ(int(QX_VOICE_E_NULL_INPUT), QX_VOICE_EncodeFrame(&s, nullptr, frame, 160));
    EXPECT_EQ(int(QX_VOICE_E_NULL_OUTPUT), QX_VOICE_EncodeFrame(&s, x, nullptr, 160));
    // For id 1, 481 samples are accepted, one more than the 480 that later length cases decode.
    EXPECT_EQ(0, QX_VOICE_EncodeFrame(&s, x, frame, 481));
    for (int bad : {482, 0, -1}) {
        EXPECT_EQ(int(QX_VOICE_E_ENC_COUNT), QX_VOICE_EncodeFrame(&s, x, frame, bad)) << bad;
    }
    // Only the low 16 bits of the count slot count.
    EXPECT_EQ(0, QX_VOICE_EncodeFrame(&s, x, frame, 0x10000 + 160));
    EXPECT_EQ(80, frame[2]);
    EXPECT_EQ(int(QX_VOICE_E_NULL_STATE), QX_VOICE_DecodeFrame(nullptr, frame, x, &count));
    EXPECT_EQ(int(QX_VOICE_E_NULL_INPUT), QX_VOICE_DecodeFrame(&s, nullptr, x, &count));
    EXPECT_EQ(int(QX_VOICE_E_NULL_OUTPUT), QX_VOICE_DecodeFrame(&s, frame, nullptr, &count));
    // A null count pointer gives the same error as a null sample buffer.
    EXPECT_EQ(int(QX_VOICE_E_NULL_OUTPUT), QX_VOICE_DecodeFrame(&s, frame, x, nullptr));
    frame[1] = 0x02;
    EXPECT_EQ(int(QX_VOICE_E_DEC_HEADER), QX_VOICE_DecodeFrame(&s, frame, x, &count));
    // A refused frame sets the count to 0.
    EXPECT_EQ(0, count);
    frame[1] = 0xFD;  // only the two low bits of the kind byte are tested
    // 0xFD has the same two low bits as 0x01, so the frame is accepted.
    EXPECT_EQ(0, QX_VOICE_DecodeFrame(&s, frame, x, &count));
    frame[2] = 0;
    // A frame with no payload words is refused as a length error.
    EXPECT_EQ(int(QX_VOICE_E_DEC_LENGTH), QX_VOICE_DecodeFrame(&s, frame, x, &count));
}

TEST(Voice, UnknownIdsStayInTheStateAndFailLaterCalls) {
    // Values below, between and above the known ids are each refused by both reset calls.
    for (int id : {0, 8, 34, 40, 64, 69, 100, 255}) {
        QX_VOICE_State enc, dec;
        EXPECT_EQ(int(QX_VOICE_E_ENC_CODEC), QX_VOICE_EncReset(&enc, id));
        EXPECT_EQ(int(QX_VOICE_E_DEC_CODEC), QX_VOICE_DecReset(&dec, id));
        // The refused id is still stored in the record, and each later call on that record fails
        // with the codec error.
        EXPECT_EQ(id, enc.CodecId);
        int16_t x[160] = {};
        uint8_t frame[QX_VOICE_MAX_FRAME_BYTES];
        EXPECT_EQ(int(QX_VOICE_E_ENC_CODEC), QX_VOICE_EncodeFrame(&enc, x, frame, 160));
        EXPECT_EQ(int(QX_VOICE_E_DEC_CODEC), Decode(&dec, Header(80).data()).result);
    }
}

struct LengthCase {
    int id;
    int words;
    // -1 means the frame must be refused with the length error.
    int expectedCount;  // -1: refused
};

TEST(Voice, DecodingLengthRules) {
    // Ids 1 and 65 give 2 samples a word. For id 3, the first 2 words are a header and each later
    // word gives 4 samples, so 122 words give 480, 2 give 0 and 1 word is refused. Id 35 adds one
    // header sample: 122 words give 481. Id 6 gives 20 * 16 / 4 = 80 samples from 20 words, and id
    // 4 has 61 words, which would be 488 samples.
    const LengthCase cases[] = {
        {1, 80, 160},  {1, 41, -1},  {2, 240, 480},  {65, 40, 80},   {66, 39, -1},  {3, 122, 480},
        {3, 123, -1},  {3, 1, -1},   {3, 2, 0},      {35, 122, 481}, {35, 2, 1},    {67, 120, 480},
        {67, 121, -1}, {6, 80, 320}, {6, 20, 80},    {6, 21, -1},    {5, 15, 80},   {7, 25, 80},
        {4, 10, 80},   {4, 61, -1},  {38, 120, 480}, {68, 10, 80},   {68, 60, 480}, {68, 11, -1}};
    for (const LengthCase& c : cases) {
        QX_VOICE_State s;
        ASSERT_EQ(0, QX_VOICE_DecReset(&s, c.id));
        std::vector<uint8_t> frame = Header(c.words);
        // Byte 6 is the IMA header's step index. Header(1) has only 6 bytes, so that byte does not
        // exist for the one-word case.
        if ((c.id == 3 || c.id == 35) && frame.size() > 6) frame[6] = 10;  // a valid index
        const Decoded d = Decode(&s, frame.data());
        if (c.expectedCount < 0) {
            EXPECT_EQ(int(QX_VOICE_E_DEC_LENGTH), d.result) << c.id << "/" << c.words;
        } else {
            EXPECT_EQ(0, d.result) << c.id << "/" << c.words;
            EXPECT_EQ(size_t(c.expectedCount), d.samples.size()) << c.id << "/" << c.words;
        }
    }
}

TEST(Voice, EncodedWordCounts) {
    const std::vector<int16_t> x = speechtest::MixedSignal(0.1);
    // Word counts round down. Id 6 with 81 samples gives 324 / 16 = 20 words, id 37 with 40
    // samples gives 120 / 16 = 7, and id 67 with 3 samples gives 12 bits, which is 0 words. Id 3
    // adds 2 header words to its codes, so 160 samples give 42 words.
    const struct {
        int id, n, words;
    } cases[] = {{1, 160, 80}, {66, 161, 80}, {3, 5, 3},     {3, 160, 42},  {35, 161, 42},
                 {35, 1, 2},   {67, 160, 40}, {67, 3, 0},    {6, 320, 80},  {6, 81, 20},
                 {5, 80, 15},  {37, 40, 7},   {7, 480, 150}, {68, 160, 20}, {68, 7, 0}};
    for (const auto& c : cases) {
        QX_VOICE_State s;
        ASSERT_EQ(0, QX_VOICE_EncReset(&s, c.id));
        EXPECT_EQ(c.words, Encode(&s, x.data(), c.n)[2]) << c.id << "/" << c.n;
    }
}

TEST(Voice, G726PackingOrders) {
    const std::vector<int16_t> x = speechtest::MixedSignal(0.1, 4);
    QX_VOICE_State lsb, msb;
    // 4-bit codes: c1 * 16 + c0 least significant bit first, c0 * 16 + c1 most.
    QX_VOICE_EncReset(&lsb, 6);
    QX_VOICE_EncReset(&msb, 38);
    const std::vector<uint8_t> a = Encode(&lsb, x.data(), 160);
    const std::vector<uint8_t> b = Encode(&msb, x.data(), 160);
    for (size_t k = 4; k < a.size(); ++k) {
        // Each byte of one order equals the other order's byte with its two nibbles swapped.
        EXPECT_EQ(a[k], static_cast<uint8_t>(b[k] << 4 | b[k] >> 4)) << k;
    }
    // 40 samples of 3-bit codes fill 7 words, not a whole number of codes:
    // the most-significant-first id keeps the least-significant-first order.
    QX_VOICE_EncReset(&lsb, 5);
    QX_VOICE_EncReset(&msb, 37);
    // 7 words are 112 bits, and 112 is not a multiple of 3, so both ids give byte-identical
    // frames.
    EXPECT_EQ(Encode(&lsb, x.data(), 40), Encode(&msb, x.data(), 40));
}

TEST(Voice, DecodingAFrameTwiceGivesTheSameSamples) {
    // The most-significant-first frame is read in its own order: the caller's
    // frame is never rewritten, so a second decode sees the same bytes.
    const std::vector<int16_t> x = speechtest::MixedSignal(0.1, 6);
    for (int id : {36, 37, 38, 39}) {
        QX_VOICE_State enc, first, second;
        QX_VOICE_EncReset(&enc, id);
        const std::vector<uint8_t> frame = Encode(&enc, x.data(), 320);
        // The copy shows that decoding left the caller's frame unchanged.
        const std::vector<uint8_t> copy = frame;
        QX_VOICE_DecReset(&first, id);
        QX_VOICE_DecReset(&second, id);
        const Decoded a = Decode(&first, frame.data());
        const Decoded b = Decode(&second, frame.data());
        ASSERT_EQ(0, a.result);
        EXPECT_EQ(a.samples, b.samples) << id;
        EXPECT_EQ(copy, frame) << id;
    }
}

TEST(Voice, G726OutputRange) {
    speechtest::Lcg rng(3);
    for (int id : {4, 5, 6, 7}) {
        QX_VOICE_State s;
        QX_VOICE_DecReset(&s, id);
        for (int f = 0; f < 100; ++f) {
            // 30 * (id - 2) words hold 480 codes at each rate; for example, id 4 uses 60 words of
            // 2-bit codes.
            std::vector<uint8_t> frame = Header(30 * (id - 2));  // 480 samples
            for (size_t k = 4; k < frame.size(); ++k) frame[k] = static_cast<uint8_t>(rng.Next());
            const Decoded d = Decode(&s, frame.data());
            ASSERT_EQ(0, d.result);
            // The check uses one decoder across all 100 random frames, so state built up by
            // earlier frames is covered too.
            for (int16_t v : d.samples) ASSERT_LE(v, 32764);
        }
    }
}

// Encoder and decoder records hold the same codec state after the same
// frames when the encoder codes only the samples whose codes it stores.
TEST(Voice, EncoderCodesOnlyTheStoredSamples) {
    const std::vector<int16_t> x = speechtest::MixedSignal(1.0, 8);
    const struct {
        int id;
        std::vector<int> counts;
    } cases[] = {{67, {5, 7, 161, 3, 158}},
                 {5, {85, 81, 83}},
                 {6, {81, 83, 161}},
                 {37, {85, 82}},
                 {68, {85, 87, 167}}};
    for (const auto& c : cases) {
        // Both records start zeroed so that the whole-record comparison below also covers bytes
        // the reset calls might not write.
        QX_VOICE_State enc{}, dec{};
        ASSERT_EQ(0, QX_VOICE_EncReset(&enc, c.id));
        ASSERT_EQ(0, QX_VOICE_DecReset(&dec, c.id));
        size_t at = 0;
        for (int round = 0; round < 4; ++round) {
            for (int n : c.counts) {
                // For id 67, 5 samples fill 1 word with 4 codes, so the fifth sample is left out,
                // and 3 samples fill no word at all.
                const std::vector<uint8_t> frame = Encode(&enc, x.data() + at, n);
                at += static_cast<size_t>(n);
                // A frame with no words is not decoded, so the comparison that follows requires
                // the encoder to leave its state unchanged for such a frame.
                if (frame[2] == 0) continue;
                ASSERT_EQ(0, Decode(&dec, frame.data()).result) << c.id << " count " << n;
                // The records are compared byte for byte, so encoder and decoder must hold the
                // same codec state at the same offsets.
                ASSERT_EQ(0, std::memcmp(&enc, &dec, sizeof(enc))) << c.id << " count " << n;
            }
        }
    }
}

TEST(Voice, ImaHeaderIndexIsLimitedToTheTable) {
    for (int id : {3, 35}) {
        std::vector<uint8_t> wild = Header(42);
        // Bytes 4 and 5 hold the header sample low byte first, so id 35 starts its output at
        // 0x1234.
        wild[4] = 0x34;
        wild[5] = 0x12;
        std::vector<uint8_t> top = wild;
        wild[6] = 0xFF;  // past the 89-entry step table
        top[6] = 88;
        QX_VOICE_State a, b;
        QX_VOICE_DecReset(&a, id);
        QX_VOICE_DecReset(&b, id);
        const Decoded da = Decode(&a, wild.data());
        const Decoded db = Decode(&b, top.data());
        ASSERT_EQ(0, da.result);
        // An index past the table decodes exactly like index 88, the last entry.
        EXPECT_EQ(db.samples, da.samples);
        if (id == 35) {
            EXPECT_EQ(0x1234, da.samples[0]);
        }
    }
}

TEST(Voice, ImaBlockFramesCarryTheirOwnState) {
    const std::vector<int16_t> x = speechtest::MixedSignal(0.5, 2);
    QX_VOICE_State enc, dec, late;
    QX_VOICE_EncReset(&enc, 3);
    QX_VOICE_DecReset(&dec, 3);
    QX_VOICE_DecReset(&late, 3);
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < 10; ++f) frames.push_back(Encode(&enc, x.data() + 160 * f, 160));
    std::vector<int16_t> all;
    for (const auto& frame : frames) {
        const Decoded d = Decode(&dec, frame.data());
        all.insert(all.end(), d.samples.begin(), d.samples.end());
    }
    // A decoder that starts at frame 5 gives the same samples from there on.
    const Decoded d5 = Decode(&late, frames[5].data());
    // Because each block header restates the state, a decoder that starts at frame 5 needs none of
    // the earlier frames.
    EXPECT_TRUE(std::equal(d5.samples.begin(), d5.samples.end(), all.begin() + 5 * 160));
    // The block header of id 3 holds the state before the frame.
    EXPECT_EQ(0, frames[0][4] | frames[0][5] | frames[0][6] | frames[0][7]);
}

// KVAG (headerless IMA ADPCM, earlier sample in the high nibble) is the
// layout of id 67 continued over a whole stream.
std::vector<uint8_t> Kvag(const std::vector<uint8_t>& data) {
    // Writes a 14-byte header with little-endian fields: the tag, the 4-byte data length, the
    // 4-byte rate 8000 and a 2-byte zero.
    std::vector<uint8_t> file = {'K', 'V', 'A', 'G'};
    auto put = [&](uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) file.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    put(static_cast<uint32_t>(data.size()), 4);
    put(8000, 4);
    put(0, 2);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Cuts the codes into 80-byte payloads of 40 words, which is 160 samples each, and decodes them on
// one id 67 record. Any tail shorter than 80 bytes is dropped.
std::vector<int16_t> DecodeRaw(const std::vector<uint8_t>& codes) {
    QX_VOICE_State s;
    QX_VOICE_DecReset(&s, 67);
    std::vector<int16_t> out;
    for (size_t at = 0; at + 80 <= codes.size(); at += 80) {
        std::vector<uint8_t> frame = {0, 1, 40, 0};
        frame.insert(frame.end(), codes.begin() + at, codes.begin() + at + 80);
        const Decoded d = Decode(&s, frame.data());
        EXPECT_EQ(0, d.result);
        out.insert(out.end(), d.samples.begin(), d.samples.end());
    }
    return out;
}

TEST(Voice, ImaAdpcmMatchesFfmpegSsi) {
    if (!speechtest::FfmpegAvailable()) GTEST_SKIP() << "ffmpeg runs natively only";
    const std::string dir = qxtest::ScratchDir();
    const std::vector<int16_t> x = speechtest::MixedSignal(4.0, 12);
    // Our frames decoded by ffmpeg.
    QX_VOICE_State enc;
    QX_VOICE_EncReset(&enc, 67);
    std::vector<uint8_t> codes;
    for (size_t at = 0; at + 160 <= x.size(); at += 160) {
        const std::vector<uint8_t> frame = Encode(&enc, x.data() + at, 160);
        codes.insert(codes.end(), frame.begin() + 4, frame.end());
    }
    const std::vector<uint8_t> ours = Kvag(codes);
    ASSERT_TRUE(speechtest::WriteBytes(dir + "/ours.kvag", ours.data(), ours.size()));
    ASSERT_TRUE(speechtest::RunFfmpeg(dir, "-f kvag -i ours.kvag -f s16le ours.raw"));
    const std::vector<int16_t> oursDecoded = speechtest::ReadSamples(dir + "/ours.raw");
    // ffmpeg's decoding of our codes must match ours sample for sample.
    EXPECT_EQ(DecodeRaw(codes), oursDecoded);
    // Block frames (id 3) carry the same codes behind a header that restates
    // the state: with the headers taken out, ffmpeg decodes them alike.
    QX_VOICE_State blockEnc, blockDec;
    QX_VOICE_EncReset(&blockEnc, 3);
    QX_VOICE_DecReset(&blockDec, 3);
    std::vector<uint8_t> blockCodes;
    std::vector<int16_t> blockDecoded;
    for (size_t at = 0; at + 160 <= x.size(); at += 160) {
        const std::vector<uint8_t> frame = Encode(&blockEnc, x.data() + at, 160);
        // Skipping 8 bytes removes the frame header and the 4-byte block header, which leaves only
        // the codes.
        blockCodes.insert(blockCodes.end(), frame.begin() + 8, frame.end());
        const Decoded d = Decode(&blockDec, frame.data());
        blockDecoded.insert(blockDecoded.end(), d.samples.begin(), d.samples.end());
    }
    EXPECT_EQ(codes, blockCodes);
    EXPECT_EQ(oursDecoded, blockDecoded);
    // ffmpeg's frames decoded by us.
    ASSERT_TRUE(speechtest::WriteBytes(dir + "/in.raw", x.data(), x.size() * 2));
    ASSERT_TRUE(speechtest::RunFfmpeg(
        dir, "-f s16le -ar 8000 -ac 1 -i in.raw -c:a adpcm_ima_ssi -f kvag theirs.kvag"));
    ASSERT_TRUE(speechtest::RunFfmpeg(dir, "-f kvag -i theirs.kvag -f s16le theirs.raw"));
    const std::vector<uint8_t> file = speechtest::ReadBytes(dir + "/theirs.kvag");
    ASSERT_GT(file.size(), 14u);
    // Skips the 14-byte header that ffmpeg writes, the same layout that Kvag builds.
    const std::vector<uint8_t> theirCodes(file.begin() + 14, file.end());
    std::vector<int16_t> oracle = speechtest::ReadSamples(dir + "/theirs.raw");
    std::vector<int16_t> decoded = DecodeRaw(theirCodes);
    ASSERT_GT(decoded.size(), 20000u);
    // Both sides are cut to the shorter length, since ffmpeg may write a final partial block.
    oracle.resize(std::min(oracle.size(), decoded.size()));
    decoded.resize(oracle.size());
    EXPECT_EQ(oracle, decoded);
}

TEST(Voice, SecondG726CoderDecodesWhatItEncodes) {
    std::vector<int16_t> x = speechtest::MixedSignal(2.0, 13);
    for (int16_t& s : x) s = static_cast<int16_t>(s / 4);
    QX_VOICE_State enc{}, dec{};
    QX_VOICE_EncReset(&enc, 68);
    QX_VOICE_DecReset(&dec, 68);
    // The reset values of the record.
    const int16_t* words = reinterpret_cast<const int16_t*>(&enc);
    EXPECT_EQ(68, words[0]);
    EXPECT_EQ(16, words[1]);
    EXPECT_EQ(32, words[16]);
    EXPECT_EQ(544, words[20]);
    int32_t yl = 0;
    std::memcpy(&yl, words + 24, 4);
    EXPECT_EQ(34816, yl);
    double power = 0, noise = 0;
    for (size_t at = 0; at + 160 <= x.size(); at += 160) {
        const std::vector<uint8_t> frame = Encode(&enc, x.data() + at, 160);
        // 160 samples give 20 words, so id 68 uses 2 bits a sample.
        ASSERT_EQ(20, frame[2]);
        const Decoded d = Decode(&dec, frame.data());
        ASSERT_EQ(0, d.result);
        ASSERT_EQ(0, std::memcmp(&enc, &dec, sizeof(enc)));
        for (int k = 0; k < 160; ++k) {
            power += double(x[at + k]) * x[at + k];
            noise += std::pow(double(x[at + k]) - d.samples[k], 2);
        }
    }
    // Only 3 dB is required, since the coder uses 2 bits a sample on a quarter-level signal.
    EXPECT_GT(10 * std::log10(power / noise), 3.0);
}

TEST(Voice, TranscodingSwapsG711Words) {
    for (int trans : {97, 98}) {
        QX_VOICE_TransCodeState t;
        ASSERT_EQ(0, QX_VOICE_TransCodeReset(&t, trans));
        std::vector<uint8_t> frame = Header(80);
        for (size_t k = 4; k < frame.size(); ++k) frame[k] = static_cast<uint8_t>(k);
        const std::vector<uint8_t> before = frame;
        ASSERT_EQ(0,
                  QX_VOICE_TransCodeFrame(&t, frame.data(), static_cast<uint32_t>(frame.size())));
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + 4, frame.begin()));
        // Ids 97 and 98 swap the two bytes of each payload word and leave the header unchanged.
        for (size_t k = 4; k < frame.size(); ++k) EXPECT_EQ(before[k ^ 1], frame[k]);
    }
    QX_VOICE_TransCodeState t;
    EXPECT_EQ(int(QX_VOICE_E_TRANS_STATE), QX_VOICE_TransCodeReset(nullptr, 97));
    EXPECT_EQ(int(QX_VOICE_E_TRANS_CODEC), QX_VOICE_TransCodeReset(&t, 96));
    EXPECT_EQ(int(QX_VOICE_E_TRANS_CODEC), QX_VOICE_TransCodeReset(&t, 101));
    EXPECT_EQ(int(QX_VOICE_E_TRANS_STATE), QX_VOICE_TransCodeFrame(nullptr, nullptr, 0));
    QX_VOICE_TransCodeReset(&t, 97);
    // A null frame gives the input error even with a capacity of 0.
    EXPECT_EQ(int(QX_VOICE_E_NULL_INPUT), QX_VOICE_TransCodeFrame(&t, nullptr, 0));
}

TEST(Voice, TranscodingAdpcmChecksCapacityAndPassesErrorsOn) {
    const std::vector<int16_t> x = speechtest::MixedSignal(0.2, 14);
    QX_VOICE_State raw, block;
    QX_VOICE_EncReset(&raw, 67);
    // 160 samples at id 67 make 40 words, which is 84 bytes.
    const std::vector<uint8_t> frame = Encode(&raw, x.data(), 160);  // 40 words
    QX_VOICE_TransCodeState t;
    ASSERT_EQ(0, QX_VOICE_TransCodeReset(&t, 99));
    // Too small a buffer for the grown frame: refused, frame and state kept.
    std::vector<uint8_t> tight = frame;
    const QX_VOICE_TransCodeState saved = t;
    EXPECT_EQ(int(QX_VOICE_E_TRANS_CAPACITY),
              QX_VOICE_TransCodeFrame(&t, tight.data(), static_cast<uint32_t>(tight.size())));
    EXPECT_EQ(frame, tight);
    EXPECT_EQ(0, std::memcmp(&saved, &t, sizeof(t)));
    // With room: a block frame two words longer that decodes like the input.
    std::vector<uint8_t> roomy = frame;
    roomy.resize(frame.size() + 4);
    // The 4 extra bytes make room for the id 3 block header, so the frame grows from 40 to 42
    // words.
    ASSERT_EQ(0, QX_VOICE_TransCodeFrame(&t, roomy.data(), static_cast<uint32_t>(roomy.size())));
    EXPECT_EQ(42, roomy[2]);
    QX_VOICE_DecReset(&raw, 67);
    QX_VOICE_DecReset(&block, 3);
    const Decoded direct = Decode(&raw, frame.data());
    const Decoded transcoded = Decode(&block, roomy.data());
    ASSERT_EQ(0, transcoded.result);
    // Re-encoding decoded samples with the same algorithm from the same state
    // reproduces the codes exactly.
    EXPECT_EQ(direct.samples, transcoded.samples);
    // A frame the decoder refuses is reported, not converted.
    std::vector<uint8_t> broken = frame;
    // Kind byte 0 fails the check on its two low bits.
    broken[1] = 0x00;
    EXPECT_EQ(int(QX_VOICE_E_DEC_HEADER),
              QX_VOICE_TransCodeFrame(&t, broken.data(), static_cast<uint32_t>(broken.size())));
    // 121 words would decode to 484 samples, which id 67 refuses.
    std::vector<uint8_t> tooLong = Header(121);
    EXPECT_EQ(int(QX_VOICE_E_DEC_LENGTH),
              QX_VOICE_TransCodeFrame(&t, tooLong.data(), static_cast<uint32_t>(tooLong.size())));
    // A length byte past the buffer is refused before anything is read.
    std::vector<uint8_t> cut = frame;
    // The frame names 40 words, that is 84 bytes, but only 40 bytes are given.
    EXPECT_EQ(int(QX_VOICE_E_DEC_LENGTH), QX_VOICE_TransCodeFrame(&t, cut.data(), 40));
}

TEST(Voice, TranscodingTheSecondG726Coder) {
    std::vector<int16_t> x = speechtest::MixedSignal(0.5, 15);
    QX_VOICE_State word, plain;
    QX_VOICE_EncReset(&word, 68);
    QX_VOICE_DecReset(&plain, 4);
    QX_VOICE_TransCodeState t;
    ASSERT_EQ(0, QX_VOICE_TransCodeReset(&t, 100));
    for (int f = 0; f < 10; ++f) {
        std::vector<uint8_t> frame = Encode(&word, x.data() + 160 * f, 160);
        // id 68 frames are converted in place, keeping 20 words, and then read by the id 4 decoder
        // as 160 2-bit codes.
        ASSERT_EQ(20, frame[2]);
        ASSERT_EQ(0,
                  QX_VOICE_TransCodeFrame(&t, frame.data(), static_cast<uint32_t>(frame.size())));
        EXPECT_EQ(20, frame[2]);
        const Decoded d = Decode(&plain, frame.data());
        EXPECT_EQ(0, d.result);
        EXPECT_EQ(160u, d.samples.size());
    }
}

TEST(Voice, CheckedDecodingRefusesFramesPastTheBytesPresent) {
    QX_VOICE_State s;
    QX_VOICE_DecReset(&s, 1);
    const std::vector<uint8_t> frame = Header(80);
    int16_t out[QX_VOICE_MAX_SAMPLES];
    uint16_t count = 9;
    // An 80-word frame needs 164 bytes, and FrameBytes gives 0 when fewer are present.
    EXPECT_EQ(0u, voice::FrameBytes(frame.data(), 163));
    EXPECT_EQ(164u, voice::FrameBytes(frame.data(), 164));
    EXPECT_EQ(QX_VOICE_E_DEC_LENGTH, voice::DecodeFrameChecked(&s, frame.data(), 100, out, &count));
    EXPECT_EQ(0, count);
    // Three bytes are too few for the 4-byte header, which gives the header error and not the
    // length error.
    EXPECT_EQ(QX_VOICE_E_DEC_HEADER, voice::DecodeFrameChecked(&s, frame.data(), 3, out, &count));
    EXPECT_EQ(0u, voice::DecodeFrameChecked(&s, frame.data(), frame.size(), out, &count));
    EXPECT_EQ(160, count);
}

TEST(Voice, ExportsLeaveTheStackToTheCaller) {
    if (!speechtest::kConventionsDiffer) GTEST_SKIP() << "one calling convention here";
#if defined(_WIN32) && defined(__i386__)
    // The probe tells the conventions apart: a callee-cleans function leaves
    // three of the five argument words.
    const uint32_t two[5] = {2, 3, 0, 0, 0};
    // With two arguments, CalleeCleansTwo removes 8 of the 20 argument bytes and leaves 12, which
    // shows the probe can tell the two conventions apart.
    const speechtest::ProbeResult probe = speechtest::CallWithFiveArguments(
        reinterpret_cast<const void*>(&speechtest::CalleeCleansTwo), two);
    EXPECT_EQ(5u, probe.result);
    EXPECT_EQ(12u, probe.bytesLeft);
    QX_VOICE_State s;
    int16_t x[160] = {};
    uint8_t frame[QX_VOICE_MAX_FRAME_BYTES];
    uint16_t count = 0;
    QX_VOICE_TransCodeState t;
    const auto u = [](const void* p) {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
    };
    const struct {
        const void* function;
        uint32_t args[5];
        uint32_t result;
    } calls[] = {
        {reinterpret_cast<const void*>(&QX_VOICE_EncReset), {u(&s), 1, 0, 0, 0}, 0},
        {reinterpret_cast<const void*>(&QX_VOICE_EncodeFrame), {u(&s), u(x), u(frame), 160, 0}, 0},
        {reinterpret_cast<const void*>(&QX_VOICE_DecReset), {u(&s), 1, 0, 0, 0}, 0},
        {reinterpret_cast<const void*>(&QX_VOICE_DecodeFrame),
         {u(&s), u(frame), u(x), u(&count), 0},
         0},
        {reinterpret_cast<const void*>(&QX_VOICE_TransCodeReset), {u(&t), 97, 0, 0, 0}, 0},
        {reinterpret_cast<const void*>(&QX_VOICE_TransCodeFrame), {u(&t), u(frame), 484, 0, 0}, 0},
    };
    for (const auto& c : calls) {
        const speechtest::ProbeResult r = speechtest::CallWithFiveArguments(c.function, c.args);
        EXPECT_EQ(c.result, r.result);
        // 20 bytes left means the caller cleans all five argument words.
        EXPECT_EQ(20u, r.bytesLeft) << "the callee popped its arguments";
    }
    // The decode made through the probe wrote its count of 160 through the pointer it was given.
    EXPECT_EQ(160, count);
#endif
}

}  // namespace
