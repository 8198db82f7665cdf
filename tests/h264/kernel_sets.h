// The kernel sets every kernel test runs: each must give the standard's
// result on the same inputs.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kernel_table.h"

namespace h264test {

struct KernelSetUnderTest {
    std::string name;
    int32_t processorLevel;
};

inline std::vector<KernelSetUnderTest> KernelSetsUnderTest() {
    return {{"Portable", 2}, {"Simd", 4}};
}

inline h264::H264KernelTable KernelsFor(const KernelSetUnderTest& set) {
    h264::H264KernelTable t{};
    h264::FillKernelTable(&t, set.processorLevel);
    return t;
}

inline std::string KernelSetName(const ::testing::TestParamInfo<KernelSetUnderTest>& info) {
    return info.param.name;
}

}  // namespace h264test
