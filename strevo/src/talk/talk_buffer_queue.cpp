/*
 * Fills the pool at construction, allocating buffers into Free until kCapacity is reached or an
 * allocation fails. Buffers cycle from Free to Filled through TakeFree and PutFilled, and back
 * through TakeFilled and Release, or all at once through Drain. The Stack is a separate container
 * that only Push and Pop change. Each operation takes lock_, and PutFilled wakes a TakeFilled
 * waiting on filled_.
 */
#include "talk/talk_buffer_queue.h"

#include <new>

namespace strevo {

TalkBufferQueue::TalkBufferQueue() {
    for (int32_t i = 0; i < kCapacity; ++i) {
        // nothrow new makes a failed allocation end the filling instead of throwing. A buffer
        // whose data is null is deleted and also ends it.
        auto* buffer = new (std::nothrow) AlignedFrameBuffer(kBufferSize);
        if (buffer == nullptr) break;
        if (buffer->Data() == nullptr) {
            delete buffer;
            break;
        }
        free_.push_back(buffer);
    }
}

// Deletes only buffers that are in Free, Filled or the Stack at that moment; a buffer a caller
// still holds is not among them.
TalkBufferQueue::~TalkBufferQueue() {
    for (AlignedFrameBuffer* buffer : free_) delete buffer;
    for (AlignedFrameBuffer* buffer : filledList_) delete buffer;
    for (AlignedFrameBuffer* buffer : stack_) delete buffer;
}

AlignedFrameBuffer* TalkBufferQueue::TakeFree() {
    std::lock_guard<std::mutex> hold(lock_);
    if (free_.empty()) return nullptr;
    AlignedFrameBuffer* buffer = free_.front();
    free_.pop_front();
    return buffer;
}

void TalkBufferQueue::PutFilled(AlignedFrameBuffer* buffer) {
    if (buffer == nullptr) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        filledList_.push_back(buffer);
    }
    // The notify comes after the lock is released, so the woken waiter need not block on the
    // mutex. One waiter wakes per buffer put.
    filled_.notify_one();
}

AlignedFrameBuffer* TalkBufferQueue::TakeFilled(uint32_t waitMs) {
    std::unique_lock<std::mutex> hold(lock_);
    // A waitMs of 0 never waits. Otherwise the predicate absorbs spurious wakeups, and a timeout
    // falls through to the empty check below.
    if (filledList_.empty() && waitMs > 0) {
        filled_.wait_for(hold, std::chrono::milliseconds(waitMs),
                         [this] { return !filledList_.empty(); });
    }
    if (filledList_.empty()) return nullptr;
    AlignedFrameBuffer* buffer = filledList_.front();
    filledList_.pop_front();
    return buffer;
}

// The buffer stays in Filled, so it must be taken with TakeFilled before it is released.
AlignedFrameBuffer* TalkBufferQueue::PeekFilled() {
    std::lock_guard<std::mutex> hold(lock_);
    return filledList_.empty() ? nullptr : filledList_.front();
}

void TalkBufferQueue::Release(AlignedFrameBuffer* buffer) {
    if (buffer == nullptr) return;
    // Reset runs outside the lock, on a buffer the caller holds alone.
    buffer->Reset();
    std::lock_guard<std::mutex> hold(lock_);
    free_.push_back(buffer);
}

void TalkBufferQueue::Drain() {
    std::lock_guard<std::mutex> hold(lock_);
    while (!filledList_.empty()) {
        // Each drained buffer is reset before it rejoins Free, as Release does; the Stack is left
        // as it is.
        filledList_.front()->Reset();
        free_.push_back(filledList_.front());
        filledList_.pop_front();
    }
}

int32_t TalkBufferQueue::FreeCount() {
    std::lock_guard<std::mutex> hold(lock_);
    return int32_t(free_.size());
}

int32_t TalkBufferQueue::FilledCount() {
    std::lock_guard<std::mutex> hold(lock_);
    return int32_t(filledList_.size());
}

void TalkBufferQueue::Push(AlignedFrameBuffer* buffer) {
    if (buffer == nullptr) return;
    std::lock_guard<std::mutex> hold(lock_);
    stack_.push_back(buffer);
}

AlignedFrameBuffer* TalkBufferQueue::Pop() {
    std::lock_guard<std::mutex> hold(lock_);
    if (stack_.empty()) return nullptr;
    AlignedFrameBuffer* buffer = stack_.back();
    stack_.pop_back();
    return buffer;
}

int32_t TalkBufferQueue::StackCount() {
    std::lock_guard<std::mutex> hold(lock_);
    return int32_t(stack_.size());
}

bool TalkBufferQueue::StackEmpty() {
    std::lock_guard<std::mutex> hold(lock_);
    return stack_.empty();
}

AlignedFrameBuffer* TalkBufferQueue::PeekStack() {
    std::lock_guard<std::mutex> hold(lock_);
    return stack_.empty() ? nullptr : stack_.back();
}

}  // namespace strevo
