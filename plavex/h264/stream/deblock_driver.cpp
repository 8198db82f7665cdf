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
constexpr uint8_t kTc0[52][3] = {
    {0, 0, 0},    {0, 0, 0},    {0, 0, 0},   {0, 0, 0},  {0, 0, 0},   {0, 0, 0},   {0, 0, 0},
    {0, 0, 0},    {0, 0, 0},    {0, 0, 0},   {0, 0, 0},  {0, 0, 0},   {0, 0, 0},   {0, 0, 0},
    {0, 0, 0},    {0, 0, 0},    {0, 0, 0},   {0, 0, 1},  {0, 0, 1},   {0, 0, 1},   {0, 0, 1},
    {0, 1, 1},    {0, 1, 1},    {1, 1, 1},   {1, 1, 1},  {1, 1, 1},   {1, 1, 1},   {1, 1, 2},
    {1, 1, 2},    {1, 1, 2},    {1, 1, 2},   {1, 2, 3},  {1, 2, 3},   {2, 2, 3},   {2, 2, 4},
    {2, 3, 4},    {2, 3, 4},    {3, 3, 5},   {3, 4, 6},  {3, 4, 6},   {4, 5, 7},   {4, 5, 8},
    {4, 6, 9},    {5, 7, 10},   {6, 8, 11},  {6, 8, 13}, {7, 10, 14}, {8, 11, 16}, {9, 12, 18},
    {10, 13, 20}, {11, 15, 23}, {13, 17, 25}};

struct Threshold {
    uint32_t alphaWord;  // alpha in all four bytes
    uint32_t beta;
    const uint8_t* tc0;  // by bS - 1
};

Threshold MakeThreshold(int qpAverage, int offsetA, int offsetB) {
    const int indexA = Clip3(0, 51, qpAverage + offsetA),
              indexB = Clip3(0, 51, qpAverage + offsetB);
    return {uint32_t(kAlpha[indexA]) * 0x01010101u, kBeta[indexB], kTc0[indexA]};
}

