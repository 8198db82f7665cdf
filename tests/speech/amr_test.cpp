// The AMR-NB interface against opencore-amr's own interface (storage layout),
// with IF1 and IF2 checked against the layouts as written out below, DTX on
// and off; homing frames; the packet decoder's mended faults.
#include <gtest/gtest.h>
#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <vector>

#include "cdecl_probe.h"
#include "media/amr_codec.h"
#include "qx_amr.h"
#include "speech_signals.h"

namespace {

using Frame = std::vector<uint8_t>;

// Bytes per storage-format frame by frame type, header byte included: type 7 (12.2 kbit/s) takes
// 32, SID (type 8) takes 6, and NO_DATA (type 15) is the header alone. Types 9 to 14 have no frame
// here and hold 0.
const int kStorageBytes[16] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 0, 0, 0, 0, 0, 0, 1};
// Core bits for speech modes 0 to 7 and the 35 SID bits. The storage payload is these bits padded
// to whole bytes, so 244 bits give 31 bytes plus the header, 32 in all.
const int kCoreBits[9] = {95, 103, 118, 134, 148, 159, 204, 244, 35};

// The core bits of a storage frame (for SID: the 35 bits, STI and the mode
// indication), one per entry.
std::vector<int> StorageBits(const Frame& storage) {
    // The frame type sits in bits 3 to 6 of the header. Type 8 takes 39 bits: the 35 SID bits, STI
    // and a three-bit mode indication.
    const int ft = (storage[0] >> 3) & 15;
    const int n = ft == 8 ? 39 : kCoreBits[ft];
    std::vector<int> bits;
    // Bits are read most significant first from the byte after the header: bit k is bit 7 - k % 8
    // of byte 1 + k / 8.
    for (int k = 0; k < n; ++k) bits.push_back((storage[1 + k / 8] >> (7 - k % 8)) & 1);
    return bits;
}

// IF1: FT, FQI, mode indication; mode request; a zero CRC byte; the core bits
// most significant bit first.
Frame ToIf1(const Frame& storage, int requestedMode) {
    const int ft = (storage[0] >> 3) & 15;
    // NO_DATA becomes a single byte with type 15 in the high nibble.
    if (ft == 15) return {0xF0};
    const std::vector<int> bits = StorageBits(storage);
    // Three header bytes plus the core bits rounded up to bytes: 244 bits give 3 + 31 = 34.
    Frame f(3 + (bits.size() + 7) / 8, 0);
    // The type goes in the high nibble and FQI in bit 3. Speech frames carry the mode indication
    // in the low three bits; SID frames carry 0 there, because their mode is inside the 39 bits.
    f[0] = static_cast<uint8_t>(ft << 4 | 1 << 3 | (ft < 8 ? requestedMode & 7 : 0));
    // The mode request goes in the top three bits of byte 1; byte 2, the CRC, stays 0.
    f[1] = static_cast<uint8_t>((requestedMode << 5) & 0xFF);
    for (size_t k = 0; k < bits.size(); ++k)
        f[3 + k / 8] |= static_cast<uint8_t>(bits[k] << (7 - k % 8));
    return f;
}

// IF2: FT in the low nibble, the core bits least significant bit first from
// bit 4 of byte 0.
Frame ToIf2(const Frame& storage) {
    const int ft = (storage[0] >> 3) & 15;
    if (ft == 15) return {0x0F};
    const std::vector<int> bits = StorageBits(storage);
    // Four header bits plus the core bits, rounded up: 244 + 4 = 248 bits, which is 31 bytes.
    Frame f((4 + bits.size() + 7) / 8, 0);
    f[0] = static_cast<uint8_t>(ft);
    for (size_t k = 0; k < bits.size(); ++k)
        f[(k + 4) / 8] |= static_cast<uint8_t>(bits[k] << ((k + 4) % 8));
    return f;
}

struct Streams {
    // Indexed by the format argument: 0 is storage, 1 is IF1 and 2 is IF2.
    std::vector<Frame> layout[3];
    std::vector<Frame> oracle;  // opencore-amr's storage frames
};

