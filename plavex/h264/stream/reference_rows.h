// The slices of a picture may start while the picture before it is still
// reconstructed and deblocked on other workers: a worker reads a
// reference's rows only once they are final. Each pool picture counts the
// macroblock rows filtered from the top; a row is final once the row below
// it is filtered too, since the filter of that row's top edge changes the
// bottom three luma rows and one chroma row of the row above.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "decoder.h"
#include "deferred_deblock.h"

namespace h264 {

// A pool picture that no pass is filtering.
constexpr uint32_t kAllRowsFinal = 0xFFFFFFFFu;

// Returns once `rows` macroblock rows of pool picture `pool` are filtered,
// filtering rows of the pending pictures meanwhile (slice_workers.cpp).
void AwaitFilteredRows(SliceContext& slice, uint32_t pool, uint32_t rows);

// The rows a partition of the current macroblock reads from pool picture
// `pool`: `bottom` luma rows below the macroblock's top (its area's lowest
// row plus one), moved by `mvy` quarter samples; the interpolation reaches
// three luma rows and one chroma row further down.
inline void AwaitPartitionReference(SliceContext& sl, uint32_t pool, int32_t bottom, int32_t mvy) {
    if (!sl.deferDeblock) return;
    const uint32_t filtered = sl.deferred->finalRows[pool].load(std::memory_order_acquire);
    if (filtered == kAllRowsFinal) return;
    uint32_t need = kAllRowsFinal;
    if (!sl.sh.fieldPic) {
        const int32_t top = 16 * int32_t(sl.mbWork->mbY);
        const int32_t lumaRow = (top + bottom + (mvy >> 2) + 2) >> 4;
        const int32_t chromaRow = ((top + bottom) / 2 + (mvy >> 3)) >> 3;
        const int32_t row = std::max(std::max(lumaRow, chromaRow), 0);
        need = std::min(uint32_t(row) + 2, sl.sh.picHeightInMbs);
    }
    if (filtered < need) AwaitFilteredRows(sl, pool, need);
}

}  // namespace h264
