// The hand-off of one rendered picture to a snapshot: the caller's thread
// posts a request and waits; the rendering thread copies its next picture
// into the request's planes. Both sides meet under one lock, so a request
// that timed out is never written to, and a late answer never reaches the
// next request.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace plavex {

// The snapshot part fills the buffers and their sizes; the renderer the
// strides and the picture size.
struct SnapshotRequest {
    uint8_t* y;
    int32_t yStride;
    uint8_t* u;
    uint8_t* v;
    int32_t uvStride;
    int32_t width;
    int32_t height;
    int32_t yCapacity;   // bytes of the Y buffer
    int32_t uvCapacity;  // bytes of each of the U and V buffers
    int32_t status;      // 0, or why the picture was not copied
};

class SnapshotHandOff {
public:
    // Posts the request and waits up to timeoutMs for it to be served: true
    // when served. One request at a time; further callers wait their turn.
    bool Request(SnapshotRequest* request, int32_t timeoutMs);
    // On the rendering thread: when a request is pending, fill(request)
    // runs under the lock and the requester is woken.
    void Serve(const std::function<void(SnapshotRequest&)>& fill);

private:
    std::mutex callers_;  // one request in flight
    std::mutex mutex_;
    std::condition_variable served_;
    SnapshotRequest* pending_ = nullptr;
    bool done_ = false;
};

}  // namespace plavex
