// Stream input on synthetic streams: H.264 units and key frames, thinning,
// admission, MJPEG pieces and the live audio path.
#include "stream_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "h264_stream_parser.h"
#include "player_test_parts.h"
#include "qx_player.h"
#include "stream_records.h"

namespace {

using plavex::CStreamInput;
using plavex::CStreamRingBuffer;
using plavextest::DrainRing;
using plavextest::RingRecord;
using Bytes = std::vector<uint8_t>;

constexpr QX_PLAYER_VideoAttr kH264 = {QX_PLAYER_VIDEO_H264, 144, 176, 100000, 25};
constexpr QX_PLAYER_VideoAttr kMjpeg = {QX_PLAYER_VIDEO_MJPEG, 144, 176, 100000, 25};
constexpr QX_PLAYER_AudioAttr kG711 = {QX_PLAYER_AUDIO_G711U, 8000, 8, 64000, 1, 1, 0, 0};

// An Annex-B NAL unit: 4-byte start code, header byte, payload.
Bytes Nal(int type, const Bytes& payload) {
    Bytes b(5 + payload.size());
    b[3] = 1;
    b[4] = static_cast<uint8_t>(0x60 | type);
    std::copy(payload.begin(), payload.end(), b.begin() + 5);
    return b;
}

// A slice whose header begins with first_mb_in_slice, then filler.
Bytes Slice(int type, uint32_t firstMb, size_t filler = 20) {
    const uint32_t code = firstMb + 1;
    int bits = 0;
    while ((code >> bits) > 1) ++bits;
    std::vector<int> stream(bits, 0);
    for (int k = bits; k >= 0; --k) stream.push_back((code >> k) & 1);
    stream.push_back(1);  // a further header bit set, so no byte is all zero
    while (stream.size() % 8 != 0) stream.push_back(0);
    Bytes payload;
    for (size_t i = 0; i < stream.size(); i += 8) {
        uint8_t v = 0;
        for (int k = 0; k < 8; ++k) v = static_cast<uint8_t>((v << 1) | stream[i + k]);
        payload.push_back(v);
    }
    payload.insert(payload.end(), filler, 0xA5);
    return Nal(type, payload);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

bool StartsWith(const Bytes& b, const Bytes& prefix) {
    return b.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), b.begin());
}

struct Live {
    CStreamRingBuffer ring;
    CStreamInput input;
    plavextest::RecordingAudioDecoder audio;
    explicit Live(const QX_PLAYER_VideoAttr& video, uint32_t ringBytes = 1 << 20,
                  const QX_PLAYER_AudioAttr& a = kG711) {
        EXPECT_EQ(ring.Init(ringBytes), 0);
        input.SetRing(&ring);
        input.SetAudioDecodeManager(&audio);
        EXPECT_EQ(input.Open(&video, &a), 0);
    }
    int Push(const Bytes& b, uint32_t ts = 0) {
        return input.InputVideo(b.data(), static_cast<int32_t>(b.size()), ts, 0);
    }
};

const Bytes kSps = Nal(7, {0x42, 0x00, 0x1E, 0xAB});
const Bytes kPpsA = Nal(8, {0xCE, 0x38, 0x80});
const Bytes kPpsB = Nal(8, {0xCE, 0x3C, 0x80});

// The usual encoder output has one PPS; every IDR must still arrive as a
// key frame with the parameter sets in front of it.
TEST(StreamInput, IdrWithOnePpsIsAKeyFrameWithItsParameterSets) {
    Live live(kH264);
    const Bytes idr = Slice(5, 0), p1 = Slice(1, 0), p2 = Slice(1, 0, 30);
    ASSERT_EQ(live.Push(Concat({kSps, kPpsA, idr, p1, p2, Slice(1, 0)})), 0);
    const auto records = DrainRing(live.ring);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].key, 1u);
    EXPECT_TRUE(StartsWith(records[0].payload, Concat({kSps, kPpsA})));
    EXPECT_EQ(records[1].key, 0u);
    EXPECT_EQ(records[2].key, 0u);
}

