// Calls an exported function with five 32-bit arguments and reports how many
// argument bytes were still on the stack when it returned: 20 for a
// caller-cleans (cdecl) function, fewer for one that pops its own arguments.
// Only in the 32-bit Windows build, where the conventions differ.
#pragma once

#include <cstdint>

namespace speechtest {

#if defined(_WIN32) && defined(__i386__)
constexpr bool kConventionsDiffer = true;

struct ProbeResult {
    uint32_t result;
    uint32_t bytesLeft;
};

inline ProbeResult CallWithFiveArguments(const void* function, const uint32_t (&args)[5]) {
    uint32_t result = 0;
    uint32_t left = 0;
    // esi and edi survive the call in either convention; esi holds the stack
    // pointer from before the pushes.
    asm volatile(
        "movl %%esp, %%esi\n\t"
        "pushl 16(%%edi)\n\t"
        "pushl 12(%%edi)\n\t"
        "pushl 8(%%edi)\n\t"
        "pushl 4(%%edi)\n\t"
        "pushl (%%edi)\n\t"
        "call *%%ebx\n\t"
        "movl %%esi, %%ecx\n\t"
        "subl %%esp, %%ecx\n\t"
        "movl %%esi, %%esp\n\t"
        : "=a"(result), "=c"(left)
        : "D"(args), "b"(function)
        : "esi", "edx", "memory", "cc");
    return {result, left};
}

// A callee-cleans function for the probe's own check.
inline int __stdcall CalleeCleansTwo(int a, int b) {
    return a + b;
}
#else
constexpr bool kConventionsDiffer = false;
#endif

}  // namespace speechtest
