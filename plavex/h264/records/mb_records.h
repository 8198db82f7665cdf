// Per-macroblock records shared by the stream layer and the pixel kernels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace h264 {

// Luma samples of the macroblock being reconstructed (four 8x8 quadrants,
// rows of 8) with the neighbour samples and availabilities the intra kernels
// read right behind them.
struct alignas(16) LumaWorkArea {
    uint8_t samples[256];
    uint8_t left[16];     // p[-1, 0..15]
    uint8_t top[16];      // p[0..15, -1]
    uint8_t topRight[8];  // p[16..23, -1]
    uint8_t corner;       // p[-1, -1]
    uint8_t spare;
    uint8_t availInside;  // always 1
    uint8_t spare2[2];
    uint8_t availTopLeft;
    uint8_t availTop;
    uint8_t availLeft;
    uint8_t availLeftBand[4];  // per band of four luma rows
    uint8_t pad[7];
};
static_assert(offsetof(LumaWorkArea, left) == 256);
static_assert(offsetof(LumaWorkArea, corner) == 296);
static_assert(offsetof(LumaWorkArea, availInside) == 298);
static_assert(offsetof(LumaWorkArea, availLeftBand) == 304);
static_assert(sizeof(LumaWorkArea) == 320);

// One chroma plane of the macroblock (8x8, rows of 8) with its neighbours.
struct alignas(16) ChromaWorkBlock {
    uint8_t samples[64];
    uint8_t left[8];
    uint8_t top[8];
    uint8_t corner;
    uint8_t pad[15];
};
static_assert(offsetof(ChromaWorkBlock, left) == 64);
static_assert(sizeof(ChromaWorkBlock) == 96);

// Byte offsets of the 40 boundary-strength bytes: four per edge, one per
// 4-line segment.
enum BsEdge : int {
    kBsLeft = 0,
    kBsTop = 8,
    kBsInnerV4 = 16,
    kBsInnerV8 = 20,
    kBsInnerV12 = 24,
    kBsInnerH4 = 28,
    kBsInnerH8 = 32,
    kBsInnerH12 = 36,
};

// The macroblock work area shared by the macroblock layer and the kernels.
struct alignas(16) MbWorkBuffer {
    uint32_t mbX;
    uint32_t mbY;
    uint32_t mbAddr;
    uint32_t lumaRowOffset;
    uint32_t chromaRowOffset;
    uint32_t subMbType[4];
    uint32_t prevIntraPredModeFlag[16];
    uint32_t remIntraPredMode[16];
    uint8_t boundaryStrength[40];
    uint32_t codedBlockPattern;
    uint32_t intraChromaPredMode;
    uint32_t intra16x16PredMode;
    uint8_t lumaRightColumn[16];
    uint8_t uRightColumn[8];
    uint8_t vRightColumn[8];
    alignas(16) int16_t lumaResidual[256];
    alignas(16) int16_t cbResidual[64];
    alignas(16) int16_t crResidual[64];
    LumaWorkArea luma;
    ChromaWorkBlock u;
    ChromaWorkBlock v;
};
static_assert(offsetof(MbWorkBuffer, lumaResidual) % 16 == 0);
static_assert(offsetof(MbWorkBuffer, luma) % 16 == 0);
static_assert(offsetof(MbWorkBuffer, u) % 16 == 0);
static_assert(offsetof(MbWorkBuffer, v) % 16 == 0);

// Neighbour record of one macroblock column (current and previous row).
struct MbContextRecord {
    uint8_t codedFlag[16];     // per 4x4 luma block: carries coefficients
    int8_t intraPredMode[16];  // per 4x4 luma block (I_NxN only)
    uint8_t totalCoeff[16];    // CAVLC nC source
    uint8_t lumaBottomRow[16];
    uint8_t uBottomRow[8];
    uint8_t vBottomRow[8];
    uint8_t cbTotalCoeff[4];
    uint8_t crTotalCoeff[4];
    uint8_t refIdxL0[4];
    int16_t absMvdL0[16][2];
    int16_t absMvdL1[16][2];
    uint32_t transformSize8x8Flag;
    uint32_t cabacChromaPredMode;
    uint32_t cabacCodedBlockPattern;
    uint8_t cbAcCodedFlag[4];
    uint8_t crAcCodedFlag[4];
    uint8_t cbDcCodedFlag;
    uint8_t crDcCodedFlag;
    uint8_t lumaDcCodedFlag;
    int8_t available;
    int8_t fieldFlag;
    uint8_t qpY;
    uint8_t qpCb;
    uint8_t qpCr;
};

// Internal macroblock types (first word of MbMotionRecord).
enum MbKind : int32_t {
    kMbPSkip = -1,
    kMbP16x16 = 18,
    kMbP16x8 = 19,
    kMbP8x16 = 20,
    kMbP8x8 = 21,
    kMbP8x8Ref0 = 22,
    kMbINxN = 23,
    kMbI16x16First = 24,
    kMbIPcm = 48,
};

struct MbMotionRecord {
    int32_t mbType;
    int32_t fieldFlag;
    uint8_t refIdxL0[4];  // 255 for none
    uint8_t refIdxL1[4];
    uint8_t refTagL0[4];
    uint8_t refTagL1[4];
    int32_t refIdL0[4];
    int32_t refIdL1[4];
    int16_t mvL0[16][2];
    int16_t mvL1[16][2];
};

}  // namespace h264
