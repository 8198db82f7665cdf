// The decoder instance: everything of one stream, allocated at creation,
// grouped by how long it lives.
#pragma once

#include <cstdint>
#include <type_traits>

#include "bit_reader.h"
#include "cabac_engine.h"
#include "h264dec.h"
#include "kernels/kernel_table.h"
#include "mb_syntax.h"
#include "param_sets.h"
#include "picture_buffer.h"
#include "records/mb_records.h"
#include "records/mc_jobs.h"
#include "slice_header.h"

namespace h264 {

constexpr int kRingSize = 64;
constexpr uint32_t kNalPadding = 4096;

enum DecodingState : uint32_t {
    kStateNothing = 0,
    kStateSps = 1,
    kStatePps = 2,
    kStateDecoding = 3,
};

enum ScanState : uint32_t { kSearching = 0, kCollecting = 1, kComplete = 2 };

struct NalScanner {
    BitReader br;  // buffer, capacity, collected length, bit length, bit position
    uint32_t collected;
    const uint8_t* input;
    uint32_t inputLength;
    uint32_t inputPos;
    uint32_t window;
    uint32_t state;
    uint8_t tail[4];
};

// The five neighbours of the current macroblock: left, top, top-right,
// top-left, current.
enum NeighbourIndex { kLeft = 0, kTop = 1, kTopRight = 2, kTopLeft = 3, kCurrent = 4 };

struct SliceWorkers;
struct DeferredDeblock;

struct NeighbourSet {
    MbContextRecord* ctx[5];
    MbMotionRecord* motion[5];
};

// The decoder's state by lifetime. The stream context lives from creation
// to destruction and only the calling thread changes it; the picture
// context is the picture in progress; a slice context is one slice being
// decoded. The instance is all three, its own slice context decoding the
// slices when no workers do. Each slice worker owns a slice context and
// takes a slice over by copying its parameters; through `stream` it reads
// only what stays as it is while slices are out: the limits, the pool, the
// kernel table (changed only once the workers are idle) and the
// descriptors' structure and pool index (kept while a picture is read).
struct StreamContext {
    // ---- Limits, buffers and settings fixed at creation.
    int32_t maxWidthMbs;
    int32_t maxHeightMbs;
    int32_t maxRefFrames;
    uint8_t* poolY[kMaxPool];
    uint8_t* poolU[kMaxPool];
    uint8_t* poolV[kMaxPool];
    // Chroma of a pool picture is made grey when the picture is first
    // taken, not at creation: a stream of few references never touches most
    // of the pool.
    uint8_t poolChromaGrey[kMaxPool];
    uint8_t* outputCopy;
    H264KernelTable kt;
    KernelSet kernelSet;
    int32_t processorLevel;
    uint32_t pictureOrderOutput;
    uint32_t deinterlace;
    uint32_t workersOn;
    // Flag 0x20 starts the workers once a picture of several slices was
    // seen, with the next picture: a stream of one slice a picture gains
    // next to nothing from them and would pay their hand-overs and
    // row-by-row filtering, about twice the calling thread's time.
    uint32_t severalSlicesSeen;