TEST(StreamInput, IdrWithTwoPpsCarriesBoth) {
    Live live(kH264);
    ASSERT_EQ(live.Push(Concat({kSps, kPpsA, kPpsB, Slice(5, 0), Slice(1, 0)})), 0);
    const auto records = DrainRing(live.ring);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].key, 1u);
    EXPECT_TRUE(StartsWith(records[0].payload, Concat({kSps, kPpsA, kPpsB})));
}

// After an overflow the input waits for a key frame; one must come.
TEST(StreamInput, WaitForKeyClearsAtTheNextIdr) {
    Live live(kH264, 4000);
    ASSERT_EQ(live.Push(Concat({kSps, kPpsA})), 0);
    const Bytes idr = Slice(5, 0, 400);
    for (int frame = 0; frame < 40 && !live.input.WaitingForKey(); ++frame) {
        for (size_t at = 0; at < idr.size(); at += 50) {
            const size_t n = std::min<size_t>(50, idr.size() - at);
            ASSERT_EQ(live.Push(Bytes(idr.begin() + at, idr.begin() + at + n)), 0);
        }
    }
    ASSERT_TRUE(live.input.WaitingForKey());
    EXPECT_LT(live.ring.FillLevel(), 1000);  // emptied at 90 %
    ASSERT_EQ(live.Push(Slice(1, 0)), 0);    // hands a key frame
    ASSERT_EQ(live.Push(Slice(1, 0)), 0);
    EXPECT_FALSE(live.input.WaitingForKey());
    const auto records = DrainRing(live.ring);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].key, 1u);
}

TEST(StreamInput, SlicesWithRisingFirstMbMakeOnePicture) {
    Live live(kH264);
    const Bytes picture = Concat({Slice(1, 0), Slice(1, 40), Slice(1, 80)});
    ASSERT_EQ(live.Push(Concat({picture, Slice(1, 0)})), 0);
    const auto records = DrainRing(live.ring);
    ASSERT_EQ(records.size(), 1u);
    // The next unit's 4-byte start code leaves its first 00 behind.
    EXPECT_EQ(records[0].payload.size(), picture.size() + 1);
}

// The cut frame is marked, so that its picture is not taken to end with it;
// the frame that ends at the next boundary is not.
TEST(StreamInput, UnitWithoutBoundaryIsCutAt524284Bytes) {
    Live live(kH264, 4 << 20);
    Bytes junk(600000, 0x11);
    ASSERT_EQ(live.Push(Concat({Slice(1, 0), junk, Slice(1, 0), Slice(1, 0)})), 0);
    const auto records = DrainRing(live.ring);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].payload.size(), 524284u);
    EXPECT_EQ(records[0].key, plavex::kRecordCut);
    EXPECT_EQ(records[1].key, 0u);
}

// A picture larger than the first accumulation (and below the cut), pushed
// in network-sized pieces, arrives whole: the accumulation grows with the
// bytes it holds.
TEST(StreamInput, APictureLargerThanTheFirstAccumulationArrivesWhole) {
    Live live(kH264, 4 << 20);
    Bytes picture;
    for (uint32_t firstMb : {0u, 100u, 200u}) {
        const Bytes slice = Slice(1, firstMb, 150000);
        picture.insert(picture.end(), slice.begin(), slice.end());
    }
    const Bytes all = Concat({picture, Slice(1, 0), Slice(1, 0)});
    for (size_t at = 0; at < all.size(); at += 1400) {
        const size_t n = std::min<size_t>(1400, all.size() - at);
        ASSERT_EQ(live.Push(Bytes(all.begin() + long(at), all.begin() + long(at + n))), 0) << at;
    }
    const auto records = DrainRing(live.ring);
    ASSERT_EQ(records.size(), 2u);
    // The next unit's four-byte start code leaves its first zero behind.
    EXPECT_EQ(records[0].payload.size(), picture.size() + 1);
    EXPECT_TRUE(StartsWith(records[0].payload, picture));
}

