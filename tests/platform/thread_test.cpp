/*
 * Tests the thread wrapper. Start runs a callable on a new thread and makes the object joinable
 * until Join, and a second Start is refused while a thread is held. A move hands the thread to its
 * new owner, and the destructor joins a thread still running. Other tests check IsCurrent and the
 * thread and process ids. On Windows, a test measures the stack address space a started thread
 * really reserves.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "platform/clock.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

TEST(ThreadTest, RunsFunctionAndJoins) {
    std::atomic<int> ran{0};
    plat::Thread thread;
    EXPECT_FALSE(thread.Joinable());
    ASSERT_TRUE(thread.Start([&] { ++ran; }));
    EXPECT_TRUE(thread.Joinable());
    thread.Join();
    EXPECT_FALSE(thread.Joinable());
    EXPECT_EQ(ran.load(), 1);
}

TEST(ThreadTest, JoinWithoutStartIsHarmless) {
    plat::Thread thread;
    thread.Join();
    thread.Join();
    EXPECT_FALSE(thread.Joinable());
}

// Sleeping gives the thread time to finish, yet Joinable must stay true until Join is called.
TEST(ThreadTest, ThreadThatEndsAtOnceIsStillJoinable) {
    plat::Thread thread;
    ASSERT_TRUE(thread.Start([] {}));
    plat::SleepMs(20);
    EXPECT_TRUE(thread.Joinable());
    thread.Join();
    EXPECT_FALSE(thread.Joinable());
}

TEST(ThreadTest, SecondStartIsRefusedUntilJoined) {
    std::atomic<int> ran{0};
    plat::Thread thread;
    ASSERT_TRUE(thread.Start([&] { ++ran; }));
    // Start on a thread still held returns false and never runs its callable, so ran ends at 2,
    // not 12.
    EXPECT_FALSE(thread.Start([&] { ran += 10; }));
    thread.Join();
    ASSERT_TRUE(thread.Start([&] { ++ran; }));
    thread.Join();
    EXPECT_EQ(ran.load(), 2);
}

TEST(ThreadTest, KnowsItsOwnThread) {
    plat::Thread thread;
    std::atomic<bool> insideIsCurrent{false};
    std::atomic<unsigned long> insideId{0};
    ASSERT_TRUE(thread.Start([&] {
        // The callable asks its own wrapper, so IsCurrent is true only when called from the
        // started thread.
        insideIsCurrent = thread.IsCurrent();
        insideId = plat::CurrentThreadId();
    }));
    EXPECT_FALSE(thread.IsCurrent());
    thread.Join();
    EXPECT_TRUE(insideIsCurrent.load());
    EXPECT_NE(insideId.load(), plat::CurrentThreadId());
    EXPECT_NE(plat::CurrentProcessId(), 0u);
}

TEST(ThreadTest, MovedThreadIsJoinedByItsNewOwner) {
    std::atomic<int> ran{0};
    plat::Thread first;
    ASSERT_TRUE(first.Start([&] { ++ran; }));
    // After the move, second holds the thread. Once joined, moving it into third carries nothing
    // joinable.
    plat::Thread second(std::move(first));
    EXPECT_TRUE(second.Joinable());
    second.Join();
    EXPECT_EQ(ran.load(), 1);
    plat::Thread third;
    third = std::move(second);
    EXPECT_FALSE(third.Joinable());
}

TEST(ThreadTest, DestructorJoinsRunningThread) {
    std::atomic<int> ran{0};
    {
        plat::Thread thread;
        ASSERT_TRUE(thread.Start([&] {
            plat::SleepMs(20);
            ++ran;
        }));
    }
    // The thread sleeps 20 ms before counting, so ran is 1 here only if leaving the scope waited
    // for it.
    EXPECT_EQ(ran.load(), 1);
}

#ifdef _WIN32
// The address space the calling thread's stack holds: the regions of the
// allocation its frames lie in.
size_t StackReserve() {
    MEMORY_BASIC_INFORMATION region{};
    const int local = 0;
    // The local variable lies on this thread's stack, so its region names the allocation the stack
    // belongs to.
    if (VirtualQuery(&local, &region, sizeof region) != sizeof region) return 0;
    const auto* base = static_cast<const char*>(region.AllocationBase);
    size_t total = 0;
    // Walks consecutive regions from the allocation base and adds up their sizes while they belong
    // to that same allocation.
    for (const char* at = base;
         VirtualQuery(at, &region, sizeof region) == sizeof region && region.AllocationBase == base;
         at += region.RegionSize) {
        total += region.RegionSize;
    }
    return total;
}

// Each thread reserves the stack it was started with, not the program's
// default, so that a host of many channels keeps its addresses.
TEST(ThreadTest, StacksReserveWhatTheStartAsksFor) {
    // Tries 256 KiB and the wrapper's default. The second argument of Start sets the stack size.
    for (const size_t asked : {size_t(256 * 1024), plat::Thread::kDefaultStackBytes}) {
        size_t reserve = 0;
        plat::Thread thread;
        ASSERT_TRUE(thread.Start([&] { reserve = StackReserve(); }, asked));
        thread.Join();
        // The reserve must reach the request and may exceed the request, or 1 MiB if that is
        // larger, by at most 256 KiB.
        EXPECT_GE(reserve, asked);
        // Wine reserves at least 1 MiB for any thread.
        EXPECT_LE(reserve, std::max(asked, size_t(1) << 20) + 256 * 1024) << "asked " << asked;
    }
}
#endif

}  // namespace