// Cuts x into 160-sample frames and encodes each with three of our encoders, one per layout, and
// with opencore-amr's storage encoder; a short tail is dropped. Each encoder keeps its own DTX
// state, so the four streams stay frame-aligned.
Streams EncodeBoth(const std::vector<int16_t>& x, int mode, bool dtx) {
    Streams s;
    AmrEncoderHandle ours[3] = {};
    for (int f = 0; f < 3; ++f) EXPECT_EQ(0, AMR_Encode_Init(&ours[f], dtx ? 1 : 0));
    void* oracle = Encoder_Interface_init(dtx ? 1 : 0);
    for (size_t at = 0; at + 160 <= x.size(); at += 160) {
        const std::vector<int16_t> input(x.begin() + at, x.begin() + at + 160);
        for (int f = 0; f < 3; ++f) {
            uint8_t out[AMR_MAX_FRAME_BYTES + 8] = {};
            const int n = AMR_Encode_Frame(ours[f], input.data(), out, mode, f);
            EXPECT_GE(n, 1);
            EXPECT_LE(n, AMR_MAX_FRAME_BYTES);
            // std::max(n, 0) keeps a failed call from giving a negative length; the EXPECTs above
            // already report that failure.
            s.layout[f].emplace_back(out, out + std::max(n, 0));
        }
        // Our encoder must leave its input unchanged; opencore-amr is given a separate copy.
        EXPECT_TRUE(std::equal(input.begin(), input.end(), x.begin() + at)) << "input changed";
        std::vector<int16_t> copy = input;
        uint8_t out[64] = {};
        // A forceSpeech of 0 lets DTX produce SID and NO_DATA frames when it is enabled.
        const int n =
            Encoder_Interface_Encode(oracle, static_cast<Mode>(mode), copy.data(), out, 0);
        s.oracle.emplace_back(out, out + n);
    }
    Encoder_Interface_exit(oracle);
    for (auto& h : ours) AMR_Encode_Exit(&h);
    return s;
}

TEST(Amr, EncodingMatchesOpencoreInEveryLayout) {
    const std::vector<int16_t> x = speechtest::TalkWithPauses(4.0);
    for (int dtx : {0, 1}) {
        for (int mode = 0; mode < 8; ++mode) {
            const Streams s = EncodeBoth(x, mode, dtx != 0);
            int comfort = 0;
            for (size_t k = 0; k < s.oracle.size(); ++k) {
                // Storage frames must match opencore-amr byte for byte, and IF1 and IF2 must equal
                // the repacking done by ToIf1 and ToIf2.
                ASSERT_EQ(s.oracle[k], s.layout[0][k])
                    << "storage, mode " << mode << " frame " << k;
                ASSERT_EQ(ToIf1(s.oracle[k], mode), s.layout[1][k]) << "IF1, mode " << mode;
                ASSERT_EQ(ToIf2(s.oracle[k]), s.layout[2][k]) << "IF2, mode " << mode;
                // Checks opencore-amr's frame length against kStorageBytes, which also checks the
                // table itself.
                ASSERT_EQ(size_t(kStorageBytes[(s.oracle[k][0] >> 3) & 15]), s.oracle[k].size());
                // Types 8 and above, SID and NO_DATA, count as comfort noise: with DTX off none
                // may appear, and with DTX on the pauses must give more than 20.
                comfort += ((s.oracle[k][0] >> 3) & 15) >= 8;
            }
            if (dtx) {
                EXPECT_GT(comfort, 20) << "the pauses gave no comfort noise, mode " << mode;
            } else {
                EXPECT_EQ(0, comfort);
            }
        }
    }
}

