// CAVLC syntax of the coded macroblocks of P slices: partitions, reference
// indices, motion-vector differences, coded_block_pattern and QP.
#include "decoder.h"
#include "inter_pred.h"
#include "mb_cavlc.h"
#include "mb_reconstruct.h"
#include "residual_cavlc_mb.h"

namespace h264 {

namespace {

// coded_block_pattern of inter macroblocks by me(v) code number.
constexpr uint8_t kInterCbp[48] = {0,  16, 1,  2,  4,  8,  32, 3,  5,  10, 12, 15, 47, 7,  11, 13,
                                   14, 6,  9,  31, 35, 37, 42, 44, 33, 34, 36, 40, 39, 43, 45, 46,
                                   17, 18, 20, 24, 19, 21, 26, 28, 23, 27, 29, 30, 22, 25, 38, 41};

// Highest P-slice mb_type code number. Codes from kMbINxN - kMbP16x16 up are intra.
constexpr uint32_t kMaxPMbType = 30;

// ref_idx_l0 as te(v) with range m; the value is kept in 0..31.
uint32_t ReadRefIdx(BitReader& br, uint32_t m) {
    // With m = 0 no bits are read. With m = 1 one inverted bit is read (1 gives 0, 0 gives 1).
    // Otherwise ue(v) is read and masked to 0..31 without a range flag.
    if (m == 0) return 0;
    if (m == 1) return 1 - ReadBit(br);
    return ReadUe(br) & 31;
}

void ReadMvd(BitReader& br, InterSyntax& s, int slot) {
    s.mvdX[slot] = int16_t(ReadSe(br));
    s.mvdY[slot] = int16_t(ReadSe(br));
}

uint32_t ParseP16x16Cavlc(SliceContext& sl, InterSyntax& s) {
    BitReader& br = sl.br;
    const uint32_t m = sl.sh.numRefIdxL0Minus1;
    uint32_t bad = 0;
    // Only this path flags a ref_idx above m, for m > 1.
    if (m > 1) {
        const uint32_t v = ReadUe(br);
        bad = v > m ? 1 : 0;
        s.refIdx[0] = uint8_t(v & 31);
    } else {
        s.refIdx[0] = uint8_t(ReadRefIdx(br, m));
    }
    ReadMvd(br, s, 0);
    return bad;
}

uint32_t ParseP16x8Or8x16Cavlc(SliceContext& sl, InterSyntax& s) {
    BitReader& br = sl.br;
    for (int i = 0; i < 2; ++i) s.refIdx[i] = uint8_t(ReadRefIdx(br, sl.sh.numRefIdxL0Minus1));
    for (int i = 0; i < 2; ++i) ReadMvd(br, s, i);
    return 0;
}

uint32_t ParseP8x8Cavlc(SliceContext& sl, InterSyntax& s, bool allRef0) {
    // Number of mvds by sub_mb_type: one for 8x8, two for 8x4 and 4x8, four for 4x4.
    static constexpr int kSubParts[4] = {1, 2, 2, 4};
    BitReader& br = sl.br;
    MbWorkBuffer* w = sl.mbWork;
    uint32_t bad = 0;
    for (uint32_t& type : w->subMbType) {
        const uint32_t v = ReadUe(br);
        bad |= v > 3 ? 1 : 0;
        // Masked so kSubParts and later tables are indexed in 0..3; a code above 3 is flagged.
        type = v & 3;
    }
    // P_8x8ref0 reads no ref_idx: m = 0 gives 0 for every quadrant.
    const uint32_t m = allRef0 ? 0 : sl.sh.numRefIdxL0Minus1;
    for (uint8_t& r : s.refIdx) r = uint8_t(ReadRefIdx(br, m));
    for (int q = 0; q < 4; ++q)
        for (int k = 0; k < kSubParts[w->subMbType[q]]; ++k) ReadMvd(br, s, 4 * q + k);
    return bad;
}

// coded_block_pattern, transform_size_8x8_flag and mb_qp_delta.
uint32_t ParseInterTail(SliceContext& sl, bool smallParts) {
    BitReader& br = sl.br;
    MbWorkBuffer* w = sl.mbWork;
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    const uint32_t code = ReadUe(br);
    uint32_t bad = code > 47 ? 1 : 0;
    w->codedBlockPattern = code > 47 ? 0 : kInterCbp[code];
    cur->transformSize8x8Flag = 0;
    // 8x8 transform needs PPS permission, coded luma, and no sub-partition below 8x8.
    if (sl.activePps.transform8x8Mode && (w->codedBlockPattern & 15) && !smallParts)
        cur->transformSize8x8Flag = ReadBit(br);
    bad |= ReadMbQpDeltaCavlc(sl);
    return bad | (br.error ? 1 : 0);
}

}  // namespace

uint32_t DecodeMbCavlcP(SliceContext& sl) {
    const uint32_t code = ReadUe(sl.br);
    // An out-of-range mb_type yields all-ones, so every error bit is set.
    if (code > kMaxPMbType) return 0xFFFFFFFFu;
    const int32_t t = int32_t(code) + kMbP16x16;
    // Intra macroblocks in P slices share the I-slice path, which stores the type itself.
    if (t >= kMbINxN) return DecodeIntraMbCavlc(sl, t);
    sl.nb.motion[kCurrent]->mbType = t;
    InterSyntax& s = sl.mb.inter;
    // Cleared so slots the shape does not fill are zero for prediction.
    s = InterSyntax{};
    uint32_t parse = 0;
    bool smallParts = false;
    if (t == kMbP16x16) {
        parse = ParseP16x16Cavlc(sl, s);
    } else if (t == kMbP16x8 || t == kMbP8x16) {
        parse = ParseP16x8Or8x16Cavlc(sl, s);
    } else {
        parse = ParseP8x8Cavlc(sl, s, t == kMbP8x8Ref0);
        // Any sub_mb_type other than 8x8 rules out the 8x8 transform.
        for (uint32_t type : sl.mbWork->subMbType) smallParts |= type != 0;
    }
    parse |= ParseInterTail(sl, smallParts);
    const uint32_t residual = DecodeResidualCavlc(sl) ? 1 : 0;
    // Same packing as the intra path: parse, residual, prediction, then a clear bit 0.
    return ((((parse << 1) | residual) << 1) | ReconstructMb(sl)) << 1;
}

}  // namespace h264
