// The decoded pictures between the file engine's decode and render threads:
// a fixed set of picture buffers circulating between a free list and a list
// of decoded pictures waiting to be shown, both first in, first out.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "media_buffer.h"

namespace plavex {

class CFrameQueue {
public:
    static constexpr uint32_t kFrames = 10;
    // A 2592 x 1952 picture in 4:2:0.
    static constexpr uint32_t kFrameBytes = 7589376;

    // NULL when the buffers cannot be allocated.
    static std::unique_ptr<CFrameQueue> Create(uint32_t frameBytes = kFrameBytes);

    CVideoFrameBuffer* GetFree();
    void PutFull(CVideoFrameBuffer* frame);
    CVideoFrameBuffer* GetFull();
    // The timestamp of the oldest decoded picture; false when there is none.
    bool PeekFullTimeStamp(uint64_t* timeStamp);
    // Clears the frame's record and makes it free again.
    void PutFree(CVideoFrameBuffer* frame);
    uint32_t FreeCount();
    uint32_t FullCount();
    uint32_t Capacity() const { return kFrames; }
    // Decoded pictures (full x 100 / (full + free)).
    uint32_t FillPercent();
    // Every decoded picture back to the free list; the free count.
    uint32_t Reset();

private:
    CFrameQueue() = default;

    std::vector<std::unique_ptr<CVideoFrameBuffer>> frames_;
    std::mutex freeLock_, fullLock_;
    std::deque<CVideoFrameBuffer*> free_, full_;
};

}  // namespace plavex
