// The hand-off between the entropy decoders (CAVLC, CABAC) and the shared
// reconstruction: what one macroblock's syntax says beyond the work buffer
// and the neighbour records.
#pragma once

#include <cstdint>

namespace h264 {

// Reference indices and motion-vector differences of an inter macroblock;
// mvd slots 4k.. hold the sub-partitions of quadrant k.
struct InterSyntax {
    uint8_t refIdx[4];
    int16_t mvdX[16];
    int16_t mvdY[16];
};

// Residual levels by scan index. The entropy decoders write every block
// the reconstruction reads (coded quadrants, chroma when its pattern says
// so) in full, zeros included.
struct MbLevels {
    // 4x4 block n at 16 n (I_16x16 AC from index 1); with the 8x8
    // transform, quadrant q at 64 q in 8x8 scan order.
    int32_t luma[256];
    int32_t lumaDc[16];
    int32_t chromaDc[2][4];
    int32_t chromaAc[2][4][16];  // from index 1
    // Block n (or quadrant n / 4 with the 8x8 transform) carries levels.
    uint8_t lumaCoded[16];
};

struct MbSyntax {
    InterSyntax inter;
    uint8_t quadrantRefIdx[4];  // ref_idx_l0 by 8x8 quadrant, for the CABAC contexts
    MbLevels levels;
};

}  // namespace h264
