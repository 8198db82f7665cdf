// The re-entrant lock over std::recursive_mutex.
#include "platform/lock.h"

#include <mutex>

namespace plat {

// A thread that holds the lock may take it again; each Lock or successful TryLock needs a matching
// Unlock before another thread can get it.
struct RecursiveLock::Impl {
    std::recursive_mutex mutex;
};

RecursiveLock::RecursiveLock() : impl_(std::make_unique<Impl>()) {}

RecursiveLock::~RecursiveLock() = default;

void RecursiveLock::Lock() {
    impl_->mutex.lock();
}

bool RecursiveLock::TryLock() {
    return impl_->mutex.try_lock();
}

void RecursiveLock::Unlock() {
    impl_->mutex.unlock();
}

}  // namespace plat
