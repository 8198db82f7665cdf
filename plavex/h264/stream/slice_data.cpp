/*
 * Decodes one slice's macroblocks in raster order into the slice context's work buffer. Context
 * and motion records are kept in two row buffers whose roles swap at each row end, so the row
 * above is always the other buffer. SetupSliceDecoding must run first: it places the position at
 * the slice's first macroblock, clears availability and sets the slice QP. For each macroblock, an
 * entropy path (CAVLC I, CAVLC P with skip runs, or CABAC) fills the work buffer. DeblockCurrentMb
 * then stores, filters or defers it, advances the position and refills the neighbour set for the
 * next macroblock.
 */
#include "slice_data.h"

#include <cstring>

#include "cabac_syntax.h"
#include "deblock_driver.h"
#include "decoder.h"
#include "deferred_deblock.h"
#include "inter_pred.h"
#include "intra_setup.h"
#include "mb_cabac.h"
#include "mb_cavlc.h"
#include "mb_qp.h"

namespace h264 {

namespace {

// A CABAC slice that reads on this many bytes past its NAL unit ran out of
// data.
constexpr uint32_t kCabacEndSlack = 8;
// Returned by DecodeSliceCabac when the arithmetic decoder has read more than kCabacEndSlack bytes
// past the unit.
constexpr uint32_t kCabacOverrunError = 1u << 3;

// currentRow is 0 or 1; the other index is the row above, so the swap in DeblockCurrentMb turns
// the finished row into the next row's top neighbours.
MbContextRecord* CurrentRow(SliceContext& sl) {
    return sl.ctxRows[sl.currentRow];
}
MbContextRecord* PreviousRow(SliceContext& sl) {
    return sl.ctxRows[1 - sl.currentRow];
}

// Points the neighbour slots at the records around the current macroblock; slots off the picture
// edge share the unavailable records. For example, x = 0 has no left or top-left neighbour, and x
// = last has no top-right one. Above the slice's first row the records were cleared by
// SetupSliceDecoding, so they read as unavailable.
void FillNeighbourSet(SliceContext& sl) {
    const uint32_t x = sl.mbWork->mbX;
    const uint32_t last = sl.sh.picWidthInMbs - 1;
    MbContextRecord* cur = CurrentRow(sl);
    MbContextRecord* prev = PreviousRow(sl);
    MbMotionRecord* curM = sl.motionRows[sl.currentRow];
    MbMotionRecord* prevM = sl.motionRows[1 - sl.currentRow];
    NeighbourSet& n = sl.nb;
    n.ctx[kCurrent] = &cur[x];
    n.motion[kCurrent] = &curM[x];
    n.ctx[kLeft] = x ? &cur[x - 1] : &sl.unavailableCtx;
    n.motion[kLeft] = x ? &curM[x - 1] : &sl.unavailableMotion;
    n.ctx[kTop] = &prev[x];
    n.motion[kTop] = &prevM[x];
    n.ctx[kTopRight] = x < last ? &prev[x + 1] : &sl.unavailableCtx;
    n.motion[kTopRight] = x < last ? &prevM[x + 1] : &sl.unavailableMotion;
    n.ctx[kTopLeft] = x ? &prev[x - 1] : &sl.unavailableCtx;
    n.motion[kTopLeft] = x ? &prevM[x - 1] : &sl.unavailableMotion;
    // The current record becomes available only now, so neighbours of later macroblocks see it but
    // earlier data in it does not count.
    n.ctx[kCurrent]->fieldFlag = int8_t(sl.sh.fieldPic);
    n.motion[kCurrent]->fieldFlag = int32_t(sl.sh.fieldPic);
    n.ctx[kCurrent]->available = 1;
}

int32_t LumaPitch(const SliceContext& sl) {
    return sl.activeLumaWidth;
}

// Returns 1 when the first macroblock lies outside the picture. For example, with a width of 22
// and firstMbInSlice 45, the position is mbX 1 and mbY 2.
uint32_t SetupSliceDecoding(SliceContext& sl) {
    const SliceHeader& sh = sl.sh;
    if (sh.firstMbInSlice >= sh.picSizeInMbs) return 1;
    sl.mbWork = &sl.work;
    MbWorkBuffer* w = sl.mbWork;
    w->mbX = sh.firstMbInSlice % sh.picWidthInMbs;
    w->mbY = sh.firstMbInSlice / sh.picWidthInMbs;
    w->mbAddr = sh.firstMbInSlice;
    const uint32_t pitch = uint32_t(LumaPitch(sl));
    // A field macroblock row spans 32 interleaved picture lines, and the bottom field starts one
    // line down. For example, bottom field mbY 2 gives (32*2+1)*pitch; chroma uses 8 lines and
    // half the pitch.
    w->lumaRowOffset = ((16u << sh.fieldPic) * w->mbY + sh.bottomField) * pitch;
    w->chromaRowOffset = ((8u << sh.fieldPic) * w->mbY + sh.bottomField) * (pitch / 2);
    // Both rows are cleared over the widest picture, so no record left from an earlier slice
    // counts as an available neighbour.
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < sl.stream->maxWidthMbs; ++x) sl.ctxRows[row][x].available = 0;
    sl.unavailableCtx.available = 0;
    FillNeighbourSet(sl);
    // The header parse has already checked this sum to lie in 0..51.
    sl.runningQp = 26 + sl.activePps.picInitQpMinus26 + sh.sliceQpDelta;
    StoreMbQp(sl);
    return 0;
}

// Keeps the unfiltered borders, writes the macroblock into the picture and
// steps on; true when the macroblock was the last of the picture.
bool DeblockCurrentMb(SliceContext& sl) {
    const StreamContext& st = *sl.stream;
    MbWorkBuffer* w = sl.mbWork;
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    const uint8_t* l = w->luma.samples;
    // Bottom rows as whole rows of the quadrants; right columns a byte a
    // row, every plane in the same pass.
    std::memcpy(cur->lumaBottomRow, l + 128 + 56, 8);
    std::memcpy(cur->lumaBottomRow + 8, l + 192 + 56, 8);
    std::memcpy(cur->uBottomRow, w->u.samples + 56, 8);
    std::memcpy(cur->vBottomRow, w->v.samples + 56, 8);
    for (int i = 0; i < 8; ++i) {
        // The luma samples are four 64-byte 8x8 quadrants with 8-byte rows: +56 is row 7 of the
        // lower pair (128, 192), and column 7 of the right pair (64, 192) gives the right column.
        w->lumaRightColumn[i] = l[64 + 8 * i + 7];
        w->lumaRightColumn[8 + i] = l[192 + 8 * i + 7];
        w->uRightColumn[i] = w->u.samples[8 * i + 7];
        w->vRightColumn[i] = w->v.samples[8 * i + 7];
    }
    if (sl.deferDeblock) {
        // When the save fails the slice stops as if the picture had ended; the position is not
        // advanced.
        if (!SaveMbForDeferredDeblock(sl)) return true;
    } else if (sl.sh.disableDeblockingIdc == 1) {
        const uint32_t pool = sl.picture->poolIndex;
        const int32_t pitch = LumaPitch(sl) << sl.sh.fieldPic;
        st.kt.StoreLumaMb(st.poolY[pool] + w->lumaRowOffset + 16 * w->mbX, l, pitch);
        st.kt.StoreChromaMb(st.poolU[pool] + w->chromaRowOffset + 8 * w->mbX,
                            st.poolV[pool] + w->chromaRowOffset + 8 * w->mbX, w->u.samples,
                            w->v.samples, pitch / 2);
    } else {
        DeblockMacroblock(sl);
    }
    ++w->mbAddr;
    // At a row end the offsets move 16 luma and 8 chroma lines, doubled for fields. For example,
    // with a frame pitch of 352, luma moves 5632 bytes and chroma moves 1408, that is 176*8.
    if (w->mbX == sl.sh.picWidthInMbs - 1) {
        sl.currentRow = 1 - sl.currentRow;
        ++w->mbY;
        w->lumaRowOffset += uint32_t(LumaPitch(sl)) << (sl.sh.fieldPic + 4);
        w->chromaRowOffset += uint32_t(LumaPitch(sl)) << (sl.sh.fieldPic + 2);
        w->mbX = 0;
    } else {
        ++w->mbX;
    }
    // The neighbour set is not refilled past the last row.
    if (w->mbY >= sl.sh.picHeightInMbs) return true;
    FillNeighbourSet(sl);
    return false;
}

// A skipped macroblock has no residual: zero counts and flags give later neighbours' coefficient
// contexts nothing to inherit. The running QP stays as it was.
void SetupSkipMb(SliceContext& sl) {
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    sl.nb.motion[kCurrent]->mbType = kMbPSkip;
    sl.mbWork->codedBlockPattern = 0;
    StoreMbQp(sl);
    std::memset(cur->totalCoeff, 0, 16);
    std::memset(cur->codedFlag, 0, 16);
    std::memset(cur->cbTotalCoeff, 0, 4);
    std::memset(cur->crTotalCoeff, 0, 4);
}

// mb_skip_run and the coded macroblocks of a P slice. A run longer than the
// macroblocks left in the picture is refused before any of it is decoded,
// compared without overflow.
uint32_t DecodeSkipRunCavlcP(SliceContext& sl) {
    BitReader& br = sl.br;
    for (;;) {
        const uint32_t run = ReadUe(br);
        // mbAddr never passes picSizeInMbs here, because reaching the picture's end returns first.
        // For example, with 10 left, a run of 10 ends the picture and returns 0, while a run of 11
        // returns 1.
        const uint32_t left = sl.sh.picSizeInMbs - sl.mbWork->mbAddr;
        if (br.error || run > left) return 1;
        bool end = false;
        for (uint32_t i = 0; i < run && !end; ++i) {
            SetupSkipMb(sl);
            InterPredMbSkip(sl);
            end = DeblockCurrentMb(sl);
            ++sl.mbDecoded;
        }
        // A run may end the slice when no data follows. A run of 0 leads straight to a coded
        // macroblock.
        if (end || !MoreRbspData(br)) return 0;
        if (const uint32_t e = DecodeMbCavlcP(sl)) return e;
        end = DeblockCurrentMb(sl);
        ++sl.mbDecoded;
        if (end || !MoreRbspData(br)) return 0;
    }
}

void SkipMbCabac(SliceContext& sl) {
    SetupSkipMb(sl);
    ClearCabacRecord(sl);
    // A skipped macroblock carries no qp delta, so the next one's delta context must see 0.
    sl.lastQpDelta = 0;
    InterPredMbSkip(sl);
}

}  // namespace

