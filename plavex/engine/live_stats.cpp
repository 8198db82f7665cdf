/*
 * Each tick first applies a restart flagged from any thread, then adds the counts. At a period
 * boundary it publishes an atomic value that readers load without a lock.
 */
#include "live_stats.h"

namespace plavex {

void BitRateMeter::Tick(uint64_t bytes, uint64_t nowMs) {
    if (restart_.exchange(false)) {
        index_ = current_ = 0;
        secondStart_ = nowMs;
        for (int i = 0; i < kSlots; ++i) bytes_[i] = durations_[i] = 0;
        published_.store(0);
    }
    current_ += bytes;
    // A slot closes after 1000 ms; 250000 bytes in 1000 ms publish 250000 * 8 / 1000 = 2000
    // kbit/s.
    if (nowMs - secondStart_ < 1000) return;
    bytes_[index_ % kSlots] = current_;
    durations_[index_ % kSlots] = nowMs - secondStart_;
    ++index_;
    current_ = 0;
    secondStart_ = nowMs;
    uint64_t sumBytes = 0, sumMs = 0;
    for (int i = 0; i < kSlots; ++i) {
        sumBytes += bytes_[i];
        sumMs += durations_[i];
    }
    published_.store(sumMs != 0 ? static_cast<int32_t>(sumBytes * 8 / sumMs) : 0);
}

void FrameRateMeter::Tick(uint32_t shown, uint64_t nowMs) {
    if (restart_.exchange(false)) {
        count_ = 0;
        periodStart_ = nowMs;
        published_.store(0);
    }
    count_ += shown;
    if (nowMs - periodStart_ <= 1000) return;
    // One fewer than counted is published when more than one was counted.
    published_.store(static_cast<int32_t>(count_ > 1 ? count_ - 1 : count_));
    count_ = 0;
    periodStart_ = nowMs;
}

}  // namespace plavex
