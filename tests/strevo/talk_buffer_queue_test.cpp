// The talk buffer queue on its own: the Filled list seen without taking,
// the Stack's last-in first-out order, and every buffer owned by the queue
// wherever it lies when the queue goes (the leak checker sees the rest).
#include "talk/talk_buffer_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using strevo::AlignedFrameBuffer;
using strevo::TalkBufferQueue;

TEST(TalkBufferQueue, PeekFilledShowsTheOldestAndLeavesIt) {
    TalkBufferQueue queue;
    EXPECT_EQ(queue.PeekFilled(), nullptr);
    AlignedFrameBuffer* first = queue.TakeFree();
    AlignedFrameBuffer* second = queue.TakeFree();
    queue.PutFilled(first);
    queue.PutFilled(second);
    EXPECT_EQ(queue.PeekFilled(), first);
    EXPECT_EQ(queue.PeekFilled(), first);
    EXPECT_EQ(queue.FilledCount(), 2);
    EXPECT_EQ(queue.TakeFilled(), first);
    EXPECT_EQ(queue.PeekFilled(), second);
    queue.Release(first);
}

TEST(TalkBufferQueue, TheStackGivesTheNewestFirst) {
    TalkBufferQueue queue;
    EXPECT_TRUE(queue.StackEmpty());
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_EQ(queue.PeekStack(), nullptr);
    queue.Push(nullptr);  // ignored
    EXPECT_EQ(queue.StackCount(), 0);
    std::vector<AlignedFrameBuffer*> pushed;
    for (int i = 0; i < 5; ++i) {
        pushed.push_back(queue.TakeFree());
        queue.Push(pushed.back());
        EXPECT_EQ(queue.PeekStack(), pushed.back());
        EXPECT_EQ(queue.StackCount(), i + 1);
    }
    EXPECT_FALSE(queue.StackEmpty());
    EXPECT_EQ(queue.FreeCount(), TalkBufferQueue::kCapacity - 5);
    for (int i = 4; i >= 0; --i) {
        EXPECT_EQ(queue.PeekStack(), pushed[size_t(i)]);
        AlignedFrameBuffer* popped = queue.Pop();
        EXPECT_EQ(popped, pushed[size_t(i)]) << i;
        EXPECT_EQ(queue.StackCount(), i);
        queue.Release(popped);
    }
    EXPECT_TRUE(queue.StackEmpty());
    EXPECT_EQ(queue.Pop(), nullptr);
}

// Every buffer passes through all three containers and comes back whole.
TEST(TalkBufferQueue, BuffersGoRoundAllThreeContainers) {
    TalkBufferQueue queue;
    ASSERT_EQ(queue.FreeCount(), TalkBufferQueue::kCapacity);
    while (AlignedFrameBuffer* b = queue.TakeFree()) queue.Push(b);
    EXPECT_EQ(queue.StackCount(), TalkBufferQueue::kCapacity);
    while (AlignedFrameBuffer* b = queue.Pop()) queue.PutFilled(b);
    EXPECT_EQ(queue.FilledCount(), TalkBufferQueue::kCapacity);
    queue.Drain();
    EXPECT_EQ(queue.FreeCount(), TalkBufferQueue::kCapacity);
    EXPECT_EQ(queue.FilledCount() + queue.StackCount(), 0);
}

// Buffers left on the Stack and in Filled are the queue's to free.
TEST(TalkBufferQueue, BuffersLeftAnywhereGoWithTheQueue) {
    TalkBufferQueue queue;
    for (int i = 0; i < 30; ++i) queue.Push(queue.TakeFree());
    for (int i = 0; i < 30; ++i) queue.PutFilled(queue.TakeFree());
    EXPECT_EQ(queue.StackCount() + queue.FilledCount() + queue.FreeCount(),
              TalkBufferQueue::kCapacity);
}

}  // namespace
