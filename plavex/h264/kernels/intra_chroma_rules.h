// The rules of the intra chroma modes both kernel sets share: the DC of
// each 4x4 block by the 4:2:0 neighbour preference, and the plane
// parameters.
#pragma once

#include "mb_records.h"

namespace h264::intra {

inline int ChromaAverage4(int sum) {
    return (sum + 2) >> 2;
}

// DC of the 4x4 chroma block at (bx, by): blocks (0, 0) and (4, 4) use both
// sides, block (4, 0) prefers the top, block (0, 4) the left.
inline int ChromaDcBlock(const ChromaWorkBlock* b, int bx, int by, bool top, bool left) {
    int sumTop = 0, sumLeft = 0;
    for (int i = 0; i < 4; ++i) {
        sumTop += b->top[bx + i];
        sumLeft += b->left[by + i];
    }
    if (bx == by) {
        if (top && left) return (sumTop + sumLeft + 4) >> 3;
        if (left) return ChromaAverage4(sumLeft);
        if (top) return ChromaAverage4(sumTop);
        return 128;
    }
    if (bx == 4) {
        if (top) return ChromaAverage4(sumTop);
        if (left) return ChromaAverage4(sumLeft);
        return 128;
    }
    if (left) return ChromaAverage4(sumLeft);
    if (top) return ChromaAverage4(sumTop);
    return 128;
}

// The four block DCs of a plane, raster order.
inline void ChromaDcs(const LumaWorkArea* w, const ChromaWorkBlock* b, int* dc) {
    const bool top = w->availTop != 0;
    for (int by = 0; by < 8; by += 4) {
        const bool left = w->availLeftBand[by == 0 ? 0 : 2] != 0;
        for (int bx = 0; bx < 8; bx += 4)
            dc[(by >> 1) + (bx >> 2)] = ChromaDcBlock(b, bx, by, top, left);
    }
}

// Sample (x, y) of the plane prediction is Clip1((a + b (x - 3) + c (y - 3) + 16) >> 5).
struct ChromaPlane {
    int a, b, c;
};

inline ChromaPlane ChromaPlaneOf(const ChromaWorkBlock* blk) {
    auto top = [blk](int x) { return x < 0 ? static_cast<int>(blk->corner) : blk->top[x]; };
    auto left = [blk](int y) { return y < 0 ? static_cast<int>(blk->corner) : blk->left[y]; };
    int h = 0, v = 0;
    for (int i = 0; i < 4; ++i) {
        h += (i + 1) * (top(4 + i) - top(2 - i));
        v += (i + 1) * (left(4 + i) - left(2 - i));
    }
    return {16 * (blk->left[7] + blk->top[7]), (34 * h + 32) >> 6, (34 * v + 32) >> 6};
}

}  // namespace h264::intra
