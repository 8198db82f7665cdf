// Portable edge filters of the loop filter. Every filter works across rows:
// p rows before the edge (nearest last), q rows after it, one column per
// line of samples across the edge.
#include <cstdlib>

#include "clip.h"
#include "portable_set.h"

namespace h264 {

namespace {

// Whether a line is filtered at all.
inline bool Active(int p1, int p0, int q0, int q1, int alpha, int beta) {
    return std::abs(p0 - q0) < alpha && std::abs(p1 - p0) < beta && std::abs(q1 - q0) < beta;
}

// Luma bS < 4 on one column; p points at p0, q at q0, rows step by the pitches.
void LumaNormalColumn(uint8_t* p, int pPitch, uint8_t* q, int qPitch, int alpha, int beta,
                      int tc0) {
    const int p0 = p[0], p1 = p[-pPitch], p2 = p[-2 * pPitch];
    const int q0 = q[0], q1 = q[qPitch], q2 = q[2 * qPitch];
    if (!Active(p1, p0, q0, q1, alpha, beta)) return;
    const bool ap = std::abs(p2 - p0) < beta, aq = std::abs(q2 - q0) < beta;
    const int tc = tc0 + (ap ? 1 : 0) + (aq ? 1 : 0);
    const int delta = Clip3(-tc, tc, (((q0 - p0) * 4) + (p1 - q1) + 4) >> 3);
    p[0] = Clip1(p0 + delta);
    q[0] = Clip1(q0 - delta);
    if (ap)
        p[-pPitch] =
            static_cast<uint8_t>(p1 + Clip3(-tc0, tc0, (p2 + ((p0 + q0 + 1) >> 1) - 2 * p1) >> 1));
    if (aq)
        q[qPitch] =
            static_cast<uint8_t>(q1 + Clip3(-tc0, tc0, (q2 + ((p0 + q0 + 1) >> 1) - 2 * q1) >> 1));
}

void LumaStrongColumn(uint8_t* p, uint8_t* q, int alpha, int beta) {
    const int p0 = p[0], p1 = p[-8], p2 = p[-16], p3 = p[-24];
    const int q0 = q[0], q1 = q[8], q2 = q[16], q3 = q[24];
    if (!Active(p1, p0, q0, q1, alpha, beta)) return;
    const bool small = std::abs(p0 - q0) < (alpha >> 2) + 2;
    if (std::abs(p2 - p0) < beta && small) {
        p[0] = static_cast<uint8_t>((p2 + 2 * p1 + 2 * p0 + 2 * q0 + q1 + 4) >> 3);
        p[-8] = static_cast<uint8_t>((p2 + p1 + p0 + q0 + 2) >> 2);
        p[-16] = static_cast<uint8_t>((2 * p3 + 3 * p2 + p1 + p0 + q0 + 4) >> 3);
    } else {
        p[0] = static_cast<uint8_t>((2 * p1 + p0 + q1 + 2) >> 2);
    }
    if (std::abs(q2 - q0) < beta && small) {
        q[0] = static_cast<uint8_t>((p1 + 2 * p0 + 2 * q0 + 2 * q1 + q2 + 4) >> 3);
        q[8] = static_cast<uint8_t>((p0 + q0 + q1 + q2 + 2) >> 2);
        q[16] = static_cast<uint8_t>((2 * q3 + 3 * q2 + q1 + q0 + p0 + 4) >> 3);
    } else {
        q[0] = static_cast<uint8_t>((2 * q1 + q0 + p1 + 2) >> 2);
    }
}

void ChromaNormalColumn(uint8_t* p, uint8_t* q, int qPitch, int alpha, int beta, int tc0) {
    const int p0 = p[0], p1 = p[-8], q0 = q[0], q1 = q[qPitch];
    if (!Active(p1, p0, q0, q1, alpha, beta)) return;
    const int tc = tc0 + 1;
    const int delta = Clip3(-tc, tc, (((q0 - p0) * 4) + (p1 - q1) + 4) >> 3);
    p[0] = Clip1(p0 + delta);
    q[0] = Clip1(q0 - delta);
}

void ChromaStrongColumn(uint8_t* p, uint8_t* q, int alpha, int beta) {
    const int p0 = p[0], p1 = p[-8], q0 = q[0], q1 = q[8];
    if (!Active(p1, p0, q0, q1, alpha, beta)) return;
    p[0] = static_cast<uint8_t>((2 * p1 + p0 + q1 + 2) >> 2);
    q[0] = static_cast<uint8_t>((2 * q1 + q0 + p1 + 2) >> 2);
}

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
        ChromaNormalColumn(p + 8 + c, q + c, qPitch, a, static_cast<int>(beta),
                           tc0[packed ? c >> 1 : c]);
    }
}

void ChromaStrongPlane(uint8_t* p, uint8_t* q, int columns, uint32_t alpha, uint32_t beta) {
    for (int c = 0; c < columns; ++c)
        ChromaStrongColumn(p + 8 + c, q + c, static_cast<int>(alpha & 0xFF),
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
    for (int c = 0; c < 8; ++c) LumaStrongColumn(p + 24 + c, q + c, a, static_cast<int>(beta));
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
