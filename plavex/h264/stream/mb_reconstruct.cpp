// Dequantisation, DC transforms and inverse-transform kernels of the
// residual levels, then the intra or inter prediction that adds them.
#include "mb_reconstruct.h"

#include <cstring>

#include "block_index.h"
#include "decoder.h"
#include "inter_pred.h"
#include "intra_setup.h"
#include "scan_tables.h"

namespace h264 {

namespace {

bool IsInter(const SliceContext& sl) {
    return sl.nb.motion[kCurrent]->mbType < kMbINxN;
}

const uint8_t* Scan4x4(const SliceContext& sl) {
    return sl.nb.ctx[kCurrent]->fieldFlag ? kField4x4 : kZigzag4x4;
}

// Residual destination of luma block n: its place in its quadrant.
int16_t* LumaBlock(SliceContext& sl, int n) {
    return sl.mbWork->lumaResidual + 64 * (n >> 2) + 32 * ((n >> 1) & 1) + 4 * (n & 1);
}

void FillBlock(int16_t* dst, int16_t value) {
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) dst[8 * y + x] = value;
}

// Dequantises the levels of a 4x4 block at the scan indices of `mask`
// into raster coefficients; returns whether any besides the DC is not zero.
bool DequantAc4x4(const int32_t* levels, uint32_t mask, const uint8_t* scan, const uint16_t* scale,
                  int32_t qp, int16_t* coeffs) {
    const int32_t m = qp % 6, dd = qp / 6;
    int32_t ac = 0;
    for (; mask; mask &= mask - 1) {
        const int s = __builtin_ctz(mask);
        const int16_t c = DequantCoefficient(levels[s], scale[16 * m + scan[s]], dd, 8, 4);
        coeffs[scan[s]] = c;
        if (scan[s] != 0) ac |= c;
    }
    return ac != 0;
}

// The levels of a 4x4 block's AC positions (scan indices 1..15).
uint32_t AcMask(const int32_t* levels) {
    return NonZeroMask16(levels) & ~1u;
}

// The inverse transform of a 4x4 block; with the DC alone every sample is
// the transform's rounding of it, so the kernel is not needed.
void Transform4x4(const SliceContext& sl, const int16_t* coeffs, bool ac, int16_t* dst) {
    if (ac)
        sl.stream->kt.Idct4x4(coeffs, dst);
    else
        FillBlock(dst, int16_t((coeffs[0] + 32) >> 6));
}

void Luma4x4(SliceContext& sl, int n, int listIndex) {
    const MbContextRecord* cur = sl.nb.ctx[kCurrent];
    int16_t* dst = LumaBlock(sl, n);
    if (!sl.mb.levels.lumaCoded[n]) {
        FillBlock(dst, 0);
        return;
    }
    int16_t coeffs[16] = {};
    const int32_t* levels = sl.mb.levels.luma + 16 * n;
    const bool ac = DequantAc4x4(levels, NonZeroMask16(levels), Scan4x4(sl),
                                 &sl.dq.levelScale4x4[listIndex][0][0], cur->qpY, coeffs);
    Transform4x4(sl, coeffs, ac, dst);
}

void Luma8x8(SliceContext& sl, int q, bool inter) {
    const MbContextRecord* cur = sl.nb.ctx[kCurrent];
    int16_t* dst = sl.mbWork->lumaResidual + 64 * q;
    if (!sl.mb.levels.lumaCoded[4 * q]) {
        std::memset(dst, 0, 64 * sizeof(int16_t));
        return;
    }
    const int32_t* levels = sl.mb.levels.luma + 64 * q;
    const uint8_t* scan = cur->fieldFlag ? kField8x8 : kZigzag8x8;
    const uint16_t* scale = &sl.dq.levelScale8x8[inter ? 1 : 0][cur->qpY % 6][0];
    const int32_t dd = cur->qpY / 6;
    int16_t coeffs[64] = {};
    int32_t ac = 0;
    // Only the levels there are, found sixteen at a time.
    for (int g = 0; g < 64; g += 16) {
        for (uint32_t mask = NonZeroMask16(levels + g); mask; mask &= mask - 1) {
            const int s = g + __builtin_ctz(mask);
            const int16_t c = DequantCoefficient(levels[s], scale[scan[s]], dd, 32, 6);
            coeffs[scan[s]] = c;
            if (scan[s] != 0) ac |= c;
        }
    }
    if (ac) {
        sl.stream->kt.Idct8x8(coeffs, dst);
        return;
    }
    // The DC alone: every sample is the transform's rounding of it.
    const int16_t v = int16_t((coeffs[0] + 32) >> 6);
    for (int i = 0; i < 64; ++i) dst[i] = v;
}

// The dequantised DC of both chroma components, by component and block.
void ChromaDc(const SliceContext& sl, bool inter, int16_t (*dc)[4]) {
    const MbContextRecord* cur = sl.nb.ctx[kCurrent];
    for (int c = 0; c < 2; ++c) {
        const int32_t* l = sl.mb.levels.chromaDc[c];
        const int32_t f[4] = {l[0] + l[1] + l[2] + l[3], l[0] - l[1] + l[2] - l[3],
                              l[0] + l[1] - l[2] - l[3], l[0] - l[1] - l[2] + l[3]};
        const int32_t qp = c == 0 ? cur->qpCb : cur->qpCr;
        const int32_t scale = sl.dq.levelScale4x4[(inter ? 3 : 0) + 1 + c][qp % 6][0];
        for (int k = 0; k < 4; ++k) dc[c][k] = DequantCoefficient(f[k], scale, qp / 6, 0, 5);
    }
}

// The AC levels of a chroma component's four blocks, by block.
struct ChromaAcMasks {
    uint32_t block[4];
    bool any;
};

ChromaAcMasks ChromaAcMasksOf(const SliceContext& sl, uint32_t chromaCbp, int c) {
    ChromaAcMasks m{};
    if (chromaCbp != 2) return m;
    for (int k = 0; k < 4; ++k) {
        m.block[k] = AcMask(sl.mb.levels.chromaAc[c][k]);
        m.any |= m.block[k] != 0;
    }
    return m;
}

// Chroma DC of both components, then their AC blocks: into the residual
// buffers, or (`intoPrediction`) added to the prediction in the work buffer
// at once, where a block without any coefficient changes nothing and a
// component whose blocks have the DC alone is added in one call.
void Chroma(SliceContext& sl, bool intoPrediction) {
    const MbContextRecord* cur = sl.nb.ctx[kCurrent];
    MbWorkBuffer* w = sl.mbWork;
    const uint32_t chromaCbp = (w->codedBlockPattern >> 4) & 3;
    if (chromaCbp == 0) return;
    const bool inter = IsInter(sl);
    int16_t dc[2][4];
    ChromaDc(sl, inter, dc);
    for (int c = 0; c < 2; ++c) {
        int16_t* residual = c == 0 ? w->cbResidual : w->crResidual;
        uint8_t* samples = c == 0 ? w->u.samples : w->v.samples;
        const ChromaAcMasks masks = ChromaAcMasksOf(sl, chromaCbp, c);
        if (intoPrediction && !masks.any) {
            sl.stream->kt.ChromaDcRecon(dc[c], samples, 8);
            continue;
        }
        const int32_t qp = c == 0 ? cur->qpCb : cur->qpCr;
        const int listIndex = (inter ? 3 : 0) + 1 + c;
        for (int k = 0; k < 4; ++k) {
            const int at = 32 * (k >> 1) + 4 * (k & 1);
            int16_t coeffs[16] = {};
            coeffs[0] = dc[c][k];
            const bool ac = masks.block[k] &&
                            DequantAc4x4(sl.mb.levels.chromaAc[c][k], masks.block[k], Scan4x4(sl),
                                         &sl.dq.levelScale4x4[listIndex][0][0], qp, coeffs);
            if (!intoPrediction)
                Transform4x4(sl, coeffs, ac, residual + at);
            else if (ac || coeffs[0] != 0)
                sl.stream->kt.Idct4x4Recon(coeffs, samples + at, 8);
        }
    }
}

// Luma residual of a macroblock that is not I_16x16: quadrants whose
// coded_block_pattern bit is 0 are left unwritten (the kernels skip them).
void LumaResidual(SliceContext& sl) {
    const MbContextRecord* cur = sl.nb.ctx[kCurrent];
    const uint32_t cbp = sl.mbWork->codedBlockPattern;
    const bool inter = IsInter(sl);
    for (int q = 0; q < 4; ++q) {
        if (!((cbp >> q) & 1)) continue;
        if (cur->transformSize8x8Flag) {
            Luma8x8(sl, q, inter);
        } else {
            for (int b = 0; b < 4; ++b) Luma4x4(sl, 4 * q + b, inter ? 3 : 0);
        }
    }
}

// The 4x4 Hadamard of the DC levels and their dequantisation, by block.
void LumaDc(const SliceContext& sl, int16_t* dc) {
    const uint8_t* scan = Scan4x4(sl);
    int32_t c[16] = {};
    for (int s = 0; s < 16; ++s) c[scan[s]] = sl.mb.levels.lumaDc[s];
    int32_t rows[16], f[16];
    for (int i = 0; i < 4; ++i) {
        const int32_t* r = c + 4 * i;
        rows[4 * i + 0] = r[0] + r[1] + r[2] + r[3];
        rows[4 * i + 1] = r[0] + r[1] - r[2] - r[3];
        rows[4 * i + 2] = r[0] - r[1] - r[2] + r[3];
        rows[4 * i + 3] = r[0] - r[1] + r[2] - r[3];
    }
    for (int j = 0; j < 4; ++j) {
        const int32_t a = rows[j], b = rows[4 + j], e = rows[8 + j], g = rows[12 + j];
        f[j] = a + b + e + g;
        f[4 + j] = a + b - e - g;
        f[8 + j] = a - b - e + g;
        f[12 + j] = a - b + e - g;
    }
    const int32_t qp = sl.nb.ctx[kCurrent]->qpY;
    const int32_t scale = sl.dq.levelScale4x4[0][qp % 6][0];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            dc[BlockAt(j, i)] = DequantCoefficient(f[4 * i + j], scale, qp / 6, 32, 6);
}

void LumaResidualI16x16(SliceContext& sl) {
    const int32_t qp = sl.nb.ctx[kCurrent]->qpY;
    const bool ac = (sl.mbWork->codedBlockPattern & 15) != 0;
    int16_t dc[16];
    LumaDc(sl, dc);
    for (int n = 0; n < 16; ++n) {
        int16_t* dst = LumaBlock(sl, n);
        if (!ac) {
            FillBlock(dst, int16_t((dc[n] + 32) >> 6));
            continue;
        }
        int16_t coeffs[16] = {};
        coeffs[0] = dc[n];
        const int32_t* levels = sl.mb.levels.luma + 16 * n;
        const bool acCoded = DequantAc4x4(levels, AcMask(levels), Scan4x4(sl),
                                          &sl.dq.levelScale4x4[0][0][0], qp, coeffs);
        Transform4x4(sl, coeffs, acCoded, dst);
    }
}

void PredictInter(SliceContext& sl, int32_t t) {
    const InterSyntax& s = sl.mb.inter;
    if (t == kMbP16x16)
        InterPredMb16x16(sl, s.refIdx, s.mvdX, s.mvdY);
    else if (t == kMbP16x8)
        InterPredMb16x8(sl, s.refIdx, s.mvdX, s.mvdY);
    else if (t == kMbP8x16)
        InterPredMb8x16(sl, s.refIdx, s.mvdX, s.mvdY);
    else
        InterPredMb8x8(sl, s.refIdx, s.mvdX, s.mvdY);
}

// The residual of an inter macroblock with the 4x4 transform, added to the
// prediction block by block as it is transformed: blocks without
// coefficients are not visited, and no residual buffer is written or read.
void AddInterResidual4x4(SliceContext& sl) {
    const MbContextRecord* cur = sl.nb.ctx[kCurrent];
    MbWorkBuffer* w = sl.mbWork;
    const uint32_t cbp = w->codedBlockPattern;
    for (int q = 0; q < 4; ++q) {
        if (!((cbp >> q) & 1)) continue;
        for (int b = 0; b < 4; ++b) {
            const int n = 4 * q + b;
            if (!sl.mb.levels.lumaCoded[n]) continue;
            int16_t coeffs[16] = {};
            const int32_t* levels = sl.mb.levels.luma + 16 * n;
            DequantAc4x4(levels, NonZeroMask16(levels), Scan4x4(sl), &sl.dq.levelScale4x4[3][0][0],
                         cur->qpY, coeffs);
            sl.stream->kt.Idct4x4Recon(coeffs,
                                       w->luma.samples + 64 * q + 32 * (b >> 1) + 4 * (b & 1), 8);
        }
    }
    Chroma(sl, true);
}

}  // namespace

uint32_t ReconstructMb(SliceContext& sl) {
    const int32_t t = sl.nb.motion[kCurrent]->mbType;
    if (t >= kMbI16x16First) {
        LumaResidualI16x16(sl);
        Chroma(sl, false);
        return IntraPredMb16x16(sl);
    }
    if (t == kMbINxN) {
        LumaResidual(sl);
        Chroma(sl, false);
        return sl.nb.ctx[kCurrent]->transformSize8x8Flag ? IntraPredMb8x8(sl) : IntraPredMb4x4(sl);
    }
    PredictInter(sl, t);
    if (!sl.nb.ctx[kCurrent]->transformSize8x8Flag) {
        AddInterResidual4x4(sl);
        return 0;
    }
    // The 8x8 transform: residual buffers, then the quadrant pass adds them.
    LumaResidual(sl);
    Chroma(sl, false);
    ReconstructInterMb(sl);
    return 0;
}

}  // namespace h264