// The slice header scan stops at the end of the data: a unit that ends
// right after a slice start code waits for more bytes instead of reading on.
TEST(StreamInput, FirstMbScanStaysInsideTheData) {
    const Bytes head = Concat({Slice(1, 0), {0, 0, 1, 0x41}});
    for (size_t extra = 0; extra <= 1; ++extra) {
        Bytes tail = head;
        tail.insert(tail.end(), extra, 0x00);   // bytes of a long code, all zero so far
        Bytes exact(tail.begin(), tail.end());  // heap block of exactly this size
        plavex::CH264StreamParser parser;
        ASSERT_EQ(parser.Open(), 0);
        plavex::ParsedFrame frame;
        EXPECT_EQ(parser.Parse(exact.data(), static_cast<int32_t>(exact.size()), &frame, 0), -1);
    }
    uint32_t v = 99;
    const uint8_t one[1] = {0x80};
    EXPECT_TRUE(plavex::ReadFirstMbInSlice(one, 1, &v));
    EXPECT_EQ(v, 0u);
    const uint8_t forty[2] = {0x05, 0x20};
    EXPECT_FALSE(plavex::ReadFirstMbInSlice(forty, 1, &v));
    EXPECT_TRUE(plavex::ReadFirstMbInSlice(forty, 2, &v));
    EXPECT_EQ(v, 40u);
}

TEST(StreamInput, ThinningKeepsKeyFramesAndTheFirstFrameAfterEach) {
    Live live(kH264, 8000);
    ASSERT_EQ(live.Push(Concat({kSps, kPpsA, Slice(5, 0), Slice(1, 0, 900)})), 0);
    for (int i = 0; i < 6; ++i) ASSERT_EQ(live.Push(Slice(1, 0, 900)), 0);
    ASSERT_GE(live.ring.FillLevel(), 6000);
    ASSERT_LT(live.ring.FillLevel(), 9000);
    const int before = live.ring.RecordCount();
    ASSERT_EQ(live.Push(Slice(1, 0, 100)), 0);  // hands a P, the first since thinning: kept
    ASSERT_EQ(live.Push(Slice(5, 0, 100)), 0);  // hands the next P: dropped
    ASSERT_EQ(live.Push(Slice(1, 0, 100)), 0);  // hands the IDR: kept
    ASSERT_EQ(live.Push(Slice(1, 0, 100)), 0);  // the first P after it: kept
    ASSERT_EQ(live.Push(Slice(1, 0, 100)), 0);  // the second: dropped
    EXPECT_TRUE(live.input.Thinning());
    EXPECT_LT(live.ring.FillLevel(), 9000);
    EXPECT_EQ(live.ring.RecordCount(), before + 3);
}

TEST(StreamInput, InputLargerThanTheFreeRoomIsRefusedWhole) {
    Live live(kH264, 1000);
    const Bytes big(989, 0x22);
    EXPECT_EQ(live.Push(big), QX_PLAYER_ERR_INPUT_SIZE);
    EXPECT_EQ(live.Push(Bytes(988, 0x22)), 0);
    EXPECT_EQ(live.input.InputVideo(nullptr, 4, 0, 0), QX_PLAYER_ERR_NULL_PTR);
    const uint8_t b[1] = {0};
    EXPECT_EQ(live.input.InputVideo(b, 0, 0, 0), QX_PLAYER_ERR_INVALID_ARG);
    EXPECT_EQ(live.input.InputVideo(b, CStreamInput::kMaxVideoInput + 1, 0, 0),
              QX_PLAYER_ERR_INVALID_ARG);
}

TEST(StreamInput, FramesCarryTheTimeStampOfThePreviousCall) {
    Live live(kH264);
    ASSERT_EQ(live.Push(Slice(1, 0), 100), 0);
    ASSERT_EQ(live.Push(Slice(1, 0), 200), 0);
    ASSERT_EQ(live.Push(Slice(1, 0), 300), 0);
    const auto records = DrainRing(live.ring);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].timeStamp, 100u);
    EXPECT_EQ(records[1].timeStamp, 200u);
}

