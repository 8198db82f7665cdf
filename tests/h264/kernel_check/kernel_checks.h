// Checks of the kernel table in the manner of a checkasm runner: every slot
// of the table has a check that runs the portable and the SIMD member on the
// same random and extreme inputs and compares everything they write; with
// timing on, each member pair is also timed on the same inputs, and a SIMD
// member clearly slower than its portable twin is a failure. A word that
// holds the same member in both sets is named as such, not compared.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kernel_table.h"

namespace h264check {

struct BenchLine {
    std::string member;
    double portableNs;  // medians of the rounds of the last measurement
    double simdNs;
    int32_t measurements;  // 1, or more when the first ones came out slow
};

// A SIMD member is slower when portable/SIMD stays below kSlowerBelow in
// every measurement: the margin and the repeats keep a loaded machine's
// noise from marking a member that is as fast as its twin. How much a few
// nanoseconds of moves gain from SIMD differs from one processor to the
// next, so a slower member is reported; only one below kBrokenBelow, far
// beyond any processor's difference, fails (a SIMD member that falls back
// to byte loops, say).
constexpr double kSlowerBelow = 0.9;
constexpr double kBrokenBelow = 0.5;
constexpr int32_t kMeasurements = 5;

struct CheckContext {
    h264::H264KernelTable portable{};
    h264::H264KernelTable simd{};
    std::mt19937 rng{20260};
    int32_t randomRuns = 300;
    int32_t extremeRuns = 100;
    bool bench = false;
    std::vector<std::string> failures;
    std::vector<std::string> slower;  // SIMD members slower on this processor
    std::vector<BenchLine> timings;
    std::vector<std::string> shared;    // members both sets hold
    std::vector<std::string> compared;  // every member pair a check ran
    uint64_t comparedWords = 0;         // bit w: a check compared table word w
};

// Fills a state block with a case's inputs (extreme: values at the ends of
// their ranges); a call runs one table's member on a state block in place.
using FillFn = std::function<void(std::mt19937& rng, uint8_t* state, bool extreme)>;
using CallFn = std::function<void(const h264::H264KernelTable& k, uint8_t* state)>;
// The same for a pair of any other table: runs the portable member (simd
// false) or the SIMD member on a state block.
using PairCallFn = std::function<void(bool simd, uint8_t* state)>;

// Runs one member pair of the kernel table on the same states and compares
// the whole block.
void ComparePair(CheckContext& c, const std::string& member, size_t stateBytes, const FillFn& fill,
                 const CallFn& call);
// The same for a member pair of another table; `same` when both sets hold
// one function, which is then named instead of compared.
void ComparePairOf(CheckContext& c, const std::string& member, bool same, size_t stateBytes,
                   const FillFn& fill, const PairCallFn& call);

// Times a pair on states made by fill (random, not extreme); adds the
// line, and a failure when the SIMD member is slower.
void BenchPair(CheckContext& c, const std::string& member, size_t stateBytes, const FillFn& fill,
               const PairCallFn& call);

// Whether the table word (or sub-table entry, "Name[e]") that member names
// holds one function in both sets; a name of no word is a failure.
bool SameMemberInBothSets(CheckContext& c, const std::string& member);

struct SlotCheck {
    int32_t firstSlot;  // table words 1..kSlotCount the check covers
    int32_t lastSlot;
    const char* family;
    void (*run)(CheckContext& c);
};

// Every registered check, in slot order.
const std::vector<SlotCheck>& SlotChecks();
// Names of the table words.
constexpr int32_t kSlotCount = h264::kKernelSlotCount;
static_assert(kSlotCount <= 64, "comparedWords holds one bit a word");
extern const char* const kSlotNames[kSlotCount];

// Runs the checks of one family ("" for all); adds a failure for every table
// word of those families that no check compared.
void RunChecks(CheckContext& c, const std::string& family);

}  // namespace h264check
