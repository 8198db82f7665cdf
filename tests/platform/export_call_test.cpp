// The handle registry and the export guard: lookups by value, release once,
// no exception across, and an object that outlives the calls in flight on it.
#include "platform/export_call.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/event.h"
#include "platform/thread.h"

namespace {

constexpr plat::ExportCodes kCodes{-10, -20, -30};
constexpr uint32_t kWaitMs = 10000;

std::atomic<int> gTornDown{0};

struct Widget {
    int value = 7;
    int32_t Get() const { return value; }
    int32_t Add(int a, int b) { return value += a + b; }
    int32_t Throw(int kind) {
        if (kind == 0) throw std::bad_alloc();
        throw std::runtime_error("fault");
    }
};

int32_t TearDownWidget(Widget* w) {
    ++gTornDown;
    delete w;
    return 5;
}

class Registry : public ::testing::Test {
protected:
    void SetUp() override { gTornDown = 0; }
    Widget* Make() {
        auto* w = new Widget;
        EXPECT_TRUE(registry.Add(w));
        return w;
    }
    plat::HandleRegistry<Widget> registry{TearDownWidget};
};

TEST_F(Registry, CallsReachOnlyLiveObjectsOfTheirOwnRegistry) {
    Widget* w = Make();
    int foreign = 0;
    EXPECT_EQ(plat::ExportCall(registry, kCodes, w, &Widget::Get), 7);
    EXPECT_EQ(plat::ExportCall(registry, kCodes, w, &Widget::Add, 1, 2), 10);
    EXPECT_EQ(plat::ExportCall(registry, kCodes, w, [](Widget& x) { return x.value * 2; }), 20);
    EXPECT_EQ(plat::ExportCall(registry, kCodes, static_cast<Widget*>(nullptr), &Widget::Get),
              kCodes.badHandle);
    EXPECT_EQ(plat::ExportCall(registry, kCodes, reinterpret_cast<Widget*>(&foreign), &Widget::Get),
              kCodes.badHandle);
    EXPECT_EQ(plat::ExportCall(registry, kCodes, reinterpret_cast<Widget*>(uintptr_t{0xDEAD0}),
                               &Widget::Get),
              kCodes.badHandle);
    EXPECT_EQ(registry.Size(), 1u);
}

TEST_F(Registry, ReleaseTearsDownOnceAndRefusesTheSecond) {
    Widget* w = Make();
    EXPECT_EQ(plat::ExportRelease(registry, kCodes, w), 5);
    EXPECT_EQ(gTornDown.load(), 1);
    EXPECT_EQ(plat::ExportRelease(registry, kCodes, w), kCodes.badHandle);
    EXPECT_EQ(plat::ExportCall(registry, kCodes, w, &Widget::Get), kCodes.badHandle);
    EXPECT_EQ(plat::ExportRelease(registry, kCodes, static_cast<Widget*>(nullptr)),
              kCodes.badHandle);
    EXPECT_EQ(gTornDown.load(), 1);
    EXPECT_EQ(registry.Size(), 0u);
}

TEST_F(Registry, ExceptionsBecomeTheInterfaceCodes) {
    Widget* w = Make();
    EXPECT_EQ(plat::ExportCall(registry, kCodes, w, &Widget::Throw, 0), kCodes.noMemory);
    EXPECT_EQ(plat::ExportCall(registry, kCodes, w, &Widget::Throw, 1), kCodes.fault);
    EXPECT_EQ(plat::ExportGuard(kCodes, []() -> int32_t { throw std::bad_alloc(); }),
              kCodes.noMemory);
    EXPECT_EQ(plat::ExportGuard(
                  kCodes, [](int a) { return a; }, 3),
              3);
    EXPECT_EQ(plat::ExportCall(registry, kCodes, w, &Widget::Get), 7);  // still usable
}

// A release while another thread is inside a call does not wait for it; the
// object lives until that call ends and is torn down by it.
TEST_F(Registry, ReleaseDuringACallOnAnotherThreadDefersTheTeardown) {
    Widget* w = Make();
    plat::Event inside(true, false);
    plat::Event released(true, false);
    std::atomic<int32_t> callResult{0};
    plat::Thread caller;
    ASSERT_TRUE(caller.Start([&] {
        callResult = plat::ExportCall(registry, kCodes, w, [&](Widget& x) {
            inside.Set();
            released.Wait(kWaitMs);
            x.value = 42;  // the object is still ours: ASan would see a freed one
            return x.Get();
        });
    }));
    ASSERT_TRUE(inside.Wait(kWaitMs));
    EXPECT_EQ(plat::ExportRelease(registry, kCodes, w), 0);
    EXPECT_EQ(gTornDown.load(), 0);
    EXPECT_EQ(plat::ExportCall(registry, kCodes, w, &Widget::Get), kCodes.badHandle);
    released.Set();
    caller.Join();
    EXPECT_EQ(callResult.load(), 42);
    EXPECT_EQ(gTornDown.load(), 1);
}

// A callback inside a call may release the handle of the object it runs on:
// no deadlock, and the object goes when the outer call ends.
TEST_F(Registry, ReleaseFromInsideACallOnTheSameObject) {
    Widget* w = Make();
    int32_t inner = 1;
    int32_t outer = plat::ExportCall(registry, kCodes, w, [&](Widget& x) {
        inner = plat::ExportRelease(registry, kCodes, w);
        EXPECT_EQ(gTornDown.load(), 0);
        return x.Get();
    });
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(outer, 7);
    EXPECT_EQ(gTornDown.load(), 1);
}

// Many callers race one release: every call either reaches the live object
// or gets the bad-handle code, and the object is torn down exactly once.
TEST_F(Registry, CallersRacingARelease) {
    constexpr int kCallers = 4;
    constexpr int kMaxCalls = 10000000;  // bound only; each caller stops at its first refusal
    Widget* w = Make();
    std::atomic<int> started{0};
    std::atomic<int> refused{0};
    std::atomic<int> wrong{0};
    std::vector<plat::Thread> callers(kCallers);
    for (auto& t : callers) {
        ASSERT_TRUE(t.Start([&] {
            ++started;
            for (int i = 0; i < kMaxCalls; ++i) {
                const int32_t r = plat::ExportCall(registry, kCodes, w, &Widget::Get);
                if (r == kCodes.badHandle) {
                    ++refused;
                    return;
                }
                if (r != 7) ++wrong;
            }
        }));
    }
    while (started.load() < kCallers) std::this_thread::yield();
    EXPECT_NE(plat::ExportRelease(registry, kCodes, w), kCodes.badHandle);
    for (auto& t : callers) t.Join();
    EXPECT_EQ(gTornDown.load(), 1);
    EXPECT_EQ(refused.load(), kCallers);
    EXPECT_EQ(wrong.load(), 0);
}

TEST(RegistryKinds, EachKindHasItsOwnRegistry) {
    plat::HandleRegistry<Widget> first{TearDownWidget};
    plat::HandleRegistry<Widget> second{TearDownWidget};
    auto* w = new Widget;
    ASSERT_TRUE(first.Add(w));
    EXPECT_EQ(plat::ExportCall(second, kCodes, w, &Widget::Get), kCodes.badHandle);
    EXPECT_EQ(plat::ExportRelease(second, kCodes, w), kCodes.badHandle);
    EXPECT_EQ(plat::ExportRelease(first, kCodes, w), 5);
}

}  // namespace
