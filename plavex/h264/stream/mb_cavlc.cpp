#include "mb_cavlc.h"

#include "decoder.h"
#include "intra_setup.h"
#include "mb_qp.h"
#include "mb_reconstruct.h"
#include "residual_cavlc_mb.h"

namespace h264 {

namespace {

// coded_block_pattern of intra macroblocks by me(v) code number.
constexpr uint8_t kIntraCbp[48] = {47, 31, 15, 0,  23, 27, 29, 30, 7,  11, 13, 14, 39, 43, 45, 46,
                                   16, 3,  5,  10, 12, 19, 21, 26, 28, 35, 37, 42, 44, 1,  2,  4,
                                   8,  17, 18, 20, 24, 6,  9,  22, 25, 32, 33, 34, 36, 40, 38, 41};

constexpr uint32_t kMaxIMbType = 25;

// mb_qp_delta outside -26..+25 is refused; the new QP is a true modulo.
uint32_t ApplyQpDelta(SliceContext& sl) {
    const int32_t delta = ReadSe(sl.br);
    if (delta < -26 || delta > 25) return 1;
    // For example, QP 10 with delta -20 gives (10 - 20 + 52) % 52 = 42.
    sl.runningQp = ((sl.runningQp + delta + 52) % 52 + 52) % 52;
    return 0;
}

uint32_t ReadChromaMode(SliceContext& sl) {
    const uint32_t mode = ReadUe(sl.br);
    // Masked so prediction sees a mode in 0..3 even when the code is flagged as bad.
    sl.mbWork->intraChromaPredMode = mode & 3;
    return mode > 3 ? 1 : 0;
}

uint32_t ParseIntraNxNCavlc(SliceContext& sl) {
    BitReader& br = sl.br;
    MbWorkBuffer* w = sl.mbWork;
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    cur->transformSize8x8Flag = sl.activePps.transform8x8Mode ? ReadBit(br) : 0;
    const int count = cur->transformSize8x8Flag ? 4 : 16;
    for (int i = 0; i < count; ++i) {
        w->prevIntraPredModeFlag[i] = ReadBit(br);
        if (!w->prevIntraPredModeFlag[i]) w->remIntraPredMode[i] = ReadBits(br, 3);
    }
    uint32_t bad = ReadChromaMode(sl);
    const uint32_t code = ReadUe(br);
    if (code > 47) bad = 1;
    // A code above 47 is flagged, and the pattern is set to 0 so the table is never indexed out of
    // range.
    w->codedBlockPattern = code > 47 ? 0 : kIntraCbp[code];
    bad |= ReadMbQpDeltaCavlc(sl);
    return bad | (br.error ? 1 : 0);
}

uint32_t ParseIntra16x16Cavlc(SliceContext& sl, uint32_t n) {
    BitReader& br = sl.br;
    MbWorkBuffer* w = sl.mbWork;
    sl.nb.ctx[kCurrent]->transformSize8x8Flag = 0;
    w->codedBlockPattern = 16 * ((n / 4) % 3) + (n >= 12 ? 15 : 0);
    w->intra16x16PredMode = n % 4;
    uint32_t bad = ReadChromaMode(sl);
    // Read unconditionally: I_16x16 always has mb_qp_delta.
    bad |= ApplyQpDelta(sl);
    StoreMbQp(sl);
    return bad | (br.error ? 1 : 0);
}

uint32_t Flag(uint32_t v) {
    return v ? 1 : 0;
}

}  // namespace

uint32_t ReadMbQpDeltaCavlc(SliceContext& sl) {
    const uint32_t bad = sl.mbWork->codedBlockPattern != 0 ? ApplyQpDelta(sl) : 0;
    StoreMbQp(sl);
    return bad;
}

uint32_t DecodeMbCavlcI(SliceContext& sl) {
    const uint32_t mbType = ReadUe(sl.br);
    // Checked as read, before any table sees it: a large code must not wrap
    // into a negative type.
    if (mbType > kMaxIMbType) return 1u << 3;
    // Code 0 maps to kMbINxN and later codes follow it in order.
    return DecodeIntraMbCavlc(sl, int32_t(mbType) + kMbINxN);
}

uint32_t DecodeIntraMbCavlc(SliceContext& sl, int32_t t) {
    sl.nb.motion[kCurrent]->mbType = t;
    if (t == kMbIPcm) {
        ReadPcmMacroblock(sl);
        return 0;
    }
    uint32_t e2;
    if (t == kMbINxN) {
        const uint32_t e1 = ParseIntraNxNCavlc(sl);
        // Parse flags go above the residual flag.
        e2 = (e1 << 1) | Flag(DecodeResidualCavlc(sl));
    } else {
        const uint32_t e1 = ParseIntra16x16Cavlc(sl, uint32_t(t - kMbI16x16First));
        e2 = (e1 << 1) | Flag(DecodeResidualI16x16Cavlc(sl));
    }
    // The prediction flag is added, then everything is shifted so bit 0 stays clear.
    return ((e2 << 1) | ReconstructMb(sl)) << 1;
}

}  // namespace h264