TEST(Amr, DecodingMatchesOpencoreInEveryLayout) {
    const std::vector<int16_t> x = speechtest::TalkWithPauses(3.0, 21);
    for (int dtx : {0, 1}) {
        for (int mode = 0; mode < 8; ++mode) {
            const Streams s = EncodeBoth(x, mode, dtx != 0);
            AmrDecoderHandle ours[3] = {};
            for (auto& h : ours) ASSERT_EQ(0, AMR_Decode_Init(&h));
            void* oracle = Decoder_Interface_init();
            for (size_t k = 0; k < s.oracle.size(); ++k) {
                int16_t expected[160];
                // Each reference frame is decoded by opencore-amr and by our three decoders, each
                // fed the matching layout. All must give the same 160 samples, so decoder state
                // must also agree from frame to frame.
                Decoder_Interface_Decode(oracle, s.oracle[k].data(), expected, 0);
                for (int f = 0; f < 3; ++f) {
                    int16_t got[160];
                    ASSERT_EQ(0, AMR_Decode_Frame(ours[f], s.layout[f][k].data(), got, f));
                    ASSERT_TRUE(std::equal(got, got + 160, expected))
                        << "layout " << f << " mode " << mode << " dtx " << dtx << " frame " << k;
                }
            }
            Decoder_Interface_exit(oracle);
            for (auto& h : ours) AMR_Decode_Exit(&h);
        }
    }
}

TEST(Amr, FrameLengths) {
    // The second argument is the first frame byte. 0x3C is storage type 7 with Q set, so 31 bytes
    // follow it. 0x7C is NO_DATA with nothing after it. 0x4C is type 9, which has no length.
    // Format 3 is refused.
    EXPECT_EQ(31, AMR_Get_Length(0, 0x3C));
    EXPECT_EQ(0, AMR_Get_Length(0, 0x7C));
    EXPECT_EQ(int(AMR_E_FORMAT), AMR_Get_Length(0, 0x4C));
    EXPECT_EQ(30, AMR_Get_Length(2, 0x07));
    EXPECT_EQ(int(AMR_E_FORMAT), AMR_Get_Length(3, 0x3C));
    const int if1[9] = {15, 16, 18, 20, 22, 23, 29, 34, 8};
    const int if2[9] = {13, 14, 16, 18, 19, 21, 26, 31, 6};
    for (int ft = 0; ft < 16; ++ft) {
        const bool none = ft >= 9 && ft <= 14;
        // Lengths leave out the first byte, hence the - 1. Types 9 to 14 are refused in every
        // layout, and NO_DATA leaves 0.
        const int storage = none ? int(AMR_E_FORMAT) : kStorageBytes[ft] - 1;
        // ft << 3 | 4 also sets the Q bit of the storage header; IF1 takes the type in the high
        // nibble and IF2 in the low one.
        EXPECT_EQ(storage, AMR_Get_Length(0, static_cast<uint8_t>(ft << 3 | 4)));
        EXPECT_EQ(none       ? int(AMR_E_FORMAT)
                  : ft == 15 ? 0
                             : if1[ft] - 1,
                  AMR_Get_Length(1, static_cast<uint8_t>(ft << 4)));
        EXPECT_EQ(none       ? int(AMR_E_FORMAT)
                  : ft == 15 ? 0
                             : if2[ft] - 1,
                  AMR_Get_Length(2, static_cast<uint8_t>(ft)));
    }
}

TEST(Amr, FirstBytesOfEachLayout) {
    const std::vector<int16_t> x = speechtest::MixedSignal(0.1);
    // Mode 7 gives 32 bytes in storage, 34 in IF1 (three header bytes plus 31) and 31 in IF2.
    const int lengths[3] = {32, 34, 31};
    for (int format = 0; format < 3; ++format) {
        AmrEncoderHandle h = nullptr;
        ASSERT_EQ(0, AMR_Encode_Init(&h, 0));
        uint8_t out[AMR_MAX_FRAME_BYTES];
        EXPECT_EQ(lengths[format], AMR_Encode_Frame(h, x.data(), out, 7, format));
        if (format == 0) {
            EXPECT_EQ(0x3C, out[0]);
        } else if (format == 1) {
            // 0x7F is type 7, FQI and mode indication 7; 0xE0 is mode request 7 in the top bits of
            // byte 1; the CRC byte is 0.
            EXPECT_EQ(0x7F, out[0]);
            EXPECT_EQ(0xE0, out[1]);
            EXPECT_EQ(0x00, out[2]);
        } else {
            EXPECT_EQ(7, out[0] & 0x0F);
        }
        AMR_Encode_Exit(&h);
        // AMR_Encode_Exit sets the caller's handle to null.
        EXPECT_EQ(nullptr, h);
    }
}

