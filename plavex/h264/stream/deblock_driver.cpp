#include "deblock_driver.h"

#include <array>
#include <cstring>
#include <initializer_list>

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

// tC0 of bS 1 and its changes to bS 2 and 3, each in all four bytes of a
// word, so that the tC0 of many segments comes from their strengths in a
// few word operations; and alpha.
struct IndexAEntry {
    uint32_t t1, t12, t23;
    uint32_t alpha;
};

// The tables are indexed by qP average + offset + kOffsetBias, over every
// byte a qP average can be, so that no lookup clips (the entries past the
// ends repeat the ends).
constexpr int kOffsetBias = 12;
constexpr int kBiasedIndices = 256 + 2 * kOffsetBias;

constexpr std::array<IndexAEntry, kBiasedIndices> MakeIndexATable() {
    std::array<IndexAEntry, kBiasedIndices> table{};
    for (int i = 0; i < kBiasedIndices; ++i) {
        const int a = Clip3(0, 51, i - kOffsetBias);
        const uint32_t t1 = uint8_t(kTc0[a][1]), t2 = uint8_t(kTc0[a][2]), t3 = uint8_t(kTc0[a][3]);
        table[i] = {t1 * 0x01010101u, (t1 ^ t2) * 0x01010101u, (t2 ^ t3) * 0x01010101u, kAlpha[a]};
    }
    return table;
}
constexpr std::array<IndexAEntry, kBiasedIndices> kIndexA = MakeIndexATable();

constexpr std::array<uint8_t, kBiasedIndices> MakeBetaTable() {
    std::array<uint8_t, kBiasedIndices> table{};
    for (int i = 0; i < kBiasedIndices; ++i) table[i] = kBeta[Clip3(0, 51, i - kOffsetBias)];
    return table;
}
constexpr std::array<uint8_t, kBiasedIndices> kBetaByIndex = MakeBetaTable();

// The thresholds of one plane across one edge, looked up once for it.
struct Threshold {
    const IndexAEntry* a;
    uint32_t beta;
};

// The slice's offsets, biased for the tables (they lie in -12..12).
struct Offsets {
    int a, b;
};

Offsets BiasedOffsets(const DeblockMbJob& d) {
    return {Clip3(-kOffsetBias, kOffsetBias, d.filterOffsetA) + kOffsetBias,
            Clip3(-kOffsetBias, kOffsetBias, d.filterOffsetB) + kOffsetBias};
}

Threshold MakeThreshold(int qpAverage, const Offsets& o) {
    return {&kIndexA[qpAverage + o.a], kBetaByIndex[qpAverage + o.b]};
}

struct EdgeThresholds {
    Threshold y, cb, cr;
};

EdgeThresholds Thresholds(const Offsets& o, const MbContextRecord* p, const MbContextRecord* q) {
    return {MakeThreshold((p->qpY + q->qpY + 1) >> 1, o),
            MakeThreshold((p->qpCb + q->qpCb + 1) >> 1, o),
            MakeThreshold((p->qpCr + q->qpCr + 1) >> 1, o)};
}

// Eight segments' tC0 from their bS bytes (0..4 as the decoder writes
// them; bS 0 gives 0xFF, not filtered; bS 4 as bS 3, the strong filter not
// using it), with the tables' words for the low four segments in the low
// halves and for the high four in the high.
uint64_t Tc0Bytes(uint64_t bs, uint64_t t1, uint64_t t12, uint64_t t23) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    const auto atLeast = [bs](uint64_t k) {
        return (((bs + (0x80 - k) * kOnes) >> 7) & kOnes) * 0xFF;
    };
    const uint64_t m1 = atLeast(1), m2 = atLeast(2), m3 = atLeast(3);
    return ~m1 | ((t1 & m1) ^ (t12 & m2) ^ (t23 & m3));
}

uint64_t Both(uint32_t low, uint32_t high) {
    return low | uint64_t(high) << 32;
}

// tC0 of the four segments of one luma edge (bytes 4..7: none).
uint64_t LumaTc0(const Threshold& t, uint32_t bs) {
    return Tc0Bytes(bs, t.a->t1, t.a->t12, t.a->t23) | 0xFFFFFFFF00000000ull;
}

// Of two luma edges with the same thresholds, bS in the low and high half.
uint64_t LumaTc0Pair(const Threshold& t, uint64_t bs) {
    return Tc0Bytes(bs, Both(t.a->t1, t.a->t1), Both(t.a->t12, t.a->t12), Both(t.a->t23, t.a->t23));
}

// Cb's four segments, then Cr's, of one chroma edge.
uint64_t ChromaTc0(const EdgeThresholds& t, uint32_t bs) {
    return Tc0Bytes(Both(bs, bs), Both(t.cb.a->t1, t.cr.a->t1), Both(t.cb.a->t12, t.cr.a->t12),
                    Both(t.cb.a->t23, t.cr.a->t23));
}

// An edge's parameters, written as two words: its loads in the kernels
// then come straight from the stores (byte stores under a wider load would
// stall it).
void WriteEdge(DeblockEdge* e, uint64_t tc0, uint32_t alphaBeta, bool strong) {
    const uint64_t rest = alphaBeta | (uint64_t(strong) << 32);
    std::memcpy(e->tc0, &tc0, 8);
    std::memcpy(e->alpha, &rest, 8);
}

