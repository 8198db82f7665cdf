// The render thread: shows the decoded pictures one by one, each held on
// screen for the time to the next one, corrected by how much sound is
// waiting to be played so that picture and sound stay together.
#include <cstring>

#include "file_player.h"

namespace plavex {

int64_t AudioCorrection(uint32_t queued) {
    if (queued == 0) return 200000;
    if (queued == 1) return 150000;
    if (queued == 2) return 100000;
    if (queued == 3) return 50000;
    if (queued <= 6) return 40000;
    if (queued == 7) return 20000;
    if (queued == 8) return 0;
    if (queued <= 11) return -10000;
    if (queued <= 19) return -30000;
    if (queued <= 29) return -100000;
    return -200000;
}

int64_t NextInterval(uint64_t position, uint64_t next, int64_t correction, int64_t previous) {
    int64_t interval = previous;
    if (next != 0) {
        if (next > position) {
            interval = -int64_t(next - position) + correction;
            if (interval > 0) interval = -interval;
        } else {
            interval = -kLongestWait;
        }
    }
    // Never longer than the bound: paused, the held picture is drawn again
    // at least this often (a window uncovered meanwhile gets it back, a
    // snapshot gets a picture).
    if (interval < -kLongestWait || interval > -1) interval = -kLongestWait;
    return interval;
}

// One loop of named steps: commands, a picture, the wait for the next. A
// command is posted, then fires the timer, so it ends the wait at once
// whenever it comes (see WaitNext).
void CFilePlayer::RenderLoop() {
    plat::FineTimerResolution fine;
    while (TakeRenderCommands()) RenderStep();
    renderEnded_.Set();
    readCommands_.Wake();  // a read thread winding down waits for this
}

// False when the thread is to leave its loop.
bool CFilePlayer::TakeRenderCommands() {
    for (RenderCommand c : renderCommands_.TakeAll()) {
        if (c == RenderCommand::kQuit) return false;
        renderMode_ = c;
    }
    return true;
}

void CFilePlayer::RenderStep() {
    switch (renderMode_) {
        case RenderCommand::kPlay:
            Draw(true);
            WaitNext(Correction());
            break;
        case RenderCommand::kStep:
            // One more picture, then paused on it; until it is decoded the
            // picture shown stays.
            if (Draw(true)) renderMode_ = RenderCommand::kPause;
            WaitNext(0);
            break;
        default:
            Draw(false);
            WaitNext(0);
            break;
    }
}

// Sound paces the pictures only while it is heard; otherwise the pictures
// keep their own time.
int64_t CFilePlayer::Correction() {
    constexpr int64_t kWithoutSound = 10000;
    if (!hasAudio_ || !sound_->IsPlaying()) return kWithoutSound;
    return AudioCorrection(sound_->QueuedRecords());
}

// The watermark text a picture carries goes on screen with it.
void CFilePlayer::ShowWatermark(const QX_PLAYER_FrameInfo& f) {
    if (f.Watermark[0] <= 0) return;
#if UINTPTR_MAX > 0xFFFFFFFFu
    const uint8_t* payload = f.WatermarkData;
#else
    const uint8_t* payload = reinterpret_cast<const uint8_t*>(uintptr_t(uint32_t(f.Watermark[1])));
#endif
    if (payload == nullptr) return;
    char text[256];
    const size_t n =
        f.Watermark[0] < int32_t(sizeof text) ? size_t(f.Watermark[0]) : sizeof text - 1;
    std::memcpy(text, payload, n);
    text[n] = '\0';
    display_->SetOsdText(text);
}

// Shows the next decoded picture (or again the one on screen); true when a
// new one was taken. The picture is drawn outside the lock, since drawing
// runs the caller's post-draw callback, which may seek or stop the engine:
// while drawn it belongs to this thread, and a drop meanwhile leaves its
// return to the free list to FinishDraw.
bool CFilePlayer::Draw(bool takeNext) {
    CVideoFrameBuffer* shown = nullptr;
    bool fresh = false;
    {
        std::lock_guard<std::mutex> hold(heldLock_);
        CVideoFrameBuffer* next = takeNext && queue_ ? queue_->GetFull() : nullptr;
        if (next != nullptr) {
            if (held_ != nullptr) {
                queue_->PutFree(held_);
                readCommands_.Wake();  // a decoder waiting for room goes on
            }
            held_ = next;
            fresh = true;
        }
        if (held_ == nullptr) return false;
        shown = drawn_ = held_;
    }
    const QX_PLAYER_FrameInfo& f = shown->picture;
    position_.store(shown->frame.timeStamp);
    ShowWatermark(f);
    // Runs the caller's post-draw callback; no lock of ours is held.
    display_->Render(f.Y, f.U, f.V, f.Width, f.Height, f.YStride, f.UVStride, f.TimeStampLow,
                     f.TimeStampHigh, f.Layout == 1 ? 1 : 0);
    FinishDraw(shown);
    return fresh;
}

// A picture dropped while it was drawn goes back to the free list now.
void CFilePlayer::FinishDraw(CVideoFrameBuffer* shown) {
    std::lock_guard<std::mutex> hold(heldLock_);
    drawn_ = nullptr;
    if (shown == held_ || !queue_) return;
    queue_->PutFree(shown);
    readCommands_.Wake();
}

void CFilePlayer::WaitNext(int64_t correction) {
    uint64_t next = 0;
    if (queue_ && !queue_->PeekFullTimeStamp(&next)) next = 0;
    interval_ = NextInterval(position_.load(), next, correction, interval_);
    const int64_t due = interval_ >> speed_.load();
    timer_->ArmFine(uint64_t(-due));
    // A command posted after the commands were taken but before this arming
    // fired the timer too early to end the wait: it is in the queue, and
    // taken now. One posted later fires the timer after this arming.
    if (renderCommands_.Pending()) return;
    timer_->Wait(plat::kWaitForever);
}

// The picture on screen back to the queue, and everything decoded with it.
// A picture the render thread is drawing stays its own until drawn (see
// Draw): a picture is never freed while it is drawn.
void CFilePlayer::DropHeldPicture() {
    std::lock_guard<std::mutex> hold(heldLock_);
    if (!queue_) return;
    if (held_ != nullptr && held_ != drawn_) queue_->PutFree(held_);
    held_ = nullptr;
    queue_->Reset();
    readCommands_.Wake();
}

}  // namespace plavex
