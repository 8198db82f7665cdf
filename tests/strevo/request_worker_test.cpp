// The camera client's request thread on its own: one claim at a time, a
// claim let go inside the job passes to the next caller at once and outlives
// the job that let it go, and the stop still runs what was claimed before it.
#include "camera/request_worker.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/event.h"
#include "qx_strkit.h"

namespace {

constexpr uint32_t kWorkerWaitMs = 10000;  // bounds every wait that should succeed

TEST(RequestWorker, AClaimLetGoInsideTheJobPassesToTheNextAndStays) {
    // Made before the worker: a job that fails its test still waits on them.
    plat::Event firstRunning{true, false};
    plat::Event firstGo{true, false};
    plat::Event secondRunning{true, false};
    plat::Event secondGo{true, false};
    int32_t fromInside = -1;
    strevo::RequestWorker worker;
    auto second = [&] {
        secondRunning.Set();
        secondGo.Wait(kWorkerWaitMs);
    };
    auto first = [&] {
        firstRunning.Set();
        firstGo.Wait(kWorkerWaitMs);
        worker.Release();
        fromInside = worker.Submit(second);
    };
    ASSERT_EQ(worker.Submit(first), 0);
    ASSERT_TRUE(firstRunning.Wait(kWorkerWaitMs));
    EXPECT_TRUE(worker.Busy());
    EXPECT_EQ(worker.Submit([] {}), QX_STRKIT_ERR_BUSY);
    firstGo.Set();
    ASSERT_TRUE(secondRunning.Wait(kWorkerWaitMs));
    EXPECT_EQ(fromInside, 0);
    EXPECT_TRUE(worker.Busy());  // the first job's end kept the second's claim
    EXPECT_EQ(worker.Submit([] {}), QX_STRKIT_ERR_BUSY);
    secondGo.Set();
    worker.Stop();
    EXPECT_FALSE(worker.Busy());  // the second ended without letting go
    EXPECT_EQ(worker.Submit([] {}), QX_STRKIT_ERR_STATE);
}

TEST(RequestWorker, TheStopRunsTheJobClaimedBeforeIt) {
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> ran{0};
        strevo::RequestWorker worker;
        ASSERT_EQ(worker.Submit([&ran] { ++ran; }), 0);
        worker.Stop();
        EXPECT_EQ(ran.load(), 1);
        EXPECT_FALSE(worker.Busy());
    }
}

}  // namespace
