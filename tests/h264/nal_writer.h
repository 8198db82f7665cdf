// Builds NAL units bit by bit for tests, and feeds them to an instance the
// way its Annex-B scanner would.
#pragma once

#include <cstdint>
#include <vector>

#include "decoder.h"
#include "nal_unit.h"

namespace h264test {

class NalWriter {
public:
    explicit NalWriter(uint8_t header) { Bits(header, 8); }
    NalWriter& Bits(uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) Bit(uint32_t(value >> i) & 1);
        return *this;
    }
    NalWriter& Bit(uint32_t b) {
        if (bits_ % 8 == 0) bytes_.push_back(0);
        if (b) bytes_.back() |= uint8_t(0x80 >> (bits_ % 8));
        ++bits_;
        return *this;
    }
    NalWriter& Ue(uint64_t v) {
        const uint64_t code = v + 1;
        int len = 0;
        while ((code >> len) > 1) ++len;
        Bits(0, len);
        return Bits(code, len + 1);
    }
    NalWriter& Se(int64_t v) { return Ue(v > 0 ? uint64_t(2 * v - 1) : uint64_t(-2 * v)); }
    NalWriter& Align() {
        while (bits_ % 8) Bit(0);
        return *this;
    }
    // rbsp_trailing_bits
    std::vector<uint8_t> Finish() {
        Bit(1);
        Align();
        return bytes_;
    }

private:
    std::vector<uint8_t> bytes_;
    uint64_t bits_ = 0;
};

// Decodes one NAL unit (header byte first, no emulation prevention) in the
// instance, as the scanner does after a start code.
inline uint32_t DecodeNal(H264Decoder* d, const std::vector<uint8_t>& nal) {
    h264::BitReader& br = d->scan.br;
    std::copy(nal.begin(), nal.end(), const_cast<uint8_t*>(br.data));
    br.length = uint32_t(nal.size());
    br.bitLength = uint32_t(nal.size() - 1) * 8;
    br.pos = 0;
    br.error = false;
    return h264::DecodeNalUnit(*d);
}

struct SpsFields {
    uint32_t profile = 66;
    uint32_t id = 0;
    uint32_t chromaFormat = 1;  // High only
    uint32_t bitDepthLuma = 0;  // minus 8, High only
    uint32_t bitDepthChroma = 0;
    bool scalingMatrix = false;  // High only: list 0 flat at `list0Value`, others absent
    uint32_t list0Value = 16;
    uint32_t log2MaxFrameNumMinus4 = 0;
    uint32_t pocType = 2;
    uint32_t numRefFrames = 1;
    bool gapsAllowed = false;
    uint32_t widthMbs = 2;
    uint32_t heightMbs = 2;  // map units when fields are allowed
    bool frameMbsOnly = true;
    bool mbaff = false;
    bool crop = false;
    uint64_t cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;
};

// A scaling_list() whose every entry is `value`.
inline void FlatScalingList(NalWriter& w, uint32_t value) {
    w.Se(int32_t(value) - 8);
    w.Se(-int32_t(value));  // next scale 0: the rest repeats the last value
}

inline std::vector<uint8_t> MakeSps(const SpsFields& f) {
    NalWriter w(0x67);
    w.Bits(f.profile, 8).Bits(0, 8).Bits(30, 8).Ue(f.id);
    if (f.profile == 100) {
        w.Ue(f.chromaFormat);
        if (f.chromaFormat == 3) w.Bit(0);
        w.Ue(f.bitDepthLuma).Ue(f.bitDepthChroma).Bit(0).Bit(f.scalingMatrix);
        if (f.scalingMatrix) {
            w.Bit(1);
            FlatScalingList(w, f.list0Value);
            for (int i = 1; i < 8; ++i) w.Bit(0);
        }
    }
    w.Ue(f.log2MaxFrameNumMinus4).Ue(f.pocType);
    if (f.pocType == 0) w.Ue(0);
    w.Ue(f.numRefFrames)
        .Bit(f.gapsAllowed)
        .Ue(f.widthMbs - 1)
        .Ue(f.heightMbs - 1)
        .Bit(f.frameMbsOnly);
    if (!f.frameMbsOnly) w.Bit(f.mbaff);
    w.Bit(1);  // direct_8x8_inference_flag
    w.Bit(f.crop);
    if (f.crop) w.Ue(f.cropLeft).Ue(f.cropRight).Ue(f.cropTop).Ue(f.cropBottom);
    w.Bit(0);  // no VUI
    return w.Finish();
}

struct PpsFields {
    uint32_t id = 0;
    uint32_t spsId = 0;
    uint32_t sliceGroupsMinus1 = 0;
    int32_t picInitQpMinus26 = 0;
    int32_t chromaQpOffset = 0;
    bool deblockingControl = true;
    bool weightedPred = false;
    bool highFields = false;  // transform_8x8_mode_flag and scaling matrix
    bool transform8x8 = false;
    bool scalingMatrix = false;  // all lists absent: fall-back rule from the SPS
};

inline std::vector<uint8_t> MakePps(const PpsFields& f) {
    NalWriter w(0x68);
    w.Ue(f.id).Ue(f.spsId).Bit(0).Bit(0).Ue(f.sliceGroupsMinus1);
    if (f.sliceGroupsMinus1) w.Ue(0).Ue(0).Ue(0);  // interleaved, one run length per group
    w.Ue(0).Ue(0).Bit(f.weightedPred).Bits(0, 2).Se(f.picInitQpMinus26).Se(0).Se(f.chromaQpOffset);
    w.Bit(f.deblockingControl).Bit(0).Bit(0);
    if (f.highFields) {
        w.Bit(f.transform8x8).Bit(f.scalingMatrix);
        if (f.scalingMatrix)
            for (int i = 0; i < 6 + 2 * f.transform8x8; ++i) w.Bit(0);
        w.Se(f.chromaQpOffset);
    }
    return w.Finish();
}

// The header of an IDR I slice of a frame (SPS with POC type 2, 4-bit
// frame_num), up to and including the deblocking fields; the caller adds
// the slice data.
inline NalWriter IdrSliceHeader(int32_t sliceQpDelta, uint32_t firstMb = 0,
                                uint32_t disableDeblocking = 1) {
    NalWriter w(0x65);
    w.Ue(firstMb).Ue(7).Ue(0).Bits(0, 4).Ue(0);  // first_mb, I, pps 0, frame_num, idr_pic_id
    w.Bit(0).Bit(0);                             // dec_ref_pic_marking
    w.Se(sliceQpDelta).Ue(disableDeblocking);
    if (disableDeblocking != 1) w.Se(0).Se(0);
    return w;
}

// Annex-B bytes of NAL units written without emulation prevention: a start
// code before each, an escape byte after every two zeros that precede a
// byte of 3 or less.
inline std::vector<uint8_t> AnnexB(const std::vector<std::vector<uint8_t>>& units) {
    std::vector<uint8_t> out;
    for (const auto& unit : units) {
        out.insert(out.end(), {0, 0, 0, 1});
        int zeros = 0;
        for (uint8_t b : unit) {
            if (zeros >= 2 && b <= 3) {
                out.push_back(3);
                zeros = 0;
            }
            out.push_back(b);
            zeros = b == 0 ? zeros + 1 : 0;
        }
    }
    return out;
}

}  // namespace h264test
