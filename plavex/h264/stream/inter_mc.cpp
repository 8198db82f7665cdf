// Motion compensation of a partition: the reference areas made readable by
// the fetch members, the interpolation members over the block, and the
// residual added per quadrant.
#include "decoder.h"
#include "inter_pred.h"
#include "kernels/mc_kernels.h"

namespace h264 {

namespace {

uint8_t* LumaTarget(MbWorkBuffer* w, int x, int y) {
    return w->luma.samples + 64 * ((y >> 3) * 2 + (x >> 3)) + 8 * (y & 7) + (x & 7);
}

// Area of `width` x `height` samples of one plane at (x, y) of the current
// picture's grid (rows of the field for field pictures).
void Fetch(RefFetchJob* j, const uint8_t* plane, int32_t x, int32_t y, int32_t width,
           int32_t height, int32_t planeWidth, int32_t planeHeight, uint32_t fieldShift,
           uint32_t parity) {
    j->plane = plane;
    j->width = int8_t(width);
    j->height = int8_t(height);
    j->fieldShift = uint8_t(fieldShift);
    j->parity = int8_t(parity);
    j->x = x;
    j->y = y * (1 << fieldShift) + int32_t(parity);
    j->xEnd = x + width;
    j->yEnd = j->y + height * (1 << fieldShift);
    j->pictureWidth = planeWidth;
    j->pictureHeight = planeHeight;
    RefFetchTable[RefFetchEdgeIndex(*j)](j, planeWidth);
}

void LumaCalls(const H264Decoder& d, McBlockJob job, const PartitionRect& r, uint32_t entry) {
    const int pw = 4 * r.w, ph = 4 * r.h;
    const McFn* table = d.kt.LumaMc4x4Table;
    int kw = 4, kh = 4;
    if (ph == 16 && pw % 8 == 0)
        table = d.kt.LumaMc8x16Table, kw = 8, kh = 16;
    else if (ph % 8 == 0)
        table = d.kt.LumaMc4x8Table, kh = 8;
    const uint8_t* source = job.lumaSource;
    for (int y = 0; y < ph; y += kh) {
        for (int x = 0; x < pw; x += kw) {
            job.lumaSource = source + x + y * job.lumaPitch;
            job.lumaTarget = LumaTarget(d.mbWork, 4 * r.x + x, 4 * r.y + y);
            table[entry](&job);
        }
    }
}

void ChromaCalls(const H264Decoder& d, McBlockJob job, const PartitionRect& r, uint32_t entry) {
    const int cw = 2 * r.w, ch = 2 * r.h;
    const McFn* table =
        cw == 8 ? d.kt.ChromaMc8x4Table : (cw == 4 ? d.kt.ChromaMc4x2Table : ChromaMc2x2Table);
    const int kh = cw == 8 ? 4 : 2;
    const uint8_t* u = job.uSource;
    const uint8_t* v = job.vSource;
    MbWorkBuffer* w = d.mbWork;
    for (int y = 0; y < ch; y += kh) {
        job.uSource = u + y * job.chromaPitch;
        job.vSource = v + y * job.chromaPitch;
        job.uTarget = w->u.samples + 8 * (2 * r.y + y) + 2 * r.x;
        job.vTarget = w->v.samples + 8 * (2 * r.y + y) + 2 * r.x;
        table[entry](&job);
    }
}

// Scratch blocks of one partition's reference areas.
struct McScratch {
    alignas(16) uint8_t luma[21 * kScratchStride];
    alignas(16) uint8_t u[9 * kScratchStride];
    alignas(16) uint8_t v[9 * kScratchStride];
};

// Sources, pitches and chroma fractions of the job: the reference areas the
// interpolation of the partition reads, fetched with edge replication.
void PrepareMcBlock(McBlockJob* job, H264Decoder& d, const PartitionRect& r, uint32_t refIdx,
                    McScratch* scratch) {
    const PictureDescriptor* ref = d.refList[0][refIdx];
    const MbWorkBuffer* w = d.mbWork;
    const uint32_t f = d.sh.fieldPic;
    const uint32_t parity = ref->structure == kBottomField ? 1 : 0;
    const int32_t width = int32_t(d.activeSps.width), height = int32_t(d.activeSps.frameHeight);
    const int32_t mvx = job->motionVector[0], mvy = job->motionVector[1];
    const int32_t xf = mvx & 3, yf = mvy & 3;
    job->refStructure = ref->structure;
    job->refPoolIndex = ref->poolIndex;
    RefFetchJob lj{};
    lj.source = scratch->luma;
    Fetch(&lj, d.poolY[ref->poolIndex], int32_t(16 * w->mbX) + 4 * r.x + (mvx >> 2) - (xf ? 2 : 0),
          int32_t(16 * w->mbY) + 4 * r.y + (mvy >> 2) - (yf ? 2 : 0), 4 * r.w + (xf ? 5 : 0),
          4 * r.h + (yf ? 5 : 0), width, height, f, parity);
    job->lumaSource = lj.source;
    job->lumaPitch = lj.sourceStride;

    // A field referring to the field of the other parity moves the chroma
    // vector by half a chroma row.
    int32_t mvCy = mvy;
    if (f) mvCy += 2 * (int32_t(d.sh.structure) - int32_t(ref->structure));
    job->motionVector[1] = int16_t(mvCy);
    const int32_t fx = mvx & 7, fy = mvCy & 7;
    job->chromaFractionX = uint16_t(fx);
    job->chromaFractionY = uint16_t(fy);
    const int32_t cx = int32_t(8 * w->mbX) + 2 * r.x + (mvx >> 3);
    const int32_t cy = int32_t(8 * w->mbY) + 2 * r.y + (mvCy >> 3);
    const int32_t cw = 2 * r.w + (fx ? 1 : 0), ch = 2 * r.h + (fy ? 1 : 0);
    RefFetchJob cj{};
    cj.source = scratch->u;
    Fetch(&cj, d.poolU[ref->poolIndex], cx, cy, cw, ch, width / 2, height / 2, f, parity);
    job->uSource = cj.source;
    job->chromaPitch = cj.sourceStride;
    cj.source = scratch->v;
    Fetch(&cj, d.poolV[ref->poolIndex], cx, cy, cw, ch, width / 2, height / 2, f, parity);
    job->vSource = cj.source;
}

}  // namespace

void PredictPartition(H264Decoder& d, const PartitionRect& r, uint32_t refIdx, const int16_t* mv) {
    McBlockJob job{};
    job.motionVector[0] = mv[0];
    job.motionVector[1] = mv[1];
    McScratch scratch;
    PrepareMcBlock(&job, d, r, refIdx, &scratch);
    LumaCalls(d, job, r, uint32_t(4 * (mv[0] & 3) + (mv[1] & 3)));
    ChromaCalls(d, job, r, uint32_t(2 * (job.chromaFractionY != 0) + (job.chromaFractionX != 0)));
}

InterReconView InterReconViewOf(H264Decoder& d) {
    return {d.mbWork, d.nb.motion[kCurrent], &d.weights, {d.refList[0], d.refList[1]}, d.curPic};
}

void ReconstructInterMb(H264Decoder& d) {
    static constexpr int kChroma[4] = {0, 4, 32, 36};
    MbWorkBuffer* w = d.mbWork;
    // Weighted prediction is refused, so the mode is always 0: entry 1.
    const InterReconFn recon = d.kt.InterReconTable[1];
    const InterReconView view = InterReconViewOf(d);
    for (uint32_t q = 0; q < 4; ++q) {
        InterReconJob job{};
        job.lumaL0 = w->luma.samples + 64 * q;
        job.uL0 = w->u.samples + kChroma[q];
        job.vL0 = w->v.samples + kChroma[q];
        job.quadrant = q;
        recon(&job, &view);
    }
}

}  // namespace h264
