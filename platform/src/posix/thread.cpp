// Joinable threads over std::thread (pthreads underneath).
#include "platform/thread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <system_error>
#include <thread>

namespace plat {

struct Thread::Impl {
    std::thread thread;
};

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

bool Thread::Start(std::function<void()> fn) {
    if (!fn) return false;
    if (!impl_) impl_ = std::make_unique<Impl>();
    if (impl_->thread.joinable()) return false;
    try {
        impl_->thread = std::thread(std::move(fn));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void Thread::Join() {
    // A thread joining itself would deadlock; it is detached by the owner's
    // destructor instead, which is the best that can be done.
    if (!impl_ || !impl_->thread.joinable()) return;
    if (IsCurrent()) {
        impl_->thread.detach();
        return;
    }
    impl_->thread.join();
}

bool Thread::Joinable() const {
    return impl_ && impl_->thread.joinable();
}

bool Thread::IsCurrent() const {
    return impl_ && impl_->thread.joinable() &&
           impl_->thread.get_id() == std::this_thread::get_id();
}

unsigned long CurrentThreadId() {
    return static_cast<unsigned long>(::syscall(SYS_gettid));
}

unsigned long CurrentProcessId() {
    return static_cast<unsigned long>(::getpid());
}

}  // namespace plat
