// The player's exports stop what its parts throw, and a player released
// while a call is inside it (on another thread, or from its own callback)
// lives until that call ends.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>

#include "platform/event.h"
#include "player_handles.h"
#include "player_test_parts.h"

namespace {

constexpr uint32_t kWaitMs = 10000;

std::atomic<int> gWatermarksGone{0};

// A watermark control that throws on request and can hold a call inside
// the player until the test lets it go.
class WatermarkProbe : public plavex::IWatermarkCtl {
public:
    WatermarkProbe(plat::Event& inside, plat::Event& letGo) : inside_(inside), letGo_(letGo) {}
    ~WatermarkProbe() override { ++gWatermarksGone; }
    int32_t SetKey(int32_t, const char*) override { return 0; }
    int32_t EnableOsd(int32_t enable) override {
        if (enable == 1) throw std::bad_alloc();
        if (enable == 2) throw std::runtime_error("part fault");
        return 0;
    }
    int32_t EnableLog(int32_t, const char*) override {
        inside_.Set();
        letGo_.Wait(kWaitMs);
        return 0;
    }

private:
    plat::Event& inside_;
    plat::Event& letGo_;
};

class ProbeFactory : public plavextest::LivePartFactory {
public:
    std::unique_ptr<plavex::IWatermarkCtl> MakeWatermarkCtl(plavex::IDisplay*,
                                                            plavex::IVideoDecodeManager*) override {
        return std::make_unique<WatermarkProbe>(inside, letGo);
    }
    plat::Event inside{true, false};
    plat::Event letGo{true, false};
};

class PlayerBoundary : public ::testing::Test {
protected:
    void SetUp() override {
        gWatermarksGone = 0;
        plavex::UsePartFactory(&factory_);
        ASSERT_EQ(QX_PLAYER_Initialize(&h_), 0);
    }
    void TearDown() override {
        QX_PLAYER_Uninitialize(h_);  // refused where the test released it
        plavex::UsePartFactory(nullptr);
    }
    ProbeFactory factory_;
    QX_PLAYER_Handle h_ = nullptr;
};

TEST_F(PlayerBoundary, WhatAPartThrowsBecomesTheInterfaceCode) {
    EXPECT_EQ(QX_PLAYER_EnableWatermarkOSD(h_, 0), 0);
    EXPECT_EQ(QX_PLAYER_EnableWatermarkOSD(h_, 1), QX_PLAYER_ERR_NULL_PTR);  // std::bad_alloc
    EXPECT_EQ(QX_PLAYER_EnableWatermarkOSD(h_, 2), QX_PLAYER_ERR_INVALID_ARG);
    EXPECT_EQ(QX_PLAYER_EnableWatermarkOSD(h_, 0), 0);  // and the player goes on
}

TEST_F(PlayerBoundary, ReleaseDuringACallFreesThePlayerWhenTheCallEnds) {
    std::atomic<int> callResult{-1};
    std::thread caller([&] { callResult = QX_PLAYER_EnableWatermarkLOG(h_, 1, "D:\\WM"); });
    ASSERT_TRUE(factory_.inside.Wait(kWaitMs));
    EXPECT_EQ(QX_PLAYER_Uninitialize(h_), 0);  // does not wait for the call
    EXPECT_EQ(gWatermarksGone.load(), 0);
    int state = 0;
    EXPECT_EQ(QX_PLAYER_GetState(h_, 0, &state), QX_PLAYER_ERR_NULL_PTR);
    factory_.letGo.Set();
    caller.join();
    EXPECT_EQ(callResult.load(), 0);
    EXPECT_EQ(gWatermarksGone.load(), 1);
}

int QX_STDCALL ReleaseOnLive(QX_PLAYER_Handle handle, int type, int value, void* user) {
    if (type == QX_PLAYER_STATE_TYPE_PLAYER && value == QX_PLAYER_STATE_LIVE) {
        *static_cast<int*>(user) = QX_PLAYER_Uninitialize(handle);
    }
    return 0;
}

// The state callback runs inside QX_PLAYER_Play on the caller's thread;
// releasing the handle there neither deadlocks nor frees the player under
// the running call.
TEST_F(PlayerBoundary, ReleaseFromTheStateCallbackInsideACall) {
    int released = -1;
    ASSERT_EQ(QX_PLAYER_SetStateCallBack(h_, ReleaseOnLive, &released), 0);
    EXPECT_EQ(QX_PLAYER_Play(h_), 0);
    EXPECT_EQ(released, 0);
    EXPECT_EQ(gWatermarksGone.load(), 1);
    EXPECT_EQ(QX_PLAYER_Uninitialize(h_), QX_PLAYER_ERR_NULL_PTR);
}

}  // namespace