TEST(Amr, ComfortNoiseSchedule) {
    // Speech, then a long pause: SID_FIRST, NO_DATA, NO_DATA, SID_UPDATE,
    // then a SID_UPDATE every eighth frame.
    std::vector<int16_t> x = speechtest::MixedSignal(2.0, 5);
    // Samples from 2400 onwards, that is from frame 15, are silence.
    std::fill(x.begin() + 2400, x.end(), 0);
    const Streams s = EncodeBoth(x, 7, true);
    size_t first = 0;
    while (first < s.oracle.size() && s.oracle[first][0] >> 3 != 8) ++first;
    ASSERT_LT(first + 30, s.oracle.size());
    const Frame& sidFirst = s.layout[0][first];
    ASSERT_EQ(6u, sidFirst.size());
    // STI is payload bit 35: byte 1 + 35 / 8 = 5, bit 7 - 35 % 8 = 4, which is in the last byte of
    // the 6-byte frame.
    EXPECT_EQ(0, (sidFirst[5] >> 4) & 1) << "STI of SID_FIRST";
    for (size_t k = first + 1; k < first + 30; ++k) {
        const size_t after = k - first;
        // after counts frames past SID_FIRST: updates fall at 3, 11, 19 and 27, and every other
        // frame is NO_DATA, the single byte 0x7C.
        const bool update = after >= 3 && (after - 3) % 8 == 0;
        const Frame& f = s.layout[0][k];
        if (update) {
            ASSERT_EQ(6u, f.size()) << after;
            EXPECT_EQ(1, (f[5] >> 4) & 1) << "STI of SID_UPDATE";
        } else {
            ASSERT_EQ(Frame{0x7C}, f) << after;
        }
    }
}

TEST(Amr, HomingFramesResetEncoderAndDecoder) {
    const std::vector<int16_t> speech = speechtest::MixedSignal(1.0, 17);
    // The encoder homing frame is 160 samples of 0x0008.
    const std::vector<int16_t> homing(160, 0x0008);
    for (int mode : {0, 4, 7}) {
        AmrEncoderHandle used = nullptr, fresh = nullptr;
        ASSERT_EQ(0, AMR_Encode_Init(&used, 1));
        ASSERT_EQ(0, AMR_Encode_Init(&fresh, 1));
        uint8_t a[AMR_MAX_FRAME_BYTES], b[AMR_MAX_FRAME_BYTES];
        // The decoder homing frame: what an encoder in its initial state
        // makes of the encoder homing frame.
        AmrEncoderHandle home = nullptr;
        ASSERT_EQ(0, AMR_Encode_Init(&home, 0));
        // Encoded by a fresh encoder without DTX, the homing frame gives this mode's decoder
        // homing frame.
        const int dhfLength = AMR_Encode_Frame(home, homing.data(), a, mode, 0);
        const Frame dhf(a, a + dhfLength);
        AMR_Encode_Exit(&home);
        // Ten frames of speech move the used encoder away from its initial state before it gets
        // the homing frame.
        for (int f = 0; f < 10; ++f) AMR_Encode_Frame(used, speech.data() + 160 * f, a, mode, 0);
        AMR_Encode_Frame(used, homing.data(), a, mode, 0);
        // After the homing frame the used encoder codes like a fresh one.
        for (int f = 20; f < 30; ++f) {
            const int na = AMR_Encode_Frame(used, speech.data() + 160 * f, a, mode, 0);
            const int nb = AMR_Encode_Frame(fresh, speech.data() + 160 * f, b, mode, 0);
            ASSERT_EQ(Frame(b, b + nb), Frame(a, a + na)) << "mode " << mode << " frame " << f;
        }
        AMR_Encode_Exit(&used);
        AMR_Encode_Exit(&fresh);

        // A fresh decoder answers a decoder homing frame with the encoder
        // homing frame, without running the codec, and again for the next.
        AmrDecoderHandle d = nullptr;
        ASSERT_EQ(0, AMR_Decode_Init(&d));
        int16_t out[160];
        // The loop runs twice: after the answer the decoder is still in its home state, so it also
        // recognises the second homing frame.
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(0, AMR_Decode_Frame(d, dhf.data(), out, 0));
            EXPECT_TRUE(std::all_of(out, out + 160, [](int16_t v) { return v == 8; })) << mode;
        }
        // After speech the homing frame is decoded by the codec, and resets it.
        AmrEncoderHandle e = nullptr;
        AMR_Encode_Init(&e, 0);
        const int n = AMR_Encode_Frame(e, speech.data() + 800, a, mode, 0);
        // One speech frame takes the decoder out of its home state. The next homing frame then
        // goes through the codec and does not give all 8s, but it resets the decoder, so the frame
        // after it is answered directly again.
        ASSERT_EQ(0, AMR_Decode_Frame(d, a, out, 0));
        ASSERT_EQ(0, AMR_Decode_Frame(d, dhf.data(), out, 0));
        EXPECT_FALSE(std::all_of(out, out + 160, [](int16_t v) { return v == 8; }));
        ASSERT_EQ(0, AMR_Decode_Frame(d, dhf.data(), out, 0));
        EXPECT_TRUE(std::all_of(out, out + 160, [](int16_t v) { return v == 8; }));
        (void)n;
        AMR_Encode_Exit(&e);
        AMR_Decode_Exit(&d);
    }
}

