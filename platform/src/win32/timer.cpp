// Waitable timers are Win32 waitable timer objects.
#include "platform/timer.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <climits>

#include "platform/event.h"

namespace plat {

struct WaitableTimer::Impl {
    HANDLE handle = nullptr;
    bool manualReset = false;
};

WaitableTimer::WaitableTimer(bool manualReset) : impl_(std::make_unique<Impl>()) {
    impl_->manualReset = manualReset;
    impl_->handle = CreateWaitableTimerA(nullptr, manualReset, nullptr);
}

WaitableTimer::~WaitableTimer() {
    if (impl_->handle != nullptr) CloseHandle(impl_->handle);
}

bool WaitableTimer::Arm(uint32_t dueMs, uint32_t periodMs) {
    if (impl_->handle == nullptr || periodMs > uint32_t(LONG_MAX)) return false;
    // Windows clears the signalled state when a timer is set; Wine does so
    // only for manual-reset timers, so an auto-reset one is drained here.
    CancelWaitableTimer(impl_->handle);
    if (!impl_->manualReset) WaitForSingleObject(impl_->handle, 0);
    LARGE_INTEGER due;
    due.QuadPart = -(LONGLONG(dueMs) * 10000 + 1);  // negative: relative, in 100 ns
    return SetWaitableTimer(impl_->handle, &due, LONG(periodMs), nullptr, nullptr, FALSE) != 0;
}

bool WaitableTimer::ArmFine(uint64_t due100ns) {
    if (impl_->handle == nullptr || due100ns > uint64_t(LLONG_MAX)) return false;
    CancelWaitableTimer(impl_->handle);
    if (!impl_->manualReset) WaitForSingleObject(impl_->handle, 0);
    LARGE_INTEGER due;
    // Negative: relative. Zero would mean an absolute time in the past,
    // which also signals at once, but say so plainly.
    due.QuadPart = due100ns == 0 ? -1 : -LONGLONG(due100ns);
    return SetWaitableTimer(impl_->handle, &due, 0, nullptr, nullptr, FALSE) != 0;
}

void WaitableTimer::Cancel() {
    if (impl_->handle != nullptr) CancelWaitableTimer(impl_->handle);
}

bool WaitableTimer::Wait(uint32_t timeoutMs) {
    return impl_->handle != nullptr &&
           WaitForSingleObject(impl_->handle, timeoutMs) == WAIT_OBJECT_0;
}

FineTimerResolution::FineTimerResolution() : raised_(timeBeginPeriod(1) == TIMERR_NOERROR) {}

FineTimerResolution::~FineTimerResolution() {
    if (raised_) timeEndPeriod(1);
}

}  // namespace plat
