// Events are Win32 event objects.
#include "platform/event.h"

#include <windows.h>

namespace plat {

struct Event::Impl {
    // Stays null when CreateEventA fails; every method then does nothing, Wait returns false and
    // WaitAny returns -1.
    HANDLE handle = nullptr;
};

Event::Event(bool manualReset, bool initiallySet) : impl_(std::make_unique<Impl>()) {
    impl_->handle = CreateEventA(nullptr, manualReset, initiallySet, nullptr);
}

Event::~Event() {
    if (impl_->handle != nullptr) CloseHandle(impl_->handle);
}

void Event::Set() {
    if (impl_->handle != nullptr) SetEvent(impl_->handle);
}

void Event::Reset() {
    if (impl_->handle != nullptr) ResetEvent(impl_->handle);
}

bool Event::Wait(uint32_t timeoutMs) {
    static_assert(kWaitForever == INFINITE, "the no-limit wait is the Win32 one");
    return impl_->handle != nullptr &&
           WaitForSingleObject(impl_->handle, timeoutMs) == WAIT_OBJECT_0;
}

int WaitAny(Event* const* events, int count, uint32_t timeoutMs) {
    if (count < 1 || count > MAXIMUM_WAIT_OBJECTS) return -1;
    HANDLE handles[MAXIMUM_WAIT_OBJECTS];
    for (int i = 0; i < count; ++i) {
        handles[i] = events[i]->impl_->handle;
        if (handles[i] == nullptr) return -1;
    }
    // With bWaitAll FALSE, the lowest index among the signalled events is reported, and an
    // auto-reset event is consumed by the wait.
    const DWORD r = WaitForMultipleObjects(DWORD(count), handles, FALSE, timeoutMs);
    // Timeouts and failures both give -1.
    if (r >= WAIT_OBJECT_0 && r < WAIT_OBJECT_0 + DWORD(count)) return int(r - WAIT_OBJECT_0);
    return -1;
}

}  // namespace plat
