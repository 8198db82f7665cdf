/*
 * A fixed pool of picture buffers moves between two lists. Create allocates kFrames buffers, which
 * frames_ owns for the queue's lifetime, and puts them all on the free list. The decode side takes
 * a free buffer, fills it and queues it as full. The render side takes full buffers in order and
 * hands them back through PutFree, which clears them. Each list has its own mutex, so the two
 * sides contend only on the list a buffer is crossing.
 */
#include "file_frame_queue.h"

namespace plavex {

std::unique_ptr<CFrameQueue> CFrameQueue::Create(uint32_t frameBytes) {
    std::unique_ptr<CFrameQueue> queue(new (std::nothrow) CFrameQueue);
    if (!queue) return nullptr;
    try {
        for (uint32_t i = 0; i < kFrames; ++i) {
            auto frame = std::make_unique<CVideoFrameBuffer>(frameBytes);
            // One buffer without storage fails the whole Create; the buffers already made are
            // freed with the queue.
            if (!frame->HasStorage()) return nullptr;
            queue->free_.push_back(frame.get());
            queue->frames_.push_back(std::move(frame));
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return queue;
}

CVideoFrameBuffer* CFrameQueue::GetFree() {
    std::lock_guard<std::mutex> hold(freeLock_);
    if (free_.empty()) return nullptr;
    CVideoFrameBuffer* frame = free_.front();
    free_.pop_front();
    return frame;
}

void CFrameQueue::PutFull(CVideoFrameBuffer* frame) {
    if (frame == nullptr) return;
    std::lock_guard<std::mutex> hold(fullLock_);
    full_.push_back(frame);
}

CVideoFrameBuffer* CFrameQueue::GetFull() {
    std::lock_guard<std::mutex> hold(fullLock_);
    if (full_.empty()) return nullptr;
    CVideoFrameBuffer* frame = full_.front();
    full_.pop_front();
    return frame;
}

bool CFrameQueue::PeekFullTimeStamp(uint64_t* timeStamp) {
    std::lock_guard<std::mutex> hold(fullLock_);
    if (full_.empty()) return false;
    *timeStamp = full_.front()->frame.timeStamp;
    return true;
}

void CFrameQueue::PutFree(CVideoFrameBuffer* frame) {
    if (frame == nullptr) return;
    frame->Reset();
    std::lock_guard<std::mutex> hold(freeLock_);
    free_.push_back(frame);
}

uint32_t CFrameQueue::FreeCount() {
    std::lock_guard<std::mutex> hold(freeLock_);
    return uint32_t(free_.size());
}

uint32_t CFrameQueue::FullCount() {
    std::lock_guard<std::mutex> hold(fullLock_);
    return uint32_t(full_.size());
}

uint32_t CFrameQueue::FillPercent() {
    const uint32_t full = FullCount(), free = FreeCount();
    // The counts are taken under separate locks, and buffers held by a thread are on neither list:
    // 3 full, 5 free and 2 held gives 3*100/8 = 37.
    return full + free == 0 ? 0 : full * 100 / (full + free);
}

uint32_t CFrameQueue::Reset() {
    while (CVideoFrameBuffer* frame = GetFull()) PutFree(frame);
    return FreeCount();
}

}  // namespace plavex
