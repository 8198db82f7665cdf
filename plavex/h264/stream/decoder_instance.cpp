/*
 * Builds one decoder instance. All of its limits are clamped first, and every later size comes
 * from them. The parameter-set slots, the unit buffer, the neighbour rows and the picture pool are
 * then allocated as separate blocks, and any failure hands the partial instance to DestroyDecoder.
 * ResetDecoder and SelectKernels first let the slice workers finish, because workers read the
 * state they change. DestroyDecoder ends the workers before it frees anything. A test hook caps
 * the size of any single block so that creation can be made to fail at a chosen allocation.
 */
#include "decoder_instance.h"

#include <atomic>
#include <cstring>
#include <new>

#include "h264dec_test_seam.h"
#include "platform/aligned.h"
#include "slice_workers.h"
#include "stream_limits.h"

namespace h264 {

namespace {

// Zero means no ceiling; a test sets a byte count so that any larger block is refused.
std::atomic<size_t> blockCeiling{0};

// The instance's blocks, refused above the ceiling that tests set.
void* Calloc(size_t bytes) {
    // Relaxed is enough: the ceiling orders no other memory.
    const size_t ceiling = blockCeiling.load(std::memory_order_relaxed);
    if (ceiling != 0 && bytes > ceiling) return nullptr;
    return plat::AlignedCalloc(bytes);
}

// 384 bytes per macroblock: 256 luma samples plus two 64-sample chroma blocks. The default 120 by
// 68 macroblocks gives 8160 × 384 = 3,133,440 bytes.
size_t FrameBytes(const H264Decoder& d) {
    return size_t(d.maxWidthMbs) * size_t(d.maxHeightMbs) * 384;
}

// Out-of-range widths and heights fall back to defaults rather than to the nearest bound: a width
// of 1 gives 120, and a height of 5 gives 68. Reference frames are clamped instead, with 0 meaning
// 4.
void ClampLimits(const H264DecoderParams& p, H264Decoder& d) {
    d.maxWidthMbs =
        (p.maxWidthMbs < 2 || p.maxWidthMbs > kLargestWidthMbs) ? 120 : int32_t(p.maxWidthMbs);
    d.maxHeightMbs =
        (p.maxHeightMbs < 6 || p.maxHeightMbs > kLargestHeightMbs) ? 68 : int32_t(p.maxHeightMbs);
    d.maxRefFrames = p.maxRefFrames == 0                  ? 4
                     : p.maxRefFrames > kLargestRefFrames ? int32_t(kLargestRefFrames)
                                                          : int32_t(p.maxRefFrames);
}

// Four rows of each record kind, each as wide as the widest picture.
bool AllocateRows(H264Decoder& d) {
    for (int i = 0; i < 4; ++i) {
        d.ctxRows[i] =
            static_cast<MbContextRecord*>(Calloc(sizeof(MbContextRecord) * size_t(d.maxWidthMbs)));
        d.motionRows[i] =
            static_cast<MbMotionRecord*>(Calloc(sizeof(MbMotionRecord) * size_t(d.maxWidthMbs)));
        if (!d.ctxRows[i] || !d.motionRows[i]) return false;
        for (int x = 0; x < d.maxWidthMbs; ++x) {
            // Calloc leaves zeros. Setting every reference-index byte to 0xFF keeps an unwritten
            // entry from reading as index 0.
            std::memset(d.motionRows[i][x].refIdxL0, 0xFF, 4);
            std::memset(d.motionRows[i][x].refIdxL1, 0xFF, 4);
        }
    }
    return true;
}

// The pool holds 2 × maxRefFrames + 4 pictures in one block. With 4 references that is 12 ×
// 3,133,440 bytes.
bool AllocatePool(H264Decoder& d) {
    const size_t frame = FrameBytes(d);
    const size_t lumaBytes = size_t(d.maxWidthMbs) * size_t(d.maxHeightMbs) * 256;
    const uint32_t pool = 2 * uint32_t(d.maxRefFrames) + 4;
    // The extra store after the kDpbSlots DPB stores is the direct-output store.
    d.frameStores = static_cast<FrameStore*>(Calloc(sizeof(FrameStore) * (kDpbSlots + 1)));
    d.outputCopy = static_cast<uint8_t*>(Calloc(frame));
    auto* block = static_cast<uint8_t*>(Calloc(frame * pool));
    // Only the block is freed here. frameStores and outputCopy stay on the instance, and
    // DestroyDecoder releases them.
    if (!d.frameStores || !d.outputCopy || !block) {
        plat::AlignedFree(block);
        return false;
    }
    plat::AdviseLargePages(block, frame * pool);
    for (uint32_t i = 0; i < pool; ++i) {
        d.poolY[i] = block + i * frame;
        // Each picture is laid out as Y, then U at lumaBytes, then V a quarter of lumaBytes later.
        // V ends exactly at FrameBytes.
        d.poolU[i] = d.poolY[i] + lumaBytes;
        d.poolV[i] = d.poolU[i] + lumaBytes / 4;
    }
    d.poolSize = pool;
    if (d.deinterlace) {
        // A single frame-sized block holds both buffers. The previous luma plane takes lumaBytes,
        // and the counters take one byte per sample of every second line, lumaBytes / 2, which
        // fits in the remaining half.
        d.deinterlacePrevious = static_cast<uint8_t*>(Calloc(frame));
        if (!d.deinterlacePrevious) return false;
        d.deinterlaceCounters = d.deinterlacePrevious + lumaBytes;
    }
    return true;
}

}  // namespace

void SetBlockCeilingForTests(size_t bytes) {
    blockCeiling.store(bytes, std::memory_order_relaxed);
}

// Processor levels below 2 are refused. The zeroed instance lets DestroyDecoder run on whatever
// creation managed to allocate.
H264Decoder* CreateDecoder(const H264DecoderParams& params, int32_t processorLevel) {
    if (processorLevel < 2) return nullptr;
    auto* d = static_cast<H264Decoder*>(Calloc(sizeof(H264Decoder)));
    if (!d) return nullptr;
    ClampLimits(params, *d);
    // The instance's own slice context reaches the stream through the same pointer a worker uses.
    d->stream = d;
    d->pictureOrderOutput = params.flags & H264DEC_FLAG_PICTURE_ORDER;
    d->deinterlace = (params.flags & H264DEC_FLAG_DEINTERLACE) ? 1 : 0;
    d->workersOn = (params.flags & H264DEC_FLAG_WORKERS) ? 1 : 0;
    d->spsSlots = static_cast<SpsSlot*>(Calloc(sizeof(SpsSlot) * kSpsSlots));
    d->ppsSlots = static_cast<PpsSlot*>(Calloc(sizeof(PpsSlot) * kPpsSlots));
    // The unit buffer holds a whole frame's worth of bytes plus the padding.
    d->scan.br.capacity = uint32_t(FrameBytes(*d) + kNalPadding);
    d->scan.br.data = static_cast<uint8_t*>(Calloc(d->scan.br.capacity));
    if (!d->spsSlots || !d->ppsSlots || !d->scan.br.data || !AllocateRows(*d) ||
        !AllocatePool(*d)) {
        DestroyDecoder(d);
        return nullptr;
    }
    // Until a sequence sets it, the pitch is that of the widest picture.
    d->activeLumaWidth = d->maxWidthMbs * 16;
    ResetDecoder(*d);
    SelectKernels(*d, processorLevel);
    return d;
}

void DestroyDecoder(H264Decoder* d) {
    if (!d) return;
    // Slices in flight use the instance's memory: they end first.
    DestroySliceWorkers(*d);
    plat::AlignedFree(d->frameStores);
    plat::AlignedFree(d->spsSlots);
    plat::AlignedFree(d->ppsSlots);
    for (int i = 0; i < 4; ++i) {
        plat::AlignedFree(d->ctxRows[i]);
        plat::AlignedFree(d->motionRows[i]);
    }
    plat::AlignedFree(const_cast<uint8_t*>(d->scan.br.data));
    // poolY[0] is the start of the pool block, so one call frees every pool picture.
    // deinterlaceCounters lies inside deinterlacePrevious's block.
    plat::AlignedFree(d->poolY[0]);
    plat::AlignedFree(d->outputCopy);
    plat::AlignedFree(d->deinterlacePrevious);
    plat::AlignedFree(d);
}

// The table is refilled only after worker slices finish, because deferred deblocking on the
// workers calls through it.
void SelectKernels(H264Decoder& d, int32_t processorLevel) {
    // The workers' deblocking reads the instance's table.
    FinishWorkerSlices(d);
    d.processorLevel = processorLevel;
    d.kernelSet = FillKernelTable(&d.kt, processorLevel);
}

void ResetDecoder(H264Decoder& d) {
    FinishWorkerSlices(d);
    NalScanner& s = d.scan;
    s.collected = 0;
    s.br.length = s.br.bitLength = s.br.pos = 0;
    s.br.error = false;
    s.input = nullptr;
    s.inputLength = s.inputPos = 0;
    s.window = 0x01010100;
    s.state = kSearching;
    const uint8_t tail[4] = {0, 0, 0, 1};
    std::memcpy(s.tail, tail, 4);
    // The pool and DPB sizes are restored from the creation limits. With 4 references that gives a
    // pool of 12 and a DPB of 4.
    d.poolSize = 2 * uint32_t(d.maxRefFrames) + 4;
    d.dpbSize = uint32_t(d.maxRefFrames);
    ResetPictureBuffer(d);
    // Parameter sets are emptied by their id only; their contents stay until overwritten.
    for (uint32_t i = 0; i < kSpsSlots; ++i) d.spsSlots[i].id = kSpsEmpty;
    for (uint32_t i = 0; i < kPpsSlots; ++i) d.ppsSlots[i].id = kPpsEmpty;
    d.activeValid = false;
    d.ringWrite = d.ringRead = 0;
    // poolSize is a value no pool index takes, so every ring entry starts as no picture.
    for (uint32_t& e : d.ring) e = d.poolSize;
    d.flushed = 0;
    d.pictureEnded = 0;
    d.mbCounter = 0;
    d.prev = PreviousSlice{};
    d.prev.ppsId = kPpsEmpty;
    d.parityHintFlag = 0;
    d.userData.type = 0;
    d.userData.size = 0;
    d.userData.payload = d.userData.bytes;
    d.decodingState = kStateNothing;
    // mbWork points back at the instance's own work area.
    d.mbWork = &d.work;
}

}  // namespace h264
