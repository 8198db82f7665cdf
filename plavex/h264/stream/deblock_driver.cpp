#include "deblock_driver.h"

#include <cstring>

#include "decoder.h"
#include "kernels/clip.h"

namespace h264 {

namespace {

constexpr uint8_t kAlpha[52] = {0,  0,  0,  0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
                                0,  0,  0,  4,   4,   5,   6,   7,   8,   9,   10,  12,  13,
                                15, 17, 20, 22,  25,  28,  32,  36,  40,  45,  50,  56,  63,
                                71, 80, 90, 101, 113, 127, 144, 162, 182, 203, 226, 255, 255};
constexpr uint8_t kBeta[52] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  0,  0,  0,  0,  2,  2,  2,  3,  3,  3,  3,  4,  4,  4,
    6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 18, 18};
// tC0 by indexA and bS (0: the segment is not filtered; 4: the strong
// filter, whose tC0 is not used).
constexpr int8_t kTc0[52][5] = {
    {-1, 0, 0, 0, 0},    {-1, 0, 0, 0, 0},     {-1, 0, 0, 0, 0},     {-1, 0, 0, 0, 0},
    {-1, 0, 0, 0, 0},    {-1, 0, 0, 0, 0},     {-1, 0, 0, 0, 0},     {-1, 0, 0, 0, 0},
    {-1, 0, 0, 0, 0},    {-1, 0, 0, 0, 0},     {-1, 0, 0, 0, 0},     {-1, 0, 0, 0, 0},
    {-1, 0, 0, 0, 0},    {-1, 0, 0, 0, 0},     {-1, 0, 0, 0, 0},     {-1, 0, 0, 0, 0},
    {-1, 0, 0, 0, 0},    {-1, 0, 0, 1, 1},     {-1, 0, 0, 1, 1},     {-1, 0, 0, 1, 1},
    {-1, 0, 0, 1, 1},    {-1, 0, 1, 1, 1},     {-1, 0, 1, 1, 1},     {-1, 1, 1, 1, 1},
    {-1, 1, 1, 1, 1},    {-1, 1, 1, 1, 1},     {-1, 1, 1, 1, 1},     {-1, 1, 1, 2, 2},
    {-1, 1, 1, 2, 2},    {-1, 1, 1, 2, 2},     {-1, 1, 1, 2, 2},     {-1, 1, 2, 3, 3},
    {-1, 1, 2, 3, 3},    {-1, 2, 2, 3, 3},     {-1, 2, 2, 4, 4},     {-1, 2, 3, 4, 4},
    {-1, 2, 3, 4, 4},    {-1, 3, 3, 5, 5},     {-1, 3, 4, 6, 6},     {-1, 3, 4, 6, 6},
    {-1, 4, 5, 7, 7},    {-1, 4, 5, 8, 8},     {-1, 4, 6, 9, 9},     {-1, 5, 7, 10, 10},
    {-1, 6, 8, 11, 11},  {-1, 6, 8, 13, 13},   {-1, 7, 10, 14, 14},  {-1, 8, 11, 16, 16},
    {-1, 9, 12, 18, 18}, {-1, 10, 13, 20, 20}, {-1, 11, 15, 23, 23}, {-1, 13, 17, 25, 25}};

// The thresholds of one plane across one edge, looked up once for it.
// (Whole words: bytes packed through the stack stall the loads after.)
struct Threshold {
    uint32_t alpha;
    uint32_t beta;
    const int8_t* tc0;  // by bS
};

Threshold MakeThreshold(int qpAverage, int offsetA, int offsetB) {
    const int indexA = Clip3(0, 51, qpAverage + offsetA),
              indexB = Clip3(0, 51, qpAverage + offsetB);
    return {kAlpha[indexA], kBeta[indexB], kTc0[indexA]};
}

struct EdgeThresholds {
    Threshold y, cb, cr;
};

EdgeThresholds Thresholds(const DeblockMbJob& d, const MbContextRecord* p,
                          const MbContextRecord* q) {
    const int offA = d.filterOffsetA, offB = d.filterOffsetB;
    return {MakeThreshold((p->qpY + q->qpY + 1) >> 1, offA, offB),
            MakeThreshold((p->qpCb + q->qpCb + 1) >> 1, offA, offB),
            MakeThreshold((p->qpCr + q->qpCr + 1) >> 1, offA, offB)};
}

uint32_t EdgeWord(const uint8_t* bs) {
    uint32_t word;
    std::memcpy(&word, bs, 4);
    return word;
}

uint8_t SegmentBs(uint8_t bs) {
    return bs > 4 ? 4 : bs;
}

// An edge's parameters, written as two words: its loads in the kernels
// then come straight from the stores (byte stores under a wider load would
// stall it).
void WriteEdge(DeblockEdge* e, uint64_t tc0, uint32_t alphaBeta, bool strong) {
    const uint64_t rest = alphaBeta | (uint64_t(strong) << 32);
    std::memcpy(e->tc0, &tc0, 8);
    std::memcpy(e->alpha, &rest, 8);
}

// tC0 of four segments in the bytes from shift on.
uint64_t Tc0Word(const Threshold& t, const uint8_t* bs, int shift) {
    uint64_t word = 0;
    for (int k = 0; k < 4; ++k)
        word |= uint64_t(uint8_t(t.tc0[SegmentBs(bs[k])])) << (shift + 8 * k);
    return word;
}

// The strong filter only on a macroblock edge whose first segment has bS 4.
void SetLumaEdge(const Threshold& t, const uint8_t* bs, bool strong, DeblockEdge* e) {
    WriteEdge(e, Tc0Word(t, bs, 0) | 0xFFFFFFFF00000000ull, t.alpha | uint32_t(t.beta) << 16,
              strong);
}

void SetChromaEdge(const EdgeThresholds& t, const uint8_t* bs, bool strong, DeblockEdge* e) {
    const uint32_t alphaBeta = t.cb.alpha | uint32_t(t.cr.alpha) << 8 | uint32_t(t.cb.beta) << 16 |
                               uint32_t(t.cr.beta) << 24;
    WriteEdge(e, Tc0Word(t.cb, bs, 0) | Tc0Word(t.cr, bs, 32), alphaBeta, strong);
}

struct Planes {
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
    int32_t pitch;
    int32_t chromaPitch;
};

// The four luma edges of one direction (the first at the macroblock edge),
// and the two chroma edges, which take the strengths of the luma edges at 0
// and 8.
struct Direction {
    int bsEdge;      // strengths of the macroblock edge
    int bsInner[3];  // of the inner edges at 4, 8, 12
    bool vertical;
};

constexpr Direction kVertical{kBsLeft, {kBsInnerV4, kBsInnerV8, kBsInnerV12}, true};
constexpr Direction kHorizontal{kBsTop, {kBsInnerH4, kBsInnerH8, kBsInnerH12}, false};

// The edges of one direction (luma at 0, 4, 8, 12, chroma at 0 and 4),
// with the macroblock edge's thresholds from the neighbour n; edges without
// a strength above 0 get no filtered segment.
void PlanDirection(const DeblockMbJob& d, const Direction& dir, const MbContextRecord* n,
                   const EdgeThresholds& inner, DeblockEdge* luma, DeblockEdge* chroma) {
    const uint8_t* bs = d.work->boundaryStrength;
    for (int k = 0; k < 4; ++k) WriteEdge(&luma[k], ~0ull, 0, false);
    for (int k = 0; k < 2; ++k) WriteEdge(&chroma[k], ~0ull, 0, false);
    if (EdgeWord(bs + dir.bsEdge) != 0) {
        const EdgeThresholds t = Thresholds(d, n, d.cur);
        const bool strong = bs[dir.bsEdge] == 4;
        SetLumaEdge(t.y, bs + dir.bsEdge, strong, &luma[0]);
        SetChromaEdge(t, bs + dir.bsEdge, strong, &chroma[0]);
    }
    for (int i = 0; i < 3; ++i) {
        const uint8_t* edgeBs = bs + dir.bsInner[i];
        if (EdgeWord(edgeBs) == 0) continue;
        SetLumaEdge(inner.y, edgeBs, false, &luma[1 + i]);
        if (i == 1) SetChromaEdge(inner, edgeBs, false, &chroma[1]);
    }
}

// In the order of the whole-macroblock members.
struct MbEdges {
    DeblockEdge luma[8];
    DeblockEdge chroma[4];
};

void PlanEdges(const DeblockMbJob& d, MbEdges* e) {
    const EdgeThresholds inner = Thresholds(d, d.cur, d.cur);
    PlanDirection(d, kVertical, d.left, inner, e->luma, e->chroma);
    PlanDirection(d, kHorizontal, d.top, inner, e->luma + 4, e->chroma + 2);
}

void FilterDirection(const DeblockMbJob& d, const Planes& pl, bool vertical,
                     const DeblockEdge* luma, const DeblockEdge* chroma) {
    const H264KernelTable& k = *d.kt;
    const int32_t step = vertical ? 1 : pl.pitch;
    for (int i = 0; i < 4; ++i)
        if (DeblockEdgeFiltered(luma[i]))
            (vertical ? k.DeblockLumaEdgeV16 : k.DeblockLumaEdgeH16)(pl.y + 4 * i * step, pl.pitch,
                                                                     &luma[i]);
    if (DeblockEdgeFiltered(chroma[0]) || DeblockEdgeFiltered(chroma[1]))
        (vertical ? k.DeblockChromaEdgesV : k.DeblockChromaEdgesH)(pl.u, pl.v, pl.chromaPitch,
                                                                   chroma);
}

// Every fourth macroblock starts new cache lines of the picture: the lines
// of the one four on are asked for now, so that its stores do not wait for
// them to come from memory (a frame is larger than the caches, and the
// lines were last used a picture or more ago).
void PrefetchAhead(const DeblockMbJob& d) {
    constexpr int kAhead = 64;  // bytes: four macroblocks of luma
    if ((reinterpret_cast<uintptr_t>(d.y) & 63) != 0) return;
    for (int y = 0; y < 16; ++y) __builtin_prefetch(d.y + kAhead + y * d.pitch, 1);
    const int32_t chromaPitch = d.pitch / 2;
    for (int y = 0; y < 8; ++y) {
        __builtin_prefetch(d.u + kAhead / 2 + y * chromaPitch, 1);
        __builtin_prefetch(d.v + kAhead / 2 + y * chromaPitch, 1);
    }
}

}  // namespace

