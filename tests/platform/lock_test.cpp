/*
 * Tests plat::RecursiveLock. The owning thread can take the lock again, and the lock stays held
 * until every Lock or successful TryLock is matched by an Unlock. Under contention it gives four
 * threads exclusive access to a shared counter.
 */
#include "platform/lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/thread.h"

namespace {

// The probe has to run on another thread, since on the owning thread a reentrant TryLock always
// succeeds; if it does get the lock, it unlocks it again.
bool TryLockFromOtherThread(plat::RecursiveLock& lock) {
    std::atomic<bool> got{false};
    plat::Thread other;
    other.Start([&] {
        got = lock.TryLock();
        if (got) lock.Unlock();
    });
    other.Join();
    return got.load();
}

TEST(LockTest, IsReentrantAndHeldUntilLastUnlock) {
    plat::RecursiveLock lock;
    lock.Lock();
    lock.Lock();
    // This is the third acquisition, so after two Unlocks the lock is still held.
    EXPECT_TRUE(lock.TryLock());
    lock.Unlock();
    lock.Unlock();
    EXPECT_FALSE(TryLockFromOtherThread(lock));
    lock.Unlock();
    EXPECT_TRUE(TryLockFromOtherThread(lock));
}

TEST(LockTest, ExcludesOtherThreadsUnderContention) {
    plat::RecursiveLock lock;
    long counter = 0;  // deliberately not atomic: only the lock protects it
    constexpr int kThreads = 4;
    constexpr int kRounds = 5000;
    std::vector<plat::Thread> threads(kThreads);
    for (auto& t : threads) {
        ASSERT_TRUE(t.Start([&] {
            for (int i = 0; i < kRounds; ++i) {
                plat::LockGuard outer(lock);
                // Nesting plat::LockGuard and std::lock_guard on one lock exercises reentry and
                // shows that RecursiveLock works with std::lock_guard.
                std::lock_guard<plat::RecursiveLock> inner(lock);
                long seen = counter;
                counter = seen + 1;
            }
        }));
    }
    for (auto& t : threads) t.Join();
    // 4 threads times 5000 rounds is 20000 increments; any lost update leaves the count short.
    EXPECT_EQ(counter, long(kThreads) * kRounds);
}

}  // namespace
