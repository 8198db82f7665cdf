// The picture on screen, handed between the render thread's draws and the
// drops of a seek, a stop or the end of a run.
#include "file_player_shared.h"

namespace plavex {

CVideoFrameBuffer* HeldPicture::BeginDraw(CFrameQueue* queue, bool takeNext, bool* fresh,
                                          bool* freed) {
    std::lock_guard<std::mutex> hold(lock_);
    CVideoFrameBuffer* next = takeNext && queue != nullptr ? queue->GetFull() : nullptr;
    *fresh = next != nullptr;
    *freed = false;
    if (next != nullptr) {
        if (held_ != nullptr) {
            queue->PutFree(held_);
            *freed = true;
        }
        held_ = next;
    }
    drawn_ = held_;
    return held_;
}

bool HeldPicture::EndDraw(CFrameQueue* queue, CVideoFrameBuffer* drawn) {
    std::lock_guard<std::mutex> hold(lock_);
    drawn_ = nullptr;
    if (drawn == held_ || queue == nullptr) return false;
    queue->PutFree(drawn);
    return true;
}

void HeldPicture::Drop(CFrameQueue* queue) {
    std::lock_guard<std::mutex> hold(lock_);
    if (queue == nullptr) return;
    if (held_ != nullptr && held_ != drawn_) queue->PutFree(held_);
    held_ = nullptr;
    queue->Reset();
}

void FileEngineShared::DropHeldPicture() {
    held.Drop(parts.queue.get());
    readCommands.Wake();
}

}  // namespace plavex
