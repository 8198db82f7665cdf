/*
 * Pairs a waiting requester with the rendering thread: pending_ and done_ change only under
 * mutex_, and callers_ queues requesters.
 */
#include "snapshot_handoff.h"

#include <chrono>

namespace plavex {

bool SnapshotHandOff::Request(SnapshotRequest* request, int32_t timeoutMs) {
    std::lock_guard<std::mutex> turn(callers_);
    std::unique_lock<std::mutex> lock(mutex_);
    pending_ = request;
    done_ = false;
    served_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done_; });
    const bool served = done_;
    // Clearing pending_ before returning means a Serve after a timeout finds nothing to fill.
    pending_ = nullptr;
    done_ = false;
    return served;
}

void SnapshotHandOff::Serve(const std::function<void(SnapshotRequest&)>& fill) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_ == nullptr || done_) return;
    fill(*pending_);
    pending_ = nullptr;
    done_ = true;
    served_.notify_all();
}

}  // namespace plavex
