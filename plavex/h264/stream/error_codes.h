// Results and error codes of NAL unit decoding. A failed NAL unit is dropped;
// no code reaches the caller of the decoder.
#pragma once

#include <cstdint>

namespace h264 {

enum NalResult : uint32_t {
    kNalEndOfStream = 1,
    kNalNewPicture = 2,  // also: SEI read
    kNalSamePicture = 3,
    kNalSpsStored = 7,
    kNalPpsStored = 8,
    kNalIgnored = 9,  // access unit delimiter, end of sequence, filler
};

enum ErrorCode : uint32_t {
    kErrNalType = 0x10000001,
    kErrSliceOrder = 0x10000004,

    kErrSpsId = 0x20000001,
    kErrSpsFrameNumBits = 0x20000002,
    kErrSpsRefFrames = 0x20000003,
    kErrSpsPocType = 0x20000004,
    kErrSpsPocCycle = 0x20000005,
    kErrSpsCrop = 0x20000006,
    kErrSpsFormat = 0x20000007,       // chroma format, bit depth, or POC lsb bits
    kErrParamSetSyntax = 0x20000008,  // an Exp-Golomb code of 32 or more leading zeros
    kErrSpsProfile = 0x20000009,
    kErrSpsRefFramesLimit = 0x2000000A,
    kErrMbaff = 0x2000000B,
    kErrSpsSize = 0x2000000C,
    kErrPpsId = 0x20000011,
    kErrPpsSpsMissing = 0x20000012,
    kErrPpsInitQp = 0x20000013,
    kErrPpsInitQs = 0x20000014,
    kErrPpsChromaQpOffset = 0x20000015,
    kErrPpsRefIdxL0 = 0x20000016,
    kErrPpsRefIdxL1 = 0x20000017,
    kErrPpsSliceGroups = 0x2000001A,
    kErrPpsWeighted = 0x2000001C,

    kErrSliceType = 0x30000001,
    kErrSlicePps = 0x30000002,
    kErrIdrFrameNum = 0x30000003,
    kErrSliceQp = 0x30000004,  // slice QP outside 0..51
    kErrRefLists = 0x30000005,
    kErrPictureStart = 0x30000006,
    kErrSliceRefIdx = 0x30000007,
    kErrSliceSyntax = 0x30000008,  // an Exp-Golomb code of 32 or more leading zeros
    kErrCabacInitIdc = 0x30000009,
    kErrDeblockOffsets = 0x3000000A,
    kErrBSlice = 0x3000001A,
    kErrRedundantPicture = 0x3000001B,

    kErrSliceDataBase = 0x40000000,
};

}  // namespace h264