uint8_t Tc0(const Threshold& t, uint8_t bs) {
    return bs == 0 ? 0 : t.tc0[(bs > 3 ? 3 : bs) - 1];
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

// Luma call over two segments (8 lines); alpha lanes of zero-strength
// segments are cleared.
void LumaCall(const DeblockMbJob& d, uint8_t* p, uint8_t* q, const Threshold& t, const uint8_t* bs,
              bool strong) {
    if (bs[0] == 0 && bs[1] == 0) return;
    if (strong) {
        d.kt->DeblockLumaStrong(p, q, t.alphaWord, t.beta);
        return;
    }
    uint32_t alpha = t.alphaWord;
    if (bs[0] == 0) alpha &= 0xFFFF0000u;
    if (bs[1] == 0) alpha &= 0x0000FFFFu;
    const uint8_t tc0[4] = {Tc0(t, bs[0]), Tc0(t, bs[0]), Tc0(t, bs[1]), Tc0(t, bs[1])};
    d.kt->DeblockLumaNormal(p, q, alpha, t.beta, tc0);
}

uint32_t MaskAlpha(uint32_t alphaWord, const uint8_t* bs) {
    for (int k = 0; k < 4; ++k)
        if (bs[k] == 0) alphaWord &= ~(0xFFu << (8 * k));
    return alphaWord;
}

void ChromaCall(const DeblockMbJob& d, uint8_t* pU, uint8_t* qU, uint8_t* pV, uint8_t* qV,
                const EdgeThresholds& t, const uint8_t* bs, bool strong) {
    if ((bs[0] | bs[1] | bs[2] | bs[3]) == 0) return;
    if (strong) {
        d.kt->DeblockChromaStrong(pU, qU, pV, qV, t.cb.alphaWord, t.cb.beta, t.cr.alphaWord,
                                  t.cr.beta);
        return;
    }
    uint8_t tc0[8];
    for (int k = 0; k < 4; ++k) {
        tc0[k] = Tc0(t.cb, bs[k]);
        tc0[4 + k] = Tc0(t.cr, bs[k]);
    }
    d.kt->DeblockChromaNormal(pU, qU, pV, qV, MaskAlpha(t.cb.alphaWord, bs), t.cb.beta,
                              MaskAlpha(t.cr.alphaWord, bs), t.cr.beta, tc0, 8);
}

bool AnyStrength(const uint8_t* bs) {
    uint32_t word;
    std::memcpy(&word, bs, 4);
    return word != 0;
}

struct Planes {
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
    int32_t pitch;
    int32_t chromaPitch;
};

void TransposeAll(const DeblockMbJob& d) {
    MbWorkBuffer* w = d.work;
    for (int q = 0; q < 4; ++q) d.kt->DeblockTranspose8x8(w->luma.samples + 64 * q);
    d.kt->DeblockTranspose8x8(w->u.samples);
    d.kt->DeblockTranspose8x8(w->v.samples);
}

// The inner luma edges as calls on pairs of 8-row blocks: p block, q block
// and the first of the two strengths, by the offsets in the luma samples.
struct InnerCall {
    uint16_t p, q;
    uint8_t bs;
};
// Vertical edges x = 4, 8, 12 on the transposed quadrants.
constexpr InnerCall kInnerVertical[6] = {{0, 32, kBsInnerV4},   {128, 160, kBsInnerV4 + 2},
                                         {32, 64, kBsInnerV8},  {160, 192, kBsInnerV8 + 2},
                                         {64, 96, kBsInnerV12}, {192, 224, kBsInnerV12 + 2}};
// Horizontal edges y = 4, 8, 12.
constexpr InnerCall kInnerHorizontal[6] = {{0, 32, kBsInnerH4},     {64, 96, kBsInnerH4 + 2},
                                           {32, 128, kBsInnerH8},   {96, 192, kBsInnerH8 + 2},
                                           {128, 160, kBsInnerH12}, {192, 224, kBsInnerH12 + 2}};

// Inner luma edges, then the one inner chroma edge (with the strengths of
// the luma edge at 8).
void InnerEdges(const DeblockMbJob& d, const InnerCall (&calls)[6], int chromaBs,
                const EdgeThresholds& inner) {
    MbWorkBuffer* w = d.work;
    uint8_t* l = w->luma.samples;
    for (const InnerCall& c : calls)
        LumaCall(d, l + c.p, l + c.q, inner.y, w->boundaryStrength + c.bs, false);
    ChromaCall(d, w->u.samples + 16, w->u.samples + 32, w->v.samples + 16, w->v.samples + 32, inner,
               w->boundaryStrength + chromaBs, false);
}

// Vertical edges, done as rows of the transposed blocks.
void VerticalEdges(const DeblockMbJob& d, const Planes& pl, const EdgeThresholds& inner) {
    MbWorkBuffer* w = d.work;
    const uint8_t* bs = w->boundaryStrength;
    uint8_t* l = w->luma.samples;
    uint8_t* u = w->u.samples;
    uint8_t* v = w->v.samples;
    if (AnyStrength(bs + kBsLeft)) {
        alignas(16) uint8_t lumaCols[64], chromaCols[64];
        const EdgeThresholds t = Thresholds(d, d.left, d.cur);
        const bool strong = bs[kBsLeft] == 4;
        d.kt->DeblockLoadCols8x8(pl.y - 4, pl.y - 4 + 8 * pl.pitch, lumaCols, pl.pitch);
        d.kt->DeblockLoadCols8x8(pl.u - 4, pl.v - 4, chromaCols, pl.chromaPitch);
        LumaCall(d, lumaCols, l, t.y, bs + kBsLeft, strong);
        LumaCall(d, lumaCols + 32, l + 128, t.y, bs + kBsLeft + 2, strong);
        ChromaCall(d, chromaCols + 16, u, chromaCols + 48, v, t, bs + kBsLeft, strong);
        d.kt->DeblockStoreCols8x8(pl.y - 4, pl.y - 4 + 8 * pl.pitch, lumaCols, pl.pitch);
        d.kt->DeblockStoreCols8x8(pl.u - 4, pl.v - 4, chromaCols, pl.chromaPitch);
    }
    InnerEdges(d, kInnerVertical, kBsInnerV8, inner);
}

void HorizontalEdges(const DeblockMbJob& d, const Planes& pl, const EdgeThresholds& inner) {
    MbWorkBuffer* w = d.work;
    const uint8_t* bs = w->boundaryStrength;
    uint8_t* l = w->luma.samples;
    uint8_t* u = w->u.samples;
    uint8_t* v = w->v.samples;
    if (AnyStrength(bs + kBsTop)) {
        alignas(16) uint8_t left[32], right[32], uRows[16], vRows[16];
        const EdgeThresholds t = Thresholds(d, d.top, d.cur);
        const bool strong = bs[kBsTop] == 4;
        d.kt->DeblockLoadRows4x16(left, right, pl.y - 4 * pl.pitch, pl.pitch);
        d.kt->DeblockLoadRows2x8(uRows, pl.u - 2 * pl.chromaPitch, pl.chromaPitch);
        d.kt->DeblockLoadRows2x8(vRows, pl.v - 2 * pl.chromaPitch, pl.chromaPitch);
        LumaCall(d, left, l, t.y, bs + kBsTop, strong);
        LumaCall(d, right, l + 64, t.y, bs + kBsTop + 2, strong);
        ChromaCall(d, uRows, u, vRows, v, t, bs + kBsTop, strong);
        d.kt->DeblockStoreRows3x16(left + 8, right + 8, pl.y - 3 * pl.pitch, pl.pitch);
        d.kt->DeblockStoreRow8(uRows + 8, pl.u - pl.chromaPitch);
        d.kt->DeblockStoreRow8(vRows + 8, pl.v - pl.chromaPitch);
    }
    InnerEdges(d, kInnerHorizontal, kBsInnerH8, inner);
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

void DeblockMb(const DeblockMbJob& d) {
    MbWorkBuffer* w = d.work;
    const Planes pl{d.y, d.u, d.v, d.pitch, d.pitch / 2};
    // No edge to filter (skipped areas of still content): the filter would
    // only move the samples back and forth.
    if (!AnyEdgeStrength(w->boundaryStrength)) {
        d.kt->StoreLumaMb(pl.y, w->luma.samples, pl.pitch);
        d.kt->StoreChromaMb(pl.u, pl.v, w->u.samples, w->v.samples, pl.chromaPitch);
        return;
    }
    const EdgeThresholds inner = Thresholds(d, d.cur, d.cur);
    // Without a vertical edge to filter, the two transpositions around the
    // vertical edges would cancel out.
    const uint8_t* bs = w->boundaryStrength;
    if (AnyStrength(bs + kBsLeft) || AnyStrength(bs + kBsInnerV4) || AnyStrength(bs + kBsInnerV8) ||
        AnyStrength(bs + kBsInnerV12)) {
        TransposeAll(d);
        VerticalEdges(d, pl, inner);
        TransposeAll(d);
    }
    HorizontalEdges(d, pl, inner);
    d.kt->StoreLumaMb(pl.y, w->luma.samples, pl.pitch);
    d.kt->StoreChromaMb(pl.u, pl.v, w->u.samples, w->v.samples, pl.chromaPitch);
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
