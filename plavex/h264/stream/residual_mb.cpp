// Macroblock-level CAVLC residual: nC from the neighbours, scans,
// dequantisation, DC transforms and the inverse-transform kernels.
#include <cstring>

#include "decoder.h"
#include "residual_cavlc.h"
#include "scan_tables.h"

namespace h264 {

namespace {

// Luma 4x4 block number (4 x quadrant + block) of 4x4 position (bx, by).
inline int BlockAt(int bx, int by) {
    // Quadrants are numbered in raster order, and so are the blocks inside each quadrant: (bx 3,
    // by 2) gives 4 x 3 + 0 + 1 = 13. BlockX and BlockY undo this, turning 13 back into 3 and 2.
    return 4 * ((by >> 1) * 2 + (bx >> 1)) + (by & 1) * 2 + (bx & 1);
}
inline int BlockX(int n) {
    return ((n >> 2) & 1) * 2 + (n & 1);
}
inline int BlockY(int n) {
    return ((n >> 2) >> 1) * 2 + ((n >> 1) & 1);
}

// nA 3 and nB 6 give (3 + 6 + 1) >> 1 = 5.
int32_t CombineNc(bool availA, int32_t nA, bool availB, int32_t nB) {
    if (availA && availB) return (nA + nB + 1) >> 1;
    if (availA) return nA;
    if (availB) return nB;
    return 0;
}

int32_t LumaNc(const H264Decoder& d, int n) {
    const MbContextRecord* cur = d.nb.ctx[kCurrent];
    const MbContextRecord* left = d.nb.ctx[kLeft];
    const MbContextRecord* top = d.nb.ctx[kTop];
    const int bx = BlockX(n), by = BlockY(n);
    // Left and upper blocks inside the macroblock have lower block numbers, so the callers' loops
    // have already stored their counts. On the edge, the neighbour's available flag decides
    // whether its count is used.
    const bool availA = bx > 0 || left->available == 1;
    const int32_t nA =
        bx > 0 ? cur->totalCoeff[BlockAt(bx - 1, by)] : left->totalCoeff[BlockAt(3, by)];
    const bool availB = by > 0 || top->available == 1;
    const int32_t nB =
        by > 0 ? cur->totalCoeff[BlockAt(bx, by - 1)] : top->totalCoeff[BlockAt(bx, 3)];
    return CombineNc(availA, nA, availB, nB);
}

int32_t ChromaNc(const H264Decoder& d, int component, int k) {
    auto counts = [component](const MbContextRecord* r) {
        return component == 0 ? r->cbTotalCoeff : r->crTotalCoeff;
    };
    const MbContextRecord* cur = d.nb.ctx[kCurrent];
    const MbContextRecord* left = d.nb.ctx[kLeft];
    const MbContextRecord* top = d.nb.ctx[kTop];
    const bool availA = (k & 1) || left->available == 1;
    // The chroma blocks form a 2x2 grid, with k & 1 the column and k & 2 the row. On the edge, the
    // left neighbour's right column (k + 1: 1 or 3) and the upper neighbour's bottom row (k + 2: 2
    // or 3) are read.
    const int32_t nA = (k & 1) ? counts(cur)[k - 1] : counts(left)[k + 1];
    const bool availB = (k & 2) || top->available == 1;
    const int32_t nB = (k & 2) ? counts(cur)[k - 2] : counts(top)[k + 2];
    return CombineNc(availA, nA, availB, nB);
}

bool IsInter(const H264Decoder& d) {
    return d.nb.motion[kCurrent]->mbType < kMbINxN;
}

const uint8_t* Scan4x4(const H264Decoder& d) {
    return d.nb.ctx[kCurrent]->fieldFlag ? kField4x4 : kZigzag4x4;
}

// Residual destination of luma block n: its place in its quadrant.
int16_t* LumaBlock(H264Decoder& d, int n) {
    // Each quadrant is an 8x8 area of 64 entries with rows 8 apart. n = 7 gives 64 + 32 + 4 = 100,
    // the lower right block of quadrant 1.
    return d.mbWork->lumaResidual + 64 * (n >> 2) + 32 * ((n >> 1) & 1) + 4 * (n & 1);
}

void FillBlock(int16_t* dst, int16_t value) {
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) dst[8 * y + x] = value;
}

// Dequantises AC levels (scan indices from `start`) of a 4x4 block into
// raster coefficients.
void DequantAc4x4(const int32_t* levels, int start, const uint8_t* scan, const uint16_t* scale,
                  int32_t qp, int16_t* coeffs) {
    // Scale rows are picked by qp % 6, and the product is doubled qp / 6 times: qp 28 gives row 4
    // and shift 4.
    const int32_t m = qp % 6, dd = qp / 6;
    for (int s = start; s < 16; ++s) {
        // With start 1, levels[0..14] hold scan indices 1 to 15, and raster 0 is left for the
        // caller's DC. Zero levels are skipped, so coeffs must arrive cleared.
        const int32_t level = levels[s - start];
        if (level) coeffs[scan[s]] = DequantCoefficient(level, scale[16 * m + scan[s]], dd, 8, 4);
    }
}

uint32_t DecodeLuma4x4(H264Decoder& d, int n, int listIndex) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    uint32_t error = 0;
    int32_t levels[16];
    const int32_t tc = DecodeResidualBlockCavlc(d.scan.br, LumaNc(d, n), 16, levels, &error);
    cur->totalCoeff[n] = uint8_t(tc);
    int16_t* dst = LumaBlock(d, n);
    // An empty block gets a zero fill instead of the transform, and its coded flag of 0 is what
    // later neighbours read.
    if (tc == 0) {
        FillBlock(dst, 0);
        cur->codedFlag[n] = 0;
        return error;
    }
    int16_t coeffs[16] = {};
    DequantAc4x4(levels, 0, Scan4x4(d), &d.dq.levelScale4x4[listIndex][0][0], cur->qpY, coeffs);
    d.kt.Idct4x4(coeffs, dst);
    cur->codedFlag[n] = 1;
    return error;
}

