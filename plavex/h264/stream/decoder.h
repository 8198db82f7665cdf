// The decoder instance: everything of one stream, allocated at creation.
#pragma once

#include <cstdint>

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

}  // namespace h264

// The instance, its members grouped by how long they live: the stream
// (creation to destruction), the picture in progress, the slice in
// progress, and the macroblock in progress. A slice worker's snapshot is a
// copy of the whole record; RebindInstance (slice_workers.h) re-aims every
// pointer that points back into it and gives the copy its own neighbour rows.
struct H264Decoder {
    // ---- Stream: limits, buffers and settings fixed at creation.
    int32_t maxWidthMbs;
    int32_t maxHeightMbs;
    int32_t maxRefFrames;
    uint8_t* poolY[h264::kMaxPool];
    uint8_t* poolU[h264::kMaxPool];
    uint8_t* poolV[h264::kMaxPool];
    // Chroma of a pool picture is made grey when the picture is first
    // taken, not at creation: a stream of few references never touches most
    // of the pool.
    uint8_t poolChromaGrey[h264::kMaxPool];
    uint8_t* outputCopy;
    int32_t activeLumaWidth;
    h264::H264KernelTable kt;
    h264::KernelSet kernelSet;
    int32_t processorLevel;
    uint32_t pictureOrderOutput;
    uint32_t deinterlace;
    uint32_t workersOn;
    h264::MbWorkBuffer* mbWork;  // the instance's own `work`
    h264::MbContextRecord* ctxRows[4];
    h264::MbMotionRecord* motionRows[4];
    h264::MbContextRecord unavailableCtx;
    h264::MbMotionRecord unavailableMotion;

    // ---- Stream: state carried from unit to unit and picture to picture.
    h264::NalScanner scan;
    uint32_t decodingState;
    uint32_t flushed;
    uint32_t pictureEnded;                 // the input's picture was ended at the caller's word
    uint32_t timeStampLow, timeStampHigh;  // of the input being decoded
    uint32_t parityHintFlag;
    PrivateUserData userData;
    uint32_t ringWrite, ringRead;
    uint32_t ring[h264::kRingSize];
    // Parameter sets as received, and the pair in use.
    h264::SpsSlot* spsSlots;
    h264::PpsSlot* ppsSlots;
    h264::PpsSlot activePps;
    h264::SpsSlot activeSps;
    bool activeValid;
    // The picture pool and the decoded picture buffer.
    h264::PictureDescriptor desc[h264::kMaxPool][3];
    h264::FrameStore* frameStores;  // 17: the DPB slots, then the unpaired-field store
    h264::FrameStore* dpb[h264::kDpbSlots];
    uint32_t dpbUsed;
    h264::FrameStore* shortTerm[h264::kDpbSlots];
    uint32_t shortTermCount;
    h264::FrameStore* longTerm[h264::kDpbSlots];
    uint32_t longTermCount;
    h264::FrameStore* unpairedField;
    uint32_t poolSize;
    uint32_t dpbSize;
    int32_t maxLongTermFrameIdx;
    int32_t lastOutputPoc;
    // What the next picture's order count and picture start compare with.
    h264::PreviousSlice prev;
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
    // Slice workers (flag 0x20) and the deblocking of the pictures they
    // reconstruct; both null without workers, and in a worker's snapshot
    // `workers` is null and `deferDeblock` is 1.
    h264::SliceWorkers* workers;
    h264::DeferredDeblock* deferred;
    uint32_t deferDeblock;

    // ---- Picture in progress.
    h264::PictureDescriptor* curPic;
    uint32_t pictureStarted;
    uint32_t mbCounter;  // macroblocks decoded (a worker's: of its slice)
    uint32_t sliceSerial;
    int32_t frameNumOffset;
    int32_t expectedDeltaPerPocCycle;
    int32_t topPoc, bottomPoc, framePoc;
    // Marking commands of the picture in progress, applied when it is stored.
    h264::MarkingCommand picMarking[h264::kMaxCommands];
    uint32_t picMarkingCount;

    // ---- Slice in progress.
    h264::SliceHeader sh;
    h264::DequantTables dq;
    h264::PictureDescriptor* refList[2][33];
    uint32_t refListSize[2];
    h264::PredWeightTable weights;  // stays zero: weighted prediction is refused
    h264::CabacEngine cabac;
    h264::CabacContext cabacCtx[h264::kCabacContexts];

    // ---- Macroblock in progress.
    uint32_t currentRow;  // which of rows 0 and 1 holds the current row
    h264::NeighbourSet nb;
    int32_t runningQp;
    int32_t lastQpDelta;  // of the previous macroblock of a CABAC slice
    h264::MbWorkBuffer work;
    h264::MbSyntax mb;  // the current macroblock's syntax, for the reconstruction
};
