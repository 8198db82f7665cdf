// The planes of one inter reconstruction job, shared by both sets'
// reconstruction members.
#pragma once

#include "mb_records.h"
#include "mc_jobs.h"

namespace h264 {

inline constexpr int kChromaOffset[4] = {0, 4, 32, 36};

// Component c (0 luma, 1 Cb, 2 Cr) of quadrant q: prediction pointers,
// output, residual and size.
struct Plane {
    const uint8_t* p0;
    const uint8_t* p1;
    uint8_t* out;
    const int16_t* residual;  // null when the component has none
    int32_t size;             // 8 luma, 4 chroma
};

inline Plane PlaneOf(const InterReconJob* job, const MbWorkBuffer* w, int c) {
    const uint32_t q = job->quadrant & 3;
    const uint32_t cbp = w->codedBlockPattern;
    if (c == 0)
        return {job->lumaL0, job->lumaL1, const_cast<uint8_t*>(w->luma.samples) + 64 * q,
                (cbp >> q) & 1 ? w->lumaResidual + 64 * q : nullptr, 8};
    const bool u = c == 1;
    const int16_t* res = u ? w->cbResidual : w->crResidual;
    uint8_t* out = const_cast<uint8_t*>(u ? w->u.samples : w->v.samples) + kChromaOffset[q];
    return {u ? job->uL0 : job->vL0, u ? job->uL1 : job->vL1, out,
            cbp >= 16 ? res + kChromaOffset[q] : nullptr, 4};
}

}  // namespace h264
