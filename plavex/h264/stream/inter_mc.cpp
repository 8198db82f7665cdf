// Motion compensation of a partition: the reference areas made readable by
// the fetch members, the interpolation members over the block, and the
// residual added per quadrant.
#include "decoder.h"
#include "inter_pred.h"
#include "kernels/mc_kernels.h"
#include "reference_rows.h"

namespace h264 {

namespace {

// Where the kernels read an area of `width` x `height` samples at column x,
// row y of the current picture's grid (rows of the field for field
// pictures): in place when it lies inside the plane, which is nearly
// always, else a copy in `scratch` with the edge samples repeated.
struct AreaSource {
    const uint8_t* samples;
    int32_t pitch;
};

// The geometry of one reference plane as the current picture reads it.
struct RefPlane {
    int32_t width, height;  // columns and frame rows
    uint32_t fieldShift, parity;
};

[[gnu::noinline]] AreaSource FetchCrossing(const uint8_t* plane, const RefPlane& p, int32_t x,
                                           int32_t top, int32_t width, int32_t height,
                                           uint8_t* scratch) {
    RefFetchJob j{};
    j.plane = plane;
    j.source = scratch;
    j.width = int8_t(width);
    j.height = int8_t(height);
    j.fieldShift = uint8_t(p.fieldShift);
    j.parity = int8_t(p.parity);
    j.x = x;
    j.y = top;
    j.xEnd = x + width;
    j.yEnd = top + height * (1 << p.fieldShift);
    j.pictureWidth = p.width;
    j.pictureHeight = p.height;
    RefFetchTable[RefFetchEdgeIndex(j)](&j, p.width);
    return {j.source, j.sourceStride};
}

inline bool Inside(const RefPlane& p, int32_t x, int32_t top, int32_t width, int32_t height) {
    return x >= 0 && top >= 0 && x + width <= p.width &&
           top + height * (1 << p.fieldShift) <= p.height;
}

inline AreaSource Fetch(const uint8_t* plane, const RefPlane& p, int32_t x, int32_t y,
                        int32_t width, int32_t height, uint8_t* scratch) {
    const int32_t top = y * (1 << p.fieldShift) + int32_t(p.parity);
    if (Inside(p, x, top, width, height))
        return {plane + x + top * p.width, p.width << p.fieldShift};
    return FetchCrossing(plane, p, x, top, width, height, scratch);
}

// The luma members over the partition: 8x16 blocks where the partition is
// 16 rows high, else 4x8 or 4x4 blocks.
void LumaCalls(const SliceContext& sl, McBlockJob* job, const PartitionRect& r, uint32_t entry) {
    const int pw = 4 * r.w, ph = 4 * r.h;
    const McFn* table = sl.stream->kt.LumaMc4x4Table;
    int kw = 4, kh = 4;
    if (ph == 16 && pw % 8 == 0)
        table = sl.stream->kt.LumaMc8x16Table, kw = 8, kh = 16;
    else if (ph % 8 == 0)
        table = sl.stream->kt.LumaMc4x8Table, kh = 8;
    const McFn fn = table[entry];
    const uint8_t* source = job->lumaSource;
    uint8_t* samples = sl.mbWork->luma.samples;
    const int x0 = 4 * r.x, y0 = 4 * r.y;
    for (int y = 0; y < ph; y += kh) {
        for (int x = 0; x < pw; x += kw) {
            const int tx = x0 + x, ty = y0 + y;
            job->lumaSource = source + x + y * job->lumaPitch;
            job->lumaTarget = samples + 64 * ((ty >> 3) * 2 + (tx >> 3)) + 8 * (ty & 7) + (tx & 7);
            fn(job);
        }
    }
}

void ChromaCalls(const SliceContext& sl, McBlockJob* job, const PartitionRect& r, uint32_t entry) {
    const int cw = 2 * r.w, ch = 2 * r.h;
    const McFn* table = cw == 8 ? sl.stream->kt.ChromaMc8x4Table
                                : (cw == 4 ? sl.stream->kt.ChromaMc4x2Table : ChromaMc2x2Table);
    const McFn fn = table[entry];
    const int kh = cw == 8 ? 4 : 2;
    const uint8_t* u = job->uSource;
    const uint8_t* v = job->vSource;
    MbWorkBuffer* w = sl.mbWork;
    const int32_t at = 8 * 2 * r.y + 2 * r.x;
    for (int y = 0; y < ch; y += kh) {
        job->uSource = u + y * job->chromaPitch;
        job->vSource = v + y * job->chromaPitch;
        job->uTarget = w->u.samples + at + 8 * y;
        job->vTarget = w->v.samples + at + 8 * y;
        fn(job);
    }
}

// Scratch blocks of one partition's reference areas, used only where an
// area reaches outside the picture.
struct McScratch {
    alignas(16) uint8_t luma[21 * kScratchStride];
    alignas(16) uint8_t u[9 * kScratchStride];
    alignas(16) uint8_t v[9 * kScratchStride];
};

// Sources, pitches and chroma fractions of the job: the reference areas the
// interpolation of the partition reads.
void PrepareMcBlock(McBlockJob* job, SliceContext& sl, const PartitionRect& r, uint32_t refIdx,
                    McScratch* scratch) {
    const StreamContext& st = *sl.stream;
    const PictureDescriptor* ref = sl.refList[0][refIdx];
    const MbWorkBuffer* w = sl.mbWork;
    const uint32_t f = sl.sh.fieldPic;
    const uint32_t parity = ref->structure == kBottomField ? 1 : 0;
    const int32_t width = int32_t(sl.activeSps.width), height = int32_t(sl.activeSps.frameHeight);
    const int32_t mvx = job->motionVector[0], mvy = job->motionVector[1];
    const int32_t xf = mvx & 3, yf = mvy & 3;
    const uint32_t pool = ref->poolIndex;
    job->refStructure = ref->structure;
    job->refPoolIndex = pool;
    const RefPlane lumaPlane{width, height, f, parity};
    const AreaSource luma =
        Fetch(st.poolY[pool], lumaPlane, int32_t(16 * w->mbX) + 4 * r.x + (mvx >> 2) - (xf ? 2 : 0),
              int32_t(16 * w->mbY) + 4 * r.y + (mvy >> 2) - (yf ? 2 : 0), 4 * r.w + (xf ? 5 : 0),
              4 * r.h + (yf ? 5 : 0), scratch->luma);
    job->lumaSource = luma.samples;
    job->lumaPitch = luma.pitch;

    // A field referring to the field of the other parity moves the chroma
    // vector by half a chroma row.
    int32_t mvCy = mvy;
    if (f) mvCy += 2 * (int32_t(sl.sh.structure) - int32_t(ref->structure));
    job->motionVector[1] = int16_t(mvCy);
    const int32_t fx = mvx & 7, fy = mvCy & 7;
    job->chromaFractionX = uint16_t(fx);
    job->chromaFractionY = uint16_t(fy);
    const int32_t cx = int32_t(8 * w->mbX) + 2 * r.x + (mvx >> 3);
    const int32_t cy = int32_t(8 * w->mbY) + 2 * r.y + (mvCy >> 3);
    const int32_t cw = 2 * r.w + (fx ? 1 : 0), ch = 2 * r.h + (fy ? 1 : 0);
    // Both chroma planes have one geometry: the area is inside both or
    // neither.
    const RefPlane chromaPlane{width / 2, height / 2, f, parity};
    const int32_t top = cy * (1 << f) + int32_t(parity);
    if (Inside(chromaPlane, cx, top, cw, ch)) {
        const int32_t at = cx + top * chromaPlane.width;
        job->uSource = st.poolU[pool] + at;
        job->vSource = st.poolV[pool] + at;
        job->chromaPitch = chromaPlane.width << f;
        return;
    }
    const AreaSource u = FetchCrossing(st.poolU[pool], chromaPlane, cx, top, cw, ch, scratch->u);
    job->uSource = u.samples;
    job->chromaPitch = u.pitch;
    job->vSource = FetchCrossing(st.poolV[pool], chromaPlane, cx, top, cw, ch, scratch->v).samples;
}

}  // namespace

void PredictPartition(SliceContext& sl, const PartitionRect& r, uint32_t refIdx,
                      const int16_t* mv) {
    AwaitPartitionReference(sl, sl.refList[0][refIdx]->poolIndex, 4 * (r.y + r.h), mv[1]);
    McBlockJob job;
    job.motionVector[0] = mv[0];
    job.motionVector[1] = mv[1];
    job.lumaAreaIndex = job.chromaAreaIndex = 0;
    McScratch scratch;
    PrepareMcBlock(&job, sl, r, refIdx, &scratch);
    LumaCalls(sl, &job, r, uint32_t(4 * (mv[0] & 3) + (mv[1] & 3)));
    ChromaCalls(sl, &job, r, uint32_t(2 * (job.chromaFractionY != 0) + (job.chromaFractionX != 0)));
}

InterReconView InterReconViewOf(SliceContext& sl) {
    return {
        sl.mbWork, sl.nb.motion[kCurrent], &sl.weights, {sl.refList[0], sl.refList[1]}, sl.picture};
}

void ReconstructInterMb(SliceContext& sl) {
    static constexpr int kChroma[4] = {0, 4, 32, 36};
    MbWorkBuffer* w = sl.mbWork;
    // The list-0 prediction already lies in the work buffer: a quadrant
    // without residual in any plane stays as it is (P_Skip: all four).
    const uint32_t cbp = w->codedBlockPattern;
    if (cbp == 0) return;
    // Weighted prediction is refused, so the mode is always 0: entry 1.
    const InterReconFn recon = sl.stream->kt.InterReconTable[1];
    const InterReconView view = InterReconViewOf(sl);
    for (uint32_t q = 0; q < 4; ++q) {
        if (cbp < 16 && !((cbp >> q) & 1)) continue;
        InterReconJob job{};
        job.lumaL0 = w->luma.samples + 64 * q;
        job.uL0 = w->u.samples + kChroma[q];
        job.vL0 = w->v.samples + kChroma[q];
        job.quadrant = q;
        recon(&job, &view);
    }
}

}  // namespace h264
