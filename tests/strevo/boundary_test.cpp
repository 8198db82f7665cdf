// The streaming exports stop what the parts of a context throw, and a
// context released while a call is inside it lives until that call ends.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <thread>

#include "front/front.h"
#include "platform/event.h"
#include "player_standin.h"

namespace strevo {
namespace {

constexpr uint32_t kWaitMs = 10000;

std::atomic<int> gOverlaysGone{0};
plat::Event* gInside = nullptr;
plat::Event* gLetGo = nullptr;

// An overlay that throws on request and can hold a call inside the context.
class ProbeOverlay : public OverlayPart {
public:
    ~ProbeOverlay() override { ++gOverlaysGone; }
    int32_t SetDrawCallBack(int32_t, QX_STRKIT_DrawCallBackFn, void*) override { return 0; }
    int32_t InputDrawData(const void*, int32_t, int32_t) override { throw std::bad_alloc(); }
    int32_t ClearDrawData(const char*, int32_t) override { throw std::runtime_error("fault"); }
    int32_t SelectPic(int32_t, int32_t) override { return 0; }
    int32_t SetGeometry(int32_t, int32_t, int32_t, int32_t) override { return 0; }
    int32_t PostDraw(HDC*, uint64_t) override { return 0; }
    int32_t MouseMove(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {
        return 0;
    }
    int32_t EnablePic(const char*, int32_t, int32_t) override {
        gInside->Set();
        gLetGo->Wait(kWaitMs);
        return 0;
    }
};

// The overlay above; making a talk session fails for want of memory.
StreamPart* ProbeParts(StreamPartKind kind, StreamSdkContext*) {
    if (kind == kPartOverlay) return new ProbeOverlay;
    if (kind == kPartTalk) throw std::bad_alloc();
    return nullptr;
}

class ContextBoundary : public ::testing::Test {
protected:
    void SetUp() override {
        standin::Reset();
        gOverlaysGone = 0;
        gInside = &inside_;
        gLetGo = &letGo_;
        front::UsePartFactory(ProbeParts);
        ASSERT_EQ(QX_STRKIT_Initialize(&h_), 0);
    }
    void TearDown() override {
        QX_STRKIT_Uninitialize(h_);  // refused where the test released it
        front::UsePartFactory(nullptr);
    }
    plat::Event inside_{true, false};
    plat::Event letGo_{true, false};
    QX_STRKIT_Handle h_ = nullptr;
};

TEST_F(ContextBoundary, WhatAPartThrowsBecomesTheInterfaceCode) {
    EXPECT_EQ(QX_STRKIT_SelectPic(h_, 1, 1), 0);
    EXPECT_EQ(QX_STRKIT_InputDrawData(h_, "x", 1, 1), QX_STRKIT_ERR_NO_MEMORY);
    EXPECT_EQ(QX_STRKIT_ClearDrawData(h_, "x", 1), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(QX_STRKIT_CloseTalk(h_), QX_STRKIT_ERR_NO_MEMORY);  // the part could not be made
    EXPECT_EQ(QX_STRKIT_SelectPic(h_, 1, 1), 0);                  // and the handle goes on
}

TEST_F(ContextBoundary, ReleaseDuringACallFreesTheContextWhenTheCallEnds) {
    std::atomic<int32_t> callResult{-1};
    std::thread caller([&] { callResult = QX_STRKIT_EnablePic(h_, "a", 1, 1); });
    ASSERT_TRUE(inside_.Wait(kWaitMs));
    EXPECT_EQ(QX_STRKIT_Uninitialize(h_), 0);  // does not wait for the call
    EXPECT_EQ(gOverlaysGone.load(), 0);
    EXPECT_EQ(QX_STRKIT_SelectPic(h_, 1, 1), QX_STRKIT_ERR_NULL_HANDLE);
    letGo_.Set();
    caller.join();
    EXPECT_EQ(callResult.load(), 0);
    EXPECT_EQ(gOverlaysGone.load(), 1);
    EXPECT_EQ(standin::LivePlayers(), 0);
}

}  // namespace
}  // namespace strevo
