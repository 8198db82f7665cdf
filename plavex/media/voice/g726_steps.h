// Steps of G.726 that both coders of the library take the same way: the
// scale-factor mix, the logarithm and its inverse, the transition test and
// the speed control.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace voice::g726 {

// MIX: the fast and slow scale factors weighted by the speed control.
inline int MixScaleFactor(int yu, int yl, int ap) {
    if (ap >= 256) return yu;
    const int slow = yl >> 6;
    const int diff = yu - slow;
    const int weight = ap >> 2;
    return slow + (diff >= 0 ? (diff * weight) >> 6 : -((-diff * weight) >> 6));
}

// LOG: log2 of a magnitude, 7 fraction bits.
inline int LogOf(int magnitude) {
    const int exponent = magnitude <= 1 ? 0 : std::bit_width(static_cast<unsigned>(magnitude)) - 1;
    return (exponent << 7) + (((magnitude << 7) >> exponent) & 0x7F);
}

// ANTILOG of DQLN + Y / 4; 0 below zero.
inline int AntiLog(int log) {
    if (log < 0) return 0;
    const int exponent = std::min((log >> 7) & 15, 14);
    return ((128 + (log & 127)) << 7) >> (14 - exponent);
}

// TRANS: a difference (14-bit scale) far above the slow scale factor while a
// tone was detected.
inline bool Transition(int td, int yl, int magnitude) {
    const int ylInt = yl >> 15;
    const int thr1 = (32 + ((yl >> 10) & 0x1F)) << ylInt;
    const int thr2 = ylInt > 9 ? 31 << 10 : thr1;
    return td != 0 && magnitude > ((thr2 + (thr2 >> 1)) >> 1);
}

// FILTD and LIMB: the fast scale factor after a code word of W(I) x 32.
inline int NextFastScale(int y, int w) {
    return std::clamp(y + ((w - y) >> 5), 544, 5120);
}

// FILTC and TRIGA: the speed control after the means of F(I) moved.
inline int NextSpeed(int ap, bool transition, int y, int td, int dms, int dml) {
    if (transition) return 256;
    if (y < 1536 || td != 0 || std::abs((dms << 2) - dml) >= (dml >> 3)) {
        return ap + ((0x200 - ap) >> 4);
    }
    return ap + ((-ap) >> 4);
}

struct Poles {
    int a1;
    int a2;
};

// UPA2, LIMC, UPA1, LIMD: the pole coefficients after a sample, from the
// signs of the latest three DQ + SEZ (1 negative) and whether it was 0.
inline Poles NextPoles(Poles old, int pk0, int pk1, int pk2, bool dqsezZero) {
    const int pks1 = pk0 ^ pk1;
    int a2 = old.a2 - (old.a2 >> 7);
    if (!dqsezZero) {
        const int fa1 = pks1 ? old.a1 : -old.a1;
        a2 += std::clamp(fa1, -8192, 8191) >> 5;
        a2 += (pk0 ^ pk2) ? -0x80 : 0x80;
        a2 = std::clamp(a2, -12288, 12288);
    }
    int a1 = old.a1 - (old.a1 >> 8);
    if (!dqsezZero) a1 += pks1 ? -192 : 192;
    const int a1Limit = 15360 - a2;
    return {std::clamp(a1, -a1Limit, a1Limit), a2};
}

}  // namespace voice::g726
