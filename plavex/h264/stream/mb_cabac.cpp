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
void QpDelta(H264Decoder& d, bool present) {
    int32_t delta = 0;
    if (present) {
        delta = CabacMbQpDelta(d);
        d.runningQp = (d.runningQp + delta + 52) % 52;
    }
    d.lastQpDelta = delta;
    StoreMbQp(d);
}

void ChromaPredMode(H264Decoder& d) {
    const uint32_t mode = CabacIntraChromaPredMode(d);
    d.mbWork->intraChromaPredMode = mode;
    d.nb.ctx[kCurrent]->cabacChromaPredMode = mode;
}

void SetCodedBlockPattern(H264Decoder& d, uint32_t cbp) {
    d.mbWork->codedBlockPattern = cbp;
    d.nb.ctx[kCurrent]->cabacCodedBlockPattern = cbp;
}

void ParseIntraNxNCabac(H264Decoder& d) {
    MbWorkBuffer* w = d.mbWork;
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    cur->transformSize8x8Flag = d.activePps.transform8x8Mode ? CabacTransform8x8Flag(d) : 0;
    const int count = cur->transformSize8x8Flag ? 4 : 16;
    for (int i = 0; i < count; ++i) {
        w->prevIntraPredModeFlag[i] = CabacPrevIntraPredModeFlag(d);
        if (!w->prevIntraPredModeFlag[i]) w->remIntraPredMode[i] = CabacRemIntraPredMode(d);
    }
    ChromaPredMode(d);
    SetCodedBlockPattern(d, CabacCodedBlockPattern(d));
    QpDelta(d, w->codedBlockPattern != 0);
    DecodeResidualCabac(d);
}

void ParseIntra16x16Cabac(H264Decoder& d, uint32_t n) {
    MbWorkBuffer* w = d.mbWork;
    d.nb.ctx[kCurrent]->transformSize8x8Flag = 0;
    SetCodedBlockPattern(d, 16 * ((n / 4) % 3) + (n >= 12 ? 15 : 0));
    w->intra16x16PredMode = n % 4;
    ChromaPredMode(d);
    QpDelta(d, true);
    DecodeResidualI16x16Cabac(d);
}

// I_PCM: the samples start on the byte after the terminate bin; the engine
// starts again after them. Every coded-block flag of the record is 1.
void ReadPcmCabac(H264Decoder& d) {
    BitReader& br = d.scan.br;
    br.pos = CabacBytePos(d.cabac) * 8;
    ReadPcmMacroblock(d);
    CabacStart(d.cabac, br.data, br.length, br.pos >> 3);
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    SetCodedBlockPattern(d, 47);
    cur->cabacChromaPredMode = 0;
    std::memset(cur->cbAcCodedFlag, 1, 4);
    std::memset(cur->crAcCodedFlag, 1, 4);
    cur->cbDcCodedFlag = cur->crDcCodedFlag = cur->lumaDcCodedFlag = 1;
    d.lastQpDelta = 0;
}

// The mvd pair of a partition (first block n, w x h blocks at slot),
// with the magnitudes kept over its blocks for later contexts.
void PartitionMvd(H264Decoder& d, int x, int y, int w, int h, int slot) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    int32_t mvd[2];
    CabacMvdPair(d, BlockAt(x, y), mvd);
    d.mb.inter.mvdX[slot] = int16_t(mvd[0]);
    d.mb.inter.mvdY[slot] = int16_t(mvd[1]);
    const int16_t pair[2] = {int16_t(mvd[0] < 0 ? -mvd[0] : mvd[0]),
                             int16_t(mvd[1] < 0 ? -mvd[1] : mvd[1])};
    if (w == 1 || h == 1) {
        for (int by = y; by < y + h; ++by)
            for (int bx = x; bx < x + w; ++bx) std::memcpy(cur->absMvdL0[BlockAt(bx, by)], pair, 4);
        return;
    }
    // Whole quadrants: their four blocks are consecutive.
    int16_t quad[4][2];
    for (auto& q : quad) std::memcpy(q, pair, 4);
    for (int qy = y; qy < y + h; qy += 2)
        for (int qx = x; qx < x + w; qx += 2)
            std::memcpy(cur->absMvdL0[BlockAt(qx, qy)], quad, sizeof(quad));
}

// Partitions in 4x4-block units: 16x16, 16x8, 8x16.
struct Partition {
    int x, y, w, h;
};

