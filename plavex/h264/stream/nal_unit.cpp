#include "nal_unit.h"

#include "decoder.h"
#include "dpb_internal.h"
#include "error_codes.h"
#include "slice_data.h"
#include "slice_header_parse.h"
#include "slice_workers.h"

namespace h264 {

namespace {

uint32_t StoreSps(H264Decoder& d) {
    SpsSlot sps;
    const ParamSetLimits limits{uint32_t(d.maxWidthMbs), uint32_t(d.maxHeightMbs),
                                uint32_t(d.maxRefFrames)};
    if (const uint32_t e = ParseSps(d.scan.br, limits, &sps)) return e;
    d.parityHintFlag = 0;
    d.spsSlots[sps.id] = sps;
    if (d.decodingState == kStateNothing) d.decodingState = kStateSps;
    return kNalSpsStored;
}

uint32_t StorePps(H264Decoder& d) {
    PpsSlot pps;
    if (const uint32_t e = ParsePps(d.scan.br, d.spsSlots, &pps)) return e;
    d.ppsSlots[pps.id] = pps;
    if (d.decodingState == kStateSps) d.decodingState = kStatePps;
    return kNalPpsStored;
}

uint32_t DecodeSlice(H264Decoder& d, uint32_t nalUnitType) {
    d.sh.nalUnitType = nalUnitType;
    if (d.decodingState == kStatePps && nalUnitType == 5) d.decodingState = kStateDecoding;
    if (d.decodingState < kStatePps) return kErrSliceOrder;
    if (const uint32_t e = ParseSliceHeader(d)) return e;
    if (d.decodingState < kStateDecoding) {
        if (d.sh.sliceType != kSliceI) return kErrSliceOrder;
        d.decodingState = kStateDecoding;
    }
    // The counter rule of a slice that starts at macroblock 0 needs the
    // workers' counts, unless its header starts a new picture anyway.
    if (d.sh.firstMbInSlice == 0 && !HeaderStartsNewPicture(d)) WaitAllSliceWorkers(d);
    uint32_t result = kNalSamePicture;
    // A slice that continues no picture in progress (the earlier one was
    // stored or flushed) starts its own.
    if (IsNewPicture(d) || !d.curPic) {
        if (InitPicture(d) != 0) {
            d.decodingState = kStatePps;
            return kErrPictureStart;
        }
        result = kNalNewPicture;
        StartWorkersWhenUseful(d);
    } else {
        d.severalSlicesSeen = 1;
    }
    // The slice belongs to the picture now, whatever its data hold: the
    // next slice of the picture must not start another one.
    SavePreviousSlice(d);
    KeepMarkingOfPicture(d);
    if (BuildReferenceLists(d) != 0) return kErrRefLists;
    // The slice data follow the header in the unit collected.
    d.br = d.scan.br;
    d.picture = d.curPic;
    // Slice-data errors of a worker are not reported: the picture keeps
    // what the slice wrote.
    if (d.workers) {
        DispatchSlice(d);
        return result;
    }
    d.mbDecoded = 0;
    const uint32_t e = d.activePps.entropyCodingMode ? DecodeSliceCabac(d) : DecodeSliceCavlc(d);
    d.mbCounter += d.mbDecoded;
    return e ? kErrSliceDataBase + e : result;
}

}  // namespace

uint32_t DecodeNalUnit(H264Decoder& d) {
    BitReader& br = d.scan.br;
    ReadBit(br);  // forbidden_zero_bit
    d.sh.nalRefIdc = ReadBits(br, 2);
    const uint32_t type = ReadBits(br, 5);
    switch (type) {
        case 1:
        case 5:
            return DecodeSlice(d, type);
        case 6:
            ParsePrivateSei(d);
            return kNalNewPicture;
        case 7:
            return StoreSps(d);
        case 8:
            return StorePps(d);
        case 9:
        case 10:
        case 12:
            return kNalIgnored;
        case 11:
            return kNalEndOfStream;
        default:
            return kErrNalType;
    }
}

void SavePreviousSlice(H264Decoder& d) {
    const SliceHeader& sh = d.sh;
    PreviousSlice& p = d.prev;
    p.ppsId = sh.ppsId;
    p.nalRefIdc = sh.nalRefIdc;
    p.frameNum = sh.frameNum;
    p.nalUnitType = sh.nalUnitType;
    if (sh.nalUnitType == 5) p.idrPicId = int32_t(sh.idrPicId);
    p.fieldPic = sh.fieldPic;
    if (sh.fieldPic) p.bottomField = sh.bottomField;
    if (d.activeSps.pocType == 0) {
        p.pocLsb = sh.pocLsb;
        p.deltaPocBottom = sh.deltaPocBottom;
    } else if (d.activeSps.pocType == 1) {
        p.deltaPoc[0] = sh.deltaPoc[0];
        p.deltaPoc[1] = sh.deltaPoc[1];
    }
}

}  // namespace h264