bool AnyEdgeStrength(const uint8_t* bs) {
    uint64_t words[5];
    std::memcpy(words, bs, sizeof(words));
    return (words[0] | words[1] | words[2] | words[3] | words[4]) != 0;
}

void DeblockMbInPicture(const DeblockMbJob& d) {
    const Planes pl{d.y, d.u, d.v, d.pitch, d.pitch / 2};
    MbEdges e;
    PlanEdges(d, &e);
    FilterDirection(d, pl, true, e.luma, e.chroma);
    FilterDirection(d, pl, false, e.luma + 4, e.chroma + 2);
}

void DeblockMb(const DeblockMbJob& d) {
    MbWorkBuffer* w = d.work;
    const int32_t chromaPitch = d.pitch / 2;
    // No edge to filter (skipped areas of still content): the macroblock
    // stays as it was reconstructed.
    if (!AnyEdgeStrength(w->boundaryStrength)) {
        d.kt->StoreLumaMb(d.y, w->luma.samples, d.pitch);
        d.kt->StoreChromaMb(d.u, d.v, w->u.samples, w->v.samples, chromaPitch);
        return;
    }
    MbEdges e;
    PlanEdges(d, &e);
    d.kt->DeblockLumaMb(d.y, d.pitch, w->luma.samples, e.luma);
    d.kt->DeblockChromaMb(d.u, d.v, chromaPitch, w->u.samples, w->v.samples, e.chroma);
}

void DeblockMacroblock(H264Decoder& d) {
    MbWorkBuffer* w = d.mbWork;
    const uint32_t pool = d.curPic->poolIndex;
    DeblockMbJob job;
    job.kt = &d.kt;
    job.work = w;
    job.cur = d.nb.ctx[kCurrent];
    job.left = d.nb.ctx[kLeft];
    job.top = d.nb.ctx[kTop];
    job.filterOffsetA = 2 * d.sh.sliceAlphaC0OffsetDiv2;
    job.filterOffsetB = 2 * d.sh.sliceBetaOffsetDiv2;
    job.y = d.poolY[pool] + w->lumaRowOffset + 16 * w->mbX;
    job.u = d.poolU[pool] + w->chromaRowOffset + 8 * w->mbX;
    job.v = d.poolV[pool] + w->chromaRowOffset + 8 * w->mbX;
    job.pitch = d.activeLumaWidth << d.sh.fieldPic;
    PrefetchAhead(job);
    DeblockMb(job);
}

}  // namespace h264
