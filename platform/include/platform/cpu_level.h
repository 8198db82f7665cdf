// The processor's instruction-set level, measured once for the whole
// process, and the tree's one SSE2 switch: every SIMD kernel choice reads
// them here.
#pragma once

#include <cstdint>

// SSE2 members are built on x86 targets only. Each is compiled for SSE2 by
// its own target attribute, so that the rest of the build keeps the baseline
// instruction set and still runs on processors without SSE2; the helpers
// they inline take the caller's target.
#if defined(__i386__) || defined(__x86_64__)
#define QX_SSE2_BUILT 1
#define QX_SSE2 __attribute__((target("sse2")))
#define QX_SSE2_INLINE __attribute__((target("sse2"), always_inline)) inline
#define QX_SSE2_INLINE_LAMBDA __attribute__((target("sse2"), always_inline))
#endif

// Where the whole build may use SSE2 (every 64-bit x86 build), code shared by
// both kernel sets may use it too, with no processor check: every processor
// such a build runs on has it.
#if defined(__SSE2__)
#define QX_SSE2_BASELINE 1
#endif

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

// Whether a kernel table filled for processor level `level` takes its SSE2
// members: only where they are built, and from SSE2 on.
constexpr bool Sse2Tier(int32_t level) {
#ifdef QX_SSE2_BUILT
    return level >= kLevelSse2;
#else
    (void)level;
    return false;
#endif
}

// Whether a processor of level `level` runs the members that need SSE (the
// field deinterlacer's): from SSE on where they are built; elsewhere only
// the portable members run, and they run on any processor.
constexpr bool SseTier(int32_t level) {
#ifdef QX_SSE2_BUILT
    return level >= kLevelSse;
#else
    (void)level;
    return true;
#endif
}

}  // namespace plat