uint32_t DecodeSliceCabac(SliceContext& sl) {
    if (const uint32_t e = SetupSliceDecoding(sl)) return e;
    BitReader& br = sl.br;
    AlignToByte(br);
    CabacInitContexts(sl.cabacCtx, sl.sh.sliceType != kSliceP, sl.sh.cabacInitIdc, sl.runningQp);
    CabacStart(sl.cabac, br.data, br.length, br.pos >> 3);
    sl.lastQpDelta = 0;
    for (;;) {
        if (sl.sh.sliceType == kSliceP && CabacMbSkipFlag(sl)) {
            SkipMbCabac(sl);
        } else if (const uint32_t e = DecodeMbCabac(sl)) {
            return e;
        }
        const bool end = DeblockCurrentMb(sl);
        ++sl.mbDecoded;
        if (end || CabacEndOfSlice(sl.cabac)) return 0;
        if (CabacBytePos(sl.cabac) > sl.cabac.length + kCabacEndSlack) return kCabacOverrunError;
    }
}

uint32_t DecodeSliceCavlc(SliceContext& sl) {
    if (const uint32_t e = SetupSliceDecoding(sl)) return e;
    if (sl.sh.sliceType == kSliceP) return DecodeSkipRunCavlcP(sl);
    for (;;) {
        if (const uint32_t e = DecodeMbCavlcI(sl)) return e;
        const bool end = DeblockCurrentMb(sl);
        ++sl.mbDecoded;
        if (end || !MoreRbspData(sl.br)) return 0;
    }
}

}  // namespace h264
