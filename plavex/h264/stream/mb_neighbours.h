// The blocks left of (A) and above (B) a block of the current macroblock:
// inside it, or in the left or top macroblock's record (non-MBAFF frames
// and fields). Shared by the CAVLC nC derivation and the CABAC contexts.
#pragma once

#include "block_index.h"
#include "decoder.h"

namespace h264 {

// A block of a record; `record` is null when the block is not available.
struct BlockRef {
    const MbContextRecord* record;
    int block;
};

inline const MbContextRecord* AvailableRecord(const SliceContext& sl, int n) {
    const MbContextRecord* r = sl.nb.ctx[n];
    return r->available == 1 ? r : nullptr;
}

// Luma 4x4 block n (numbering of block_index.h).
inline BlockRef LumaBlockA(const SliceContext& sl, int n) {
    const int bx = BlockX(n), by = BlockY(n);
    if (bx > 0) return {sl.nb.ctx[kCurrent], BlockAt(bx - 1, by)};
    return {AvailableRecord(sl, kLeft), BlockAt(3, by)};
}
inline BlockRef LumaBlockB(const SliceContext& sl, int n) {
    const int bx = BlockX(n), by = BlockY(n);
    if (by > 0) return {sl.nb.ctx[kCurrent], BlockAt(bx, by - 1)};
    return {AvailableRecord(sl, kTop), BlockAt(bx, 3)};
}

// Chroma 4x4 block k (0..3, raster order) of either component.
inline BlockRef ChromaBlockA(const SliceContext& sl, int k) {
    if (k & 1) return {sl.nb.ctx[kCurrent], k - 1};
    return {AvailableRecord(sl, kLeft), k + 1};
}
inline BlockRef ChromaBlockB(const SliceContext& sl, int k) {
    if (k & 2) return {sl.nb.ctx[kCurrent], k - 2};
    return {AvailableRecord(sl, kTop), k + 2};
}

// The macroblock-level neighbours A and B (null when not available).
inline const MbContextRecord* MbA(const SliceContext& sl) {
    return AvailableRecord(sl, kLeft);
}
inline const MbContextRecord* MbB(const SliceContext& sl) {
    return AvailableRecord(sl, kTop);
}

}  // namespace h264