TEST(StreamInput, MjpegPictureInThreePiecesIsOneKeyFrame) {
    Live live(kMjpeg);
    const Bytes picture = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0x01, 0x02, 0xFF, 0xDA,
                           0x00, 0x03, 0x00, 0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD9};
    ASSERT_EQ(live.Push({0x01, 0x02, 0x03}), 0);  // outside any picture
    ASSERT_EQ(live.Push(Bytes(picture.begin(), picture.begin() + 5)), 0);
    ASSERT_EQ(live.Push(Bytes(picture.begin() + 5, picture.begin() + 12)), 0);
    EXPECT_EQ(live.ring.RecordCount(), 0);
    ASSERT_EQ(live.Push(Bytes(picture.begin() + 12, picture.end())), 0);
    const auto records = DrainRing(live.ring);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].key, 1u);
    EXPECT_EQ(records[0].payload, picture);
}

// A packet that holds several frames gives every one of them to the decoder,
// and the packets after it are still taken.
TEST(StreamInput, AudioPacketWithSeveralFramesIsDrained) {
    Live live(kH264);
    Bytes packet = {0x00, 0x01, 0xF0, 0x01};  // the camera's speech header
    for (int i = 0; i < 960 + 100; ++i) packet.push_back(static_cast<uint8_t>(i));
    ASSERT_EQ(live.input.InputAudio(packet.data(), static_cast<int32_t>(packet.size()), 1000, 0),
              0);
    ASSERT_EQ(live.audio.frames.size(), 3u);
    EXPECT_EQ(live.audio.frames[0].timeStamp, 1000u);
    EXPECT_EQ(live.audio.frames[1].timeStamp, 401000u);
    EXPECT_EQ(live.audio.frames[2].timeStamp, 801000u);
    for (const auto& f : live.audio.frames) {
        ASSERT_EQ(f.bytes.size(), 324u);
        EXPECT_EQ(f.bytes[2], 160);
    }
    EXPECT_EQ(live.audio.frames[1].bytes[4], static_cast<uint8_t>(320));
    Bytes next = {0x00, 0x01, 0x6E, 0x00};
    next.insert(next.end(), 220, 0x55);
    ASSERT_EQ(live.input.InputAudio(next.data(), static_cast<int32_t>(next.size()), 5000, 0), 0);
    ASSERT_EQ(live.audio.frames.size(), 4u);
    EXPECT_EQ(live.audio.frames[3].bytes[4 + 99], static_cast<uint8_t>(1059));
    EXPECT_EQ(live.audio.frames[3].bytes[4 + 100], 0x55);
}

// A framer that could not open (an audio type it has no layout for)
// refuses every packet: no frame, and the call answers 0 as for a packet
// that completes no frame.
TEST(StreamInput, PacketsARefusingFramerTakesAnswerZero) {
    QX_PLAYER_AudioAttr unknown = kG711;
    unknown.Type = 99;
    Live live(kH264, 1 << 20, unknown);
    Bytes packet = {0x00, 0x01, 0xF0, 0x01};
    packet.insert(packet.end(), 400, 0x11);
    EXPECT_EQ(live.input.InputAudio(packet.data(), static_cast<int32_t>(packet.size()), 7, 0), 0);
    EXPECT_EQ(live.audio.frames.size(), 0u);
}

TEST(StreamInput, AudioArgumentsAndAdpcmPackets) {
    Live live(kH264);
    const uint8_t b[8] = {};
    EXPECT_EQ(live.input.InputAudio(nullptr, 8, 0, 0), QX_PLAYER_ERR_NULL_PTR);
    EXPECT_EQ(live.input.InputAudio(b, 0, 0, 0), QX_PLAYER_ERR_INVALID_ARG);
    EXPECT_EQ(live.input.InputAudio(b, 7681, 0, 0), QX_PLAYER_ERR_INVALID_ARG);
    live.input.SetAdpcm(true);
    ASSERT_EQ(live.input.InputAudio(b, 8, 9, 0), 0);
    ASSERT_EQ(live.audio.frames.size(), 1u);
    EXPECT_EQ(live.audio.frames[0].bytes.size(), 8u);  // whole packet, header kept
}

}  // namespace
