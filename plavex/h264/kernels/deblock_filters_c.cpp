// Portable edge filters of the loop filter. Every filter works across rows:
// p rows before the edge (nearest last), q rows after it, one column per
// line of samples across the edge.
#include "deblock_columns.h"
#include "portable_set.h"

namespace h264 {

namespace {

inline int AlphaLane(uint32_t packed, int column) {
    return (packed >> (8 * (column >> 1))) & 0xFF;
}

void LumaNormal(uint8_t* p, uint8_t* q, uint32_t alpha, uint32_t beta, const uint8_t* tc0,
                int qPitch, bool reversedLanes) {
    for (int c = 0; c < 8; ++c) {
        const int lane = reversedLanes ? 7 - c : c;
        LumaNormalColumn(p + 24 + c, 8, q + c, qPitch, AlphaLane(alpha, lane),
                         static_cast<int>(beta), tc0[c >> 1]);
    }
}

// One chroma plane: a packed alpha and a tc0 byte per pair of columns, or a
// single alpha and a tc0 byte per column.
void ChromaNormalPlane(uint8_t* p, uint8_t* q, int qPitch, int columns, uint32_t alpha,
                       uint32_t beta, const uint8_t* tc0, bool packed) {
    for (int c = 0; c < columns; ++c) {
        const int a = packed ? AlphaLane(alpha, c) : static_cast<int>(alpha & 0xFF);
        ChromaNormalColumn(p + 8 + c, 8, q + c, qPitch, a, static_cast<int>(beta),
                           tc0[packed ? c >> 1 : c]);
    }
}

void ChromaStrongPlane(uint8_t* p, uint8_t* q, int columns, uint32_t alpha, uint32_t beta) {
    for (int c = 0; c < columns; ++c)
        ChromaStrongColumn(p + 8 + c, 8, q + c, 8, static_cast<int>(alpha & 0xFF),
                           static_cast<int>(beta));
}

}  // namespace

void DeblockLumaNormal_C(uint8_t* p, uint8_t* q, uint32_t alpha, uint32_t beta,
                         const uint8_t* tc0) {
    LumaNormal(p, q, alpha, beta, tc0, 8, false);
}

// Nothing calls this slot; its packed alpha runs from the high byte down.
void DeblockLumaNormalStride16_C(uint8_t* p, uint8_t* q, uint32_t alpha, uint32_t beta,
                                 const uint8_t* tc0) {
    LumaNormal(p, q, alpha, beta, tc0, 16, true);
}

void DeblockLumaStrong_C(uint8_t* p, uint8_t* q, uint32_t alpha, uint32_t beta) {
    const int a = static_cast<int>(alpha & 0xFF);
    for (int c = 0; c < 8; ++c)
        LumaStrongColumn(p + 24 + c, 8, q + c, 8, a, static_cast<int>(beta));
}

void DeblockChromaNormal_C(uint8_t* pU, uint8_t* qU, uint8_t* pV, uint8_t* qV, uint32_t alphaU,
                           uint32_t betaU, uint32_t alphaV, uint32_t betaV, const uint8_t* tc0,
                           int32_t qPitch) {
    ChromaNormalPlane(pU, qU, qPitch, 8, alphaU, betaU, tc0, true);
    ChromaNormalPlane(pV, qV, qPitch, 8, alphaV, betaV, tc0 + 4, true);
}

void DeblockChromaStrong_C(uint8_t* pU, uint8_t* qU, uint8_t* pV, uint8_t* qV, uint32_t alphaU,
                           uint32_t betaU, uint32_t alphaV, uint32_t betaV) {
    ChromaStrongPlane(pU, qU, 8, alphaU, betaU);
    ChromaStrongPlane(pV, qV, 8, alphaV, betaV);
}

void DeblockChromaNormal4_C(uint8_t* pU, uint8_t* qU, uint8_t* pV, uint8_t* qV, uint32_t alphaU,
                            uint32_t betaU, uint32_t alphaV, uint32_t betaV, const uint8_t* tc0) {
    ChromaNormalPlane(pU, qU, 8, 4, alphaU, betaU, tc0, false);
    ChromaNormalPlane(pV, qV, 8, 4, alphaV, betaV, tc0 + 4, false);
}

void DeblockChromaStrong4_C(uint8_t* pU, uint8_t* qU, uint8_t* pV, uint8_t* qV, uint32_t alphaU,
                            uint32_t betaU, uint32_t alphaV, uint32_t betaV) {
    ChromaStrongPlane(pU, qU, 4, alphaU, betaU);
    ChromaStrongPlane(pV, qV, 4, alphaV, betaV);
}

}  // namespace h264