uint32_t LumaAlphaBeta(const Threshold& t) {
    return t.a->alpha | t.beta << 16;
}

uint32_t ChromaAlphaBeta(const EdgeThresholds& t) {
    return t.cb.a->alpha | t.cr.a->alpha << 8 | t.cb.beta << 16 | t.cr.beta << 24;
}

// In the order of the whole-macroblock members: luma vertical at 0, 4, 8,
// 12, then horizontal; chroma vertical at 0, 4, then horizontal (with the
// strengths of the luma edges at 0 and 8).
struct MbEdges {
    DeblockEdge luma[8];
    DeblockEdge chroma[4];
};

// A macroblock edge from the neighbour n, strong where its first segment
// has bS 4; without a strength above 0 it has no filtered segment.
void PlanMbEdge(const DeblockMbJob& d, const Offsets& o, const MbContextRecord* n,
                const uint8_t* bs, DeblockEdge* luma, DeblockEdge* chroma) {
    uint32_t word;
    std::memcpy(&word, bs, 4);
    if (word == 0) {
        WriteEdge(luma, ~0ull, 0, false);
        WriteEdge(chroma, ~0ull, 0, false);
        return;
    }
    const EdgeThresholds t = Thresholds(o, n, d.cur);
    const bool strong = bs[0] == 4;
    WriteEdge(luma, LumaTc0(t.y, word), LumaAlphaBeta(t.y), strong);
    WriteEdge(chroma, ChromaTc0(t, word), ChromaAlphaBeta(t), strong);
}

// The six inner luma edges and the two inner chroma edges, whose
// thresholds are the macroblock's own, from the 24 inner strengths.
void PlanInnerEdges(const DeblockMbJob& d, const Offsets& o, const uint8_t* bs, MbEdges* e) {
    uint64_t w[3];  // V4 V8, V12 H4, H8 H12
    std::memcpy(w, bs + kBsInnerV4, sizeof(w));
    static_assert(kBsInnerV8 == kBsInnerV4 + 4 && kBsInnerV12 == kBsInnerV4 + 8 &&
                  kBsInnerH4 == kBsInnerV4 + 12 && kBsInnerH8 == kBsInnerV4 + 16 &&
                  kBsInnerH12 == kBsInnerV4 + 20);
    if ((w[0] | w[1] | w[2]) == 0) {
        for (int k : {1, 2, 3, 5, 6, 7}) WriteEdge(&e->luma[k], ~0ull, 0, false);
        WriteEdge(&e->chroma[1], ~0ull, 0, false);
        WriteEdge(&e->chroma[3], ~0ull, 0, false);
        return;
    }
    const EdgeThresholds t = Thresholds(o, d.cur, d.cur);
    const uint32_t lumaAlphaBeta = LumaAlphaBeta(t.y), chromaAlphaBeta = ChromaAlphaBeta(t);
    constexpr uint64_t kNone = 0xFFFFFFFF00000000ull;
    static constexpr int kLuma[6] = {1, 2, 3, 5, 6, 7};
    for (int i = 0; i < 3; ++i) {
        const uint64_t tc0 = w[i] == 0 ? ~0ull : LumaTc0Pair(t.y, w[i]);
        WriteEdge(&e->luma[kLuma[2 * i]], tc0 | kNone, lumaAlphaBeta, false);
        WriteEdge(&e->luma[kLuma[2 * i + 1]], tc0 >> 32 | kNone, lumaAlphaBeta, false);
    }
    WriteEdge(&e->chroma[1], ChromaTc0(t, uint32_t(w[0] >> 32)), chromaAlphaBeta, false);
    WriteEdge(&e->chroma[3], ChromaTc0(t, uint32_t(w[2])), chromaAlphaBeta, false);
}

void PlanEdges(const DeblockMbJob& d, MbEdges* e) {
    const uint8_t* bs = d.work->boundaryStrength;
    const Offsets o = BiasedOffsets(d);
    PlanMbEdge(d, o, d.left, bs + kBsLeft, &e->luma[0], &e->chroma[0]);
    PlanMbEdge(d, o, d.top, bs + kBsTop, &e->luma[4], &e->chroma[2]);
    PlanInnerEdges(d, o, bs, e);
}

struct Planes {
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
    int32_t pitch;
    int32_t chromaPitch;
};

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

void DeblockMacroblock(SliceContext& sl) {
    const StreamContext& st = *sl.stream;
    MbWorkBuffer* w = sl.mbWork;
    const uint32_t pool = sl.picture->poolIndex;
    DeblockMbJob job;
    job.kt = &st.kt;
    job.work = w;
    job.cur = sl.nb.ctx[kCurrent];
    job.left = sl.nb.ctx[kLeft];
    job.top = sl.nb.ctx[kTop];
    job.filterOffsetA = 2 * sl.sh.sliceAlphaC0OffsetDiv2;
    job.filterOffsetB = 2 * sl.sh.sliceBetaOffsetDiv2;
    job.y = st.poolY[pool] + w->lumaRowOffset + 16 * w->mbX;
    job.u = st.poolU[pool] + w->chromaRowOffset + 8 * w->mbX;
    job.v = st.poolV[pool] + w->chromaRowOffset + 8 * w->mbX;
    job.pitch = sl.activeLumaWidth << sl.sh.fieldPic;
    PrefetchAhead(job);
    DeblockMb(job);
}

}  // namespace h264
