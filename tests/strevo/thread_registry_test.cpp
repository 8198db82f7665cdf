/*
 * Tests the thread registry's lifecycle as seen through its free functions: Create starts a thread
 * and fills in a handle, ListOf reports which list holds that handle, and Join waits for the
 * thread and frees its record. The tests read ListOf as 1 while the thread still runs, 2 once its
 * body has returned, and 0 once it has been joined. Gate lets a test hold a thread inside its body
 * until the test, or another thread, opens it.
 */
#include "threads/thread_registry.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/event.h"

namespace strevo {
namespace {

// Each thread running this adds exactly one to the counter, so a count of 1 after Join shows that
// the body ran once and had finished.
int Quick(void* argument) {
    static_cast<std::atomic<int>*>(argument)->fetch_add(1);
    return 0;
}

// The thread stays blocked on open until something sets it, and done becomes 1 only after it gets
// past.
struct Gate {
    plat::Event open{true, false};
    std::atomic<int> done{0};
};

int WaitAtGate(void* argument) {
    auto* gate = static_cast<Gate*>(argument);
    gate->open.Wait(plat::kWaitForever);
    gate->done = 1;
    return 0;
}

// A thread that ends at once is still registered under its handle: the join
// finds it (in Finished) and frees it.
TEST(ThreadRegistry, ThreadThatEndsAtOnceIsFoundAndJoined) {
    // Fifty rounds raise the chance that a thread ends before Create even returns, the case in
    // which its record must still be found.
    for (int i = 0; i < 50; ++i) {
        std::atomic<int> runs{0};
        ThreadHandle handle = 0;
        ASSERT_EQ(ThreadRegistry_Create("quick", &handle, nullptr, Quick, &runs), 0);
        ASSERT_NE(handle, 0);
        EXPECT_NE(ThreadRegistry_ListOf(handle), 0);
        EXPECT_EQ(ThreadRegistry_Join(handle), 0);
        EXPECT_EQ(runs.load(), 1);
        EXPECT_EQ(ThreadRegistry_ListOf(handle), 0);
        // The first Join freed the record, so a second Join finds no thread.
        EXPECT_EQ(ThreadRegistry_Join(handle), -1);
    }
}

TEST(ThreadRegistry, JoinWaitsForTheThread) {
    Gate gate;
    ThreadHandle handle = 0;
    ASSERT_EQ(ThreadRegistry_Create("gate", &handle, nullptr, WaitAtGate, &gate), 0);
    EXPECT_EQ(ThreadRegistry_ListOf(handle), 1);
    std::atomic<int> opener{0};
    ThreadHandle openerHandle = 0;
    // Only this second thread opens the gate, so the Join below has to wait until it has run.
    ASSERT_EQ(ThreadRegistry_Create(
                  "opener", &openerHandle, nullptr,
                  [](void* g) {
                      static_cast<Gate*>(g)->open.Set();
                      return 0;
                  },
                  &gate),
              0);
    EXPECT_EQ(ThreadRegistry_Join(handle), 0);
    EXPECT_EQ(gate.done.load(), 1);
    // The opener is joined too, so that its record is freed.
    EXPECT_EQ(ThreadRegistry_Join(openerHandle), 0);
    (void)opener;
}

TEST(ThreadRegistry, FinishedThreadMovesToFinished) {
    Gate gate;
    gate.open.Set();
    ThreadHandle handle = 0;
    ASSERT_EQ(ThreadRegistry_Create("done", &handle, nullptr, WaitAtGate, &gate), 0);
    // Bounded poll for the move; the assertion is on the list, not the time.
    for (int i = 0; i < 1000 && ThreadRegistry_ListOf(handle) != 2; ++i) {
        // A fresh Event that nothing sets serves here as a 5 ms pause.
        plat::Event(true, false).Wait(5);
    }
    EXPECT_EQ(ThreadRegistry_ListOf(handle), 2);
    EXPECT_EQ(ThreadRegistry_Join(handle), 0);
}

TEST(ThreadRegistry, TwoThreadsKeepSeparateRecords) {
    Gate a;
    Gate b;
    ThreadHandle ha = 0;
    ThreadHandle hb = 0;
    ASSERT_EQ(ThreadRegistry_Create("a", &ha, nullptr, WaitAtGate, &a), 0);
    ASSERT_EQ(ThreadRegistry_Create("b", &hb, nullptr, WaitAtGate, &b), 0);
    EXPECT_NE(ha, hb);
    a.open.Set();
    EXPECT_EQ(ThreadRegistry_Join(ha), 0);
    // Joining a leaves b's record in place, still running.
    EXPECT_EQ(ThreadRegistry_ListOf(hb), 1);
    b.open.Set();
    EXPECT_EQ(ThreadRegistry_Join(hb), 0);
}

TEST(ThreadRegistry, MissingArgumentsStartNothing) {
    std::atomic<int> runs{0};
    ThreadHandle handle = 0;
    const int running = ThreadRegistry_RunningCount();
    // Each missing argument is refused on its own, before any thread starts or the handle is
    // written.
    EXPECT_EQ(ThreadRegistry_Create(nullptr, &handle, nullptr, Quick, &runs), kThreadErrNullArg);
    EXPECT_EQ(ThreadRegistry_Create("x", nullptr, nullptr, Quick, &runs), kThreadErrNullArg);
    EXPECT_EQ(ThreadRegistry_Create("x", &handle, nullptr, nullptr, &runs), kThreadErrNullArg);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(ThreadRegistry_RunningCount(), running);
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(ThreadRegistry_Join(12345678), -1);
}

}  // namespace
}  // namespace strevo
