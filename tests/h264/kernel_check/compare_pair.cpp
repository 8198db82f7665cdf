// The comparison and timing of one member pair.
#include <chrono>
#include <cstring>

#include "kernel_checks.h"
#include "platform/aligned.h"

namespace h264check {

namespace {

struct Block {
    explicit Block(size_t n) : p(static_cast<uint8_t*>(plat::AlignedCalloc(n))) {}
    ~Block() { plat::AlignedFree(p); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    uint8_t* p;
};

double TimeNs(const h264::H264KernelTable& k, const CallFn& call, const uint8_t* state,
              uint8_t* work, size_t bytes) {
    constexpr int kCalls = 2000;
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        std::memcpy(work, state, bytes);
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) call(k, work);
        const auto t1 = std::chrono::steady_clock::now();
        const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / kCalls;
        if (ns < best) best = ns;
    }
    return best;
}

}  // namespace

void ComparePair(CheckContext& c, const std::string& member, size_t stateBytes, const FillFn& fill,
                 const CallFn& call) {
    Block state(stateBytes), a(stateBytes), b(stateBytes);
    const int32_t runs = c.randomRuns + c.extremeRuns;
    for (int32_t run = 0; run < runs; ++run) {
        std::memset(state.p, 0, stateBytes);
        fill(c.rng, state.p, run >= c.randomRuns);
        std::memcpy(a.p, state.p, stateBytes);
        std::memcpy(b.p, state.p, stateBytes);
        call(c.portable, a.p);
        call(c.simd, b.p);
        if (std::memcmp(a.p, b.p, stateBytes) != 0) {
            size_t at = 0;
            while (a.p[at] == b.p[at]) ++at;
            c.failures.push_back(member + ": SIMD differs from portable at byte " +
                                 std::to_string(at) + " of run " + std::to_string(run) +
                                 (run >= c.randomRuns ? " (extreme inputs)" : ""));
            return;
        }
    }
    if (c.bench)
        c.timings.push_back({member, TimeNs(c.portable, call, state.p, a.p, stateBytes),
                             TimeNs(c.simd, call, state.p, b.p, stateBytes)});
}

}  // namespace h264check
