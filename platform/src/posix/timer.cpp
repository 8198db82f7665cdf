// A waitable timer without a helper thread: the due times are kept on the
// monotonic clock and every waiter brings the state up to date itself.
#include "platform/timer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/event.h"

namespace plat {

using Clock = std::chrono::steady_clock;

struct WaitableTimer::Impl {
    std::mutex mutex;
    std::condition_variable changed;
    bool manualReset = false;
    bool armed = false;
    bool signalled = false;
    Clock::time_point due;
    Clock::duration period{};

    // Signals when the due time has passed and moves a periodic timer to
    // its next due time after now (missed periods are not queued, as with
    // the Win32 timer).
    void Update(Clock::time_point now) {
        if (!armed || now < due) return;
        signalled = true;
        if (period == Clock::duration::zero()) {
            armed = false;
            return;
        }
        due += period * ((now - due) / period + 1);
    }
};

WaitableTimer::WaitableTimer(bool manualReset) : impl_(std::make_unique<Impl>()) {
    impl_->manualReset = manualReset;
}

WaitableTimer::~WaitableTimer() = default;

bool WaitableTimer::Arm(uint32_t dueMs, uint32_t periodMs) {
    std::lock_guard<std::mutex> hold(impl_->mutex);
    impl_->signalled = false;
    impl_->armed = true;
    impl_->due = Clock::now() + std::chrono::milliseconds(dueMs);
    impl_->period = std::chrono::milliseconds(periodMs);
    impl_->changed.notify_all();  // waiters recompute their wake-up time
    return true;
}

bool WaitableTimer::ArmFine(uint64_t due100ns) {
    // Beyond a century the due time would overflow the clock's range.
    constexpr uint64_t kLongest = uint64_t(100) * 365 * 24 * 3600 * 10000000;
    if (due100ns > kLongest) return false;
    std::lock_guard<std::mutex> hold(impl_->mutex);
    impl_->signalled = false;
    impl_->armed = true;
    impl_->due = Clock::now() + std::chrono::nanoseconds(due100ns * 100);
    impl_->period = Clock::duration::zero();
    impl_->changed.notify_all();
    return true;
}

void WaitableTimer::Cancel() {
    std::lock_guard<std::mutex> hold(impl_->mutex);
    impl_->armed = false;
    impl_->changed.notify_all();
}

bool WaitableTimer::Wait(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> hold(impl_->mutex);
    const bool forever = timeoutMs == kWaitForever;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    for (;;) {
        Clock::time_point now = Clock::now();
        impl_->Update(now);
        if (impl_->signalled) {
            if (!impl_->manualReset) impl_->signalled = false;
            return true;
        }
        if (!forever && now >= deadline) return false;
        if (impl_->armed && (forever || impl_->due < deadline))
            impl_->changed.wait_until(hold, impl_->due);
        else if (forever)
            impl_->changed.wait(hold);
        else
            impl_->changed.wait_until(hold, deadline);
    }
}

// POSIX timers already have fine resolution.
FineTimerResolution::FineTimerResolution() {}
FineTimerResolution::~FineTimerResolution() {}

}  // namespace plat
