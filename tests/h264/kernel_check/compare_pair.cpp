// The comparison of one member pair.
#include <cstring>

#include "kernel_checks.h"
#include "platform/aligned.h"

namespace h264check {

namespace {

// Owns a zero-filled aligned buffer of n bytes and frees it when the scope ends; copying is
// deleted so that no two Blocks free one buffer.
struct Block {
    explicit Block(size_t n) : p(static_cast<uint8_t*>(plat::AlignedCalloc(n))) {}
    ~Block() { plat::AlignedFree(p); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    uint8_t* p;
};

}  // namespace

void ComparePair(CheckContext& c, const std::string& member, size_t stateBytes, const FillFn& fill,
                 const CallFn& call) {
    // Adapts a CallFn to a PairCallFn by handing it c.simd or c.portable. SameMemberInBothSets
    // also sets the table word's bit in c.comparedWords, which RunChecks later reads to find slots
    // without a check.
    ComparePairOf(c, member, SameMemberInBothSets(c, member), stateBytes, fill,
                  [&](bool simd, uint8_t* p) { call(simd ? c.simd : c.portable, p); });
}

void ComparePairOf(CheckContext& c, const std::string& member, bool same, size_t stateBytes,
                   const FillFn& fill, const PairCallFn& call) {
    // Recorded before the same-member test so that a slot both sets share still counts as checked
    // when RunTableChecks searches c.compared.
    c.compared.push_back(member);
    if (same) {
        c.shared.push_back(member);
        return;
    }
    // The state block keeps the filled inputs, and a and b each get a copy of it, so both members
    // start from identical bytes and only their writes can differ.
    Block state(stateBytes), a(stateBytes), b(stateBytes);
    // Runs below randomRuns get random inputs and the rest get extreme ones. With the defaults of
    // 300 and 100, runs 300 to 399 are extreme.
    const int32_t runs = c.randomRuns + c.extremeRuns;
    for (int32_t run = 0; run < runs; ++run) {
        // Clearing first means bytes that fill leaves alone are zero on every run, not left over
        // from the previous run.
        std::memset(state.p, 0, stateBytes);
        fill(c.rng, state.p, run >= c.randomRuns);
        std::memcpy(a.p, state.p, stateBytes);
        std::memcpy(b.p, state.p, stateBytes);
        call(false, a.p);
        call(true, b.p);
        if (std::memcmp(a.p, b.p, stateBytes) != 0) {
            // memcmp has already found a difference, so this scan stops inside the block.
            size_t at = 0;
            while (a.p[at] == b.p[at]) ++at;
            c.failures.push_back(member + ": SIMD differs from portable at byte " +
                                 std::to_string(at) + " of run " + std::to_string(run) +
                                 (run >= c.randomRuns ? " (extreme inputs)" : ""));
            // Only the first differing run is reported, and a pair that disagrees is never timed.
            return;
        }
    }
    // Timing happens only after every run agreed.
    if (c.bench) BenchPair(c, member, stateBytes, fill, call);
}

}  // namespace h264check
