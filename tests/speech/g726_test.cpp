// The main G.726 coder at every rate and in both bit orders against the
// Recommendation's blocks (g726_reference), and ffmpeg's decoder of our
// frames as a closeness check.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ffmpeg_oracle.h"
#include "g726_reference.h"
#include "qx_voice.h"
#include "speech_signals.h"
#include "test_support.h"

namespace {

// One coder set-up under test: the codec id passed to the reset calls, the bits in each code word,
// and whether codes are packed most significant bit first.
struct Variant {
    int id;
    int bits;
    bool msbFirst;
};

// Ids 4 to 7 cover 2 to 5 bits packed least significant bit first, and ids 36 to 39 cover the same
// four rates packed most significant bit first.
const Variant kVariants[] = {{4, 2, false}, {5, 3, false}, {6, 4, false}, {7, 5, false},
                             {36, 2, true}, {37, 3, true}, {38, 4, true}, {39, 5, true}};

// Labels failure messages with the codec id alone, since the id fixes both rate and order.
std::string Name(const Variant& v) {
    return "id " + std::to_string(v.id);
}

// Encodes the signal in frames of the given sizes (cycled) and checks every
// frame against the reference encoder; returns the frames.
std::vector<std::vector<uint8_t>> EncodeAndCompare(const Variant& v, const std::vector<int16_t>& x,
                                                   const std::vector<int>& sizes) {
    QX_VOICE_State state;
    EXPECT_EQ(0, QX_VOICE_EncReset(&state, v.id));
    g726ref::Coder reference(v.bits);
    std::vector<std::vector<uint8_t>> frames;
    size_t at = 0;
    for (size_t f = 0; at < x.size(); ++f) {
        // Sizes are taken in turn from the list, and the last frame is cut to the samples still
        // left.
        const int n = static_cast<int>(std::min<size_t>(sizes[f % sizes.size()], x.size() - at));
        uint8_t frame[QX_VOICE_MAX_FRAME_BYTES];
        EXPECT_EQ(0, QX_VOICE_EncodeFrame(&state, x.data() + at, frame, n));
        // The payload holds whole 16-bit words only, so the count rounds down: 81 samples at 3
        // bits are 243 bits, which is 15 words.
        const int words = n * v.bits / 16;
        EXPECT_EQ(words, frame[2]) << Name(v) << " count " << n;
        // The reference codes the samples whose codes fit the payload.
        std::vector<int> codes;
        // Fifteen 3-bit words hold 240 / 3 = 80 codes, so for 81 samples the reference codes
        // samples 0 to 79 and never sees the 81st, and the encoder must drop that sample the same
        // way.
        for (int k = 0; k < words * 16 / v.bits; ++k) codes.push_back(reference.Encode(x[at + k]));
        const std::vector<uint8_t> expected = g726ref::Pack(codes, v.bits, words, v.msbFirst);
        // The payload starts after the 4-byte header and takes 2 bytes per word.
        const std::vector<uint8_t> got(frame + 4, frame + 4 + 2 * words);
        if (got != expected) {
            ADD_FAILURE() << Name(v) << ": frame " << f << " differs from the Recommendation";
            // The coders carry state from frame to frame, so checking stops at the first differing
            // frame and the frames returned end before it.
            break;
        }
        frames.emplace_back(frame, frame + 4 + 2 * words);
        // The position moves past all n samples, so samples left out of the payload are skipped
        // and not carried into the next frame.
        at += static_cast<size_t>(n);
    }
    return frames;
}

TEST(G726, EncodingMatchesTheRecommendationAtEveryRateAndOrder) {
    const std::vector<int16_t> x = speechtest::MixedSignal(6.0);
    // At 160 samples a frame holds 160 * bits / 16 = 10 * bits words exactly, so no sample is
    // dropped.
    for (const Variant& v : kVariants) EncodeAndCompare(v, x, {160});
}

TEST(G726, OddFrameSizesCodeOnlyTheStoredSamples) {
    // Counts whose codes do not fill the payload exactly: the encoder's state
    // must follow only the stored codes, as the reference (and the decoder)
    // does.
    const std::vector<int16_t> x = speechtest::MixedSignal(2.0, 3);
    // A count of 1 gives 0 words, so that frame stores nothing and the reference is not advanced,
    // while 161 samples at 4 bits give 40 words and leave one sample out.
    for (const Variant& v : kVariants) EncodeAndCompare(v, x, {81, 45, 480, 17, 161, 1, 333});
}

TEST(G726, DecodingMatchesTheRecommendationAtEveryRateAndOrder) {
    const std::vector<int16_t> x = speechtest::MixedSignal(6.0, 5);
    speechtest::Lcg rng(11);
    for (const Variant& v : kVariants) {
        // Our own frames, then frames of random code words.
        std::vector<std::vector<uint8_t>> frames = EncodeAndCompare(v, x, {320});
        // Random frames come after the real ones on the same decoder, so they start from the state
        // that speech left behind.
        for (int f = 0; f < 200; ++f) {
            // Header bytes are kind 1 and 10 * bits words, followed by 20 * bits payload bytes;
            // that is 160 codes in each frame.
            std::vector<uint8_t> frame = {0, 1, static_cast<uint8_t>(10 * v.bits), 0};
            for (int k = 0; k < 20 * v.bits; ++k) frame.push_back(static_cast<uint8_t>(rng.Next()));
            frames.push_back(frame);
        }
        QX_VOICE_State state;
        ASSERT_EQ(0, QX_VOICE_DecReset(&state, v.id));
        g726ref::Coder reference(v.bits);
        for (size_t f = 0; f < frames.size(); ++f) {
            const std::vector<uint8_t> before = frames[f];
            int16_t out[QX_VOICE_MAX_SAMPLES];
            uint16_t count = 0;
            ASSERT_EQ(0, QX_VOICE_DecodeFrame(&state, frames[f].data(), out, &count));
            const int words = frames[f][2];
            // The decoder returns one sample for every whole code in the payload, for example 20
            // words at 4 bits give 80 samples.
            ASSERT_EQ(words * 16 / v.bits, count);
            ASSERT_EQ(before, frames[f]) << "the caller's frame was changed";
            // Unpack the code words in the frame's order, as the Part packs them.
            const bool msb = v.msbFirst && (16 * words) % v.bits == 0;
            for (int k = 0; k < count; ++k) {
                int code = 0;
                for (int j = 0; j < v.bits; ++j) {
                    // Bits are numbered across the payload, so code k takes bits k * bits through
                    // k * bits + bits - 1, and a code may run across a byte boundary.
                    const int bit = k * v.bits + j;
                    const uint8_t byte = frames[f][4 + bit / 8];
                    if (msb) {
                        code = code << 1 | ((byte >> (7 - bit % 8)) & 1);
                    } else {
                        code |= ((byte >> (bit % 8)) & 1) << j;
                    }
                }
                // One reference decoder is used for every frame in turn, so it must keep step with
                // the decoder under test across frame boundaries.
                const int16_t expected = reference.Decode(code);
                if (out[k] != expected) {
                    FAIL() << Name(v) << ": frame " << f << " sample " << k << " is " << out[k]
                           << ", the Recommendation gives " << expected;
                }
            }
        }
    }
}

// Reads `other` at every index of `signal`, so `other` must be at least as long.
double SnrDb(const std::vector<int16_t>& signal, const std::vector<int16_t>& other) {
    double power = 0, noise = 0;
    for (size_t k = 0; k < signal.size(); ++k) {
        power += double(signal[k]) * signal[k];
        const double e = double(signal[k]) - other[k];
        noise += e * e;
    }
    // Identical signals have no noise, and 200 dB stands in for the infinite ratio so that log10
    // is never given a division by zero.
    return noise == 0 ? 200 : 10 * std::log10(power / noise);
}

TEST(G726, FfmpegDecodesOurFramesCloseToOurDecoder) {
    if (!speechtest::FfmpegAvailable()) GTEST_SKIP() << "ffmpeg runs natively only";
    const std::string dir = qxtest::ScratchDir();
    std::vector<int16_t> x = speechtest::MixedSignal(4.0, 9);
    // A quarter of the level keeps the loud and clipped segments away from full scale.
    for (int16_t& s : x) s = static_cast<int16_t>(s / 4);  // speech level, no clipping
    for (const Variant& v : kVariants) {
        QX_VOICE_State enc, dec;
        ASSERT_EQ(0, QX_VOICE_EncReset(&enc, v.id));
        ASSERT_EQ(0, QX_VOICE_DecReset(&dec, v.id));
        std::vector<uint8_t> stream;
        std::vector<int16_t> ours;
        // Only whole 160-sample frames are coded, so a tail shorter than a frame is dropped.
        for (size_t at = 0; at + 160 <= x.size(); at += 160) {
            uint8_t frame[QX_VOICE_MAX_FRAME_BYTES];
            ASSERT_EQ(0, QX_VOICE_EncodeFrame(&enc, x.data() + at, frame, 160));
            // Headers are left out, and ffmpeg gets just the code bytes of each frame joined
            // together.
            stream.insert(stream.end(), frame + 4, frame + 4 + 2 * frame[2]);
            int16_t out[QX_VOICE_MAX_SAMPLES];
            uint16_t count = 0;
            ASSERT_EQ(0, QX_VOICE_DecodeFrame(&dec, frame, out, &count));
            ours.insert(ours.end(), out, out + count);
        }
        ASSERT_TRUE(speechtest::WriteBytes(dir + "/g726.raw", stream.data(), stream.size()));
        // The format name follows the packing order: most-significant-first ids go to "g726" and
        // the others to "g726le".
        const std::string format = v.msbFirst ? "g726" : "g726le";
        ASSERT_TRUE(speechtest::RunFfmpeg(
            dir, "-f " + format + " -code_size " + std::to_string(v.bits) +
                     " -sample_rate 8000 -i g726.raw -f s16le -ac 1 pcm.raw"));
        const std::vector<int16_t> theirs = speechtest::ReadSamples(dir + "/pcm.raw");
        ASSERT_EQ(ours.size(), theirs.size()) << Name(v);
        const double snr = SnrDb(ours, theirs);
        std::printf("id %d: ours vs ffmpeg %.1f dB\n", v.id, snr);
        if (v.bits == 5) {
            // ffmpeg leaks the zero-predictor coefficients by 2^-8 at 40 kbit/s
            // too, where the Recommendation leaks by 2^-9, so its decoder drifts
            // away from ours on our frames. Here ffmpeg's own frames are decoded
            // by the reference given ffmpeg's leak: close to ffmpeg means that
            // the frame format is shared and the leak is the departure.
            ASSERT_TRUE(speechtest::WriteBytes(dir + "/in.raw", x.data(), x.size() * 2));
            // ffmpeg encodes the input at 5 bits, and the next call decodes those same frames with
            // ffmpeg.
            ASSERT_TRUE(speechtest::RunFfmpeg(dir, "-f s16le -ar 8000 -ac 1 -i in.raw -c:a " +
                                                       format + " -code_size 5 -f " + format +
                                                       " theirs.g726"));
            ASSERT_TRUE(
                speechtest::RunFfmpeg(dir, "-f " + format +
                                               " -code_size 5 -sample_rate 8000 -i theirs.g726 "
                                               "-f s16le -ac 1 theirs.raw"));
            const std::vector<uint8_t> bytes = speechtest::ReadBytes(dir + "/theirs.g726");
            const std::vector<int16_t> oracle = speechtest::ReadSamples(dir + "/theirs.raw");
            // This reference decoder is set up with the 2^-8 leak instead of the Recommendation's.
            g726ref::Coder leaky(v.bits, 8);
            // The whole file is read as packed 5-bit codes, 8 / 5 codes per byte, and the count is
            // capped at the samples ffmpeg produced.
            std::vector<int16_t> decoded(std::min(oracle.size(), bytes.size() * 8 / 5));
            for (size_t k = 0; k < decoded.size(); ++k) {
                int code = 0;
                for (int j = 0; j < v.bits; ++j) {
                    const size_t bit = k * v.bits + j;
                    const int b = v.msbFirst ? (bytes[bit / 8] >> (7 - bit % 8)) & 1
                                             : (bytes[bit / 8] >> (bit % 8)) & 1;
                    code = v.msbFirst ? code << 1 | b : code | b << j;
                }
                decoded[k] = leaky.Decode(code);
            }
            // Four seconds at 8 kHz give about 32000 samples, so fewer than 20000 means ffmpeg's
            // output was cut short.
            ASSERT_GT(decoded.size(), 20000u);
            const double leakySnr = SnrDb(
                decoded, std::vector<int16_t>(oracle.begin(), oracle.begin() + decoded.size()));
            std::printf("id %d: ffmpeg's frames, 2^-8 leak vs ffmpeg %.1f dB\n", v.id, leakySnr);
            EXPECT_GT(leakySnr, 20.0) << Name(v);
            // At 5 bits the ours-against-ffmpeg ratio is only printed and not checked.
            continue;
        }
        EXPECT_GT(snr, 20.0) << Name(v);
    }
}

}  // namespace
