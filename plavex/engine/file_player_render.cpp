// The render thread: shows the decoded pictures one by one, each held on
// screen for the time to the next one, corrected by how much sound is
// waiting to be played so that picture and sound stay together.
#include "file_player_render.h"

#include <cstring>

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

void FileRenderThread::StartRun(int64_t interval) {
    own_.mode = RenderCommand::kPause;
    own_.interval = interval;
}

// One loop of named steps: commands, a picture, the wait for the next. A
// command is posted, then fires the timer, so it ends the wait at once
// whenever it comes (see WaitNext).
void FileRenderThread::Loop() {
    plat::FineTimerResolution fine;
    while (TakeCommands()) Step();
    s_.renderEnded.Set();
    s_.readCommands.Wake();  // a read thread winding down waits for this
}

// False when the thread is to leave its loop.
bool FileRenderThread::TakeCommands() {
    for (RenderCommand c : s_.renderCommands.TakeAll()) {
        if (c == RenderCommand::kQuit) return false;
        own_.mode = c;
    }
    return true;
}

void FileRenderThread::Step() {
    switch (own_.mode) {
        case RenderCommand::kPlay:
            Draw(true);
            WaitNext(Correction());
            break;
        case RenderCommand::kStep:
            // One more picture, then paused on it; until it is decoded the
            // picture shown stays.
            if (Draw(true)) own_.mode = RenderCommand::kPause;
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
int64_t FileRenderThread::Correction() {
    constexpr int64_t kWithoutSound = 10000;
    const FileSetting& f = s_.setting;
    if (!f.hasAudio || !f.sound->IsPlaying()) return kWithoutSound;
    return AudioCorrection(f.sound->QueuedRecords());
}

// The watermark text a picture carries goes on screen with it.
void FileRenderThread::ShowWatermark(const QX_PLAYER_FrameInfo& f) {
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
    s_.setting.display->SetOsdText(text);
}

// Shows the next decoded picture (or again the one on screen); true when a
// new one was taken. A picture freed wakes a decoder waiting for room.
bool FileRenderThread::Draw(bool takeNext) {
    CFrameQueue* queue = s_.parts.queue.get();
    bool fresh = false, freed = false;
    CVideoFrameBuffer* drawn = s_.held.BeginDraw(queue, takeNext, &fresh, &freed);
    if (freed) s_.readCommands.Wake();
    if (drawn == nullptr) return false;
    const QX_PLAYER_FrameInfo& f = drawn->picture;
    s_.position.store(drawn->frame.timeStamp);
    ShowWatermark(f);
    // Runs the caller's post-draw callback; no lock of ours is held.
    s_.setting.display->Render(f.Y, f.U, f.V, f.Width, f.Height, f.YStride, f.UVStride,
                               f.TimeStampLow, f.TimeStampHigh, f.Layout == 1 ? 1 : 0);
    if (s_.held.EndDraw(queue, drawn)) s_.readCommands.Wake();
    return fresh;
}

void FileRenderThread::WaitNext(int64_t correction) {
    uint64_t next = 0;
    CFrameQueue* queue = s_.parts.queue.get();
    if (queue != nullptr && !queue->PeekFullTimeStamp(&next)) next = 0;
    own_.interval = NextInterval(s_.position.load(), next, correction, own_.interval);
    const int64_t due = own_.interval >> s_.speed.load();
    s_.parts.timer->ArmFine(uint64_t(-due));
    // A command posted after the commands were taken but before this arming
    // fired the timer too early to end the wait: it is in the queue, and
    // taken now. One posted later fires the timer after this arming.
    if (s_.renderCommands.Pending()) return;
    s_.parts.timer->Wait(plat::kWaitForever);
}

}  // namespace plavex
