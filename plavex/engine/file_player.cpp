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
    if (setting_.sound != nullptr) setting_.sound->SetProgressSink(nullptr);
}

int32_t CFilePlayer::Wire(const FileEngineWiring& w) {
    if (state_.load() != QX_PLAYER_STATE_IDLE) return QX_PLAYER_ERR_STATE;
    if (w.file == nullptr || w.video == nullptr || w.audio == nullptr)
        return QX_PLAYER_ERR_NULL_PTR;
    fileAttr_ = w.file;
    videoAttr_ = w.video;
    audioAttr_ = w.audio;
    setting_.audioDecode = w.audioDecode;
    // Without a sound output, or one that cannot tell its queue, the file's
    // sound is decoded into nothing and never holds the video back.
    if (setting_.sound != nullptr) setting_.sound->SetProgressSink(nullptr);
    setting_.sound = w.sound != nullptr ? w.sound : &silent_;
    setting_.sound->SetProgressSink(this);
    setting_.videoDecode = w.videoDecode;
    setting_.display = w.display;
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
    Report(state);
}

void CFilePlayer::Report(int32_t state) {
    // Runs the caller's state callback; no lock of ours is held.
    if (listener_ != nullptr) listener_->ReportState(QX_PLAYER_STATE_TYPE_PLAYER, state);
}

// One command to each thread, under the control lock so that commands
// from two callers reach both threads in the same order. The render thread
// waits on its timer: firing it after the post makes the command take
// effect at once.
void CFilePlayer::Command(ReadCommand read, RenderCommand render) {
    CommandRead(read);
    if (!setting_.hasVideo) return;
    shared_.renderCommands.Post(render);
    if (parts_.timer) parts_.timer->ArmFine(0);
}

// The read thread alone, under the control lock: the render thread goes on
// with what it was told last.
void CFilePlayer::CommandRead(ReadCommand read) {
    control_.commanded = read;
    ++control_.commandsGiven;
    shared_.readCommands.Post(read);
}

int32_t CFilePlayer::OpenFile(const char* path) {
    if (path == nullptr || setting_.videoDecode == nullptr || setting_.display == nullptr ||
        fileAttr_ == nullptr)
        return QX_PLAYER_ERR_NULL_PTR;
    int32_t next = 0;
    int32_t r = Check(kOpOpenFile, &next);
    if (r != 0) return r;
    parts_.reader.reset(new (std::nothrow) CReaderManager);
    if (!parts_.reader) return QX_PLAYER_ERR_NULL_PTR;
    parts_.reader->Init(fileAttr_, videoAttr_, audioAttr_);
    r = parts_.reader->Open(path);
    if (r != 0) {
        ReleaseAll();
        return r;
    }
    setting_.adpcm = audioAttr_->Type == QX_PLAYER_AUDIO_ADPCM;
    setting_.hasAudio = audioAttr_->Type != QX_PLAYER_AUDIO_NONE && setting_.audioDecode != nullptr;
    setting_.hasVideo = videoAttr_->Type != QX_PLAYER_VIDEO_NONE;
    openInterval_ = kDefaultInterval;
    if (videoAttr_->FrameRate >= 1 && videoAttr_->FrameRate <= 61)
        openInterval_ = -10000000 / videoAttr_->FrameRate;
    const std::string ext = plat::LowerText(plat::FileExtension(path));
    // Positions are bytes where the reader that took the file says so,
    // whatever the name.
    setting_.byteAddressed = parts_.reader->ByteAddressed();
    setting_.streamFile = ext == "264";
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
    if (InsideRunCallback()) return QX_PLAYER_ERR_STATE;
    JoinThreads();
    if (setting_.hasVideo) {
        if (!parts_.queue) parts_.queue = CFrameQueue::Create(pictureBytes_);
        if (!parts_.queue) return QX_PLAYER_ERR_NULL_PTR;
        const int32_t r = setting_.videoDecode->Open(videoAttr_, 0);
        if (r != 0) return r;
    }
    if (setting_.hasAudio) {
        setting_.sound->SetThresholds(0, 2000);
        if (!parts_.framer) parts_.framer.reset(new (std::nothrow) CAudioFramer);
        if (!parts_.framer) return QX_PLAYER_ERR_NULL_PTR;
        parts_.framer->Close();
        // Sound the engine cannot cut or decode is left out; the video plays.
        if (parts_.framer->Open(audioAttr_) != 0 ||
            setting_.audioDecode->CreateDecoder(audioAttr_) != 0) {
            setting_.hasAudio = false;
        } else {
            QX_PLAYER_AudioAttr pcm{
                QX_PLAYER_AUDIO_PCM, audioAttr_->SampleRate, 16, 0, 0, audioAttr_->Channels, 0, 0};
            pcm.BlockAlign = pcm.Channels * 2;
            pcm.BitRate = pcm.BlockAlign * 8 * pcm.SampleRate;
            setting_.sound->SetFormat(&pcm);
        }
    }
    return StartThreads();
}

