#include "file_test_parts.h"

#include <algorithm>
#include <thread>

#include "media_bytes.h"
#include "platform/clock.h"
#include "test_support.h"

namespace plavextest {

int32_t RenderLog::Render(const uint8_t* y, const uint8_t*, const uint8_t*, int32_t width,
                          int32_t height, int32_t, int32_t, uint32_t lo, uint32_t hi, int32_t) {
    // Record returns with its lock released, so postDraw runs outside the log's lock and may call
    // back into the engine or the log.
    Record(y, width, height, lo, hi);
    if (postDraw) postDraw();
    return 0;
}

void RenderLog::Record(const uint8_t* y, int32_t width, int32_t height, uint32_t lo, uint32_t hi) {
    std::unique_lock<std::mutex> hold(mutex_);
    // hi and lo join into one 64-bit time stamp, e.g. hi 1 and lo 5 give 0x100000005.
    const Shown s{(uint64_t{hi} << 32) | lo, plat::Monotonic100ns(), y, width, height};
    calls_.push_back(s);
    // A picture entry is added only when the time stamp or the Y plane pointer differs from the
    // last one, so redraws of the same picture go only into calls_.
    const bool fresh =
        pictures_.empty() || pictures_.back().timeStamp != s.timeStamp || pictures_.back().y != s.y;
    if (fresh) pictures_.push_back(s);
    // Waiters are woken before the gate can hold this thread, so they see this picture even while
    // drawing is held.
    Changed();
    // gateAfter_ starts at SIZE_MAX, so nothing waits unless CloseGateAfter was called; the wait
    // releases the lock and ends on OpenGate or after 10 seconds, and once the gate is open it
    // stays open.
    if (pictures_.size() >= gateAfter_) {
        changed_.wait_for(hold, std::chrono::seconds(10), [&] { return gateOpen_; });
    }
}

void RenderLog::OpenGate() {
    std::lock_guard<std::mutex> hold(mutex_);
    gateOpen_ = true;
    Changed();
}

std::vector<Shown> RenderLog::Calls() {
    std::lock_guard<std::mutex> hold(mutex_);
    return calls_;
}

std::vector<Shown> RenderLog::Pictures() {
    std::lock_guard<std::mutex> hold(mutex_);
    return pictures_;
}

size_t RenderLog::PictureCount() {
    std::lock_guard<std::mutex> hold(mutex_);
    return pictures_.size();
}

bool RenderLog::WaitPictures(size_t n, uint32_t timeoutMs) {
    return WaitFor([&] { return pictures_.size() >= n; }, timeoutMs);
}

bool RenderLog::WaitCalls(size_t n, uint32_t timeoutMs) {
    return WaitFor([&] { return calls_.size() >= n; }, timeoutMs);
}

int32_t FakeAudioDecoder::Decode(const uint8_t*, int32_t, uint32_t, uint32_t) {
    std::lock_guard<std::mutex> hold(mutex_);
    Changed();
    // Without a fixed queue a frame is refused once queued reaches capacity (20 of 20 by default)
    // and refused grows; with fixedQueue every frame is taken and queued keeps its set value.
    if (!sound_.fixedQueue && sound_.queued.load() >= sound_.capacity) {
        ++refused;
        return QX_PLAYER_ERR_NO_ROOM;
    }
    if (!sound_.fixedQueue) ++sound_.queued;
    ++frames;
    return 0;
}

bool FakeAudioDecoder::WaitFrames(uint32_t n, uint32_t timeoutMs) {
    return WaitFor([&] { return frames.load() >= n; }, timeoutMs);
}

bool FakeAudioDecoder::WaitRefused(uint32_t n, uint32_t timeoutMs) {
    return WaitFor([&] { return refused.load() >= n; }, timeoutMs);
}

int32_t StateLog::ReportState(int32_t type, int32_t value) {
    // Reports of any other type are dropped unrecorded.
    if (type != QX_PLAYER_STATE_TYPE_PLAYER) return 0;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        states_.push_back(value);
        Changed();
    }
    // onState runs after the lock is released, so it may call States or the engine without
    // blocking on mutex_.
    if (onState && value == onValue) onState();
    return 0;
}

std::vector<int32_t> StateLog::States() {
    std::lock_guard<std::mutex> hold(mutex_);
    return states_;
}

// times counts matching reports, e.g. value STOPPED with times 2 waits for the second end.
bool StateLog::WaitState(int32_t value, uint32_t timeoutMs, size_t times) {
    return WaitFor(
        [&] { return size_t(std::count(states_.begin(), states_.end(), value)) >= times; },
        timeoutMs);
}

bool StateLog::WaitReports(size_t n, uint32_t timeoutMs) {
    return WaitFor([&] { return states_.size() >= n; }, timeoutMs);
}

size_t StateLog::Count(int32_t value) {
    std::lock_guard<std::mutex> hold(mutex_);
    return size_t(std::count(states_.begin(), states_.end(), value));
}

