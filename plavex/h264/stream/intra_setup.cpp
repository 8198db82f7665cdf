/*
 * Predicts an intra macroblock into the work buffer. Each entry point (4x4, 8x8, 16x16) sets the
 * boundary strengths, copies neighbour samples and availabilities into the luma and chroma work
 * areas, derives or reads the prediction modes, calls the kernel table members, then predicts
 * chroma. The returned flag is 1 when a chosen mode needs a neighbour that is not available, but
 * prediction still runs. A PCM macroblock instead reads raw samples from the byte-aligned bit
 * reader and marks every block as fully coded.
 */
#include "intra_setup.h"

#include <cstring>

#include "block_index.h"
#include "decoder.h"
#include "mb_qp.h"

namespace h264 {

namespace {

bool IsIntra(const MbMotionRecord* m) {
    return m->mbType >= kMbINxN;
}

// Availability of neighbour n for intra prediction (constrained intra
// prediction counts intra neighbours only).
bool IntraAvailable(const SliceContext& sl, int n) {
    // A neighbour counts only when its available field is exactly 1.
    if (sl.nb.ctx[n]->available != 1) return false;
    return !sl.activePps.constrainedIntraPred || IsIntra(sl.nb.motion[n]);
}

// Strengths of an intra macroblock; inner edges at 4 and 12 stay 0 with the
// 8x8 transform.
void SetIntraBs(SliceContext& sl, bool transform8x8) {
    if (sl.sh.disableDeblockingIdc == 1) return;
    MbWorkBuffer* w = sl.mbWork;
    const bool idc2 = sl.sh.disableDeblockingIdc == 2;
    // An edge gets strength 0 at the picture border, or with deblocking mode 2 when the neighbour
    // is not available.
    const bool left = w->mbX != 0 && !(idc2 && sl.nb.ctx[kLeft]->available != 1);
    const bool top = w->mbY != 0 && !(idc2 && sl.nb.ctx[kTop]->available != 1);
    std::memset(w->boundaryStrength + kBsLeft, left ? 4 : 0, 4);
    // The top edge is 4 in frames and 3 in field pictures.
    std::memset(w->boundaryStrength + kBsTop, top ? 4 - sl.sh.fieldPic : 0, 4);
    // Walks the inner edges four bytes at a time up to byte 40, setting 3, except the edges at 4
    // and 12, which are 0 with the 8x8 transform.
    for (int e = kBsInnerV4; e < 40; e += 4) {
        const bool edge4or12 =
            e == kBsInnerV4 || e == kBsInnerV12 || e == kBsInnerH4 || e == kBsInnerH12;
        std::memset(w->boundaryStrength + e, transform8x8 && edge4or12 ? 0 : 3, 4);
    }
}

// Neighbour samples and availabilities for the intra kernels.
void FillNeighbours(SliceContext& sl, int topRightCount) {
    MbWorkBuffer* w = sl.mbWork;
    LumaWorkArea& l = w->luma;
    const bool left = IntraAvailable(sl, kLeft), top = IntraAvailable(sl, kTop);
    const bool topRight = IntraAvailable(sl, kTopRight), topLeft = IntraAvailable(sl, kTopLeft);
    const MbContextRecord* tr = sl.nb.ctx[kTopRight];
    const MbContextRecord* tl = sl.nb.ctx[kTopLeft];
    const MbContextRecord* t = sl.nb.ctx[kTop];
    // Samples are copied whether or not the neighbour is usable; the avail flags tell the kernels
    // which to read.
    std::memcpy(l.left, w->lumaRightColumn, 16);
    std::memcpy(l.top, t->lumaBottomRow, 16);
    if (topRight)
        std::memcpy(l.topRight, tr->lumaBottomRow, 8);
    else
        std::memset(l.topRight, l.top[15], size_t(topRightCount));
    l.corner = tl->lumaBottomRow[15];
    l.availInside = 1;
    l.availTopLeft = topLeft;
    l.availTop = top;
    l.availLeft = left;
    std::memset(l.availLeftBand, left ? 1 : 0, 4);
    std::memcpy(w->u.left, w->uRightColumn, 8);
    std::memcpy(w->v.left, w->vRightColumn, 8);
    std::memcpy(w->u.top, t->uBottomRow, 8);
    std::memcpy(w->v.top, t->vBottomRow, 8);
    w->u.corner = tl->uBottomRow[7];
    w->v.corner = tl->vBottomRow[7];
}

bool ChromaModeInvalid(const SliceContext& sl) {
    const LumaWorkArea& l = sl.mbWork->luma;
    // Chroma mode 1 needs the left neighbour, 2 the top, 3 all three; mode 0 is always accepted.
    switch (sl.mbWork->intraChromaPredMode) {
        case 1:
            return !l.availLeft;
        case 2:
            return !l.availTop;
        case 3:
            return !l.availLeft || !l.availTop || !l.availTopLeft;
        default:
            return false;
    }
}

void PredictChroma(SliceContext& sl) {
    MbWorkBuffer* w = sl.mbWork;
    // Masking the mode to 3 keeps the index inside the four-entry table; the shifted pattern
    // passes only the chroma bits.
    sl.stream->kt.IntraPredChromaTable[w->intraChromaPredMode & 3](
        &w->luma, &w->u, &w->v, w->cbResidual, w->crResidual, w->codedBlockPattern >> 4);
}

// Predicted mode of the 4x4 block at (bx, by) from its left and top blocks.
int PredictedMode(const SliceContext& sl, int bx, int by) {
    const MbContextRecord* cur = sl.nb.ctx[kCurrent];
    const bool availA = bx > 0 || IntraAvailable(sl, kLeft);
    const bool availB = by > 0 || IntraAvailable(sl, kTop);
    // Without a left or top block the predicted mode is 2.
    if (!availA || !availB) return 2;
    auto mode = [&](int n, int bxN, int byN) -> int {
        if (n == kCurrent) return cur->intraPredMode[BlockAt(bxN, byN)];
        // A neighbour macroblock not coded as INxN contributes 2.
        if (sl.nb.motion[n]->mbType != kMbINxN) return 2;
        return sl.nb.ctx[n]->intraPredMode[BlockAt(bxN, byN)];
    };
    // Inside the macroblock the neighbours come from the current record; across the edge, column 3
    // of the left macroblock or row 3 of the top one.
    const int a = bx > 0 ? mode(kCurrent, bx - 1, by) : mode(kLeft, 3, by);
    const int b = by > 0 ? mode(kCurrent, bx, by - 1) : mode(kTop, bx, 3);
    return a < b ? a : b;
}

int DeriveMode(const SliceContext& sl, int i, int bx, int by) {
    const MbWorkBuffer* w = sl.mbWork;
    const int pred = PredictedMode(sl, bx, by);
    if (w->prevIntraPredModeFlag[i]) return pred;
    const int rem = int(w->remIntraPredMode[i]);
    // The remaining mode skips the predicted one: with pred 2, rem 0 and 1 give 0 and 1, rem 2
    // gives 3.
    return rem < pred ? rem : rem + 1;
}

bool NeedsLeft4x4(int mode) {
    return mode == 1 || mode == 4 || mode == 5 || mode == 6 || mode == 8;
}
bool NeedsTop4x4(int mode) {
    return mode == 0 || mode == 3 || mode == 4 || mode == 5 || mode == 6 || mode == 7;
}

}  // namespace

uint32_t IntraPredMb4x4(SliceContext& sl) {
    SetIntraBs(sl, false);
    FillNeighbours(sl, 4);
    MbWorkBuffer* w = sl.mbWork;
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    uint32_t bad = 0;
    // Each mode is stored before the next block, since later blocks derive their prediction from
    // it.
    for (int n = 0; n < 16; ++n) {
        const int bx = BlockX(n), by = BlockY(n);
        const int mode = DeriveMode(sl, n, bx, by);
        cur->intraPredMode[n] = int8_t(mode);
        const bool left = bx > 0 || w->luma.availLeft;
        const bool top = by > 0 || w->luma.availTop;
        // The unavailable neighbour is flagged, but the block is still predicted.
        if ((NeedsLeft4x4(mode) && !left) || (NeedsTop4x4(mode) && !top)) bad = 1;
        sl.stream->kt.IntraPred4x4Table[mode](n, &w->luma, w->lumaResidual, w->codedBlockPattern);
    }
    if (ChromaModeInvalid(sl)) bad = 1;
    PredictChroma(sl);
    return bad;
}

uint32_t IntraPredMb8x8(SliceContext& sl) {
    SetIntraBs(sl, true);
    FillNeighbours(sl, 8);
    MbWorkBuffer* w = sl.mbWork;
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    for (int q = 0; q < 4; ++q) {
        // Quadrant q starts at block (bx, by): q 3 gives (2, 2).
        const int bx = (q & 1) * 2, by = (q >> 1) * 2;
        const int mode = DeriveMode(sl, q, bx, by);
        // The mode is copied to all four 4x4 entries so that neighbours read it per block.
        for (int k = 0; k < 4; ++k) cur->intraPredMode[4 * q + k] = int8_t(mode);
        sl.stream->kt.IntraPred8x8Table[mode](q, &w->luma, w->lumaResidual, w->codedBlockPattern);
    }
    // Only the chroma mode is checked in this path.
    const uint32_t bad = ChromaModeInvalid(sl) ? 1 : 0;
    PredictChroma(sl);
    return bad;
}

uint32_t IntraPredMb16x16(SliceContext& sl) {
    SetIntraBs(sl, false);
    FillNeighbours(sl, 0);
    MbWorkBuffer* w = sl.mbWork;
    const LumaWorkArea& l = w->luma;
    const uint32_t mode = w->intra16x16PredMode & 3;
    uint32_t bad = 0;
    // Luma mode 0 needs the top, 1 the left, 3 all three; mode 2 is always accepted.
    if ((mode == 0 && !l.availTop) || (mode == 1 && !l.availLeft) ||
        (mode == 3 && (!l.availTop || !l.availLeft || !l.availTopLeft)))
        bad = 1;
    sl.stream->kt.IntraPred16x16Table[mode](&w->luma, w->lumaResidual);
    if (ChromaModeInvalid(sl)) bad = 1;
    PredictChroma(sl);
    return bad;
}

void ReadPcmMacroblock(SliceContext& sl) {
    SetIntraBs(sl, false);
    BitReader& br = sl.br;
    // PCM samples begin at a byte boundary.
    AlignToByte(br);
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    cur->qpY = 0;
    cur->qpCb = ChromaQp(0, sl.activePps.chromaQpIndexOffset);
    cur->qpCr = ChromaQp(0, sl.activePps.secondChromaQpIndexOffset);
    cur->transformSize8x8Flag = 0;
    // Every block counts as coded with 16 coefficients for the neighbours' contexts.
    std::memset(cur->codedFlag, 1, 16);
    std::memset(cur->totalCoeff, 16, 16);
    std::memset(cur->cbTotalCoeff, 16, 4);
    std::memset(cur->crTotalCoeff, 16, 4);
    MbWorkBuffer* w = sl.mbWork;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            w->luma.samples[64 * (2 * (y >> 3) + (x >> 3)) + 8 * (y & 7) + (x & 7)] =
                uint8_t(ReadBits(br, 8));
    // Then 64 Cb samples, then 64 Cr samples, in order.
    for (int i = 0; i < 64; ++i) w->u.samples[i] = uint8_t(ReadBits(br, 8));
    for (int i = 0; i < 64; ++i) w->v.samples[i] = uint8_t(ReadBits(br, 8));
}

}  // namespace h264
