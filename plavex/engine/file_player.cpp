#include "file_player.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/clock.h"
#include "platform/text.h"
#include "state_table.h"

namespace plavex {
namespace {

// How long a seek waits for the read thread to leave its frame.
constexpr uint32_t kFenceWaitMs = 1000;

}  // namespace

CFilePlayer::CFilePlayer() = default;

CFilePlayer::~CFilePlayer() {
    Release();
    if (sound_ != nullptr) sound_->SetProgressSink(nullptr);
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
    if (sound_ != nullptr) sound_->SetProgressSink(nullptr);
    sound_ = w.sound != nullptr ? w.sound : &silent_;
    sound_->SetProgressSink(this);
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

// One command to each thread, under the control lock so that commands
// from two callers reach both threads in the same order. The render thread
// waits on its timer: firing it after the post makes the command take
// effect at once.
void CFilePlayer::Command(ReadCommand read, RenderCommand render) {
    commanded_ = read;
    ++commandsGiven_;
    readCommands_.Post(read);
    if (!hasVideo_) return;
    renderCommands_.Post(render);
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
    const std::string ext = plat::LowerText(plat::FileExtension(path));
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

// Decoders, queue and framer for a run, then the threads, paused. Not from
// a post-draw callback: the render thread cannot start its successor while
// it is still drawing.
int32_t CFilePlayer::SetUp() {
    if (renderThread_.IsCurrent()) return QX_PLAYER_ERR_STATE;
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
    readCommands_.Clear();
    renderCommands_.Clear();
    {
        std::lock_guard<std::mutex> hold(controlLock_);
        commanded_ = ReadCommand::kPause;
        fencesAsked_ = 0;
        readRun_ = ++run_;
        commandsGiven_ = 0;
        endClaimed_ = false;
    }
    fencesPassed_.store(0);
    commandsTaken_ = 0;
    mode_ = ReadCommand::kPause;
    watchGrowth_ = growthPauseAsked_ = ending_ = renderTold_ = ended_ = leave_ = false;
    atEnd_.store(false);
    renderMode_ = RenderCommand::kPause;
    readEnded_.Reset();
    renderEnded_.Reset();
    interval_ = openInterval_;
    const int32_t r = StartControl();
    if (r != 0) return r;
    if (!readThread_.Start([this] { ReadLoop(); })) return QX_PLAYER_ERR_NULL_PTR;
    threadsStarted_ = true;
    if (hasVideo_) {
        if (!timer_) timer_ = std::make_unique<plat::WaitableTimer>(true);
        if (!renderThread_.Start([this] { RenderLoop(); })) return QX_PLAYER_ERR_NULL_PTR;
    }
    return 0;
}

// Joins the read and render threads of the last run. The control thread
// serves every run (a report it makes may lead back here); Release ends it.
// Called from a post-draw callback, the render thread leaves its loop once
// the draw returns and is joined by the next call from another thread.
void CFilePlayer::JoinThreads() {
    readCommands_.Post(ReadCommand::kQuit);
    renderCommands_.Post(RenderCommand::kQuit);
    if (timer_) timer_->ArmFine(0);
    readThread_.Join();
    if (!renderThread_.IsCurrent()) renderThread_.Join();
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
    std::lock_guard<std::mutex> hold(controlLock_);
    // Playing already, or the run is over.
    if (commanded_ == ReadCommand::kPlay || readEnded_.Wait(0)) return QX_PLAYER_ERR_STATE;
    Command(ReadCommand::kPlay, RenderCommand::kPlay);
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

int32_t CFilePlayer::PauseEngine(bool refuseAtEnd, ReadCommand pause) {
    if (!threadsStarted_) return QX_PLAYER_ERR_NULL_PTR;
    if (refuseAtEnd && atEnd_.load() && (!queue_ || queue_->FillPercent() < kEndPauseFillPercent)) {
        return QX_PLAYER_ERR_STATE;
    }
    if (hasAudio_ && speed_.load() == 0) sound_->Stop();
    std::lock_guard<std::mutex> hold(controlLock_);
    Command(pause, RenderCommand::kPause);
    return 0;
}

int32_t CFilePlayer::Pause() {
    int32_t next = 0;
    const int32_t r = Check(kOpPause, &next);
    if (r != 0) {
        if (waitForGrowth_.exchange(false)) {
            {
                // No longer waiting for growth: the read thread stops looking.
                std::lock_guard<std::mutex> hold(controlLock_);
                if (commanded_ == ReadCommand::kWatchGrowth)
                    Command(ReadCommand::kPause, RenderCommand::kPause);
            }
            SetState(state_.load());
        }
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
    if (atEnd_.load() && (!queue_ || queue_->FillPercent() < kEndPauseFillPercent))
        return QX_PLAYER_ERR_STATE;
    if (hasAudio_) sound_->Stop();
    {
        std::lock_guard<std::mutex> hold(controlLock_);
        Command(ReadCommand::kStep, RenderCommand::kStep);
    }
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
    {
        std::lock_guard<std::mutex> hold(controlLock_);
        endClaimed_ = true;
    }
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
    // Not from a post-draw callback: the picture being drawn would go with
    // the queue.
    if (renderThread_.IsCurrent()) return QX_PLAYER_ERR_STATE;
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
    QuitControl();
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

// Pauses the read thread and waits until it has taken that command: it
// takes commands only between its steps, so it no longer touches the frame
// it was working on, and paused it starts no other.
bool CFilePlayer::WaitForPausedReader() {
    if (!readThread_.Joinable()) return true;
    uint32_t fence = 0;
    {
        std::lock_guard<std::mutex> hold(controlLock_);
        if (commanded_ != ReadCommand::kPause) Command(ReadCommand::kPause, RenderCommand::kPause);
        fence = ++fencesAsked_;
        readCommands_.Post(ReadCommand::kFence);
    }
    const uint64_t until = plat::MonotonicMs() + kFenceWaitMs;
    while (int32_t(fencesPassed_.load() - fence) < 0) {
        const uint64_t now = plat::MonotonicMs();
        if (now >= until || readEnded_.Wait(0)) return false;
        fencePassed_.Wait(uint32_t(until - now));
    }
    return true;
}

void CFilePlayer::OnSoundProgress() {
    if (soundWatched_.load()) readCommands_.Wake();
}

}  // namespace plavex
