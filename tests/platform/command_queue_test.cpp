#include "platform/command_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/thread.h"

namespace {

constexpr uint32_t kQueueWaitMs = 10000;  // bounds every wait that should succeed

enum class QueuedCmd { kA, kB, kQuit };

TEST(CommandQueue, TakesEverythingPostedInOrderOnce) {
    plat::CommandQueue<QueuedCmd> q;
    EXPECT_FALSE(q.Wait(0));
    q.Post(QueuedCmd::kA);
    q.Post(QueuedCmd::kB);
    EXPECT_TRUE(q.Pending());
    EXPECT_TRUE(q.Wait(0));
    EXPECT_FALSE(q.Wait(0));  // two posts, one wake-up
    EXPECT_EQ(q.TakeAll(), (std::vector<QueuedCmd>{QueuedCmd::kA, QueuedCmd::kB}));
    EXPECT_TRUE(q.TakeAll().empty());
    q.Wake();
    EXPECT_TRUE(q.Wait(0));
    EXPECT_TRUE(q.TakeAll().empty());
    q.Post(QueuedCmd::kA);
    q.Clear();
    EXPECT_FALSE(q.Pending());
    EXPECT_FALSE(q.Wait(0));
}

// A command may own what it carries (a move-only one goes through), and
// the queue lets go of one left over when it is cleared.
TEST(CommandQueue, MovesCommandsThatOwnTheirContents) {
    plat::CommandQueue<std::unique_ptr<int>> q;
    auto kept = std::make_shared<int>(7);
    q.Post(std::make_unique<int>(1));
    q.Post(std::make_unique<int>(2));
    std::vector<std::unique_ptr<int>> taken = q.TakeAll();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(*taken[0], 1);
    EXPECT_EQ(*taken[1], 2);

    plat::CommandQueue<std::shared_ptr<int>> shared;
    shared.Post(kept);
    EXPECT_EQ(kept.use_count(), 2);
    shared.Clear();
    EXPECT_EQ(kept.use_count(), 1);
}

// A worker loop of the shape the engines use: take, step, wait.
TEST(CommandQueue, WorkerSeesEveryCommandAndLeavesOnQuit) {
    plat::CommandQueue<QueuedCmd> q;
    std::vector<QueuedCmd> seen;
    plat::Thread worker;
    ASSERT_TRUE(worker.Start([&] {
        for (int round = 0; round < 1000; ++round) {
            for (QueuedCmd c : q.TakeAll()) {
                if (c == QueuedCmd::kQuit) return;
                seen.push_back(c);
            }
            q.Wait(kQueueWaitMs);
        }
    }));
    for (int i = 0; i < 50; ++i) q.Post(i % 2 == 0 ? QueuedCmd::kA : QueuedCmd::kB);
    q.Post(QueuedCmd::kQuit);
    worker.Join();
    ASSERT_EQ(seen.size(), 50u);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], i % 2 == 0 ? QueuedCmd::kA : QueuedCmd::kB);
}

}  // namespace
