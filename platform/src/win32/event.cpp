// Events are Win32 event objects.
#include "platform/event.h"

#include <windows.h>

namespace plat {

struct Event::Impl {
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

}  // namespace plat
