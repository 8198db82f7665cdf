// The processor's instruction-set level from CPUID, with the operating
// system's keeping of the SSE state checked by an FXSAVE round trip.
#include "platform/cpu_level.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace plat {

namespace {

#if defined(__i386__)
// Whether the operating system keeps the SSE register state: a word changed
// in a saved state image must come back after a restore and a second save.
__attribute__((target("fxsr,sse"))) bool OsKeepsSseState() {
    alignas(16) uint8_t area[512];
    alignas(16) uint8_t check[512];
    __builtin_ia32_fxsave(area);
    uint32_t* word = reinterpret_cast<uint32_t*>(area + 160);  // XMM0, first word
    const uint32_t original = *word;
    *word = original ^ 0xD95A34BEu;
    __builtin_ia32_fxrstor(area);
    __builtin_ia32_fxsave(check);
    const bool kept = *reinterpret_cast<uint32_t*>(check + 160) == (original ^ 0xD95A34BEu);
    *word = original;
    __builtin_ia32_fxrstor(area);
    return kept;
}

bool CpuidPresent() {
    uint32_t before, after;
    __asm__ volatile(
        "pushfl\n\t"
        "popl %0\n\t"
        "movl %0, %1\n\t"
        "xorl $0x200000, %0\n\t"
        "pushl %0\n\t"
        "popfl\n\t"
        "pushfl\n\t"
        "popl %0\n\t"
        "pushl %1\n\t"
        "popfl\n\t"
        : "=&r"(after), "=&r"(before));
    return ((before ^ after) & 0x200000u) != 0;
}
#else
bool OsKeepsSseState() {
    return true;
}
bool CpuidPresent() {
    return true;
}
#endif

int32_t Measure() {
#if defined(__i386__) || defined(__x86_64__)
    if (!CpuidPresent()) return 0;
    unsigned int a, b, c, d;
    if (__get_cpuid(0, &a, &b, &c, &d) == 0 || a == 0) return 0;
    __cpuid(1, a, b, c, d);
    if (!(d & (1u << 23))) return 0;
    if (!(d & (1u << 15))) return 1;
    int32_t level = 2;
    if ((d & (1u << 24)) && (d & (1u << 25))) {
        level = 3;
        if (d & (1u << 26)) {
            level = 4;
            if (c & 1u) level = 5;
        }
        if (!OsKeepsSseState()) level = 2;
    }
    return level;
#else
    return kLevelCmov;
#endif
}

}  // namespace

int32_t ProcessorLevel() {
    static const int32_t level = Measure();
    return level;
}

}  // namespace plat
