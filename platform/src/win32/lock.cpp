// The re-entrant lock is a critical section.
#include "platform/lock.h"

#include <windows.h>

namespace plat {

struct RecursiveLock::Impl {
    CRITICAL_SECTION section;
};

RecursiveLock::RecursiveLock() : impl_(std::make_unique<Impl>()) {
    InitializeCriticalSection(&impl_->section);
}

// No thread may hold the section when the lock is destroyed.
RecursiveLock::~RecursiveLock() {
    DeleteCriticalSection(&impl_->section);
}

// The owning thread may enter again; each Lock or successful TryLock needs its own Unlock.
void RecursiveLock::Lock() {
    EnterCriticalSection(&impl_->section);
}

bool RecursiveLock::TryLock() {
    return TryEnterCriticalSection(&impl_->section) != 0;
}

void RecursiveLock::Unlock() {
    LeaveCriticalSection(&impl_->section);
}

}  // namespace plat
