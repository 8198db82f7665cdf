// Deblocking of pictures whose slices the slice workers reconstructed: each
// worker saves per macroblock what the loop filter needs (records, the
// strengths within its slice, the slice's filter parameters); a pass
// filters the picture as a row wavefront on the workers, each macroblock
// after those it depends on in macroblock order and after it was saved, so
// workers that have ended their slices filter the rows the others have
// reconstructed. The strengths across slice edges are taken from the saved
// records, so the picture equals that of the calling thread's slice loop.
#pragma once

#include <atomic>
#include <cstdint>

#include "records/mb_records.h"

struct H264Decoder;

namespace h264 {

struct SliceWorkers;
struct SliceContext;
struct StreamContext;

struct DeferredMbFilter {
    uint32_t picture;  // serial of the picture that saved it
    uint32_t claimed;  // serial of the picture whose slice took it first
    uint32_t slice;    // serial of its slice
    int8_t filterOffsetA;
    int8_t filterOffsetB;
    uint8_t disableIdc;
    uint8_t bs[40];
};

struct DeferredDeblock {
    uint32_t capacity;  // macroblocks of the largest picture
    MbContextRecord* ctx;
    MbMotionRecord* motion;
    DeferredMbFilter* filter;
    // The picture whose slices are out (set by the dispatching thread).
    uint32_t pending;
    uint32_t picture;
    uint32_t slices;
    uint32_t pool;
    uint32_t fieldPic;
    uint32_t bottomField;
    uint32_t widthMbs;
    uint32_t heightMbs;
    int32_t lumaWidth;  // the pool's luma pitch of a frame
    // The serial of the last picture of which a macroblock was saved: a
    // picture with one may be handed over before its slices end.
    uint32_t savedPicture;
    // Told (on the worker) when the picture's first macroblock is saved
    // (`first`) and each time a row of saved macroblocks is complete.
    void (*reconstructed)(void* arg, bool first);
    void* reconstructedArg;
    // The workers, and the macroblock rows of each pool picture that are
    // final (reference_rows.h).
    SliceWorkers* workers;
    const std::atomic<uint32_t>* finalRows;
};

DeferredDeblock* CreateDeferredDeblock(uint32_t capacity);
void DestroyDeferredDeblock(DeferredDeblock* dd);
// Dispatching thread: a slice of the current picture goes out; its serial.
uint32_t NoteDeferredSlice(H264Decoder& d);
// Worker: the current macroblock, unfiltered, into the picture, and what
// the pass needs of it; its picture serial is written last, so a pass that
// reads the serial of the pending picture sees the rest. False, with
// nothing written, when another slice of the picture took the macroblock
// first (the slices of a damaged stream can overlap, and two workers must
// not write one macroblock): the slice ends there.
bool SaveMbForDeferredDeblock(SliceContext& sl);
// Whether a macroblock of the pending picture is saved.
bool AnyMbSaved(const DeferredDeblock& dd);
// Whether macroblocks first..first+count-1 of the pending picture are saved.
bool DeferredMbsSaved(const DeferredDeblock& dd, uint32_t first, uint32_t count);
// The pass over the pending picture (run by the slice workers): whether the
// picture fits the saved records, and one macroblock, filtered after its
// left and top neighbours and the macroblock above and right of it, with
// the work area w.
bool DeferredPassFits(const DeferredDeblock& dd);
void DeblockDeferredMb(const StreamContext& st, const DeferredDeblock& dd, MbWorkBuffer* w,
                       uint32_t x, uint32_t y);

}  // namespace h264