uint32_t DecodeLuma8x8(H264Decoder& d, int q, bool inter) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    uint32_t error = 0;
    int32_t levels8x8[64] = {};
    int32_t any = 0;
    for (int k = 0; k < 4; ++k) {
        int32_t levels[16];
        const int n = 4 * q + k;
        const int32_t tc = DecodeResidualBlockCavlc(d.scan.br, LumaNc(d, n), 16, levels, &error);
        cur->totalCoeff[n] = uint8_t(tc);
        any |= tc;
        // Part k takes every fourth 8x8 scan index starting at k: part 2's scan index 5 lands at 4
        // x 5 + 2 = 22.
        for (int s = 0; s < 16; ++s) levels8x8[4 * s + k] = levels[s];
    }
    int16_t* dst = d.mbWork->lumaResidual + 64 * q;
    const uint8_t flag = any ? 1 : 0;
    for (int k = 0; k < 4; ++k) cur->codedFlag[4 * q + k] = flag;
    if (!any) {
        std::memset(dst, 0, 64 * sizeof(int16_t));
        return error;
    }
    const uint8_t* scan = cur->fieldFlag ? kField8x8 : kZigzag8x8;
    // Scale list 0 is for intra, 1 for inter; each coefficient becomes (v x scale x 2^(qp / 6) +
    // 32) >> 6.
    const uint16_t* scale = &d.dq.levelScale8x8[inter ? 1 : 0][cur->qpY % 6][0];
    const int32_t dd = cur->qpY / 6;
    int16_t coeffs[64] = {};
    for (int s = 0; s < 64; ++s)
        if (levels8x8[s])
            coeffs[scan[s]] = DequantCoefficient(levels8x8[s], scale[scan[s]], dd, 32, 6);
    d.kt.Idct8x8(coeffs, dst);
    return error;
}

// Chroma DC of both components, then their AC blocks (or the DC-only fill).
uint32_t DecodeChroma(H264Decoder& d) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    MbWorkBuffer* w = d.mbWork;
    const uint32_t chromaCbp = (w->codedBlockPattern >> 4) & 3;
    // Counts are zeroed even without chroma, because ChromaNc reads them from neighbour records.
    if (chromaCbp == 0) {
        std::memset(cur->cbTotalCoeff, 0, 4);
        std::memset(cur->crTotalCoeff, 0, 4);
        return 0;
    }
    const bool inter = IsInter(d);
    uint32_t error = 0;
    int16_t dc[2][4];
    // Cb DC and Cr DC are read back to back before any AC block; the AC reads then go Cb's four
    // blocks, then Cr's.
    for (int c = 0; c < 2; ++c) {
        int32_t levels[16];
        DecodeResidualBlockCavlc(d.scan.br, -1, 4, levels, &error);
        // A 2x2 Hadamard over the DC levels: a single level 4 at index 0 gives 4 in all four
        // outputs, one per 4x4 block.
        const int32_t c0 = levels[0], c1 = levels[1], c2 = levels[2], c3 = levels[3];
        const int32_t f[4] = {c0 + c1 + c2 + c3, c0 - c1 + c2 - c3, c0 + c1 - c2 - c3,
                              c0 - c1 - c2 + c3};
        const int32_t qp = c == 0 ? cur->qpCb : cur->qpCr;
        // Lists 1 and 2 serve intra Cb and Cr, and 4 and 5 serve inter. Only the first entry of
        // the row is used, with rounding 0 and shift 5.
        const int32_t scale = d.dq.levelScale4x4[(inter ? 3 : 0) + 1 + c][qp % 6][0];
        for (int k = 0; k < 4; ++k) dc[c][k] = DequantCoefficient(f[k], scale, qp / 6, 0, 5);
    }
    for (int c = 0; c < 2; ++c) {
        int16_t* residual = c == 0 ? w->cbResidual : w->crResidual;
        uint8_t* counts = c == 0 ? cur->cbTotalCoeff : cur->crTotalCoeff;
        const int32_t qp = c == 0 ? cur->qpCb : cur->qpCr;
        const int listIndex = (inter ? 3 : 0) + 1 + c;
        for (int k = 0; k < 4; ++k) {
            int16_t* dst = residual + 32 * (k >> 1) + 4 * (k & 1);
            if (chromaCbp == 1) {
                // With DC only, each block is filled flat without a transform: dc 100 gives 132 >>
                // 6 = 2.
                FillBlock(dst, int16_t((dc[c][k] + 32) >> 6));
                counts[k] = 0;
                continue;
            }
            int32_t levels[16];
            const int32_t tc =
                DecodeResidualBlockCavlc(d.scan.br, ChromaNc(d, c, k), 15, levels, &error);
            counts[k] = uint8_t(tc);
            int16_t coeffs[16] = {};
            // The dequantised DC takes raster 0, and the 15 AC levels fill the rest.
            coeffs[0] = dc[c][k];
            DequantAc4x4(levels, 1, Scan4x4(d), &d.dq.levelScale4x4[listIndex][0][0], qp, coeffs);
            d.kt.Idct4x4(coeffs, dst);
        }
    }
    return error;
}

}  // namespace