EngineRig::EngineRig(plavex::ISoundOutput* output)
    : engine(std::make_unique<plavex::CFilePlayer>()) {
    engine->SetPictureBytes(1 << 20);  // room for the decoder's padded strides
    plavex::ISoundOutput* wired = output != nullptr ? output : &sound;
    engine->Wire({&file, &video, &audio, &audioDecode, wired, &videoDecode, &display, &states});
}

EngineRig::~EngineRig() {
    // Opening the gate first releases a drawing thread parked in Record, so teardown is not held
    // up by its 10-second wait.
    display.OpenGate();
    engine.reset();
}

std::string FixturePath(const std::string& name) {
    return qxtest::BinaryPath("tests/plavex/fixtures/" + name);
}

bool WaitForGrowthPause(EngineRig& rig, uint32_t timeoutMs) {
    int32_t state = 0;
    // Each pass waits for one more draw call and then reads the state; redraws while waiting for
    // more file keep calls coming, and READY ends the loop. A timeout, or 1000 draws without
    // READY, gives false.
    for (int i = 0; i < 1000 && state != QX_PLAYER_STATE_FILE_READY; ++i) {
        if (!rig.display.WaitCalls(rig.display.Calls().size() + 1, timeoutMs)) return false;
        rig.engine->GetState(&state);
    }
    return state == QX_PLAYER_STATE_FILE_READY;
}

bool RaceSpeedsThroughGrowth(EngineRig& rig, const std::function<void()>& grow,
                             uint32_t timeoutMs) {
    // Only PLAYING reports beyond this baseline count as playing on after this growth.
    const size_t plays = rig.states.Count(QX_PLAYER_STATE_FILE_PLAYING);
    grow();
    // Each racer calls its speed change up to 100000 times and stops once a new PLAYING was
    // reported and the engine is back in READY.
    const auto race = [&](int32_t (plavex::CFilePlayer::*change)()) {
        int32_t state = QX_PLAYER_STATE_FILE_READY;
        for (int i = 0; i < 100000; ++i) {
            (rig.engine.get()->*change)();
            rig.engine->GetState(&state);
            if (state == QX_PLAYER_STATE_FILE_READY &&
                rig.states.Count(QX_PLAYER_STATE_FILE_PLAYING) > plays)
                break;
        }
    };
    // Fast runs on a second thread while this thread runs Slow, so the two speed changes overlap.
    std::thread faster(race, &plavex::CFilePlayer::Fast);
    race(&plavex::CFilePlayer::Slow);
    faster.join();
    return rig.states.WaitState(QX_PLAYER_STATE_FILE_PLAYING, timeoutMs, plays + 1);
}

std::vector<std::vector<uint8_t>> LeadingPictures(const std::vector<uint8_t>& stream, size_t n) {
    std::vector<std::vector<uint8_t>> pictures;
    size_t from = 0;
    int slices = 0;
    // The i + 3 bound keeps the start code and its NAL header byte inside the stream.
    for (size_t i = 0; i + 3 < stream.size() && pictures.size() < n; ++i) {
        if (stream[i] != 0 || stream[i + 1] != 0 || stream[i + 2] != 1) continue;
        const int type = stream[i + 3] & 0x1F;
        // Only slices (types 1 and 5) can cut; the first slice opens the first picture, and each
        // later slice ends the picture gathered since from.
        if ((type != 1 && type != 5) || ++slices == 1) continue;
        // The next picture's start code, its leading zero byte included.
        const size_t end = i > 0 && stream[i - 1] == 0 ? i - 1 : i;
        pictures.emplace_back(stream.begin() + long(from), stream.begin() + long(end));
        from = end;
        // The slice just found opens the next picture.
        slices = 1;
    }
    return pictures;
}

namespace {

constexpr char kChannel = '1';
constexpr char kAdpcm = '3';
constexpr size_t kSoundChunkBytes = 32000;

}  // namespace

std::vector<uint8_t> SoundRecordingStart(const std::vector<std::vector<uint8_t>>& pictures) {
    const uint8_t channel = kChannel - '0';
    Bytes file = TzHeader(channel);
    file[102 + 40 * channel] = 3;  // 176 x 144
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Bytes video = VideoChunk(kChannel, i == 0, pictures[i], i * 40000);
        const Bytes sound = AudioChunk(kChannel, kAdpcm, Bytes(kSoundChunkBytes, 0x11));
        file = Cat({file, video, sound});
    }
    return file;
}

std::vector<uint8_t> SoundRecordingMore(size_t bytes) {
    const Bytes chunk = AudioChunk(kChannel, kAdpcm, Bytes(kSoundChunkBytes, 0x22));
    Bytes more;
    while (more.size() < bytes) more.insert(more.end(), chunk.begin(), chunk.end());
    return more;
}

uint64_t MedianGap(const std::vector<Shown>& pictures) {
    std::vector<uint64_t> gaps;
    for (size_t i = 1; i < pictures.size(); ++i)
        gaps.push_back(pictures[i].at - pictures[i - 1].at);
    // Fewer than two pictures give no gap, so 0.
    if (gaps.empty()) return 0;
    std::sort(gaps.begin(), gaps.end());
    // For an even count the upper middle is taken: gaps {1, 3, 5, 7} give 5.
    return gaps[gaps.size() / 2];
}

}  // namespace plavextest
