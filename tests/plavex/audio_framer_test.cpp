// The audio framer: frame sizes, speech headers and time stamps.
#include "audio_framer.h"

#include <gtest/gtest.h>

#include <vector>

#include "qx_player.h"

namespace {

using plavex::CAudioFramer;
using plavex::CMediaBuffer;

// At this attribute's 64000 bit/s, the tests expect a 320-byte frame. That is 8000 bytes a second
// times the 40 ms that the first test's name states.
constexpr QX_PLAYER_AudioAttr kG711 = {QX_PLAYER_AUDIO_G711A, 8000, 8, 64000, 1, 1, 0, 0};

// Holds its own bytes and points buffer at them. A copied Packet would leave buffer aimed at the
// first Packet's vector, so every test builds each Packet in place.
struct Packet {
    std::vector<uint8_t> bytes;
    CMediaBuffer buffer;
    Packet(uint32_t n, uint64_t ts, uint8_t seed = 0) : bytes(n) {
        // The bytes count up from seed, wrapping at 256. A payload byte therefore shows which
        // input byte a frame began with, as the data[4] checks use.
        for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(seed + i);
        buffer.frame.data = bytes.data();
        buffer.frame.length = n;
        buffer.frame.timeStamp = ts;
    }
};

// The 320 input bytes come out as 324: a 4-byte header of 00 01 A0 00, then the payload. 0xA0 is
// 160, half of 320. A duration of 400000 for 40 ms means one unit is 100 ns.
TEST(AudioFramer, G711FramesCarryAHeaderAndFortyMilliseconds) {
    CAudioFramer framer;
    ASSERT_EQ(framer.Open(&kG711), 0);
    EXPECT_EQ(framer.FrameSize(), 320u);
    Packet p(320, 1000, 7);
    CMediaBuffer out;
    ASSERT_EQ(framer.Frame(&p.buffer, &out), 0);
    ASSERT_EQ(out.frame.length, 324u);
    EXPECT_EQ(out.frame.data[0], 0x00);
    EXPECT_EQ(out.frame.data[1], 0x01);
    EXPECT_EQ(out.frame.data[2], 0xA0);
    EXPECT_EQ(out.frame.data[3], 0x00);
    // The first byte after the header is the packet's first byte, the seed 7.
    EXPECT_EQ(out.frame.data[4], 7);
    EXPECT_EQ(out.frame.duration, 400000u);
    EXPECT_EQ(out.frame.timeStamp, 1000u);
}

// The first 160-byte half only fills the buffer and returns NEED_DATA. The frame takes the stamp
// of the piece that began it, so b's T + 200000 goes unused. Both time getters then move one frame
// past T.
TEST(AudioFramer, TwoHalfPacketsMakeOneFrameStampedWithTheFirst) {
    CAudioFramer framer;
    ASSERT_EQ(framer.Open(&kG711), 0);
    const uint64_t T = 5000000;
    Packet a(160, T), b(160, T + 200000);
    CMediaBuffer out;
    EXPECT_EQ(framer.Frame(&a.buffer, &out), QX_PLAYER_ERR_NEED_DATA);
    ASSERT_EQ(framer.Frame(&b.buffer, &out), 0);
    EXPECT_EQ(out.frame.timeStamp, T);
    EXPECT_EQ(out.frame.length, 324u);
    EXPECT_EQ(framer.TimeBase(), T + 400000);
    EXPECT_EQ(framer.NextTimeStamp(), T + 400000);
}

// An empty piece may come without data, first or after a partial frame: it
// adds nothing (the sanitizers watch the copy of nothing from NULL).
TEST(AudioFramer, AnEmptyPieceWithoutDataAddsNothing) {
    // A default-built CMediaBuffer is the piece without data. Neither call changes the 160 bytes
    // held from the half packet.
    CAudioFramer framer;
    ASSERT_EQ(framer.Open(&kG711), 0);
    CMediaBuffer empty;
    CMediaBuffer out;
    EXPECT_EQ(framer.Frame(&empty, &out), QX_PLAYER_ERR_NEED_DATA);
    Packet half(160, 1000);
    EXPECT_EQ(framer.Frame(&half.buffer, &out), QX_PLAYER_ERR_NEED_DATA);
    EXPECT_EQ(framer.Frame(&empty, &out), QX_PLAYER_ERR_NEED_DATA);
    EXPECT_EQ(framer.Pending(), 160u);
}

// 640 bytes hold two frames. The first call hands out the first one, and the second frame stays
// queued.
TEST(AudioFramer, ALongPacketIsDrainedByCallsWithoutInput) {
    CAudioFramer framer;
    ASSERT_EQ(framer.Open(&kG711), 0);
    Packet p(640, 100), later(10, 900000);
    CMediaBuffer out;
    ASSERT_EQ(framer.Frame(&p.buffer, &out), 0);
    EXPECT_EQ(out.frame.timeStamp, 100u);
    // While a finished frame is queued, new input is refused with ERR_BUFFER rather than appended.
    EXPECT_EQ(framer.Frame(&later.buffer, &out), QX_PLAYER_ERR_BUFFER);  // a frame waits
    // A null input drains the queue. The second frame is stamped 100 + 400000, and its first byte
    // is input byte 320, which truncates to 64.
    ASSERT_EQ(framer.Frame(nullptr, &out), 0);
    EXPECT_EQ(out.frame.timeStamp, 400100u);
    EXPECT_EQ(out.frame.data[4], static_cast<uint8_t>(320));
    EXPECT_EQ(framer.Frame(nullptr, &out), QX_PLAYER_ERR_NEED_DATA);
    // Once the queue is empty, the piece refused before is taken. At 10 bytes it is short of a
    // frame, so it returns NEED_DATA.
    EXPECT_EQ(framer.Frame(&later.buffer, &out), QX_PLAYER_ERR_NEED_DATA);
}

// Each frame is 40 ms of BitRate. For example, 128000 / 8 * 0.04 = 640 and 102000 / 8 * 0.04 =
// 510. BitRate 102800 gives 514 bytes, one word more than the header's byte can count. BitRate 100
// rounds down to 0 bytes.
TEST(AudioFramer, FrameSizesAndHeadersByType) {
    struct Case {
        QX_PLAYER_AudioAttr attr;
        int result;
        uint32_t frame;
        bool header;
    } cases[] = {
        {{5, 8000, 0, 12200, 32, 1, 0, 0}, 0, 64, false},    // AMR: two 20 ms frames
        {{8, 8000, 16, 128000, 2, 1, 0, 0}, 0, 640, false},  // PCM: no header, no limit
        {{4, 8000, 2, 16000, 2, 1, 0, 0}, 0, 80, true},      // G.726 16k
        {{4, 8000, 5, 40000, 10, 1, 0, 0}, 0, 200, true},    // G.726 40k
        {{3, 8000, 4, 32000, 256, 1, 0, 0}, 0, 168, true},   // IMA ADPCM
        {{1, 16000, 8, 102000, 1, 1, 0, 0}, 0, 510, true},
        {{1, 16000, 8, 102800, 1, 1, 0, 0}, QX_PLAYER_ERR_INVALID_ARG, 0, true},  // 514 bytes
        {{8, 8000, 16, 100, 2, 1, 0, 0}, QX_PLAYER_ERR_INVALID_ARG, 0, false},    // 0 bytes
        {{5, 8000, 0, 12200, 0, 1, 0, 0}, QX_PLAYER_ERR_INVALID_ARG, 0, false},
        {{7, 8000, 16, 16000, 2, 1, 0, 0}, QX_PLAYER_ERR_UNSUPPORTED, 0, false},
        {{6, 8000, 16, 16000, 2, 1, 0, 0}, QX_PLAYER_ERR_UNSUPPORTED, 0, false},
    };
    for (const Case& c : cases) {
        CAudioFramer framer;
        EXPECT_EQ(framer.Open(&c.attr), c.result) << c.attr.Type << " " << c.attr.BitRate;
        // After a failed Open, Frame refuses input with ERR_BUFFER.
        if (c.result != 0) {
            Packet p(10, 0);
            CMediaBuffer out;
            EXPECT_EQ(framer.Frame(&p.buffer, &out), QX_PLAYER_ERR_BUFFER);
            continue;
        }
        EXPECT_EQ(framer.FrameSize(), c.frame);
        Packet p(c.frame, 0, 3);
        CMediaBuffer out;
        ASSERT_EQ(framer.Frame(&p.buffer, &out), 0);
        EXPECT_EQ(out.frame.length, c.frame + (c.header ? 4u : 0u));
        if (c.header) {
            // Header byte 2 holds the frame length in 2-byte words.
            EXPECT_EQ(out.frame.data[2], c.frame / 2);
        }
    }
    // A null attribute fails with NULL_PTR rather than INVALID_ARG.
    EXPECT_EQ(CAudioFramer().Open(nullptr), QX_PLAYER_ERR_NULL_PTR);
}

// The header's word count is one byte: a 510-byte frame states 255 words; a
// frame whose length the header cannot state is refused, never truncated.
TEST(AudioFramer, HeaderStatesTheWholeFrameLength) {
    CAudioFramer framer;
    const QX_PLAYER_AudioAttr g711 = {1, 16000, 8, 102000, 1, 1, 0, 0};  // 510-byte frames
    ASSERT_EQ(framer.Open(&g711), 0);
    Packet p(510, 0);
    CMediaBuffer out;
    ASSERT_EQ(framer.Frame(&p.buffer, &out), 0);
    // 510 / 2 = 255, the largest count one byte holds, and byte 3 stays 0.
    EXPECT_EQ(out.frame.data[2], 255);
    EXPECT_EQ(out.frame.data[3], 0);

    Packet file(100, 0, 1);
    // AddHeader puts the same 4-byte header in front of a whole buffer: 100 bytes become 104,
    // stating 50 words.
    EXPECT_EQ(framer.AddHeader(&file.buffer), 0);
    EXPECT_EQ(file.buffer.frame.length, 104u);
    EXPECT_EQ(file.buffer.frame.data[2], 50);
    Packet odd(101, 0), big(600, 0);
    // An odd length is INVALID_ARG because it is not a whole number of words. 600 bytes would need
    // 300 words, which is ERR_BUFFER.
    EXPECT_EQ(framer.AddHeader(&odd.buffer), QX_PLAYER_ERR_INVALID_ARG);
    EXPECT_EQ(framer.AddHeader(&big.buffer), QX_PLAYER_ERR_BUFFER);
}

// Reset discards the 100 held bytes and zeroes the next stamp. The next frame then takes 42 from
// its own packet, not the discarded 7777.
TEST(AudioFramer, ResetRestartsTheTimeBase) {
    CAudioFramer framer;
    ASSERT_EQ(framer.Open(&kG711), 0);
    Packet a(100, 7777);
    CMediaBuffer out;
    EXPECT_EQ(framer.Frame(&a.buffer, &out), QX_PLAYER_ERR_NEED_DATA);
    framer.Reset();
    EXPECT_EQ(framer.Pending(), 0u);
    EXPECT_EQ(framer.NextTimeStamp(), 0u);
    Packet b(320, 42);
    ASSERT_EQ(framer.Frame(&b.buffer, &out), 0);
    EXPECT_EQ(out.frame.timeStamp, 42u);
}

}  // namespace