int16_t DequantCoefficient(int32_t value, int32_t scale, int32_t shift, int32_t round,
                           int32_t down) {
    // The 64-bit product cannot overflow before the int16 clamp. Value 2, scale 20, shift 4, round
    // 8, down 4 gives (640 + 8) >> 4 = 40.
    const int64_t v = ((int64_t{value} * scale * (int64_t{1} << shift)) + round) >> down;
    return int16_t(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

uint32_t DecodeResidualCavlc(H264Decoder& d) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    const uint32_t cbp = d.mbWork->codedBlockPattern;
    const bool inter = IsInter(d);
    uint32_t error = 0;
    for (int q = 0; q < 4; ++q) {
        // Counts and flags of uncoded quadrants are zeroed, since later blocks read them to work
        // out nC.
        if (!((cbp >> q) & 1)) {
            for (int k = 0; k < 4; ++k) cur->codedFlag[4 * q + k] = cur->totalCoeff[4 * q + k] = 0;
            continue;
        }
        if (cur->transformSize8x8Flag) {
            error |= DecodeLuma8x8(d, q, inter);
        } else {
            for (int b = 0; b < 4; ++b) error |= DecodeLuma4x4(d, 4 * q + b, inter ? 3 : 0);
        }
    }
    return error | DecodeChroma(d);
}

uint32_t DecodeResidualI16x16Cavlc(H264Decoder& d) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    const uint32_t cbp = d.mbWork->codedBlockPattern;
    const uint8_t* scan = Scan4x4(d);
    uint32_t error = 0;
    int32_t levels[16];
    // The DC block takes nC from block 0's neighbours and comes before every AC block.
    DecodeResidualBlockCavlc(d.scan.br, LumaNc(d, 0), 16, levels, &error);
    int32_t c[16] = {};
    for (int s = 0; s < 16; ++s) c[scan[s]] = levels[s];
    int32_t rows[16], f[16];
    // One Hadamard pass along each row, then one down each column: a single c[0] of 1 ends as 1 in
    // all sixteen outputs.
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
    const int32_t qp = cur->qpY;
    const int32_t scale = d.dq.levelScale4x4[0][qp % 6][0];
    int16_t dc[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            dc[BlockAt(j, i)] = DequantCoefficient(f[4 * i + j], scale, qp / 6, 32, 6);
    for (int n = 0; n < 16; ++n) {
        int16_t* dst = LumaBlock(d, n);
        if ((cbp & 15) == 0) {
            FillBlock(dst, int16_t((dc[n] + 32) >> 6));
            cur->totalCoeff[n] = 0;
            continue;
        }
        // levels is reused here; the AC read overwrites it, and the DC is already held in dc.
        const int32_t tc = DecodeResidualBlockCavlc(d.scan.br, LumaNc(d, n), 15, levels, &error);
        cur->totalCoeff[n] = uint8_t(tc);
        int16_t coeffs[16] = {};
        coeffs[0] = dc[n];
        DequantAc4x4(levels, 1, scan, &d.dq.levelScale4x4[0][0][0], qp, coeffs);
        d.kt.Idct4x4(coeffs, dst);
    }
    return error | DecodeChroma(d);
}

}  // namespace h264