TEST(Amr, BadAndEmptyFramesStillGiveSamples) {
    const std::vector<int16_t> x = speechtest::MixedSignal(0.2, 3);
    AmrEncoderHandle e = nullptr;
    AmrDecoderHandle d = nullptr;
    ASSERT_EQ(0, AMR_Encode_Init(&e, 0));
    ASSERT_EQ(0, AMR_Decode_Init(&d));
    uint8_t frame[AMR_MAX_FRAME_BYTES];
    int16_t out[160];
    AMR_Encode_Frame(e, x.data(), frame, 5, 0);
    EXPECT_EQ(0, AMR_Decode_Frame(d, frame, out, 0));
    // Clearing bit 2 of the storage header marks the frame as bad; decoding must still return 0.
    frame[0] &= static_cast<uint8_t>(~4);  // Q = 0: a bad frame, concealed
    EXPECT_EQ(0, AMR_Decode_Frame(d, frame, out, 0));
    // NO_DATA in each layout: 0x7C for storage, 0xF0 for IF1 and 0x0F for IF2, with the index f
    // also serving as the format.
    const uint8_t noData[3] = {0x7C, 0xF0, 0x0F};
    for (int f = 0; f < 3; ++f) EXPECT_EQ(0, AMR_Decode_Frame(d, &noData[f], out, f));
    const uint8_t reserved = 0x4C;  // frame type 9: read as no data
    EXPECT_EQ(0, AMR_Decode_Frame(d, &reserved, out, 0));
    AMR_Encode_Exit(&e);
    AMR_Decode_Exit(&d);
}

