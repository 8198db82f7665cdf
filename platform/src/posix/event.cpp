// Events over a mutex and condition variable. std::condition_variable waits
// against steady_clock, so a change of the wall clock never stretches a wait.
#include "platform/event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace plat {

struct Event::Impl {
    std::mutex mutex;
    std::condition_variable changed;
    bool manualReset;
    bool set;
};

Event::Event(bool manualReset, bool initiallySet) : impl_(std::make_unique<Impl>()) {
    impl_->manualReset = manualReset;
    impl_->set = initiallySet;
}

Event::~Event() = default;

void Event::Set() {
    std::lock_guard<std::mutex> hold(impl_->mutex);
    impl_->set = true;
    if (impl_->manualReset)
        impl_->changed.notify_all();
    else
        impl_->changed.notify_one();
}

void Event::Reset() {
    std::lock_guard<std::mutex> hold(impl_->mutex);
    impl_->set = false;
}

bool Event::Wait(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> hold(impl_->mutex);
    auto isSet = [this] { return impl_->set; };
    if (timeoutMs == kWaitForever) {
        impl_->changed.wait(hold, isSet);
    } else {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        if (!impl_->changed.wait_until(hold, deadline, isSet)) return false;
    }
    if (!impl_->manualReset) impl_->set = false;
    return true;
}

}  // namespace plat
