// A waitable timer: one-shot or periodic, manual or auto reset, waited on
// with a time-out (the semantics of a Win32 waitable timer).
#pragma once

#include <cstdint>
#include <memory>

namespace plat {

class WaitableTimer {
public:
    explicit WaitableTimer(bool manualReset);
    ~WaitableTimer();
    WaitableTimer(const WaitableTimer&) = delete;
    WaitableTimer& operator=(const WaitableTimer&) = delete;

    // Arms the timer to signal dueMs from now, then every periodMs when
    // periodMs > 0. Re-arming resets the signalled state. False on failure.
    bool Arm(uint32_t dueMs, uint32_t periodMs = 0);
    // Arms a one-shot timer to signal due100ns (100 ns steps) from now, for
    // waits that need finer steps than milliseconds. False on failure.
    bool ArmFine(uint64_t due100ns);
    // Disarms without signalling.
    void Cancel();
    // True when the timer signalled within timeoutMs (kWaitForever: no limit).
    // An auto-reset timer is reset by the wait that observes it; a manual-reset
    // timer stays signalled until re-armed.
    bool Wait(uint32_t timeoutMs);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// While one exists, the system's timers run at 1 ms resolution (on Windows a
// waitable timer otherwise rounds up to the 15.6 ms clock tick).
class FineTimerResolution {
public:
    FineTimerResolution();
    ~FineTimerResolution();
    FineTimerResolution(const FineTimerResolution&) = delete;
    FineTimerResolution& operator=(const FineTimerResolution&) = delete;

private:
    bool raised_ = false;
};

}  // namespace plat
