/*
 * Supplies the parts the player builds for its live path in tests: the video decoder, sound output
 * and snapshot accept their calls and do almost nothing, the audio decoder stores each packet it
 * is handed, and the recorder counts written frames and reports record state changes to the
 * listener it was made with. LivePartFactory creates each part as a unique_ptr for the player to
 * own, and first keeps raw pointers to the audio decoder and the recorder so a test can inspect
 * them. Each pointer refers to the object made last and is never cleared, even after that object
 * is destroyed.
 */
#include "player_test_parts.h"

namespace plavextest {
namespace {

// Accepts every setup call, but Decode returns -1 for every buffer, and the frame sink it is given
// is ignored, so it never delivers a frame.
class QuietVideoDecoder : public plavex::IVideoDecodeManager {
public:
    int32_t Open(const QX_PLAYER_VideoAttr*, int32_t) override { return 0; }
    int32_t Close() override { return 0; }
    int32_t SetFrameSink(plavex::IPlayerFrameSink*) override { return 0; }
    int32_t Decode(const plavex::CMediaBuffer*, plavex::CVideoFrameBuffer*, int32_t) override {
        return -1;
    }
    int32_t SetWatermarkKey(int32_t, const char*) override { return 0; }
    int32_t SetWatermarkLog(int32_t, const char*) override { return 0; }
    int32_t EnhanceImage(int32_t, int32_t) override { return 0; }
    int32_t GetEnhanceState(int32_t*, int32_t*) override { return 0; }
};

class SilentSound : public plavex::ISoundOutput {
public:
    int32_t SetFormat(const QX_PLAYER_AudioAttr*) override { return 0; }
    int32_t Start(int32_t) override { return 0; }
    int32_t Stop() override { return 0; }
    int32_t SetMute(int32_t) override { return 0; }
    int32_t Flush() override { return 0; }
};

// Writes the single byte 'S' and a length of 1 whatever size the caller passes, so the output
// buffer must have room for at least one byte.
class TinySnapshot : public plavex::ISnapshot {
public:
    int32_t Take(int32_t, uint8_t* out, int32_t* outLength, int32_t) override {
        out[0] = 'S';
        *outLength = 1;
        return 0;
    }
};

}  // namespace

// Copies the bytes, so the caller may reuse its buffer. The two halves are joined with hi above
// lo: hi 1 and lo 5 give 0x100000005.
int32_t RecordingAudioDecoder::Decode(const uint8_t* data, int32_t length, uint32_t lo,
                                      uint32_t hi) {
    frames.push_back(
        {std::vector<uint8_t>(data, data + length), (static_cast<uint64_t>(hi) << 32) | lo});
    return 0;
}

// The path and both numbers are ignored. It reports state 1 each time, even if it is already
// recording.
int32_t CountingRecorder::StartRecord(const char*, int32_t, int32_t) {
    recording_.store(1);
    return listener_->ReportState(QX_PLAYER_STATE_TYPE_RECORD, 1);
}

int32_t CountingRecorder::StopRecord() {
    // exchange reads and clears the flag in one step, so only the first stop after a start reports
    // state 0, and any later stop returns QX_PLAYER_ERR_STATE.
    if (recording_.exchange(0) == 0) return QX_PLAYER_ERR_STATE;
    return listener_->ReportState(QX_PLAYER_STATE_TYPE_RECORD, 0);
}

// Only counts calls; the frame bytes are dropped. WriteAudio does the same with its own counter.
int32_t CountingRecorder::WriteVideo(const uint8_t*, int32_t, uint32_t, uint32_t, int32_t) {
    ++videoFrames;
    return 0;
}

int32_t CountingRecorder::WriteAudio(const uint8_t*, int32_t, uint32_t, uint32_t, int32_t) {
    ++audioFrames;
    return 0;
}

std::unique_ptr<plavex::IVideoDecodeManager> LivePartFactory::MakeVideoDecodeManager(
    plavex::IPlayerFrameSink*) {
    return std::make_unique<QuietVideoDecoder>();
}
std::unique_ptr<plavex::IDisplay> LivePartFactory::MakeDisplay() {
    return std::make_unique<BlankDisplay>();
}
std::unique_ptr<plavex::IAudioDecodeManager> LivePartFactory::MakeAudioDecodeManager() {
    auto made = std::make_unique<RecordingAudioDecoder>();
    // Taken before ownership moves to the player, because made is empty once it is returned.
    audio = made.get();
    return made;
}
std::unique_ptr<plavex::ISoundOutput> LivePartFactory::MakeSoundOutput() {
    return std::make_unique<SilentSound>();
}
std::unique_ptr<plavex::ISnapshot> LivePartFactory::MakeSnapshot(plavex::IDisplay*) {
    return std::make_unique<TinySnapshot>();
}
std::unique_ptr<plavex::IRecorder> LivePartFactory::MakeRecorder(
    const QX_PLAYER_VideoAttr*, const QX_PLAYER_AudioAttr*, plavex::IPlayerStateSink* listener) {
    auto made = std::make_unique<CountingRecorder>(listener);
    // The listener is passed straight through, so the recorder reports to whatever sink the player
    // supplied.
    recorder = made.get();
    return made;
}

}  // namespace plavextest
