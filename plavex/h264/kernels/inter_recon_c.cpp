// Inter reconstruction of one 8x8 quadrant and its two 4x4 chroma blocks:
// the prediction of one or both lists (plain or weighted) plus the residual
// where the macroblock has one.
#include "clip.h"
#include "inter_recon_plane.h"
#include "mc_kernels.h"
#include "picture_records.h"
#include "portable_set.h"

namespace h264 {

namespace {

// Writes pred(p0, p1) plus residual for every sample of the three planes.
template <typename Pred>
void Reconstruct(InterReconJob* job, const InterReconView* d, Pred pred) {
    // Both planes are indexed as 8 * y + x, and chroma uses only the first four columns. A missing
    // prediction pointer reads as 0, and without a residual the prediction is stored unclipped.
    const MbWorkBuffer* w = d->work;
    for (int c = 0; c < 3; ++c) {
        const Plane pl = PlaneOf(job, w, c);
        for (int32_t y = 0; y < pl.size; ++y) {
            for (int32_t x = 0; x < pl.size; ++x) {
                const int32_t i = 8 * y + x;
                const int32_t p = pred(c, pl.p0 ? pl.p0[i] : 0, pl.p1 ? pl.p1[i] : 0);
                pl.out[i] = uint8_t(pl.residual ? Clip1(p + pl.residual[i]) : p);
            }
        }
    }
}

// The list-0 prediction already lies in the work buffer: only coded parts
// change.
void InterRecon_L0_C(InterReconJob* job, const InterReconView* d) {
    const MbWorkBuffer* w = d->work;
    for (int c = 0; c < 3; ++c) {
        const Plane pl = PlaneOf(job, w, c);
        // A component without a residual keeps its samples.
        if (!pl.residual) continue;
        for (int32_t y = 0; y < pl.size; ++y)
            for (int32_t x = 0; x < pl.size; ++x) {
                const int32_t i = 8 * y + x;
                pl.out[i] = uint8_t(Clip1(pl.p0[i] + pl.residual[i]));
            }
    }
}

void InterRecon_L1_C(InterReconJob* job, const InterReconView* d) {
    Reconstruct(job, d, [](int, int32_t, int32_t p1) { return p1; });
}

void InterRecon_Bi_C(InterReconJob* job, const InterReconView* d) {
    // The expression equals (p0 + p1 + 1) >> 1 without widening. For example, with 3 and 4: 7 - (7
    // >> 1) = 4.
    Reconstruct(job, d, [](int, int32_t p0, int32_t p1) { return (p0 | p1) - ((p0 ^ p1) >> 1); });
}

int32_t RefIdx(const InterReconView* d, int list, const InterReconJob* job) {
    const MbMotionRecord* m = d->motion;
    // The shift takes the low byte of weightShift, and the mask keeps the index within 0..31. For
    // example, r = 6 shifted by 1 gives 3.
    const uint8_t r = list == 0 ? m->refIdxL0[job->quadrant & 3] : m->refIdxL1[job->quadrant & 3];
    return (r >> (job->weightShift & 0xFF)) & 31;
}

int32_t Denom(const InterReconView* d, int c) {
    // Masking keeps the shifts in WeightOne within 0..7.
    return int32_t(c == 0 ? d->weights->lumaLog2Denom : d->weights->chromaLog2Denom) & 7;
}

int32_t WeightOne(const InterReconView* d, int list, int32_t ref, int c, int32_t p) {
    const int32_t logWd = Denom(d, c);
    const int32_t w = d->weights->weight[list][ref][c], o = d->weights->offset[list][ref][c];
    // A rounding term is added only when logWd >= 1, because 1 << -1 is undefined. For example, p
    // = 100, w = 3, logWd = 1 and o = 2 give (300 + 1) >> 1 = 150, plus 2 = 152.
    if (logWd >= 1) return Clip1(((p * w + (1 << (logWd - 1))) >> logWd) + o);
    return Clip1(p * w + o);
}

}  // namespace

void InterRecon_L0Weighted(InterReconJob* job, const InterReconView* d) {
    const int32_t ref = RefIdx(d, 0, job);
    Reconstruct(job, d, [&](int c, int32_t p0, int32_t) { return WeightOne(d, 0, ref, c, p0); });
}

void InterRecon_L1Weighted(InterReconJob* job, const InterReconView* d) {
    const int32_t ref = RefIdx(d, 1, job);
    Reconstruct(job, d, [&](int c, int32_t, int32_t p1) { return WeightOne(d, 1, ref, c, p1); });
}

void InterRecon_BiWeighted(InterReconJob* job, const InterReconView* d) {
    const int32_t r0 = RefIdx(d, 0, job), r1 = RefIdx(d, 1, job);
    const PredWeightTable& t = *d->weights;
    Reconstruct(job, d, [&](int c, int32_t p0, int32_t p1) {
        const int32_t logWd = Denom(d, c);
        const int32_t v =
            (p0 * t.weight[0][r0][c] + p1 * t.weight[1][r1][c] + (1 << logWd)) >> (logWd + 1);
        return Clip1(v + ((t.offset[0][r0][c] + t.offset[1][r1][c] + 1) >> 1));
    });
}

// Weights from the distances of the two references to the current picture.
void InterRecon_BiImplicit(InterReconJob* job, const InterReconView* d) {
    const PictureDescriptor* ref0 = d->refList[0][RefIdx(d, 0, job)];
    const PictureDescriptor* ref1 = d->refList[1][RefIdx(d, 1, job)];
    int32_t w0 = 32, w1 = 32;
    // The weights stay 32/32 when a reference or the current picture is missing, when td is zero,
    // or when either reference is long-term.
    if (ref0 && ref1 && d->current) {
        const int32_t td = Clip3(-128, 127, ref1->poc - ref0->poc);
        const int32_t tb = Clip3(-128, 127, d->current->poc - ref0->poc);
        if (td != 0 && !ref0->isLongTerm && !ref1->isLongTerm) {
            // Example: reference pocs 0 and 4 with the current at 1 give td = 4, tb = 1 and tx =
            // 4096. Then scale = (4096 + 32) >> 6 = 64, so w1 = 16 and w0 = 48.
            const int32_t tx = (16384 + (td < 0 ? -td : td) / 2) / td;
            const int32_t scale = Clip3(-1024, 1023, (tb * tx + 32) >> 6);
            w1 = scale >> 2;
            w0 = 64 - w1;
            // A w1 outside -64..128 falls back to equal weights.
            if (w1 < -64 || w1 > 128) w0 = w1 = 32;
        }
    }
    Reconstruct(job, d,
                [&](int, int32_t p0, int32_t p1) { return Clip1((p0 * w0 + p1 * w1 + 32) >> 6); });
}

// Each row of four holds list 0 in its first two slots, then list 1, then both lists. The second
// row weights explicitly after an unweighted first slot, and the third row weights implicitly only
// for both lists.
const InterReconFn InterReconTable_C[12] = {
    InterRecon_L0_C, InterRecon_L0_C,       InterRecon_L1_C,       InterRecon_Bi_C,
    InterRecon_L0_C, InterRecon_L0Weighted, InterRecon_L1Weighted, InterRecon_BiWeighted,
    InterRecon_L0_C, InterRecon_L0_C,       InterRecon_L1_C,       InterRecon_BiImplicit,
};

}  // namespace h264
