// The talk session's pool of frame buffers: Free and Filled, first in,
// first out, and a Stack, last in, first out, for buffers put aside. The
// player's capture thread takes free buffers and fills them, the send thread
// takes filled ones and gives them back; every operation holds the queue's
// lock, so each buffer is in one place at a time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "context/aligned_frame_buffer.h"

namespace strevo {

class TalkBufferQueue {
public:
    static constexpr int32_t kCapacity = 100;
    static constexpr uint32_t kBufferSize = 1024;
    // Descriptor words of a talk frame.
    static constexpr int kTimeLowWord = 0;
    static constexpr int kTimeHighWord = 1;
    static constexpr int kLengthWord = 5;

    // Free holds up to kCapacity buffers (fewer when memory ran out).
    TalkBufferQueue();
    virtual ~TalkBufferQueue();
    TalkBufferQueue(const TalkBufferQueue&) = delete;
    TalkBufferQueue& operator=(const TalkBufferQueue&) = delete;

    AlignedFrameBuffer* TakeFree();
    void PutFilled(AlignedFrameBuffer* buffer);
    // The oldest filled buffer, waiting up to waitMs for one; NULL when none.
    AlignedFrameBuffer* TakeFilled(uint32_t waitMs = 0);
    // The oldest filled buffer, left in Filled; NULL when none.
    AlignedFrameBuffer* PeekFilled();
    // Resets the buffer and returns it to Free.
    void Release(AlignedFrameBuffer* buffer);
    // Every filled buffer back to Free.
    void Drain();
    int32_t FreeCount();
    int32_t FilledCount();
    int32_t GetCapacity() const { return kCapacity; }

    // The Stack: NULL is not pushed; Pop and PeekStack give the newest
    // buffer (NULL when empty), Pop taking it out.
    void Push(AlignedFrameBuffer* buffer);
    AlignedFrameBuffer* Pop();
    int32_t StackCount();
    bool StackEmpty();
    AlignedFrameBuffer* PeekStack();

private:
    std::mutex lock_;
    std::condition_variable filled_;
    std::deque<AlignedFrameBuffer*> free_;
    std::deque<AlignedFrameBuffer*> filledList_;
    std::vector<AlignedFrameBuffer*> stack_;
};

}  // namespace strevo