TEST(Amr, ArgumentChecks) {
    AmrEncoderHandle e = nullptr;
    AmrDecoderHandle d = nullptr;
    ASSERT_EQ(0, AMR_Encode_Init(&e, 1));
    ASSERT_EQ(0, AMR_Decode_Init(&d));
    int16_t x[160] = {};
    // out starts with a NO_DATA header, so each decode check below fails only on the argument it
    // tests.
    uint8_t out[AMR_MAX_FRAME_BYTES] = {0x7C};
    EXPECT_EQ(int(AMR_E_NULL_HANDLE), AMR_Encode_Frame(nullptr, x, out, 0, 0));
    EXPECT_EQ(int(AMR_E_NULL_INPUT), AMR_Encode_Frame(e, nullptr, out, 0, 0));
    EXPECT_EQ(int(AMR_E_NULL_OUTPUT), AMR_Encode_Frame(e, x, nullptr, 0, 0));
    // Modes 9 and -1 are both refused with AMR_E_MODE.
    EXPECT_EQ(int(AMR_E_MODE), AMR_Encode_Frame(e, x, out, 9, 0));
    EXPECT_EQ(int(AMR_E_MODE), AMR_Encode_Frame(e, x, out, -1, 0));
    EXPECT_EQ(int(AMR_E_FORMAT), AMR_Encode_Frame(e, x, out, 0, 3));
    EXPECT_GE(AMR_Encode_Frame(e, x, out, 8, 0), 1);  // mode 8 is accepted
    EXPECT_EQ(int(AMR_E_NULL_HANDLE), AMR_Decode_Frame(nullptr, out, x, 0));
    EXPECT_EQ(int(AMR_E_NULL_INPUT), AMR_Decode_Frame(d, nullptr, x, 0));
    EXPECT_EQ(int(AMR_E_NULL_OUTPUT), AMR_Decode_Frame(d, out, nullptr, 0));
    EXPECT_EQ(int(AMR_E_FORMAT), AMR_Decode_Frame(d, out, x, 3));
    // AMR_Decode_Exit returns 0 both for a null pointer and for a pointer to a null handle.
    EXPECT_EQ(0, AMR_Decode_Exit(nullptr));
    AmrDecoderHandle none = nullptr;
    EXPECT_EQ(0, AMR_Decode_Exit(&none));
    AMR_Encode_Exit(&e);
    AMR_Decode_Exit(&d);
    EXPECT_EQ(nullptr, d);
}

TEST(Amr, PacketDecodingTakesEveryFrame) {
    const std::vector<int16_t> x = speechtest::MixedSignal(0.3, 19);
    auto encoder = amr::Encoder::Create(false);
    ASSERT_TRUE(encoder);
    std::vector<Frame> frames;
    for (int f = 0; f < 4; ++f) {
        uint8_t out[AMR_MAX_FRAME_BYTES];
        const int n = encoder->Encode(x.data() + 160 * f, out, 7, 0);
        frames.emplace_back(out, out + n);
    }
    // The reference output: the chosen frames decoded one at a time by a fresh decoder, with their
    // samples joined.
    auto separately = [&](const std::vector<int>& which) {
        auto d = amr::Decoder::Create();
        std::vector<int16_t> all;
        for (int i : which) {
            int16_t out[160];
            EXPECT_EQ(0u, d->Decode(frames[i].data(), frames[i].size(), out, 0));
            all.insert(all.end(), out, out + 160);
        }
        return all;
    };
    // Two 20 ms frames in one packet: both are decoded.
    Frame packet = frames[0];
    packet.insert(packet.end(), frames[1].begin(), frames[1].end());
    auto d = amr::Decoder::Create();
    std::vector<int16_t> out(160 * 8);
    size_t used = 0;
    // There is room for 8 frames; used receives the bytes consumed, which here is the whole
    // packet.
    EXPECT_EQ(2u, amr::DecodePacket(*d, packet.data(), packet.size(), out.data(), 8, &used));
    EXPECT_EQ(packet.size(), used);
    out.resize(320);
    EXPECT_EQ(separately({0, 1}), out);
    // A frame type without a length costs one byte, not the rest of the packet.
    packet = frames[0];
    // 0x4C and 0x5C carry frame types 9 and 11. The decoder steps one byte past each, so frames[1]
    // and frames[2] still decode and three frames come out.
    packet.push_back(0x4C);
    packet.push_back(0x5C);
    packet.insert(packet.end(), frames[1].begin(), frames[1].end());
    packet.insert(packet.end(), frames[2].begin(), frames[2].end());
    d = amr::Decoder::Create();
    out.assign(160 * 8, 0);
    EXPECT_EQ(3u, amr::DecodePacket(*d, packet.data(), packet.size(), out.data(), 8, &used));
    out.resize(480);
    EXPECT_EQ(separately({0, 1, 2}), out);
    // A frame cut short by the end of the packet is not read.
    packet = frames[0];
    // Only 10 of the 32 bytes of frames[1] are present, so used stops at the end of frames[0].
    packet.insert(packet.end(), frames[1].begin(), frames[1].begin() + 10);
    d = amr::Decoder::Create();
    out.assign(160 * 8, 0);
    EXPECT_EQ(1u, amr::DecodePacket(*d, packet.data(), packet.size(), out.data(), 8, &used));
    EXPECT_EQ(frames[0].size(), used);
    // Never more frames than the caller has room for.
    EXPECT_EQ(1u, amr::DecodePacket(*d, frames[3].data(), frames[3].size(), out.data(), 1));
}

