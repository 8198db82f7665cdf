#include "file_player.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "platform/clock.h"
#include "state_table.h"

namespace plavex {
namespace {

// Extension of a path: after the last ".", or the whole name.
std::string Extension(const char* path) {
    const char* dot = std::strrchr(path, '.');
    std::string ext = dot != nullptr ? dot + 1 : path;
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

constexpr int kPauseSeenTries = 10;
constexpr uint32_t kPauseSeenStepMs = 100;

}  // namespace

CFilePlayer::CFilePlayer() = default;

CFilePlayer::~CFilePlayer() {
    Release();
}

int32_t CFilePlayer::Wire(const FileEngineWiring& w) {
    if (state_.load() != QX_PLAYER_STATE_IDLE) return QX_PLAYER_ERR_STATE;
    if (w.file == nullptr || w.video == nullptr || w.audio == nullptr)
        return QX_PLAYER_ERR_NULL_PTR;
    fileAttr_ = w.file;
    videoAttr_ = w.video;
    audioAttr_ = w.audio;
    audioDecode_ = w.audioDecode;
    // Without a sound output, or one that cannot tell its queue, the file's
    // sound is decoded into nothing and never holds the video back.
    sound_ = w.sound != nullptr ? w.sound : &silent_;
    videoDecode_ = w.videoDecode;
    display_ = w.display;
    listener_ = w.listener;
    return 0;
}

int32_t CFilePlayer::GetState(int32_t* out) const {
    if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    *out = state_.load();
    return 0;
}

int32_t CFilePlayer::Check(int32_t op, int32_t* next) const {
    int32_t entry = 0;
    const int32_t r = LookUpState(state_.load(), op, &entry);
    if (r != 0) return r;
    if (next != nullptr) *next = entry == kSame ? state_.load() : entry;
    return 0;
}

void CFilePlayer::SetState(int32_t state) {
    state_.store(state);
    if (listener_ == nullptr) return;
    // A pause at the end of a growing file is not the caller's business.
    if (follow_.load() == 1 && waitForGrowth_.load() && state == QX_PLAYER_STATE_FILE_READY) return;
    listener_->ReportState(QX_PLAYER_STATE_TYPE_PLAYER, state);
}

void CFilePlayer::Wake() {
    wake_.Set();
    if (timer_) timer_->ArmFine(0);
}

int32_t CFilePlayer::OpenFile(const char* path) {
    if (path == nullptr || videoDecode_ == nullptr || display_ == nullptr || fileAttr_ == nullptr)
        return QX_PLAYER_ERR_NULL_PTR;
    int32_t next = 0;
    int32_t r = Check(kOpOpenFile, &next);
    if (r != 0) return r;
    reader_.reset(new (std::nothrow) CReaderManager);
    if (!reader_) return QX_PLAYER_ERR_NULL_PTR;
    reader_->Init(fileAttr_, videoAttr_, audioAttr_);
    r = reader_->Open(path);
    if (r != 0) {
        ReleaseAll();
        return r;
    }
    adpcm_ = audioAttr_->Type == QX_PLAYER_AUDIO_ADPCM;
    hasAudio_ = audioAttr_->Type != QX_PLAYER_AUDIO_NONE && audioDecode_ != nullptr;
    hasVideo_ = videoAttr_->Type != QX_PLAYER_VIDEO_NONE;
    openInterval_ = kDefaultInterval;
    if (videoAttr_->FrameRate >= 1 && videoAttr_->FrameRate <= 61)
        openInterval_ = -10000000 / videoAttr_->FrameRate;
    const std::string ext = Extension(path);
    // Positions are bytes where the reader that took the file says so,
    // whatever the name.
    byteAddressed_ = reader_->ByteAddressed();
    streamFile_ = ext == "264";
    r = SetUp();
    if (r != 0) {
        ReleaseAll();
        return r;
    }
    SetState(next);
    return 0;
}

// Decoders, queue and framer for a run, then the threads, paused.
int32_t CFilePlayer::SetUp() {
    JoinThreads();
    if (hasVideo_) {
        if (!queue_) queue_ = CFrameQueue::Create(pictureBytes_);
        if (!queue_) return QX_PLAYER_ERR_NULL_PTR;
        const int32_t r = videoDecode_->Open(videoAttr_, 0);
        if (r != 0) return r;
    }
    if (hasAudio_) {
        sound_->SetThresholds(0, 2000);
        if (!framer_) framer_.reset(new (std::nothrow) CAudioFramer);
        if (!framer_) return QX_PLAYER_ERR_NULL_PTR;
        framer_->Close();
        // Sound the engine cannot cut or decode is left out; the video plays.
        if (framer_->Open(audioAttr_) != 0 || audioDecode_->CreateDecoder(audioAttr_) != 0) {
            hasAudio_ = false;
        } else {
            QX_PLAYER_AudioAttr pcm{
                QX_PLAYER_AUDIO_PCM, audioAttr_->SampleRate, 16, 0, 0, audioAttr_->Channels, 0, 0};
            pcm.BlockAlign = pcm.Channels * 2;
            pcm.BitRate = pcm.BlockAlign * 8 * pcm.SampleRate;
            sound_->SetFormat(&pcm);
        }
    }
    return StartThreads();
}

int32_t CFilePlayer::StartThreads() {
    readCommand_.store(kReadPause);
    renderCommand_.store(kRenderPause);
    endClaimed_.store(false);
    readEnded_.Reset();
    interval_ = openInterval_;
    if (!readThread_.Start([this] { ReadLoop(); })) return QX_PLAYER_ERR_NULL_PTR;
    threadsStarted_ = true;
    if (hasVideo_) {
        if (!timer_) timer_ = std::make_unique<plat::WaitableTimer>(true);
        if (!renderThread_.Start([this] { RenderLoop(); })) return QX_PLAYER_ERR_NULL_PTR;
    }
    return 0;
}

// Joins every thread of the last run. When the end report leads back here on
// the end watcher's own thread, the watcher stays to be joined by the next
// call from another thread (the destructor at the latest), so that nothing
// it still uses is freed under it.
void CFilePlayer::JoinThreads() {
    readCommand_.store(kReadExit);
    renderCommand_.store(kRenderExit);
    Wake();
    readThread_.Join();
    renderThread_.Join();
    if (!endWatcher_.IsCurrent()) endWatcher_.Join();
    threadsStarted_ = false;
}

void CFilePlayer::ReleaseAll() {
    JoinThreads();
    position_.store(0);
    bytePosition_.store(0);
    waitForGrowth_.store(false);
    if (queue_) DropHeldPicture();
    queue_.reset();
    {
        std::lock_guard<std::mutex> hold(readerLock_);
        if (reader_) reader_->Close();
        reader_.reset();
    }
    framer_.reset();
    if (videoDecode_ != nullptr) videoDecode_->Close();
    pending_ = false;
}

int32_t CFilePlayer::Resume() {
    if (!threadsStarted_) return QX_PLAYER_ERR_NULL_PTR;
    if (hasAudio_ && speed_.load() == 0) {
        const int32_t r = sound_->Start(10);
        if (r != 0) return r;
    }
    int32_t command = readCommand_.load();
    if (command != kReadPause && command != kReadStep) return QX_PLAYER_ERR_STATE;
    if (!readCommand_.compare_exchange_strong(command, kReadPlay)) return QX_PLAYER_ERR_STATE;
    if (hasVideo_) renderCommand_.store(kRenderPlay);
    Wake();
    return 0;
}

int32_t CFilePlayer::Play() {
    int32_t next = 0;
    int32_t r = Check(kOpPlay, &next);
    if (r != 0) return r;
    if (state_.load() == QX_PLAYER_STATE_FILE_STOPPED) {
        r = SetUp();
        if (r == 0) {
            std::lock_guard<std::mutex> hold(readerLock_);
            r = reader_ ? reader_->Rewind() : QX_PLAYER_ERR_NULL_PTR;
        }
        if (r != 0) return r;
    }
    r = Resume();
    if (r != 0) return r;
    SetState(next);
    return 0;
}

int32_t CFilePlayer::PauseEngine(bool refuseAtEnd) {
    if (!threadsStarted_) return QX_PLAYER_ERR_NULL_PTR;
    if (refuseAtEnd && readCommand_.load() == kReadEnded &&
        (!queue_ || queue_->FillPercent() < kEndPauseFillPercent)) {
        return QX_PLAYER_ERR_STATE;
    }
    if (hasAudio_ && speed_.load() == 0) sound_->Stop();
    if (hasVideo_) renderCommand_.store(kRenderPause);
    int32_t command = readCommand_.load();
    while (command != kReadExit && command != kReadEnded &&
           !readCommand_.compare_exchange_weak(command, kReadPause)) {
    }
    return 0;
}

int32_t CFilePlayer::Pause() {
    int32_t next = 0;
    const int32_t r = Check(kOpPause, &next);
    if (r != 0) {
        if (waitForGrowth_.exchange(false)) SetState(state_.load());
        return r;
    }
    const int32_t p = PauseEngine(true);
    if (p != 0) return p;
    SetState(next);
    return 0;
}

int32_t CFilePlayer::OneByOne() {
    int32_t next = 0;
    int32_t r = Check(kOpOneByOne, &next);
    if (r != 0) return r;
    if (!threadsStarted_) return QX_PLAYER_ERR_NULL_PTR;
    if (readCommand_.load() == kReadEnded &&
        (!queue_ || queue_->FillPercent() < kEndPauseFillPercent))
        return QX_PLAYER_ERR_STATE;
    if (hasAudio_) sound_->Stop();
    if (hasVideo_) renderCommand_.store(kRenderStep);
    int32_t command = readCommand_.load();
    while (command != kReadExit && command != kReadEnded &&
           !readCommand_.compare_exchange_weak(command, kReadStep)) {
    }
    Wake();
    SetState(next);
    return 0;
}

int32_t CFilePlayer::Fast() {
    const int32_t r = Check(kOpFast, nullptr);
    if (r != 0) return r;
    int32_t level = speed_.load();
    if (level >= kHighestSpeed) return 0;
    speed_.store(level + 1);
    if (level == 0 && hasAudio_) return sound_->Stop();
    return 0;
}

int32_t CFilePlayer::Slow() {
    const int32_t r = Check(kOpSlow, nullptr);
    if (r != 0) return r;
    const int32_t level = speed_.load();
    if (level <= 0) return 0;
    speed_.store(level - 1);
    if (level == 1 && hasAudio_ && state_.load() == QX_PLAYER_STATE_FILE_PLAYING)
        return sound_->Start(10);
    return 0;
}

// Stopping never fails once the table allows it: a run that has already
// ended is simply over, and a pause refused near the end is not needed.
int32_t CFilePlayer::StopEngine() {
    if (!threadsStarted_ && state_.load() != QX_PLAYER_STATE_FILE_STOPPED)
        return QX_PLAYER_ERR_NULL_PTR;
    endClaimed_.store(true);
    if (hasAudio_) sound_->Stop();
    JoinThreads();
    // Emptied once the read thread is gone: until then it may still queue
    // the frame it was decoding.
    if (hasAudio_) sound_->Flush();
    ResetAfterStop();
    return 0;
}

void CFilePlayer::ResetAfterStop() {
    position_.store(0);
    bytePosition_.store(0);
    lastDecode_ = -1;
    pending_ = false;
    codecReady_ = false;
    waitForGrowth_.store(false);
    if (hasVideo_ && queue_) {
        DropHeldPicture();
        if (framer_) framer_->Reset();
        videoDecode_->Close();
    }
    if (hasAudio_ && audioDecode_ != nullptr) audioDecode_->DestroyDecoder();
    speed_.store(0);
    follow_.store(0);
}

int32_t CFilePlayer::Stop() {
    int32_t next = 0;
    const int32_t r = Check(kOpStop, &next);
    if (r != 0) {
        // Already ended on its own: over, and reported once.
        if (state_.load() == QX_PLAYER_STATE_FILE_STOPPED) {
            JoinThreads();
            return 0;
        }
        return r;
    }
    StopEngine();
    SetState(next);
    return 0;
}

int32_t CFilePlayer::CloseFile() {
    int32_t next = 0;
    const int32_t r = Check(kOpCloseFile, &next);
    if (r != 0) return r;
    if (threadsStarted_) StopEngine();
    ReleaseAll();
    SetState(next);
    return 0;
}

int32_t CFilePlayer::Release() {
    const int32_t s = state_.load();
    if (s == QX_PLAYER_STATE_FILE_PLAYING || s == QX_PLAYER_STATE_FILE_READY ||
        s == QX_PLAYER_STATE_FILE_STEP) {
        StopEngine();
    }
    ReleaseAll();
    state_.store(QX_PLAYER_STATE_IDLE);
    return 0;
}

int32_t CFilePlayer::SetPlayBackAttr(int32_t length, int32_t follow) {
    const int32_t r = Check(kOpSetPlayBackAttr, nullptr);
    if (r != 0) return r;
    followLength_.store(length);
    follow_.store(follow);
    return 0;
}

int32_t CFilePlayer::GetPlayBackAttr(QX_PLAYER_PlayBackAttr* out) {
    if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    const int32_t r = Check(kOpGetPlayBackAttr, nullptr);
    if (r != 0) return r;
    out->Length = followLength_.load();
    out->Follow = follow_.load();
    return 0;
}

// Waits until the read thread has made a pass in the paused state, so that
// it no longer touches the frame it was working on.
bool CFilePlayer::WaitForPausedReader() {
    if (!readThread_.Joinable()) return true;
    const uint32_t before = pausedPasses_.load();
    Wake();
    for (int i = 0; i < kPauseSeenTries * 10; ++i) {
        if (pausedPasses_.load() - before >= 2) return true;
        wake_.Set();
        plat::SleepMs(kPauseSeenStepMs / 10);
    }
    return false;
}

}  // namespace plavex
