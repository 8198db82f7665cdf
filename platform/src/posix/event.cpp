// Events over a mutex and condition variable. std::condition_variable waits
// against steady_clock, so a change of the wall clock never stretches a wait.
// A wait for any of several events registers one waiter with each of them;
// Set wakes the waiters registered with the event.
#include "platform/event.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace plat {

namespace {

struct MultiWaiter {
    std::mutex mutex;
    std::condition_variable woken;
    bool signalled = false;
};

}  // namespace

struct Event::Impl {
    std::mutex mutex;
    std::condition_variable changed;
    bool manualReset;
    bool set;
    std::vector<MultiWaiter*> waiters;  // guarded by mutex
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
    for (MultiWaiter* w : impl_->waiters) {
        std::lock_guard<std::mutex> holdWaiter(w->mutex);
        w->signalled = true;
        w->woken.notify_one();
    }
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

namespace {

// The lowest set event, consumed when auto-reset; -1 when none is set.
int TakeFirstSet(Event::Impl* const* impls, int count) {
    for (int i = 0; i < count; ++i) {
        std::lock_guard<std::mutex> hold(impls[i]->mutex);
        if (!impls[i]->set) continue;
        if (!impls[i]->manualReset) impls[i]->set = false;
        return i;
    }
    return -1;
}

}  // namespace

int WaitAny(Event* const* events, int count, uint32_t timeoutMs) {
    if (count < 1 || count > 64) return -1;
    Event::Impl* impls[64];
    for (int i = 0; i < count; ++i) impls[i] = events[i]->impl_.get();
    MultiWaiter waiter;
    for (int i = 0; i < count; ++i) {
        std::lock_guard<std::mutex> hold(impls[i]->mutex);
        impls[i]->waiters.push_back(&waiter);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int found = -1;
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(waiter.mutex);
            waiter.signalled = false;
        }
        // A Set after this look marks the waiter signalled, so the wait
        // below cannot miss it.
        if ((found = TakeFirstSet(impls, count)) >= 0) break;
        std::unique_lock<std::mutex> hold(waiter.mutex);
        auto signalled = [&waiter] { return waiter.signalled; };
        if (timeoutMs == kWaitForever)
            waiter.woken.wait(hold, signalled);
        else if (!waiter.woken.wait_until(hold, deadline, signalled))
            break;
    }
    for (int i = 0; i < count; ++i) {
        std::lock_guard<std::mutex> hold(impls[i]->mutex);
        auto& w = impls[i]->waiters;
        w.erase(std::find(w.begin(), w.end(), &waiter));
    }
    return found;
}

}  // namespace plat