int32_t CFilePlayer::StartThreads() {
    shared_.readCommands.Clear();
    shared_.renderCommands.Clear();
    // Armed by every command, the control thread's too: made before the run
    // is on.
    if (setting_.hasVideo && !parts_.timer)
        parts_.timer = std::make_unique<plat::WaitableTimer>(true);
    uint32_t run = 0;
    {
        std::lock_guard<std::mutex> hold(controlLock_);
        run = control_.run + 1;
        control_ = ControlState{};
        control_.run = run;
    }
    shared_.fencesPassed.store(0);
    shared_.atEnd.store(false);
    shared_.readEnded.Reset();
    shared_.renderEnded.Reset();
    // Neither thread is running: their own state is set for the new run.
    read_.StartRun(run);
    render_.StartRun(openInterval_);
    const int32_t r = StartControl();
    if (r != 0) return r;
    if (!readThread_.Start([this] { read_.Loop(); })) return QX_PLAYER_ERR_NULL_PTR;
    {
        std::lock_guard<std::mutex> hold(controlLock_);
        control_.running = true;
    }
    if (setting_.hasVideo && !renderThread_.Start([this] { render_.Loop(); }))
        return QX_PLAYER_ERR_NULL_PTR;
    return 0;
}

// The run is over for the control thread: its asks are void from here on,
// and the end is not reported again. True when the run was on.
bool CFilePlayer::EndRun() {
    std::lock_guard<std::mutex> hold(controlLock_);
    const bool running = control_.running;
    control_.running = false;
    control_.endClaimed = true;
    return running;
}

bool CFilePlayer::Running() const {
    std::lock_guard<std::mutex> hold(controlLock_);
    return control_.running;
}

// Joins the read and render threads of the last run. The control thread
// serves every run (a report it makes may lead back here); Release ends it.
// Called from a post-draw callback, the render thread leaves its loop once
// the draw returns and is joined by the next call from another thread.
void CFilePlayer::JoinThreads() {
    EndRun();
    shared_.readCommands.Post(ReadCommand::kQuit);
    shared_.renderCommands.Post(RenderCommand::kQuit);
    if (parts_.timer) parts_.timer->ArmFine(0);
    readThread_.Join();
    if (!renderThread_.IsCurrent()) renderThread_.Join();
}

void CFilePlayer::ReleaseAll() {
    JoinThreads();
    shared_.position.store(0);
    shared_.bytePosition.store(0);
    if (parts_.queue) shared_.DropHeldPicture();
    parts_.queue.reset();
    {
        std::lock_guard<std::mutex> hold(parts_.readerLock);
        if (parts_.reader) parts_.reader->Close();
        parts_.reader.reset();
    }
    parts_.framer.reset();
    if (setting_.videoDecode != nullptr) setting_.videoDecode->Close();
    read_.ForgetFrame();  // the read thread is gone
}

int32_t CFilePlayer::Resume() {
    std::lock_guard<std::mutex> hold(controlLock_);
    return PlayOn();
}

// Under the control lock, so that a stop either comes first and nothing
// starts, or comes after and stops what has started.
int32_t CFilePlayer::PlayOn() {
    if (!control_.running) return QX_PLAYER_ERR_NULL_PTR;
    // Playing already, or the run is over.
    if (control_.commanded == ReadCommand::kPlay || shared_.readEnded.Wait(0))
        return QX_PLAYER_ERR_STATE;
    if (setting_.hasAudio && shared_.speed.load() == 0) {
        const int32_t r = setting_.sound->Start(10);
        if (r != 0) return r;
    }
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
            std::lock_guard<std::mutex> hold(parts_.readerLock);
            r = parts_.reader ? parts_.reader->Rewind() : QX_PLAYER_ERR_NULL_PTR;
        }
        if (r != 0) return r;
    }
    r = Resume();
    if (r != 0) return r;
    SetState(next);
    return 0;
}

// A pause, or a step (`pause` kStep), refused at the end once few pictures
// are left to show. Under the control lock, as PlayOn.
int32_t CFilePlayer::PauseEngine(ReadCommand pause) {
    std::lock_guard<std::mutex> hold(controlLock_);
    if (!control_.running) return QX_PLAYER_ERR_NULL_PTR;
    if (shared_.atEnd.load() &&
        (!parts_.queue || parts_.queue->FillPercent() < kEndPauseFillPercent)) {
        return QX_PLAYER_ERR_STATE;
    }
    // Above the normal speed the sound is stopped already.
    if (setting_.hasAudio && shared_.speed.load() == 0) setting_.sound->Stop();
    Command(pause, pause == ReadCommand::kStep ? RenderCommand::kStep : RenderCommand::kPause);
    return 0;
}

int32_t CFilePlayer::Pause() {
    int32_t next = 0;
    const int32_t r = Check(kOpPause, &next);
    if (r != 0) {
        // Paused at the end of a growing file: no longer waiting for it,
        // which the caller hears now.
        if (StopWatchingGrowth()) Report(state_.load());
        return r;
    }
    const int32_t p = PauseEngine(ReadCommand::kPause);
    if (p != 0) return p;
    SetState(next);
    return 0;
}

