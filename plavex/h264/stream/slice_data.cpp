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
constexpr uint32_t kCabacOverrunError = 1u << 3;

MbContextRecord* CurrentRow(H264Decoder& d) {
    return d.ctxRows[d.currentRow];
}
MbContextRecord* PreviousRow(H264Decoder& d) {
    return d.ctxRows[1 - d.currentRow];
}

void FillNeighbourSet(H264Decoder& d) {
    const uint32_t x = d.mbWork->mbX;
    const uint32_t last = d.sh.picWidthInMbs - 1;
    MbContextRecord* cur = CurrentRow(d);
    MbContextRecord* prev = PreviousRow(d);
    MbMotionRecord* curM = d.motionRows[d.currentRow];
    MbMotionRecord* prevM = d.motionRows[1 - d.currentRow];
    NeighbourSet& n = d.nb;
    n.ctx[kCurrent] = &cur[x];
    n.motion[kCurrent] = &curM[x];
    n.ctx[kLeft] = x ? &cur[x - 1] : &d.unavailableCtx;
    n.motion[kLeft] = x ? &curM[x - 1] : &d.unavailableMotion;
    n.ctx[kTop] = &prev[x];
    n.motion[kTop] = &prevM[x];
    n.ctx[kTopRight] = x < last ? &prev[x + 1] : &d.unavailableCtx;
    n.motion[kTopRight] = x < last ? &prevM[x + 1] : &d.unavailableMotion;
    n.ctx[kTopLeft] = x ? &prev[x - 1] : &d.unavailableCtx;
    n.motion[kTopLeft] = x ? &prevM[x - 1] : &d.unavailableMotion;
    n.ctx[kCurrent]->fieldFlag = int8_t(d.sh.fieldPic);
    n.motion[kCurrent]->fieldFlag = int32_t(d.sh.fieldPic);
    n.ctx[kCurrent]->available = 1;
}

int32_t LumaPitch(const H264Decoder& d) {
    return d.activeLumaWidth;
}

uint32_t SetupSliceDecoding(H264Decoder& d) {
    const SliceHeader& sh = d.sh;
    if (sh.firstMbInSlice >= sh.picSizeInMbs) return 1;
    d.mbWork = &d.work;
    MbWorkBuffer* w = d.mbWork;
    w->mbX = sh.firstMbInSlice % sh.picWidthInMbs;
    w->mbY = sh.firstMbInSlice / sh.picWidthInMbs;
    w->mbAddr = sh.firstMbInSlice;
    const uint32_t pitch = uint32_t(LumaPitch(d));
    w->lumaRowOffset = ((16u << sh.fieldPic) * w->mbY + sh.bottomField) * pitch;
    w->chromaRowOffset = ((8u << sh.fieldPic) * w->mbY + sh.bottomField) * (pitch / 2);
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < d.maxWidthMbs; ++x) d.ctxRows[row][x].available = 0;
    d.unavailableCtx.available = 0;
    FillNeighbourSet(d);
    d.runningQp = 26 + d.activePps.picInitQpMinus26 + sh.sliceQpDelta;
    StoreMbQp(d);
    return 0;
}

// Keeps the unfiltered borders, writes the macroblock into the picture and
// steps on; true when the macroblock was the last of the picture.
bool DeblockCurrentMb(H264Decoder& d) {
    MbWorkBuffer* w = d.mbWork;
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    const uint8_t* l = w->luma.samples;
    // Bottom rows as whole rows of the quadrants; right columns a byte a
    // row, every plane in the same pass.
    std::memcpy(cur->lumaBottomRow, l + 128 + 56, 8);
    std::memcpy(cur->lumaBottomRow + 8, l + 192 + 56, 8);
    std::memcpy(cur->uBottomRow, w->u.samples + 56, 8);
    std::memcpy(cur->vBottomRow, w->v.samples + 56, 8);
    for (int i = 0; i < 8; ++i) {
        w->lumaRightColumn[i] = l[64 + 8 * i + 7];
        w->lumaRightColumn[8 + i] = l[192 + 8 * i + 7];
        w->uRightColumn[i] = w->u.samples[8 * i + 7];
        w->vRightColumn[i] = w->v.samples[8 * i + 7];
    }
    if (d.deferDeblock) {
        if (!SaveMbForDeferredDeblock(d)) return true;
    } else if (d.sh.disableDeblockingIdc == 1) {
        const uint32_t pool = d.curPic->poolIndex;
        const int32_t pitch = LumaPitch(d) << d.sh.fieldPic;
        d.kt.StoreLumaMb(d.poolY[pool] + w->lumaRowOffset + 16 * w->mbX, l, pitch);
        d.kt.StoreChromaMb(d.poolU[pool] + w->chromaRowOffset + 8 * w->mbX,
                           d.poolV[pool] + w->chromaRowOffset + 8 * w->mbX, w->u.samples,
                           w->v.samples, pitch / 2);
    } else {
        DeblockMacroblock(d);
    }
    ++w->mbAddr;
    if (w->mbX == d.sh.picWidthInMbs - 1) {
        d.currentRow = 1 - d.currentRow;
        ++w->mbY;
        w->lumaRowOffset += uint32_t(LumaPitch(d)) << (d.sh.fieldPic + 4);
        w->chromaRowOffset += uint32_t(LumaPitch(d)) << (d.sh.fieldPic + 2);
        w->mbX = 0;
    } else {
        ++w->mbX;
    }
    if (w->mbY >= d.sh.picHeightInMbs) return true;
    FillNeighbourSet(d);
    return false;
}

