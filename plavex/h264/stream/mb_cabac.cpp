#include "mb_cabac.h"

#include <cstring>

#include "block_index.h"
#include "cabac_engine.h"
#include "cabac_syntax.h"
#include "decoder.h"
#include "intra_setup.h"
#include "mb_qp.h"
#include "mb_reconstruct.h"
#include "residual_cabac.h"

namespace h264 {

namespace {

// mb_qp_delta when the macroblock has one, then its QPs; a macroblock
// without it leaves 0 as the previous delta.
void QpDelta(SliceContext& sl, bool present) {
    int32_t delta = 0;
    if (present) {
        delta = CabacMbQpDelta(sl);
        // Adding 52 keeps the sum non-negative before the modulo; e.g. QP 3 with delta -5 gives (3
        // - 5 + 52) % 52 = 50.
        sl.runningQp = (sl.runningQp + delta + 52) % 52;
    }
    sl.lastQpDelta = delta;
    // Runs whether or not a delta was read, so qpY, qpCb and qpCr in the record follow runningQp
    // before ReconstructMb reads them.
    StoreMbQp(sl);
}

// The mode goes to the work buffer for prediction and to the record for the contexts of later
// macroblocks.
void ChromaPredMode(SliceContext& sl) {
    const uint32_t mode = CabacIntraChromaPredMode(sl);
    sl.mbWork->intraChromaPredMode = mode;
    sl.nb.ctx[kCurrent]->cabacChromaPredMode = mode;
}

void SetCodedBlockPattern(SliceContext& sl, uint32_t cbp) {
    sl.mbWork->codedBlockPattern = cbp;
    sl.nb.ctx[kCurrent]->cabacCodedBlockPattern = cbp;
}

void ParseIntraNxNCabac(SliceContext& sl) {
    MbWorkBuffer* w = sl.mbWork;
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    // The flag is read only when the PPS allows the 8x8 transform; with it there are four 8x8
    // modes to read instead of sixteen 4x4 ones.
    cur->transformSize8x8Flag = sl.activePps.transform8x8Mode ? CabacTransform8x8Flag(sl) : 0;
    const int count = cur->transformSize8x8Flag ? 4 : 16;
    for (int i = 0; i < count; ++i) {
        w->prevIntraPredModeFlag[i] = CabacPrevIntraPredModeFlag(sl);
        if (!w->prevIntraPredModeFlag[i]) w->remIntraPredMode[i] = CabacRemIntraPredMode(sl);
    }
    ChromaPredMode(sl);
    SetCodedBlockPattern(sl, CabacCodedBlockPattern(sl));
    // mb_qp_delta is present only when some block is coded.
    QpDelta(sl, w->codedBlockPattern != 0);
    DecodeResidualCabac(sl);
}

void ParseIntra16x16Cabac(SliceContext& sl, uint32_t n) {
    MbWorkBuffer* w = sl.mbWork;
    sl.nb.ctx[kCurrent]->transformSize8x8Flag = 0;
    // The pattern comes from n = mb_type minus the first I_16x16 type: chroma part (n / 4) % 3 in
    // bits 4..5, all luma bits when n >= 12. For example, n = 6 gives 16 and prediction mode 2,
    // and n = 13 gives 15 and prediction mode 1.
    SetCodedBlockPattern(sl, 16 * ((n / 4) % 3) + (n >= 12 ? 15 : 0));
    w->intra16x16PredMode = n % 4;
    ChromaPredMode(sl);
    // I_16x16 always carries mb_qp_delta, because its DC levels are always coded.
    QpDelta(sl, true);
    DecodeResidualI16x16Cabac(sl);
}

// I_PCM: the samples start on the byte after the terminate bin; the engine
// starts again after them. Every coded-block flag of the record is 1.
void ReadPcmCabac(SliceContext& sl) {
    BitReader& br = sl.br;
    // The PCM samples are read with the bit reader, starting at the engine's current byte.
    br.pos = CabacBytePos(sl.cabac) * 8;
    ReadPcmMacroblock(sl);
    // The engine is restarted at the byte holding br.pos after the samples, so the next
    // macroblock's bins come from there.
    CabacStart(sl.cabac, br.data, br.length, br.pos >> 3);
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    // 47 sets all four luma bits and chroma pattern 2, so neighbours' contexts treat every block
    // of this macroblock as coded.
    SetCodedBlockPattern(sl, 47);
    cur->cabacChromaPredMode = 0;
    std::memset(cur->cbAcCodedFlag, 1, 4);
    std::memset(cur->crAcCodedFlag, 1, 4);
    cur->cbDcCodedFlag = cur->crDcCodedFlag = cur->lumaDcCodedFlag = 1;
    sl.lastQpDelta = 0;
}

// The mvd pair of a partition (first block n, w x h blocks at slot),
// with the magnitudes kept over its blocks for later contexts.
void PartitionMvd(SliceContext& sl, int x, int y, int w, int h, int slot) {
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    int32_t mvd[2];
    CabacMvdPair(sl, BlockAt(x, y), mvd);
    sl.mb.inter.mvdX[slot] = int16_t(mvd[0]);
    sl.mb.inter.mvdY[slot] = int16_t(mvd[1]);
    // The magnitudes, not the signed values, feed the mvd contexts of later partitions.
    const int16_t pair[2] = {int16_t(mvd[0] < 0 ? -mvd[0] : mvd[0]),
                             int16_t(mvd[1] < 0 ? -mvd[1] : mvd[1])};
    // A partition one block wide or high (8x4, 4x8, 4x4) is written block by block.
    if (w == 1 || h == 1) {
        for (int by = y; by < y + h; ++by)
            for (int bx = x; bx < x + w; ++bx) std::memcpy(cur->absMvdL0[BlockAt(bx, by)], pair, 4);
        return;
    }
    // Whole quadrants: their four blocks are consecutive.
    int16_t quad[4][2];
    for (auto& q : quad) std::memcpy(q, pair, 4);
    // Steps two blocks at a time and copies 16 bytes per quadrant. For example, the top 16x8
    // partition writes quadrants (0,0) and (2,0).
    for (int qy = y; qy < y + h; qy += 2)
        for (int qx = x; qx < x + w; qx += 2)
            std::memcpy(cur->absMvdL0[BlockAt(qx, qy)], quad, sizeof(quad));
}

// Partitions in 4x4-block units: 16x16, 16x8, 8x16.
struct Partition {
    int x, y, w, h;
};

// Every ref_idx is read before any mvd, as the syntax orders them. Each ref is kept both in the
// partition's slot and in every quadrant it covers.
void ParseWholePartitions(SliceContext& sl, const Partition* parts, int count) {
    for (int i = 0; i < count; ++i) {
        const uint8_t ref = uint8_t(CabacRefIdx(sl, BlockAt(parts[i].x, parts[i].y)));
        sl.mb.inter.refIdx[i] = ref;
        for (int y = parts[i].y; y < parts[i].y + parts[i].h; y += 2)
            for (int x = parts[i].x; x < parts[i].x + parts[i].w; x += 2)
                sl.mb.quadrantRefIdx[BlockAt(x, y) >> 2] = ref;
    }
    for (int i = 0; i < count; ++i)
        PartitionMvd(sl, parts[i].x, parts[i].y, parts[i].w, parts[i].h, i);
}

// Returns true when every sub-macroblock is 8x8.
bool ParseP8x8Cabac(SliceContext& sl) {
    // Width and height in blocks by sub_mb_type: 8x8, 8x4, 4x8, 4x4.
    static constexpr int kSize[4][2] = {{2, 2}, {2, 1}, {1, 2}, {1, 1}};
    MbWorkBuffer* w = sl.mbWork;
    bool all8x8 = true;
    for (uint32_t& type : w->subMbType) {
        type = CabacSubMbType(sl);
        all8x8 &= type == 0;
    }
    // Each quadrant's ref_idx uses its first block, 4 * q, for the context.
    for (int q = 0; q < 4; ++q)
        sl.mb.inter.refIdx[q] = sl.mb.quadrantRefIdx[q] = uint8_t(CabacRefIdx(sl, 4 * q));
    for (int q = 0; q < 4; ++q) {
        const int pw = kSize[w->subMbType[q]][0], ph = kSize[w->subMbType[q]][1];
        const int qx = 2 * (q & 1), qy = 2 * (q >> 1);
        // Mvd slots of quadrant q start at 4q, in raster order of its sub-partitions. For example,
        // type 1 (8x4) fills slots 4q and 4q+1.
        int slot = 4 * q;
        for (int y = 0; y < 2; y += ph)
            for (int x = 0; x < 2; x += pw) PartitionMvd(sl, qx + x, qy + y, pw, ph, slot++);
    }
    return all8x8;
}

void ParseInterCabac(SliceContext& sl, int32_t t) {
    static constexpr Partition k16x16[1] = {{0, 0, 4, 4}};
    static constexpr Partition k16x8[2] = {{0, 0, 4, 2}, {0, 2, 4, 2}};
    static constexpr Partition k8x16[2] = {{0, 0, 2, 4}, {2, 0, 2, 4}};
    // Resets the inter syntax and quadrant refs, so slots a shape does not use are zero.
    sl.mb.inter = InterSyntax{};
    std::memset(sl.mb.quadrantRefIdx, 0, 4);
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    // Inter macroblocks show chroma mode 0 to the contexts of later macroblocks.
    cur->cabacChromaPredMode = 0;
    bool all8x8 = true;
    if (t == kMbP16x16)
        ParseWholePartitions(sl, k16x16, 1);
    else if (t == kMbP16x8)
        ParseWholePartitions(sl, k16x8, 2);
    else if (t == kMbP8x16)
        ParseWholePartitions(sl, k8x16, 2);
    else
        all8x8 = ParseP8x8Cabac(sl);
    const uint32_t cbp = CabacCodedBlockPattern(sl);
    SetCodedBlockPattern(sl, cbp);
    cur->transformSize8x8Flag = 0;
    // The transform flag is read only when the PPS allows it, luma is coded, and no sub-partition
    // is smaller than 8x8. 16x16, 16x8 and 8x16 keep all8x8 true.
    if (sl.activePps.transform8x8Mode && (cbp & 15) && all8x8)
        cur->transformSize8x8Flag = CabacTransform8x8Flag(sl);
    QpDelta(sl, cbp != 0);
    DecodeResidualCabac(sl);
}

}  // namespace

void ClearCabacRecord(SliceContext& sl) {
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    std::memset(cur->absMvdL0, 0, sizeof(cur->absMvdL0));
    std::memset(cur->cbAcCodedFlag, 0, 4);
    std::memset(cur->crAcCodedFlag, 0, 4);
    cur->cbDcCodedFlag = cur->crDcCodedFlag = cur->lumaDcCodedFlag = 0;
    cur->cabacCodedBlockPattern = 0;
    cur->cabacChromaPredMode = 0;
    cur->transformSize8x8Flag = 0;
}

uint32_t DecodeMbCabac(SliceContext& sl) {
    // mb_type is stored first because ReconstructMb and the helpers it calls read it from the
    // motion record.
    const int32_t t = CabacMbType(sl);
    sl.nb.motion[kCurrent]->mbType = t;
    // Internal types below kMbINxN are the inter types.
    if (t < kMbINxN) {
        ParseInterCabac(sl, t);
        // The shift puts the prediction error bit in bit 1, as DecodeMbCavlcI does.
        return ReconstructMb(sl) << 1;
    }
    // Intra macroblocks show zero mvd magnitudes to later mvd contexts.
    std::memset(sl.nb.ctx[kCurrent]->absMvdL0, 0, sizeof(sl.nb.ctx[kCurrent]->absMvdL0));
    if (t == kMbIPcm) {
        ReadPcmCabac(sl);
        // I_PCM samples are final, so no reconstruction follows.
        return 0;
    }
    if (t == kMbINxN)
        ParseIntraNxNCabac(sl);
    else
        ParseIntra16x16Cabac(sl, uint32_t(t - kMbI16x16First));
    return ReconstructMb(sl) << 1;
}

}  // namespace h264
