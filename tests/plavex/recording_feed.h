// Recording as the player records: a stream fed to the live input in pieces,
// with A-law sound between them, through a recorder that keeps a copy of
// every frame it was handed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "media_bytes.h"
#include "recorder.h"
#include "stream_input.h"
#include "stream_records.h"
#include "test_support.h"

namespace plavextest {

using plavex::CRecorder;

constexpr QX_PLAYER_AudioAttr kLiveAlaw = {QX_PLAYER_AUDIO_G711A, 8000, 8, 64000, 1, 1, 0, 0};

class NoState : public plavex::IPlayerStateSink {
public:
    int32_t ReportState(int32_t, int32_t) override { return 0; }
};

// Passes every frame on to the real recorder and keeps what was recorded.
class TeeRecorder : public plavex::IRecorder {
public:
    explicit TeeRecorder(CRecorder& real) : real_(real) {}
    int32_t SetMediaAttr(const QX_PLAYER_VideoAttr* v, const QX_PLAYER_AudioAttr* a) override {
        return real_.SetMediaAttr(v, a);
    }
    int32_t StartRecord(const char* p, int32_t f, int32_t m) override {
        return real_.StartRecord(p, f, m);
    }
    int32_t StopRecord() override { return real_.StopRecord(); }
    int32_t IsRecording() const override { return real_.IsRecording(); }
    int32_t WriteVideo(const uint8_t* d, int32_t n, uint32_t lo, uint32_t hi, int32_t t) override {
        video.push_back({Bytes(d, d + n), t == 1});
        return real_.WriteVideo(d, n, lo, hi, t);
    }
    int32_t WriteAudio(const uint8_t* d, int32_t n, uint32_t lo, uint32_t hi, int32_t t) override {
        audio.push_back({Bytes(d + 4, d + n), true});
        return real_.WriteAudio(d, n, lo, hi, t);
    }
    void NoteKeyFrame(const uint8_t* d, int32_t n) override { real_.NoteKeyFrame(d, n); }
    int32_t Reset() override { return real_.Reset(); }

    struct Seen {
        Bytes bytes;
        bool key;
    };
    std::vector<Seen> video, audio;

private:
    CRecorder& real_;
};

// The stream's first NAL unit (its SPS): pushed after the stream, it ends
// the last picture and is itself kept back by the framing.
inline Bytes FirstNal(const Bytes& stream) {
    size_t next = 4;
    while (next + 3 < stream.size() &&
           !(stream[next] == 0 && stream[next + 1] == 0 && stream[next + 2] == 1)) {
        ++next;
    }
    if (next > 0 && stream[next - 1] == 0) --next;
    return Bytes(stream.begin(), stream.begin() + long(next));
}

// A conformance stream with its own SPS once more at the end.
inline Bytes H264Stream(const std::string& name) {
    Bytes stream = ReadFile(qxtest::TestDataPath("h264/" + name));
    const Bytes sps = stream.empty() ? Bytes() : FirstNal(stream);
    stream.insert(stream.end(), sps.begin(), sps.end());
    return stream;
}

// Feeds the stream to the live input in pieces as a camera would, with
// 20 ms of A-law sound after each piece, and records it through tee from
// the piece at byte recordFrom on.
inline void RecordThroughLiveInput(const Bytes& stream, const QX_PLAYER_VideoAttr* video,
                                   const QX_PLAYER_AudioAttr* audio, TeeRecorder* tee,
                                   int32_t format, int32_t mode, const std::string& path,
                                   size_t recordFrom = 0) {
    ASSERT_FALSE(stream.empty());
    plavex::CStreamRingBuffer ring;
    ASSERT_EQ(ring.Init(4 << 20), 0);
    plavex::CStreamInput input;
    input.SetRing(&ring);
    ASSERT_EQ(input.Open(video, audio), 0);
    input.SetRecorder(tee);
    ASSERT_EQ(tee->SetMediaAttr(video, audio), 0);
    uint8_t tone = 0;
    for (size_t at = 0; at < stream.size(); at += 1500) {
        const size_t n = std::min<size_t>(1500, stream.size() - at);
        if (at >= recordFrom && tee->IsRecording() == 0) {
            ASSERT_EQ(tee->StartRecord(path.c_str(), format, mode), 0);
        }
        ASSERT_EQ(input.InputVideo(stream.data() + at, int32_t(n), uint32_t(at), 0), 0);
        DrainRing(ring);
        Bytes packet = {0x00, 0x01, 80, 0x00};  // speech header of the live packet
        for (int k = 0; k < 160; ++k) packet.push_back(uint8_t(0xD5 ^ (tone++ & 0x3F)));
        input.InputAudio(packet.data(), int32_t(packet.size()), 0, 0);
    }
    ASSERT_EQ(tee->StopRecord(), 0);
}

}  // namespace plavextest
