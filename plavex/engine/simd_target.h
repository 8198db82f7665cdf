// Where SSE2 kernels are built: x86 targets, each kernel function marked
// for SSE2 so that the rest of the file keeps the baseline instruction set.
#pragma once

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#define QX_HAVE_SSE2_KERNEL 1
#define QX_SSE2 __attribute__((target("sse2")))
#endif
