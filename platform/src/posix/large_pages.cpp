#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/aligned.h"

namespace plat {

// Only whole pages inside the block are advised; the kernel uses large
// pages for the aligned stretches among them.
void AdviseLargePages(void* block, size_t size) {
#ifdef MADV_HUGEPAGE
    const long page = sysconf(_SC_PAGESIZE);
    if (!block || page <= 0) return;
    const auto start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t mask = uintptr_t(page) - 1;
    const uintptr_t first = (start + mask) & ~mask;
    const uintptr_t end = (start + size) & ~mask;
    // The advised address derives from the block's own pointer, not from an
    // integer made back into one.
    if (end > first)
        madvise(static_cast<char*>(block) + (first - start), end - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)size;
#endif
}

}  // namespace plat