TEST(Amr, DecodingChecksTheFrameLengthAgainstTheBytesPresent) {
    auto d = amr::Decoder::Create();
    const uint8_t frame[34] = {0x3C};
    const uint8_t if1[34] = {0x7F};
    int16_t out[160];
    // A first byte of 0x3C is a 12.2 storage frame, which needs 32 bytes, so 31 and 0 are refused
    // with AMR_E_LENGTH.
    EXPECT_EQ(AMR_E_LENGTH, d->Decode(frame, 31, out, 0));
    EXPECT_EQ(AMR_E_LENGTH, d->Decode(frame, 0, out, 0));
    EXPECT_EQ(AMR_E_LENGTH, d->Decode(if1, 33, out, 1));  // IF1 12.2 needs 34 bytes
    EXPECT_EQ(0u, d->Decode(frame, 32, out, 0));
    EXPECT_EQ(0u, d->Decode(if1, 34, out, 1));
}

TEST(Amr, ExportsLeaveTheStackToTheCaller) {
    if (!speechtest::kConventionsDiffer) GTEST_SKIP() << "one calling convention here";
#if defined(_WIN32) && defined(__i386__)
    AmrEncoderHandle e = nullptr;
    AmrDecoderHandle d = nullptr;
    int16_t x[160] = {};
    uint8_t frame[AMR_MAX_FRAME_BYTES] = {};
    // Cutting pointers to 32 bits loses nothing in the i386 build this block is limited to.
    const auto u = [](const void* p) {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
    };
    // Calls an export through a probe that passes five 32-bit arguments. The export must leave all
    // 20 bytes on the stack, so the caller is the one that removes them.
    auto call = [&](const void* f, std::initializer_list<uint32_t> list) {
        uint32_t args[5] = {};
        std::copy(list.begin(), list.end(), args);
        const speechtest::ProbeResult r = speechtest::CallWithFiveArguments(f, args);
        EXPECT_EQ(20u, r.bytesLeft);
        return static_cast<int>(r.result);
    };
    EXPECT_EQ(0, call(reinterpret_cast<const void*>(&AMR_Encode_Init), {u(&e), 0}));
    EXPECT_EQ(32,
              call(reinterpret_cast<const void*>(&AMR_Encode_Frame), {u(e), u(x), u(frame), 7, 0}));
    EXPECT_EQ(0, call(reinterpret_cast<const void*>(&AMR_Decode_Init), {u(&d)}));
    EXPECT_EQ(0, call(reinterpret_cast<const void*>(&AMR_Decode_Frame), {u(d), u(frame), u(x), 0}));
    // Called through the probe, AMR_Get_Length gives the same 31 as in FrameLengths.
    EXPECT_EQ(31, call(reinterpret_cast<const void*>(&AMR_Get_Length), {0, 0x3C}));
    EXPECT_EQ(0, call(reinterpret_cast<const void*>(&AMR_Decode_Exit), {u(&d)}));
    EXPECT_EQ(0, call(reinterpret_cast<const void*>(&AMR_Encode_Exit), {u(&e)}));
    EXPECT_EQ(nullptr, e);
#endif
}

}  // namespace
