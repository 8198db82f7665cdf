// One line of samples across an edge of the loop filter, as the portable
// members filter it: p points at p0 and q at q0, and the samples away from
// the edge step by the pitches.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "clip.h"

namespace h264 {

// Whether a line is filtered at all.
inline bool LineActive(int p1, int p0, int q0, int q1, int alpha, int beta) {
    return std::abs(p0 - q0) < alpha && std::abs(p1 - p0) < beta && std::abs(q1 - q0) < beta;
}

// Luma bS < 4 on one column; p points at p0, q at q0, rows step by the pitches.
inline void LumaNormalColumn(uint8_t* p, int pPitch, uint8_t* q, int qPitch, int alpha, int beta,
                             int tc0) {
    const int p0 = p[0], p1 = p[-pPitch], p2 = p[-2 * pPitch];
    const int q0 = q[0], q1 = q[qPitch], q2 = q[2 * qPitch];
    if (!LineActive(p1, p0, q0, q1, alpha, beta)) return;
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

inline void LumaStrongColumn(uint8_t* p, int pPitch, uint8_t* q, int qPitch, int alpha, int beta) {
    const int p0 = p[0], p1 = p[-pPitch], p2 = p[-2 * pPitch], p3 = p[-3 * pPitch];
    const int q0 = q[0], q1 = q[qPitch], q2 = q[2 * qPitch], q3 = q[3 * qPitch];
    if (!LineActive(p1, p0, q0, q1, alpha, beta)) return;
    const bool small = std::abs(p0 - q0) < (alpha >> 2) + 2;
    if (std::abs(p2 - p0) < beta && small) {
        p[0] = static_cast<uint8_t>((p2 + 2 * p1 + 2 * p0 + 2 * q0 + q1 + 4) >> 3);
        p[-pPitch] = static_cast<uint8_t>((p2 + p1 + p0 + q0 + 2) >> 2);
        p[-2 * pPitch] = static_cast<uint8_t>((2 * p3 + 3 * p2 + p1 + p0 + q0 + 4) >> 3);
    } else {
        p[0] = static_cast<uint8_t>((2 * p1 + p0 + q1 + 2) >> 2);
    }
    if (std::abs(q2 - q0) < beta && small) {
        q[0] = static_cast<uint8_t>((p1 + 2 * p0 + 2 * q0 + 2 * q1 + q2 + 4) >> 3);
        q[qPitch] = static_cast<uint8_t>((p0 + q0 + q1 + q2 + 2) >> 2);
        q[2 * qPitch] = static_cast<uint8_t>((2 * q3 + 3 * q2 + q1 + q0 + p0 + 4) >> 3);
    } else {
        q[0] = static_cast<uint8_t>((2 * q1 + q0 + p1 + 2) >> 2);
    }
}

inline void ChromaNormalColumn(uint8_t* p, int pPitch, uint8_t* q, int qPitch, int alpha, int beta,
                               int tc0) {
    const int p0 = p[0], p1 = p[-pPitch], q0 = q[0], q1 = q[qPitch];
    if (!LineActive(p1, p0, q0, q1, alpha, beta)) return;
    const int tc = tc0 + 1;
    const int delta = Clip3(-tc, tc, (((q0 - p0) * 4) + (p1 - q1) + 4) >> 3);
    p[0] = Clip1(p0 + delta);
    q[0] = Clip1(q0 - delta);
}

inline void ChromaStrongColumn(uint8_t* p, int pPitch, uint8_t* q, int qPitch, int alpha,
                               int beta) {
    const int p0 = p[0], p1 = p[-pPitch], q0 = q[0], q1 = q[qPitch];
    if (!LineActive(p1, p0, q0, q1, alpha, beta)) return;
    p[0] = static_cast<uint8_t>((2 * p1 + p0 + q1 + 2) >> 2);
    q[0] = static_cast<uint8_t>((2 * q1 + q0 + p1 + 2) >> 2);
}

}  // namespace h264
