// Reference fetch: a block's reference area read in place when it lies
// inside the picture, else copied into the caller's scratch block with the
// edge samples repeated (pictures are stored without borders).
#include <cstring>

#include "mc_kernels.h"

namespace h264 {

namespace {

inline int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Frame row of area row r: frame rows clamp to the frame, field rows to the
// field of the parity.
inline int32_t SourceRow(const RefFetchJob& j, int32_t r) {
    if (!j.fieldShift) return Clamp(j.y + r, 0, j.pictureHeight - 1);
    return 2 * Clamp((j.y >> 1) + r, 0, (j.pictureHeight >> 1) - 1) + j.parity;
}

void RefFetch_Inside(RefFetchJob* j, int32_t stride) {
    j->source = j->plane + j->x + j->y * stride;
    j->sourceStride = stride << j->fieldShift;
}

// Every sample under both clamps: the result every crossing member gives.
// Areas that cross two opposite edges (pictures narrower or lower than an
// area) come here as well, so that nothing outside the plane is read. Each
// row is the first sample repeated, the columns inside, the last sample
// repeated.
void RefFetch_Clamped(RefFetchJob* j, int32_t stride) {
    auto* dst = const_cast<uint8_t*>(j->source);
    const int32_t w = j->width;
    const int32_t lead = Clamp(-j->x, 0, w);
    const int32_t inside = Clamp(j->pictureWidth - j->x, 0, w);
    for (int32_t r = 0; r < j->height; ++r, dst += kScratchStride) {
        const uint8_t* row = j->plane + SourceRow(*j, r) * stride;
        std::memset(dst, row[0], size_t(lead));
        if (inside > lead) std::memcpy(dst + lead, row + j->x + lead, size_t(inside - lead));
        std::memset(dst + inside, row[j->pictureWidth - 1], size_t(w - inside));
    }
    j->sourceStride = kScratchStride;
}

// Crossing only the top or the bottom edge (members 4 and 8): whole rows,
// columns read in place.
void RefFetch_Rows(RefFetchJob* j, int32_t stride) {
    auto* dst = const_cast<uint8_t*>(j->source);
    for (int32_t r = 0; r < j->height; ++r)
        std::memcpy(dst + r * kScratchStride, j->plane + SourceRow(*j, r) * stride + j->x,
                    size_t(j->width));
    j->sourceStride = kScratchStride;
}

// The members by the edges they cross. Left, right and the corners take
// every sample under both clamps, top and bottom whole rows.
constexpr RefFetchFn RefFetch_Left = RefFetch_Clamped;
constexpr RefFetchFn RefFetch_Right = RefFetch_Clamped;
constexpr RefFetchFn RefFetch_TopLeft = RefFetch_Clamped;
constexpr RefFetchFn RefFetch_TopRight = RefFetch_Clamped;
constexpr RefFetchFn RefFetch_BottomLeft = RefFetch_Clamped;
constexpr RefFetchFn RefFetch_BottomRight = RefFetch_Clamped;
constexpr RefFetchFn RefFetch_Top = RefFetch_Rows;
constexpr RefFetchFn RefFetch_Bottom = RefFetch_Rows;

}  // namespace

// Indices that cross two opposite edges (pictures narrower or lower than an
// area) clamp on both sides.
const RefFetchFn RefFetchTable[16] = {
    RefFetch_Inside,  RefFetch_Left,       RefFetch_Right,       RefFetch_Clamped,
    RefFetch_Top,     RefFetch_TopLeft,    RefFetch_TopRight,    RefFetch_Clamped,
    RefFetch_Bottom,  RefFetch_BottomLeft, RefFetch_BottomRight, RefFetch_Clamped,
    RefFetch_Clamped, RefFetch_Clamped,    RefFetch_Clamped,     RefFetch_Clamped,
};

uint32_t RefFetchEdgeIndex(const RefFetchJob& j) {
    return (j.x < 0 ? 1u : 0u) | (j.xEnd > j.pictureWidth ? 2u : 0u) | (j.y < 0 ? 4u : 0u) |
           (j.yEnd > j.pictureHeight ? 8u : 0u);
}

}  // namespace h264
