// The live engine's measurements: the received bit rate over the last ten
// seconds and the pictures shown in the last second. Ticked by the engine
// thread only; read by any thread through the published values.
#pragma once

#include <atomic>
#include <cstdint>

namespace plavex {

class BitRateMeter {
public:
    void Restart() { restart_ = true; }
    // bytes of one record (0 when none came); nowMs from the monotonic clock.
    void Tick(uint64_t bytes, uint64_t nowMs);
    int32_t KbitPerSecond() const { return published_.load(); }

private:
    static constexpr int kSlots = 10;
    std::atomic<bool> restart_{true};
    uint64_t index_ = 0;
    uint64_t bytes_[kSlots] = {};  // 64-bit: raw pictures pass 10 MB a frame
    uint64_t durations_[kSlots] = {};
    uint64_t current_ = 0;
    uint64_t secondStart_ = 0;
    std::atomic<int32_t> published_{0};
};

class FrameRateMeter {
public:
    void Restart() { restart_ = true; }
    void Tick(uint32_t shown, uint64_t nowMs);
    int32_t FramesShown() const { return published_.load(); }

private:
    std::atomic<bool> restart_{true};
    uint32_t count_ = 0;
    uint64_t periodStart_ = 0;
    std::atomic<int32_t> published_{0};
};

}  // namespace plavex