int32_t CFilePlayer::OneByOne() {
    int32_t next = 0;
    int32_t r = Check(kOpOneByOne, &next);
    if (r != 0) return r;
    r = PauseEngine(ReadCommand::kStep);
    if (r != 0) return r;
    SetState(next);
    return 0;
}

// The speed and the sound change together under the control lock, where a
// play (the caller's, or on after growth) decides from the speed whether
// sound starts: above the normal speed it never plays.
int32_t CFilePlayer::Fast() {
    const int32_t r = Check(kOpFast, nullptr);
    if (r != 0) return r;
    std::lock_guard<std::mutex> hold(controlLock_);
    const int32_t level = shared_.speed.load();
    if (level >= kHighestSpeed) return 0;
    shared_.speed.store(level + 1);
    if (level == 0 && setting_.hasAudio) return setting_.sound->Stop();
    return 0;
}

int32_t CFilePlayer::Slow() {
    const int32_t r = Check(kOpSlow, nullptr);
    if (r != 0) return r;
    std::lock_guard<std::mutex> hold(controlLock_);
    const int32_t level = shared_.speed.load();
    if (level <= 0) return 0;
    shared_.speed.store(level - 1);
    if (level == 1 && setting_.hasAudio && PlayingOn()) return setting_.sound->Start(10);
    return 0;
}

// Under the control lock: the threads play, and the reader has more to
// give (at its end the sound is on its way out).
bool CFilePlayer::PlayingOn() const {
    return control_.running && control_.commanded == ReadCommand::kPlay && !shared_.atEnd.load();
}

// Under the control lock, as every start of the sound.
void CFilePlayer::SoundOff() {
    if (!setting_.hasAudio) return;
    setting_.sound->Stop();
    setting_.sound->Flush();
}

// Stopping never fails once the table allows it: a run that has already
// ended is simply over, and a pause refused near the end is not needed.
int32_t CFilePlayer::StopEngine() {
    // Ended before the sound stops: an end the control thread reported
    // meanwhile would be reported twice, and nothing starts the sound again.
    if (!EndRun() && state_.load() != QX_PLAYER_STATE_FILE_STOPPED) return QX_PLAYER_ERR_NULL_PTR;
    if (setting_.hasAudio) {
        std::lock_guard<std::mutex> hold(controlLock_);
        setting_.sound->Stop();
    }
    JoinThreads();
    // Emptied once the read thread is gone: until then it may still queue
    // the frame it was decoding.
    if (setting_.hasAudio) setting_.sound->Flush();
    ResetAfterStop();
    return 0;
}

void CFilePlayer::ResetAfterStop() {
    shared_.position.store(0);
    shared_.bytePosition.store(0);
    read_.ForgetFrame();  // the read thread is gone
    if (setting_.hasVideo && parts_.queue) {
        shared_.DropHeldPicture();
        if (parts_.framer) parts_.framer->Reset();
        setting_.videoDecode->Close();
    }
    if (setting_.hasAudio && setting_.audioDecode != nullptr)
        setting_.audioDecode->DestroyDecoder();
    shared_.speed.store(0);
    shared_.follow.store(0);
}

int32_t CFilePlayer::Stop() {
    // The read thread cannot wait for itself, nor close the decoder it is in.
    if (readThread_.IsCurrent()) return QX_PLAYER_ERR_STATE;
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
    if (InsideRunCallback()) return QX_PLAYER_ERR_STATE;
    if (Running()) StopEngine();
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
    shared_.followLength.store(length);
    shared_.follow.store(follow);
    return 0;
}

int32_t CFilePlayer::GetPlayBackAttr(QX_PLAYER_PlayBackAttr* out) {
    if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    const int32_t r = Check(kOpGetPlayBackAttr, nullptr);
    if (r != 0) return r;
    out->Length = shared_.followLength.load();
    out->Follow = shared_.follow.load();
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
        if (control_.commanded != ReadCommand::kPause)
            Command(ReadCommand::kPause, RenderCommand::kPause);
        fence = ++control_.fencesAsked;
        shared_.readCommands.Post(ReadCommand::kFence);
    }
    const uint64_t until = plat::MonotonicMs() + kFenceWaitMs;
    while (int32_t(shared_.fencesPassed.load() - fence) < 0) {
        const uint64_t now = plat::MonotonicMs();
        if (now >= until || shared_.readEnded.Wait(0)) return false;
        shared_.fencePassed.Wait(uint32_t(until - now));
    }
    return true;
}

// A caller's callback on a thread of the run (a decoded frame on the read
// thread, a post-draw on the render thread) cannot close the file or start
// a new run: the thread would wait for itself, or lose the decoder or the
// picture it is in the middle of.
bool CFilePlayer::InsideRunCallback() const {
    return readThread_.IsCurrent() || renderThread_.IsCurrent();
}

void CFilePlayer::OnSoundProgress() {
    if (shared_.soundWatched.load()) shared_.readCommands.Wake();
}

}  // namespace plavex
