// Handles that name no live object of a library, and the table runner that
// sends every export of a library such a handle: each must answer with the
// interface's bad-handle code and leave its outputs alone.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qxtest {

enum class BadHandle {
    kNull,
    kReleased,      // given out, then released
    kForeign,       // a live object of another library
    kGarbageBytes,  // readable memory that holds no object of ours
    kWildPointer,   // an address nothing is mapped at
};

inline constexpr BadHandle kAllBadHandles[] = {BadHandle::kNull, BadHandle::kReleased,
                                               BadHandle::kForeign, BadHandle::kGarbageBytes,
                                               BadHandle::kWildPointer};

// Test-name suffix of a kind: "Null", "Released", ...
inline std::string BadHandleName(const ::testing::TestParamInfo<BadHandle>& info) {
    switch (info.param) {
        case BadHandle::kNull:
            return "Null";
        case BadHandle::kReleased:
            return "Released";
        case BadHandle::kForeign:
            return "ForeignObject";
        case BadHandle::kGarbageBytes:
            return "GarbageBytes";
        case BadHandle::kWildPointer:
            return "WildPointer";
    }
    return "Unknown";
}

inline void* GarbageBytes() {
    alignas(16) static unsigned char bytes[512];
    for (unsigned char& b : bytes) b = 0xA5;
    return bytes;
}

inline void* WildPointer() {
    return reinterpret_cast<void*>(uintptr_t{0x10});
}

// A handle of the given kind; the library's test makes the released and
// the foreign ones.
template <class H>
H MakeBadHandle(BadHandle kind, const std::function<H()>& released,
                const std::function<H()>& foreign) {
    switch (kind) {
        case BadHandle::kNull:
            return H{};
        case BadHandle::kReleased:
            return released();
        case BadHandle::kForeign:
            return foreign();
        case BadHandle::kGarbageBytes:
            return reinterpret_cast<H>(GarbageBytes());
        case BadHandle::kWildPointer:
            return reinterpret_cast<H>(WildPointer());
    }
    return H{};
}

// A handle made by create is released by its first release only.
template <class H>
::testing::AssertionResult ReleasedOnceOnly(const std::function<int32_t(H*)>& create,
                                            const std::function<int32_t(H)>& release,
                                            int32_t badCode) {
    H handle{};
    if (const int32_t r = create(&handle)) return ::testing::AssertionFailure() << "create: " << r;
    if (const int32_t r = release(handle)) return ::testing::AssertionFailure() << "release: " << r;
    const int32_t again = release(handle);
    if (again != badCode) return ::testing::AssertionFailure() << "second release: " << again;
    return ::testing::AssertionSuccess();
}

// One export called with a handle; out points at scratch words it may be
// given as outputs (tables, records, buffers).
template <class H>
struct ExportCase {
    std::string name;
    std::function<int32_t(H handle, int32_t* out)> call;
};

inline constexpr size_t kScratchWords = 8192;
inline constexpr int32_t kScratchWord = 0x5a5a5a5a;

template <class H>
void ExpectEveryExportRefuses(const std::vector<ExportCase<H>>& cases, H handle, int32_t code) {
    const std::vector<int32_t> untouched(kScratchWords, kScratchWord);
    std::vector<int32_t> out = untouched;
    for (const ExportCase<H>& c : cases) {
        EXPECT_EQ(c.call(handle, out.data()), code) << c.name;
        EXPECT_TRUE(out == untouched) << c.name << " wrote an output";
        out = untouched;
    }
}

// Another thread calls `call` until it answers badCode while this thread
// runs `release` once that thread is calling: every answer before the
// refusal must be ok, and the refusal must come. The loop is bounded.
inline ::testing::AssertionResult CallsRaceRelease(const std::function<int32_t()>& call,
                                                   const std::function<int32_t()>& release,
                                                   int32_t ok, int32_t badCode) {
    constexpr int kMaxCalls = 5000000;
    std::atomic<bool> calling{false};
    std::atomic<bool> refused{false};
    std::atomic<int32_t> wrong{0};
    std::thread caller([&] {
        for (int i = 0; i < kMaxCalls && !refused; ++i) {
            const int32_t r = call();
            calling = true;
            if (r == badCode)
                refused = true;
            else if (r != ok)
                wrong = r;
        }
    });
    while (!calling) std::this_thread::yield();
    const int32_t released = release();
    caller.join();
    if (released != ok) return ::testing::AssertionFailure() << "release answered " << released;
    if (wrong != 0) return ::testing::AssertionFailure() << "a call answered " << wrong;
    if (!refused) return ::testing::AssertionFailure() << "no call was refused after release";
    return ::testing::AssertionSuccess();
}

}  // namespace qxtest