    // ---- State carried from unit to unit and picture to picture.
    NalScanner scan;
    uint32_t decodingState;
    uint32_t flushed;
    uint32_t pictureEnded;                 // the input's picture was ended at the caller's word
    uint32_t timeStampLow, timeStampHigh;  // of the input being decoded
    uint32_t parityHintFlag;
    PrivateUserData userData;
    uint32_t ringWrite, ringRead;
    uint32_t ring[kRingSize];
    // Parameter sets as received, and the pair in use.
    SpsSlot* spsSlots;
    PpsSlot* ppsSlots;
    bool activeValid;
    // The picture pool and the decoded picture buffer.
    PictureDescriptor desc[kMaxPool][3];
    FrameStore* frameStores;  // 17: the DPB slots, then the unpaired-field store
    FrameStore* dpb[kDpbSlots];
    uint32_t dpbUsed;
    FrameStore* shortTerm[kDpbSlots];
    uint32_t shortTermCount;
    FrameStore* longTerm[kDpbSlots];
    uint32_t longTermCount;
    FrameStore* unpairedField;
    uint32_t poolSize;
    uint32_t dpbSize;
    int32_t maxLongTermFrameIdx;
    int32_t lastOutputPoc;
    // What the next picture's order count and picture start compare with.
    PreviousSlice prev;
    int32_t prevPocMsb, prevPocLsb;
    uint32_t prevRefFrameNum;  // frame_num of the last reference picture
    uint32_t prevFrameNum;     // frame_num of the last picture, for the POC
    int32_t prevFrameNumOffset;
    bool lastHadMmco5;
    bool lastWasBottomField;
    int32_t lastTopPoc;  // top-field POC of the last stored picture
    // Flag 0x10: the previous output luma plane, then the motion counters
    // (one byte per sample of every second line), for one picture size.
    uint8_t* deinterlacePrevious;
    uint8_t* deinterlaceCounters;
    int32_t deinterlaceWidth, deinterlaceHeight;
    // Slice workers (flag 0x20); null without workers.
    SliceWorkers* workers;
};

struct PictureContext {
    PictureDescriptor* curPic;
    uint32_t pictureStarted;
    uint32_t mbCounter;  // macroblocks decoded
    int32_t frameNumOffset;
    int32_t expectedDeltaPerPocCycle;
    int32_t topPoc, bottomPoc, framePoc;
    // Marking commands of the picture in progress, applied when it is stored.
    MarkingCommand picMarking[kMaxCommands];
    uint32_t picMarkingCount;
};

// What a slice is decoded with, as its header and the picture in progress
// give it: plain values and pointers to shared records, nothing that points
// into the context holding it, so a worker takes it over by copying.
struct SliceParams {
    SliceHeader sh;
    DequantTables dq;
    // The parameter sets of the slice; the instance's own are the active
    // pair.
    PpsSlot activePps;
    SpsSlot activeSps;
    int32_t activeLumaWidth;  // the pool's luma pitch for the sequence's pictures
    PictureDescriptor* refList[2][33];
    uint32_t refListSize[2];
    PredWeightTable weights;     // stays zero: weighted prediction is refused
    PictureDescriptor* picture;  // that the macroblocks go to
    BitReader br;                // the slice's unit, at its slice data
    // With workers: the deferred deblocking of the slice's picture, and the
    // slice's serial in it. The instance's `deferred` is that of the
    // picture whose slices are being handed out.
    DeferredDeblock* deferred;
    uint32_t sliceSerial;
};
static_assert(std::is_trivially_copyable_v<SliceParams>, "a worker copies the parameters");

struct SliceContext : SliceParams {
    const StreamContext* stream;
    uint32_t deferDeblock;  // a worker's: saves macroblocks for the pass
    uint32_t mbDecoded;     // macroblocks of the slice decoded
    // The entropy decoder.
    CabacEngine cabac;
    CabacContext cabacCtx[kCabacContexts];
    // The neighbour rows (four of the maximum width) and the macroblock in
    // progress: its neighbours, QP, work area and syntax hand-off.
    MbContextRecord* ctxRows[4];
    MbMotionRecord* motionRows[4];
    uint32_t currentRow;  // which of rows 0 and 1 holds the current row
    MbContextRecord unavailableCtx;
    MbMotionRecord unavailableMotion;
    NeighbourSet nb;
    int32_t runningQp;
    int32_t lastQpDelta;  // of the previous macroblock of a CABAC slice
    MbWorkBuffer work;
    MbWorkBuffer* mbWork;  // `work`
    MbSyntax mb;           // the current macroblock's syntax, for the reconstruction
};

}  // namespace h264

struct H264Decoder : h264::StreamContext, h264::PictureContext, h264::SliceContext {};
