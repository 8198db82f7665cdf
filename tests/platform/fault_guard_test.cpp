// The fault guard: a guarded call that returns reports no fault, one that
// faults ends there and the thread carries on, guarded calls nest, and the
// reporting form gives the call's result or the fault code.
#include "platform/fault_guard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <thread>

#include "test_support.h"

namespace {

using qxtest::kRealFaults;

// These are volatile so that the compiler cannot fold the null write, the low read or the division
// by zero at compile time.
volatile int gZero = 0;
int* volatile gNull = nullptr;
volatile uintptr_t gLowAddress = 16;  // kept from the optimiser's sight

void WriteNull(void*) {
    *gNull = 1;
}
void ReadLowAddress(void*) {
    static_cast<void>(*reinterpret_cast<volatile int*>(gLowAddress));
}
void DivideByZero(void* out) {
    *static_cast<int*>(out) = 7 / gZero;
}

TEST(FaultGuardTest, ACallThatReturnsReportsNoFault) {
    int ran = 0;
    // CallCatchingFaults returns true only when the call faulted; here it returns false, and the
    // callback ran exactly once.
    EXPECT_FALSE(plat::CallCatchingFaults([](void* c) { ++*static_cast<int*>(c); }, &ran));
    EXPECT_EQ(ran, 1);
    // The reporting form passes through the call's result, and gives the code it was handed when
    // the call throws.
    EXPECT_EQ(plat::CallReportingFaults(-1, [] { return 42; }), 42);
    EXPECT_EQ(plat::CallReportingFaults(-1, []() -> int32_t { throw std::runtime_error("x"); }),
              -1);
}

TEST(FaultGuardTest, EachFaultEndsItsCallAndTheThreadCarriesOn) {
    // When kRealFaults is false, the sanitizer owns the fault signals, so the guard cannot be
    // shown catching them.
    if (!kRealFaults) GTEST_SKIP() << "the sanitizer takes the fault signals";
    struct Case {
        const char* name;
        void (*fn)(void*);
    };
    const Case cases[] = {{"write through NULL", WriteNull},
                          {"read at address 16", ReadLowAddress},
                          {"divide by zero", DivideByZero}};
    // The second round shows that a guard still works on the same thread after earlier faults.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            int out = 0;
            EXPECT_TRUE(plat::CallCatchingFaults(c.fn, &out)) << c.name;
        }
    }
    // 7 / gZero faults inside the lambda, so the reporting form gives its code -5.
    EXPECT_EQ(plat::CallReportingFaults(-5, [] { return 7 / gZero; }), -5);
}

TEST(FaultGuardTest, GuardedCallsNest) {
    if (!kRealFaults) GTEST_SKIP() << "the sanitizer takes the fault signals";
    struct State {
        bool innerFaulted = false;
        bool afterInner = false;
    } state;
    const bool outer = plat::CallCatchingFaults(
        [](void* c) {
            State& s = *static_cast<State*>(c);
            // The inner guard catches the null write, so control returns here and afterInner is
            // set.
            s.innerFaulted = plat::CallCatchingFaults(WriteNull, nullptr);
            s.afterInner = true;
            // This fault is outside the inner guard, so it ends the outer call, and outer reports
            // true.
            ReadLowAddress(nullptr);
        },
        &state);
    EXPECT_TRUE(state.innerFaulted);
    EXPECT_TRUE(state.afterInner);
    EXPECT_TRUE(outer);
    // After the nested faults, a plain call on this thread still reports no fault.
    EXPECT_FALSE(plat::CallCatchingFaults([](void*) {}, nullptr));
}

TEST(FaultGuardTest, AFaultOnAnotherThreadEndsOnlyItsCall) {
    if (!kRealFaults) GTEST_SKIP() << "the sanitizer takes the fault signals";
    bool faulted = false;
    std::thread worker([&] { faulted = plat::CallCatchingFaults(DivideByZero, nullptr); });
    worker.join();
    EXPECT_TRUE(faulted);
    EXPECT_FALSE(plat::CallCatchingFaults([](void*) {}, nullptr));
}

}  // namespace
