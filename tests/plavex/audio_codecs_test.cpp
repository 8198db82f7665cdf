// The audio codec wrappers and managers: exact PCM of known speech codes,
// AMR-NB against opencore-amr's own interface, and the length, room and
// capacity checks around every codec call.
#include "audio_codecs.h"

#include <gtest/gtest.h>
#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "audio_managers.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using plavex::CAudioDecodeManager;
using plavex::CAudioEncodeManager;
using plavex::CMediaBuffer;
using plavex::CStreamRingBuffer;
using Bytes = std::vector<uint8_t>;

// Short aliases for the player's result codes. A codec call that fails reports as the buffer
// error.
constexpr int32_t NULLP = QX_PLAYER_ERR_NULL_PTR;
constexpr int32_t BAD = QX_PLAYER_ERR_INVALID_ARG;
constexpr int32_t NO_ROOM = QX_PLAYER_ERR_NO_ROOM;
constexpr int32_t CODEC = QX_PLAYER_ERR_BUFFER;

// Builds a mono 8 kHz record with block 1: 16 bits for PCM, 8 for every other type.
QX_PLAYER_AudioAttr Record(int32_t type, int32_t bitRate) {
    return {type, 8000, type == QX_PLAYER_AUDIO_PCM ? 16 : 8, bitRate, 1, 1, 0, 0};
}

// Adds a 4-byte frame header: byte 1 is set to 0x01 and byte 2 holds the payload length in 16-bit
// words, so a 160-byte payload gives 80. Bytes 0 and 3 stay zero, and the single count byte covers
// payloads of up to 510 bytes.
Bytes Headed(const Bytes& payload) {
    Bytes f(4 + payload.size(), 0);
    f[1] = 0x01;
    f[2] = static_cast<uint8_t>(payload.size() / 2);
    std::copy(payload.begin(), payload.end(), f.begin() + 4);
    return f;
}

// Sine samples at an 8 kHz sampling rate; the default amplitude of 8000 stays well inside int16.
std::vector<int16_t> Tone(size_t n, double hz = 440.0, double amplitude = 8000.0) {
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i) {
        s[i] = static_cast<int16_t>(amplitude * std::sin(2.0 * kPi * hz * double(i) / 8000.0));
    }
    return s;
}

// Copies the samples in host byte order, the same order in which the decoded PCM read back from
// the ring is compared.
Bytes AsBytes(const std::vector<int16_t>& s) {
    Bytes b(s.size() * 2);
    std::memcpy(b.data(), s.data(), b.size());
    return b;
}

// One PCM record read back from the ring: its time stamp and bytes.
struct PcmRecord {
    uint32_t timeStamp = 0;
    Bytes pcm;
};

// Reads one record into an 8200-byte buffer. Bytes 0 to 3 are the time stamp and the PCM runs from
// offset 8 up to lengthWord, which counts from the start of the record. A failed read gives an
// empty record.
PcmRecord ReadRecord(CStreamRingBuffer& ring) {
    std::vector<uint8_t> out(8200);
    uint32_t lengthWord = 0;
    PcmRecord r;
    // Reading takes the record out of the ring, as the AMR test's later RecordCount of 0 shows.
    if (ring.Read(out.data(), uint32_t(out.size()), &lengthWord) != 0) return r;
    std::memcpy(&r.timeStamp, out.data(), 4);
    r.pcm.assign(out.begin() + 8, out.begin() + lengthWord);
    return r;
}

class DecodeManager : public ::testing::Test {
protected:
    void SetUp() override {
        // 0x20000 is 128 KiB, room for many records.
        ASSERT_EQ(ring_.Init(0x20000), 0);
        manager_.SetRing(&ring_);
    }
    CStreamRingBuffer ring_;
    CAudioDecodeManager manager_;
};

