// The timing of one member pair. Both members run over the same set of
// states as the decoder gives them (the random inputs, never the extreme
// ones, on which a portable member's early exits would decide the race),
// pass after pass in place: the members are bit-exact, so both see the same
// sequence of data. Rounds of the two sets alternate, so a slice of machine
// load falls on both, and each set's figure is the median of its rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel_checks.h"
#include "platform/aligned.h"

namespace h264check {

namespace {

constexpr int32_t kStates = 16;
constexpr int32_t kRounds = 15;
constexpr double kRoundNs = 100000;  // each timed round at least this long

struct States {
    States(size_t stateBytes) : stride((stateBytes + 63) & ~size_t(63)) {
        made = static_cast<uint8_t*>(plat::AlignedCalloc(stride * kStates));
        work = static_cast<uint8_t*>(plat::AlignedCalloc(stride * kStates));
    }
    ~States() {
        plat::AlignedFree(made);
        plat::AlignedFree(work);
    }
    States(const States&) = delete;
    States& operator=(const States&) = delete;
    size_t stride;
    uint8_t* made;
    uint8_t* work;
};

// Nanoseconds per call of passes over the fresh states.
double TimeRound(bool simd, const PairCallFn& call, States& s, int32_t passes) {
    std::memcpy(s.work, s.made, s.stride * kStates);
    const auto t0 = std::chrono::steady_clock::now();
    for (int32_t pass = 0; pass < passes; ++pass)
        for (int32_t i = 0; i < kStates; ++i) call(simd, s.work + i * s.stride);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / (passes * kStates);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Passes enough for a round of the portable member to last kRoundNs.
int32_t PassesFor(const PairCallFn& call, States& s) {
    int32_t passes = 1;
    while (passes < (1 << 20) && TimeRound(false, call, s, passes) * passes * kStates < kRoundNs)
        passes *= 2;
    return passes;
}

BenchLine Measure(const std::string& member, const PairCallFn& call, States& s, int32_t passes) {
    std::vector<double> portable, simd;
    for (int32_t round = 0; round < kRounds; ++round) {
        const bool simdFirst = round & 1;
        if (simdFirst) simd.push_back(TimeRound(true, call, s, passes));
        portable.push_back(TimeRound(false, call, s, passes));
        if (!simdFirst) simd.push_back(TimeRound(true, call, s, passes));
    }
    return {member, Median(portable), Median(simd), 1};
}

}  // namespace

void BenchPair(CheckContext& c, const std::string& member, size_t stateBytes, const FillFn& fill,
               const PairCallFn& call) {
    States s(stateBytes);
    std::mt19937 rng(4242);
    for (int32_t i = 0; i < kStates; ++i) fill(rng, s.made + i * s.stride, false);
    const int32_t passes = PassesFor(call, s);
    BenchLine line = Measure(member, call, s, passes);
    // A slower first figure is measured again before it counts.
    for (int32_t n = 2; n <= kMeasurements && line.portableNs < kSlowerBelow * line.simdNs; ++n) {
        line = Measure(member, call, s, passes);
        line.measurements = n;
    }
    c.timings.push_back(line);
    const double ratio = line.portableNs / line.simdNs;
    if (ratio >= kSlowerBelow) return;
    char text[160];
    std::snprintf(text, sizeof text,
                  ": SIMD member slower than the portable one (%.2fx, %d measurements)", ratio,
                  int(line.measurements));
    (ratio < kBrokenBelow ? c.failures : c.slower).push_back(member + text);
}

}  // namespace h264check
