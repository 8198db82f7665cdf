// libFuzzer entry: the live input loop with its H.264 or MJPEG frame cutter.
// The bytes arrive in pieces of fuzzed sizes, interleaved with audio packets
// and with reads from a small stream ring that fills up (thinning, clearing)
// while recording is switched on and off. Raw streams are valid seeds: the
// pieces come from the front of the input, the choices from its end.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "player_parts.h"
#include "stream_input.h"
#include "stream_ring.h"

namespace {

volatile uint32_t sink;

void Touch(const uint8_t* data, int32_t length) {
    uint32_t sum = 0;
    for (int32_t i = 0; i < length; ++i) sum += data[i];
    sink = sink + sum;
}

class AudioSink : public plavex::IAudioDecodeManager {
public:
    int32_t CreateDecoder(const QX_PLAYER_AudioAttr*) override { return 0; }
    int32_t DestroyDecoder() override { return 0; }
    int32_t Decode(const uint8_t* frame, int32_t length, uint32_t, uint32_t) override {
        Touch(frame, length);
        return 0;
    }
};

class Recorder : public plavex::IRecorder {
public:
    int32_t SetMediaAttr(const QX_PLAYER_VideoAttr*, const QX_PLAYER_AudioAttr*) override {
        return 0;
    }
    int32_t StartRecord(const char*, int32_t, int32_t) override { return 0; }
    int32_t StopRecord() override { return 0; }
    int32_t IsRecording() const override { return recording; }
    int32_t WriteVideo(const uint8_t* frame, int32_t length, uint32_t, uint32_t, int32_t) override {
        Touch(frame, length);
        return 0;
    }
    int32_t WriteAudio(const uint8_t* frame, int32_t length, uint32_t, uint32_t, int32_t) override {
        Touch(frame, length);
        return 0;
    }
    int32_t Reset() override { return 0; }

    int32_t recording = 0;
};

// One live input per video type, made once: opening one allocates its
// 7 MB accumulation buffer.
struct Live {
    plavex::CStreamRingBuffer ring;
    plavex::CStreamInput input;
    AudioSink audio;
    Recorder recorder;

    Live(int32_t videoType, const QX_PLAYER_AudioAttr& audioAttr) {
        const QX_PLAYER_VideoAttr video = {videoType, 144, 176, 100000, 25};
        ring.Init(256 * 1024);
        input.SetRing(&ring);
        input.SetRecorder(&recorder);
        input.SetAudioDecodeManager(&audio);
        if (input.Open(&video, &audioAttr) != 0) __builtin_trap();
    }
};

void ReadOneRecord(plavex::CStreamRingBuffer& ring) {
    static std::vector<uint8_t> out(64 * 1024);
    uint32_t lengthWord = 0;
    if (ring.Read(out.data(), uint32_t(out.size()), &lengthWord) == 0)
        Touch(out.data(), int32_t(plavex::CStreamRingBuffer::RecordBytes(lengthWord) - 4));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Live h264(QX_PLAYER_VIDEO_H264, {QX_PLAYER_AUDIO_G711U, 8000, 8, 64000, 1, 1, 0, 0});
    static Live mjpeg(QX_PLAYER_VIDEO_MJPEG, {QX_PLAYER_AUDIO_AMR, 8000, 16, 12200, 16, 1, 0, 0});
    FuzzedDataProvider in(data, size);
    // A JPEG stream begins with FF, an H.264 one with 00.
    Live& live = size > 0 && data[0] == 0xFF ? mjpeg : h264;
    live.input.Reset();
    live.ring.Clear();
    live.input.SetAdpcm(false);
    uint32_t timeStamp = 0;
    while (in.remaining_bytes() > 0) {
        const int choice = in.ConsumeIntegralInRange(0, 15);
        const size_t length = in.ConsumeIntegralInRange<size_t>(1, 3000);
        if (choice == 0) {
            ReadOneRecord(live.ring);
        } else if (choice == 1) {
            live.recorder.recording = !live.recorder.recording;
        } else if (choice == 2) {
            const std::vector<uint8_t> packet = in.ConsumeBytes<uint8_t>(length % 400 + 1);
            live.input.InputAudio(packet.data(), int32_t(packet.size()), timeStamp, 0);
        } else {
            const std::vector<uint8_t> piece = in.ConsumeBytes<uint8_t>(length);
            if (piece.empty()) break;
            live.input.InputVideo(piece.data(), int32_t(piece.size()), timeStamp, 0);
        }
        timeStamp += 3600;
    }
    return 0;
}