void ParseWholePartitions(H264Decoder& d, const Partition* parts, int count) {
    for (int i = 0; i < count; ++i) {
        const uint8_t ref = uint8_t(CabacRefIdx(d, BlockAt(parts[i].x, parts[i].y)));
        d.mb.inter.refIdx[i] = ref;
        for (int y = parts[i].y; y < parts[i].y + parts[i].h; y += 2)
            for (int x = parts[i].x; x < parts[i].x + parts[i].w; x += 2)
                d.mb.quadrantRefIdx[BlockAt(x, y) >> 2] = ref;
    }
    for (int i = 0; i < count; ++i)
        PartitionMvd(d, parts[i].x, parts[i].y, parts[i].w, parts[i].h, i);
}

// Returns true when every sub-macroblock is 8x8.
bool ParseP8x8Cabac(H264Decoder& d) {
    static constexpr int kSize[4][2] = {{2, 2}, {2, 1}, {1, 2}, {1, 1}};
    MbWorkBuffer* w = d.mbWork;
    bool all8x8 = true;
    for (uint32_t& type : w->subMbType) {
        type = CabacSubMbType(d);
        all8x8 &= type == 0;
    }
    for (int q = 0; q < 4; ++q)
        d.mb.inter.refIdx[q] = d.mb.quadrantRefIdx[q] = uint8_t(CabacRefIdx(d, 4 * q));
    for (int q = 0; q < 4; ++q) {
        const int pw = kSize[w->subMbType[q]][0], ph = kSize[w->subMbType[q]][1];
        const int qx = 2 * (q & 1), qy = 2 * (q >> 1);
        int slot = 4 * q;
        for (int y = 0; y < 2; y += ph)
            for (int x = 0; x < 2; x += pw) PartitionMvd(d, qx + x, qy + y, pw, ph, slot++);
    }
    return all8x8;
}

void ParseInterCabac(H264Decoder& d, int32_t t) {
    static constexpr Partition k16x16[1] = {{0, 0, 4, 4}};
    static constexpr Partition k16x8[2] = {{0, 0, 4, 2}, {0, 2, 4, 2}};
    static constexpr Partition k8x16[2] = {{0, 0, 2, 4}, {2, 0, 2, 4}};
    d.mb.inter = InterSyntax{};
    std::memset(d.mb.quadrantRefIdx, 0, 4);
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    cur->cabacChromaPredMode = 0;
    bool all8x8 = true;
    if (t == kMbP16x16)
        ParseWholePartitions(d, k16x16, 1);
    else if (t == kMbP16x8)
        ParseWholePartitions(d, k16x8, 2);
    else if (t == kMbP8x16)
        ParseWholePartitions(d, k8x16, 2);
    else
        all8x8 = ParseP8x8Cabac(d);
    const uint32_t cbp = CabacCodedBlockPattern(d);
    SetCodedBlockPattern(d, cbp);
    cur->transformSize8x8Flag = 0;
    if (d.activePps.transform8x8Mode && (cbp & 15) && all8x8)
        cur->transformSize8x8Flag = CabacTransform8x8Flag(d);
    QpDelta(d, cbp != 0);
    DecodeResidualCabac(d);
}

}  // namespace

void ClearCabacRecord(H264Decoder& d) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    std::memset(cur->absMvdL0, 0, sizeof(cur->absMvdL0));
    std::memset(cur->cbAcCodedFlag, 0, 4);
    std::memset(cur->crAcCodedFlag, 0, 4);
    cur->cbDcCodedFlag = cur->crDcCodedFlag = cur->lumaDcCodedFlag = 0;
    cur->cabacCodedBlockPattern = 0;
    cur->cabacChromaPredMode = 0;
    cur->transformSize8x8Flag = 0;
}

uint32_t DecodeMbCabac(H264Decoder& d) {
    const int32_t t = CabacMbType(d);
    d.nb.motion[kCurrent]->mbType = t;
    if (t < kMbINxN) {
        ParseInterCabac(d, t);
        return ReconstructMb(d) << 1;
    }
    std::memset(d.nb.ctx[kCurrent]->absMvdL0, 0, sizeof(d.nb.ctx[kCurrent]->absMvdL0));
    if (t == kMbIPcm) {
        ReadPcmCabac(d);
        return 0;
    }
    if (t == kMbINxN)
        ParseIntraNxNCabac(d);
    else
        ParseIntra16x16Cabac(d, uint32_t(t - kMbI16x16First));
    return ReconstructMb(d) << 1;
}

}  // namespace h264
