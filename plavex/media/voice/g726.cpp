// G.726 in the block structure of the Recommendation, on integers. The
// quantised difference and the reconstructed signal are kept in the
// Recommendation's floating format: 4-bit exponent and 6-bit mantissa in
// bits 9..0, a negative value stored minus 0x400 (so its int sign is the
// value's sign); 32 (mantissa 0.5, exponent 0) is the reset value.
#include "g726.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "g726_steps.h"

namespace voice {
namespace {

struct RateTables {
    int decisions;        // decision levels in use
    int decision[15];     // quantiser decision levels of DLN (log2 x 128)
    int reconstruct[32];  // DQLN by code word
    int w[32];            // W(I) x 32
    int f[32];            // F(I) x 512
};

// Index by bits - 2. Code words of the upper half are the negative side.
const RateTables kRates[4] = {
    {1, {261}, {116, 365, 365, 116}, {-704, 14048, 14048, -704}, {0, 0xE00, 0xE00, 0}},
    {3,
     {8, 218, 331},
     {-2048, 135, 273, 373, 373, 273, 135, -2048},
     {-128, 960, 4384, 18624, 18624, 4384, 960, -128},
     {0, 0x200, 0x400, 0xE00, 0xE00, 0x400, 0x200, 0}},
    {7,
     {-124, 80, 178, 246, 300, 349, 400},
     {-2048, 4, 135, 213, 273, 323, 373, 425, 425, 373, 323, 273, 213, 135, 4, -2048},
     {-384, 576, 1312, 2048, 3584, 6336, 11360, 35904, 35904, 11360, 6336, 3584, 2048, 1312, 576,
      -384},
     {0, 0, 0, 0x200, 0x200, 0x200, 0x600, 0xE00, 0xE00, 0x600, 0x200, 0x200, 0x200, 0, 0, 0}},
    {15,
     {-122, -16, 68, 139, 198, 250, 298, 339, 378, 413, 445, 475, 502, 528, 553},
     {-2048, -66, 28,  104, 169, 224, 274, 318, 358, 395, 429, 459, 488, 514, 539, 566,
      566,   539, 514, 488, 459, 429, 395, 358, 318, 274, 224, 169, 104, 28,  -66, -2048},
     {448,  448,   768,   1248,  1280,  1312,  1856,  3200,  4512,  5728, 7008,
      8960, 11456, 14080, 16928, 22272, 22272, 16928, 14080, 11456, 8960, 7008,
      5728, 4512,  3200,  1856,  1312,  1280,  1248,  768,   448,   448},
     {0,     0,     0,     0,     0,     0x200, 0x200, 0x200, 0x200, 0x200, 0x400,
      0x600, 0x800, 0xA00, 0xC00, 0xC00, 0xC00, 0xC00, 0xA00, 0x800, 0x600, 0x400,
      0x200, 0x200, 0x200, 0x200, 0x200, 0,     0,     0,     0,     0}},
};

int16_t Wrap16(int v) {
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}

// A magnitude of up to 15 bits with its sign in the floating format.
int ToFloat(int magnitude, bool negative) {
    int value = 0x20;
    if (magnitude != 0) {
        const int exponent = std::bit_width(static_cast<unsigned>(magnitude));
        value = (exponent << 6) + ((magnitude << 6) >> exponent);
    }
    return negative ? value - 0x400 : value;
}

// FMULT: a coefficient (16-bit, two's complement) times a floating value.
int FloatMultiply(int coefficient, int floating) {
    const int an = coefficient >> 2;
    const int magnitude = an > 0 ? an : (-an) & 0x1FFF;
    const int exponent = std::bit_width(static_cast<unsigned>(magnitude)) - 6;
    const int mantissa = magnitude == 0  ? 32
                         : exponent >= 0 ? magnitude >> exponent
                                         : magnitude << -exponent;
    const int productExp = exponent + ((floating >> 6) & 0xF) - 13;
    const int productMant = (mantissa * (floating & 0x3F) + 0x30) >> 4;
    const int product =
        productExp >= 0 ? (productMant << productExp) & 0x7FFF : productMant >> -productExp;
    return (an ^ floating) < 0 ? -product : product;
}

struct Prediction {
    int sez;  // zero-section estimate
    int se;   // signal estimate
    int y;    // quantiser scale factor
};

Prediction Predict(const G726State& s) {
    int zeros = 0;
    for (int i = 0; i < 6; ++i) zeros += FloatMultiply(s.b[i], s.dq[i]);
    const int sezi = Wrap16(zeros);
    const int sei = Wrap16(sezi + FloatMultiply(s.a2, s.sr2) + FloatMultiply(s.a1, s.sr1));
    return {sezi >> 1, sei >> 1, g726::MixScaleFactor(s.yu, s.yl, s.ap)};
}

// Quantised difference of a code word as sign and 15-bit magnitude.
struct Difference {
    bool negative;
    int magnitude;
};

Difference Reconstruct(const RateTables& t, int bits, int code, int y) {
    const bool negative = (code >> (bits - 1)) & 1;
    return {negative, g726::AntiLog(t.reconstruct[code] + (y >> 2))};
}

int Quantise(const RateTables& t, int bits, int d, int y) {
    const int dln = g726::LogOf(std::abs(d)) - (y >> 2);
    int level = 0;
    while (level < t.decisions && dln >= t.decision[level]) ++level;
    const int top = (1 << bits) - 1;
    if (d < 0) return top - level;
    // The all-zero code word is not sent above 16 kbit/s: "plus zero" goes
    // out as the code of "minus zero".
    if (level == 0 && bits > 2) return top;
    return level;
}

// The adaptation steps after a code word: scale factors, speed control, tone
// and transition detection, predictor coefficients and delay lines.
void Adapt(G726State& s, const RateTables& t, int code, const Prediction& p, Difference dq,
           int sr) {
    const int dqSigned = dq.negative ? -dq.magnitude : dq.magnitude;
    const int dqsez = Wrap16(dqSigned + p.sez);
    const int pk0 = dqsez < 0 ? 1 : 0;

    const bool transition = g726::Transition(s.td, s.yl, dq.magnitude);

    s.yu = g726::NextFastScale(p.y, t.w[code]);
    s.yl += s.yu + ((-s.yl) >> 6);

    int a2p = 0;
    if (transition) {
        s.a1 = s.a2 = 0;
        for (int& b : s.b) b = 0;
    } else {
        const g726::Poles poles = g726::NextPoles({s.a1, s.a2}, pk0, s.pk1, s.pk2, dqsez == 0);
        s.a1 = poles.a1;
        s.a2 = a2p = poles.a2;
        const int leak = s.bits == 5 ? 9 : 8;
        for (int i = 0; i < 6; ++i) {
            s.b[i] -= s.b[i] >> leak;
            if (dq.magnitude != 0) s.b[i] += (dq.negative == (s.dq[i] < 0)) ? 128 : -128;
        }
    }

    for (int i = 5; i > 0; --i) s.dq[i] = s.dq[i - 1];
    s.dq[0] = ToFloat(dq.magnitude, dq.negative);
    s.sr2 = s.sr1;
    s.sr1 = sr == -32768 ? 0x20 - 0x400 : ToFloat(std::abs(sr), sr < 0);
    s.pk2 = s.pk1;
    s.pk1 = pk0;

    s.td = (!transition && a2p < -11776) ? 1 : 0;

    const int f = t.f[code];
    s.dms += (f - s.dms) >> 5;
    s.dml += ((f << 2) - s.dml) >> 7;
    s.ap = g726::NextSpeed(s.ap, transition, p.y, s.td, s.dms, s.dml);
}

// Runs one code word through the inverse quantiser and the adaptation;
// returns the reconstructed signal (16-bit two's complement).
int Step(G726State& s, int code, const Prediction& p) {
    const RateTables& t = kRates[s.bits - 2];
    const Difference dq = Reconstruct(t, s.bits, code, p.y);
    const int sr = Wrap16(dq.negative ? p.se - dq.magnitude : p.se + dq.magnitude);
    Adapt(s, t, code, p, dq, sr);
    return sr;
}

}  // namespace

void G726Reset(G726State& state, uint16_t codecId, int bits) {
    state = G726State{};
    state.codecId = codecId;
    state.law = 2;
    state.bits = bits;
    for (int& dq : state.dq) dq = 32;
    state.sr1 = state.sr2 = 32;
    state.yl = 34816;
    state.yu = 544;
}

uint8_t G726Encode(G726State& state, int16_t sample) {
    const Prediction p = Predict(state);
    const int d = Wrap16((sample >> 2) - p.se);
    const int code = Quantise(kRates[state.bits - 2], state.bits, d, p.y);
    Step(state, code, p);
    return static_cast<uint8_t>(code);
}

int16_t G726Decode(G726State& state, uint8_t code) {
    const Prediction p = Predict(state);
    const int sr = Step(state, code & ((1 << state.bits) - 1), p);
    return static_cast<int16_t>(std::clamp(sr, -8192, 8191) * 4);
}

}  // namespace voice