// G.711 codes whose levels the Recommendation's tables give.
TEST_F(DecodeManager, SpeechFramesBecomeTheirPcmWithTheirTimeStamp) {
    const struct {
        int32_t type;
        Bytes codes;
        std::vector<int16_t> pcm;
    } cases[] = {
        {QX_PLAYER_AUDIO_G711A, {0xD5, 0x55, 0xAA, 0x2A}, {8, -8, 32256, -32256}},
        {QX_PLAYER_AUDIO_G711U, {0xFF, 0x80, 0x00, 0x7F}, {0, 32124, -32124, 0}},
    };
    // Each type makes a new decoder on the same manager and ring. ReadRecord consumes each record,
    // so every case reads only its own output.
    for (const auto& c : cases) {
        const QX_PLAYER_AudioAttr attr = Record(c.type, 64000);
        ASSERT_EQ(manager_.CreateDecoder(&attr), 0);
        // Frames hold whole 10 ms steps: the codes twenty times over.
        Bytes codes;
        std::vector<int16_t> pcm;
        // 80 codes at 8000 samples per second are 10 ms, and the expected output is 80 samples,
        // 160 bytes.
        for (int i = 0; i < 20; ++i) {
            codes.insert(codes.end(), c.codes.begin(), c.codes.end());
            pcm.insert(pcm.end(), c.pcm.begin(), c.pcm.end());
        }
        const Bytes frame = Headed(codes);
        // The time stamp given to Decode comes back unchanged at the front of the record.
        ASSERT_EQ(manager_.Decode(frame.data(), int32_t(frame.size()), 1234, 0), 0);
        const PcmRecord r = ReadRecord(ring_);
        EXPECT_EQ(r.timeStamp, 1234u);
        EXPECT_EQ(r.pcm, AsBytes(pcm)) << c.type;
    }
}

TEST_F(DecodeManager, PcmOutputRecordFollowsTheStream) {
    const QX_PLAYER_AudioAttr attr = Record(QX_PLAYER_AUDIO_G711A, 64000);
    ASSERT_EQ(manager_.CreateDecoder(&attr), 0);
    const QX_PLAYER_AudioAttr want = {8, 8000, 16, 128000, 2, 1, 0, 0};
    // The output is described as 16-bit mono PCM at the stream's 8 kHz: BitRate 128000 = 8000 ×
    // 16, and BlockAlign 2 for one sample.
    EXPECT_EQ(0, std::memcmp(manager_.GetOutputAttr(), &want, sizeof(want)));
}

