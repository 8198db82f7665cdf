// The Thread object's life cycle; the backend's Thread::Impl (thread_impl.h
// of the backend folder) owns the host thread.
#include "platform/thread.h"

#include "thread_impl.h"

namespace plat {

Thread::Thread() : impl_(std::make_unique<Impl>()) {}

Thread::~Thread() {
    Join();
}

Thread::Thread(Thread&& other) noexcept : impl_(std::move(other.impl_)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        Join();
        impl_ = std::move(other.impl_);
    }
    return *this;
}

bool Thread::Start(std::function<void()> fn, size_t stackBytes) {
    if (!fn) return false;
    if (!impl_) impl_ = std::make_unique<Impl>();  // this object was moved from
    if (impl_->Joinable()) return false;
    return impl_->Start(std::move(fn), stackBytes);
}

void Thread::Join() {
    if (impl_ && impl_->Joinable()) impl_->Join();
}

bool Thread::Joinable() const {
    return impl_ && impl_->Joinable();
}

bool Thread::IsCurrent() const {
    return impl_ && impl_->IsCurrent();
}

}  // namespace plat