void SetupSkipMb(H264Decoder& d) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    d.nb.motion[kCurrent]->mbType = kMbPSkip;
    d.mbWork->codedBlockPattern = 0;
    StoreMbQp(d);
    std::memset(cur->totalCoeff, 0, 16);
    std::memset(cur->codedFlag, 0, 16);
    std::memset(cur->cbTotalCoeff, 0, 4);
    std::memset(cur->crTotalCoeff, 0, 4);
}

// mb_skip_run and the coded macroblocks of a P slice. A run longer than the
// macroblocks left in the picture is refused before any of it is decoded,
// compared without overflow.
uint32_t DecodeSkipRunCavlcP(H264Decoder& d) {
    BitReader& br = d.scan.br;
    for (;;) {
        const uint32_t run = ReadUe(br);
        const uint32_t left = d.sh.picSizeInMbs - d.mbWork->mbAddr;
        if (br.error || run > left) return 1;
        bool end = false;
        for (uint32_t i = 0; i < run && !end; ++i) {
            SetupSkipMb(d);
            InterPredMbSkip(d);
            end = DeblockCurrentMb(d);
            ++d.mbCounter;
        }
        if (end || !MoreRbspData(br)) return 0;
        if (const uint32_t e = DecodeMbCavlcP(d)) return e;
        end = DeblockCurrentMb(d);
        ++d.mbCounter;
        if (end || !MoreRbspData(br)) return 0;
    }
}

void SkipMbCabac(H264Decoder& d) {
    SetupSkipMb(d);
    ClearCabacRecord(d);
    d.lastQpDelta = 0;
    InterPredMbSkip(d);
}

}  // namespace

uint32_t DecodeSliceCabac(H264Decoder& d) {
    if (const uint32_t e = SetupSliceDecoding(d)) return e;
    BitReader& br = d.scan.br;
    AlignToByte(br);
    CabacInitContexts(d.cabacCtx, d.sh.sliceType != kSliceP, d.sh.cabacInitIdc, d.runningQp);
    CabacStart(d.cabac, br.data, br.length, br.pos >> 3);
    d.lastQpDelta = 0;
    for (;;) {
        if (d.sh.sliceType == kSliceP && CabacMbSkipFlag(d)) {
            SkipMbCabac(d);
        } else if (const uint32_t e = DecodeMbCabac(d)) {
            return e;
        }
        const bool end = DeblockCurrentMb(d);
        ++d.mbCounter;
        if (end || CabacEndOfSlice(d.cabac)) return 0;
        if (CabacBytePos(d.cabac) > d.cabac.length + kCabacEndSlack) return kCabacOverrunError;
    }
}

uint32_t DecodeSliceCavlc(H264Decoder& d) {
    if (const uint32_t e = SetupSliceDecoding(d)) return e;
    if (d.sh.sliceType == kSliceP) return DecodeSkipRunCavlcP(d);
    for (;;) {
        if (const uint32_t e = DecodeMbCavlcI(d)) return e;
        const bool end = DeblockCurrentMb(d);
        ++d.mbCounter;
        if (end || !MoreRbspData(d.scan.br)) return 0;
    }
}

}  // namespace h264