// The frame header names the frame's length: a frame that runs past the
// bytes given is refused and nothing reaches the ring.
TEST_F(DecodeManager, FrameLongerThanItsInputIsRefused) {
    const QX_PLAYER_AudioAttr attr = Record(QX_PLAYER_AUDIO_G711A, 64000);
    ASSERT_EQ(manager_.CreateDecoder(&attr), 0);
    Bytes frame = Headed(Bytes(160, 0xD5));
    const struct {
        int32_t given;
        int32_t result;
    } cases[] = {{3, CODEC}, {4, CODEC}, {100, CODEC}, {163, CODEC}, {164, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(manager_.Decode(frame.data(), c.given, 0, 0), c.result) << c.given;
    }
    // Only the one successful decode wrote a record.
    EXPECT_EQ(ring_.RecordCount(), 1);
    // A zero length, and 7681 bytes, get the invalid-argument code rather than the codec error.
    EXPECT_EQ(manager_.Decode(frame.data(), 0, 0, 0), BAD);
    EXPECT_EQ(manager_.Decode(frame.data(), 7681, 0, 0), BAD);
}

// A 40 ms frame needs room for 40 ms of PCM: with room for 20 ms only the
// frame is refused before decoding, and comes again once there is room,
// decoding to what it would have given at once.
TEST(DecodeRoom, FortyMillisecondFrameWaitsForRoomWithoutLosingAudio) {
    const QX_PLAYER_AudioAttr attr = Record(QX_PLAYER_AUDIO_G726, 32000);
    // G.726 at 32 kbit/s uses 4 bits per sample: 160 bytes hold 320 samples, 40 ms, which decode
    // to 640 bytes.
    const Bytes frame = Headed(Bytes(160, 0x5A));  // 40 ms of G.726 at 32 kbit/s
    CStreamRingBuffer fresh;
    ASSERT_EQ(fresh.Init(0x20000), 0);
    CAudioDecodeManager direct;
    direct.SetRing(&fresh);
    ASSERT_EQ(direct.CreateDecoder(&attr), 0);
    ASSERT_EQ(direct.Decode(frame.data(), int32_t(frame.size()), 7, 0), 0);
    // This reference decode on an unconstrained ring is what the tight ring must match later.
    const PcmRecord want = ReadRecord(fresh);
    ASSERT_EQ(want.pcm.size(), 640u);

    CStreamRingBuffer tight;
    ASSERT_EQ(tight.Init(1024), 0);
    const Bytes filler(512, 1);
    // One 512-byte record leaves less than the 648 bytes the 40 ms record needs (640 of PCM plus 8
    // bytes in front). The next line checks that more than the 328 bytes of a 20 ms record are
    // free.
    ASSERT_EQ(tight.Write(filler.data(), uint32_t(filler.size()), 0, 0), 0);
    ASSERT_GT(tight.FreeRoom(), 8000 * 2 / 50 + 8);  // more than 20 ms of room
    CAudioDecodeManager manager;
    manager.SetRing(&tight);
    ASSERT_EQ(manager.CreateDecoder(&attr), 0);
    // Refused with NO_ROOM, and the ring still holds only the filler, so nothing was written.
    EXPECT_EQ(manager.Decode(frame.data(), int32_t(frame.size()), 7, 0), NO_ROOM);
    EXPECT_EQ(tight.RecordCount(), 1);
    // Discard drops the filler, making room. The same frame then decodes to exactly the fresh
    // decoder's PCM.
    ASSERT_EQ(tight.Discard(), 0);
    ASSERT_EQ(manager.Decode(frame.data(), int32_t(frame.size()), 7, 0), 0);
    const PcmRecord got = ReadRecord(tight);
    EXPECT_EQ(got.pcm, want.pcm);
}

TEST(DecodeManagerParts, MissingPartsAndRefusedRecords) {
    CAudioDecodeManager manager;
    const uint8_t byte = 0;
    // A null record gives NULLP, while a G.726 record at 20000 bit/s, which has no codec id in
    // CodecChoice, is accepted at this point.
    EXPECT_EQ(manager.CreateDecoder(nullptr), NULLP);
    const QX_PLAYER_AudioAttr g726at20k = Record(QX_PLAYER_AUDIO_G726, 20000);
    EXPECT_EQ(manager.CreateDecoder(&g726at20k), 0);  // refused later
    CStreamRingBuffer ring;
    ASSERT_EQ(ring.Init(4096), 0);
    manager.SetRing(&ring);
    // With that record, Decode returns NULLP even for valid bytes, the same code a null input
    // pointer gives.
    EXPECT_EQ(manager.Decode(&byte, 1, 0, 0), NULLP);
    EXPECT_EQ(manager.Decode(nullptr, 1, 0, 0), NULLP);
}

TEST(CodecChoice, CodecIdsAndAmrModesByBitRate) {
    const struct {
        int32_t type, bitRate, decoderId, encoderId;
    } ids[] = {
        {1, 64000, 1, 1},  {2, 64000, 2, 2},  {3, 32000, 3, 3},  {4, 16000, 4, 36},
        {4, 24000, 5, 37}, {4, 32000, 6, 38}, {4, 40000, 7, 39}, {4, 20000, 0, 0},
        {5, 12200, 0, 0},  {8, 128000, 0, 0},
    };
    // G.726 ids depend on the rate and differ between decoding and encoding. AMR, PCM and the
    // unlisted 20000 rate give 0 both ways.
    for (const auto& c : ids) {
        const QX_PLAYER_AudioAttr a = Record(c.type, c.bitRate);
        EXPECT_EQ(plavex::VoiceCodecId(a, false), c.decoderId) << c.type << " " << c.bitRate;
        EXPECT_EQ(plavex::VoiceCodecId(a, true), c.encoderId) << c.type << " " << c.bitRate;
    }
    const struct {
        int32_t bitRate, mode;
    } modes[] = {{5200, 0}, {5600, 1},  {6400, 2},  {7200, 3},  {8000, 4},
                 {8400, 5}, {10800, 6}, {12200, 7}, {12800, 7}, {0, 7}};
    // Listed rates map to modes 0 to 7, and 12800 and 0, which match none of them, give mode 7.
    for (const auto& m : modes) EXPECT_EQ(plavex::AmrModeForBitRate(m.bitRate), m.mode);
    CAudioEncodeManager encoder;
    const QX_PLAYER_AudioAttr refused = Record(QX_PLAYER_AUDIO_G726, 20000);
    // CreateEncoder refuses the record that CreateDecoder accepted above.
    EXPECT_EQ(encoder.CreateEncoder(&refused), BAD);
}

// --- AMR-NB against opencore-amr --------------------------------------------

// opencore-amr's own storage frames of 160-sample blocks (mode 7, no DTX).
std::vector<Bytes> OracleFrames(const std::vector<int16_t>& pcm, int mode) {
    // Init with 0 turns DTX off. Each 160-sample block becomes one frame written into a 64-byte
    // buffer, and trailing samples short of a block are dropped.
    void* enc = Encoder_Interface_init(0);
    std::vector<Bytes> frames;
    for (size_t at = 0; at + 160 <= pcm.size(); at += 160) {
        std::vector<int16_t> block(pcm.begin() + long(at), pcm.begin() + long(at) + 160);
        uint8_t out[64];
        const int n = Encoder_Interface_Encode(enc, static_cast<Mode>(mode), block.data(), out, 0);
        frames.emplace_back(out, out + n);
    }
    Encoder_Interface_exit(enc);
    return frames;
}

// Each frame decodes to 160 samples, whose raw bytes are appended in host order.
Bytes OracleDecode(const std::vector<Bytes>& frames) {
    void* dec = Decoder_Interface_init();
    Bytes pcm;
    for (const Bytes& f : frames) {
        int16_t out[160];
        Decoder_Interface_Decode(dec, f.data(), out, 0);
        pcm.insert(pcm.end(), reinterpret_cast<uint8_t*>(out),
                   reinterpret_cast<uint8_t*>(out + 160));
    }
    Decoder_Interface_exit(dec);
    return pcm;
}

TEST(AmrWrappers, EncoderTakesWholeFramesOnlyAndMatchesOpencore) {
    // 480 samples are three 20 ms blocks, 960 bytes of PCM.
    const std::vector<int16_t> tone = Tone(480);
    const Bytes pcm = AsBytes(tone);
    const std::vector<Bytes> oracle = OracleFrames(tone, 7);
    CAudioEncodeManager manager;
    const QX_PLAYER_AudioAttr talk = {QX_PLAYER_AUDIO_AMR, 8000, 0, 12200, 32, 1, 0, 0};
    ASSERT_EQ(manager.CreateEncoder(&talk), 0);
    // The output block can hold 1024 bytes.
    CMediaBuffer out(1024);
    CMediaBuffer in;
    in.frame.timeStamp = 40;
    // Fewer bytes than a frame would be read past: refused.
    Bytes shortInput(200, 0);
    in.frame.data = shortInput.data();
    in.frame.length = 200;
    // 200 bytes are less than the 320 one frame of 160 samples needs, so the input is refused.
    EXPECT_EQ(manager.Encode(&in, &out), BAD);
    in.frame.data = const_cast<uint8_t*>(pcm.data());
    in.frame.length = uint32_t(pcm.size());
    ASSERT_EQ(manager.Encode(&in, &out), 0);
    Bytes want;
    for (const Bytes& f : oracle) want.insert(want.end(), f.begin(), f.end());
    // The output is the three reference frames back to back, and it keeps the input's time stamp.
    EXPECT_EQ(Bytes(out.frame.data, out.frame.data + out.frame.length), want);
    EXPECT_EQ(out.frame.timeStamp, 40u);
}

// Every frame of a packet is decoded (the framer hands over two), and a
// byte without speech between them is stepped over.
TEST(AmrWrappers, DecoderDecodesEveryFrameOfAPacket) {
    const std::vector<Bytes> frames = OracleFrames(Tone(320), 7);
    ASSERT_EQ(frames.size(), 2u);
    Bytes packet = frames[0];
    packet.push_back(0x4C);  // frame type 9: no length, one byte
    packet.insert(packet.end(), frames[1].begin(), frames[1].end());
    CStreamRingBuffer ring;
    ASSERT_EQ(ring.Init(0x20000), 0);
    CAudioDecodeManager manager;
    manager.SetRing(&ring);
    const QX_PLAYER_AudioAttr attr = {QX_PLAYER_AUDIO_AMR, 8000, 0, 12200, 32, 1, 0, 0};
    ASSERT_EQ(manager.CreateDecoder(&attr), 0);
    ASSERT_EQ(manager.Decode(packet.data(), int32_t(packet.size()), 9, 0), 0);
    // Both frames' PCM lands in one record of 640 bytes, equal to the reference decode.
    EXPECT_EQ(ReadRecord(ring).pcm, OracleDecode(frames));
    const uint8_t nothing[2] = {0x4C, 0x5C};
    // A packet made only of non-speech bytes returns -1 and writes no record. The ring is empty
    // because ReadRecord already took the earlier record.
    EXPECT_EQ(manager.Decode(nothing, 2, 0, 0), -1);
    EXPECT_EQ(ring.RecordCount(), 0);
}

// --- Encoders: lengths and capacities ----------------------------------------

TEST(EncodeCapacity, OutputNeverRunsPastTheBlock) {
    const Bytes pcm(7680, 0x11);
    const struct {
        QX_PLAYER_AudioAttr talk;
        uint32_t length;
        uint32_t capacity;
        int32_t result;
        uint32_t outLength;
    } cases[] = {
        {Record(QX_PLAYER_AUDIO_PCM, 128000), 7680, 1024, NO_ROOM, 0},
        {Record(QX_PLAYER_AUDIO_PCM, 128000), 1024, 1024, 0, 1024},
        {Record(QX_PLAYER_AUDIO_G711A, 64000), 960, 400, NO_ROOM, 0},
        {Record(QX_PLAYER_AUDIO_G711A, 64000), 960, 484, 0, 484},
        {Record(QX_PLAYER_AUDIO_G711A, 64000), 7680, 1024, CODEC, 0},
        {Record(QX_PLAYER_AUDIO_G711A, 64000), 7681, 1024, BAD, 0},
    };
    // PCM passes through byte for byte, so 7680 bytes do not fit 1024 while 1024 bytes do. G.711A
    // turns each 16-bit sample into one code: 960 bytes give 480 codes plus the 4-byte header,
    // 484, so 400 is too small and 484 fits exactly. 7680 bytes of G.711A into 1024 is a codec
    // error, and 7681 is refused as invalid.
    for (const auto& c : cases) {
        CAudioEncodeManager manager;
        ASSERT_EQ(manager.CreateEncoder(&c.talk), 0);
        CMediaBuffer out(c.capacity);
        CMediaBuffer in;
        Bytes input(c.length, 0x11);
        in.frame.data = input.data();
        in.frame.length = c.length;
        EXPECT_EQ(manager.Encode(&in, &out), c.result) << c.length << " into " << c.capacity;
        // Every refused encode leaves the output length at 0.
        EXPECT_EQ(out.frame.length, c.outLength);
    }
}

TEST(EncodeCapacity, SpeechFrameCarriesItsHeaderAndCodes) {
    CAudioEncodeManager manager;
    const QX_PLAYER_AudioAttr talk = Record(QX_PLAYER_AUDIO_G711A, 64000);
    ASSERT_EQ(manager.CreateEncoder(&talk), 0);
    Bytes silence(320, 0);
    CMediaBuffer in, out(1024);
    in.frame.data = silence.data();
    in.frame.length = 320;
    ASSERT_EQ(manager.Encode(&in, &out), 0);
    // 320 bytes of zero samples become 160 identical codes, preceded by Headed's header giving a
    // length of 80 words.
    Bytes want = Headed(Bytes(160, 0xD5));
    EXPECT_EQ(Bytes(out.frame.data, out.frame.data + out.frame.length), want);
}

}  // namespace
