// The processor's instruction-set level, measured once for the whole
// process: every SIMD kernel choice in the tree reads it here.
#pragma once

#include <cstdint>

namespace plat {

// 0 no CPUID or no MMX, 1 MMX, 2 MMX and CMOV (also when the operating
// system does not keep the SSE register state), 3 SSE, 4 SSE2, 5 SSE3.
enum ProcessorLevel : int32_t {
    kLevelNone = 0,
    kLevelMmx = 1,
    kLevelCmov = 2,
    kLevelSse = 3,
    kLevelSse2 = 4,
    kLevelSse3 = 5,
};

// Measured on the first call; later calls return the stored result.
int32_t ProcessorLevel();

}  // namespace plat
