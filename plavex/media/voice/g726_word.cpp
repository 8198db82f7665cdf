/*
 * Codes 2-bit G.726 words one sample at a time on full-scale 16-bit samples. Predict forms the
 * zero-section and signal estimates and the mixed scale factor from the state. The encoder
 * quantises the difference against a single decision level, and Step rebuilds the quantised
 * difference and runs Adapt, which moves the scale factors, speed control, coefficients and delay
 * lines. Encoder and decoder both call Predict and then Step with the same code, so both keep the
 * same state when fed the same words from the same reset.
 */
#include "g726_word.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "g726_steps.h"

namespace voice {
namespace {

constexpr int kDecision = 261;
constexpr int kReconstruct[4] = {116, 365, 365, 116};
// W and F are kept small and scaled up in Adapt: 439 << 5 is 14048 (W x 32) and 7 << 9 is 0xE00 (F
// x 512).
constexpr int kW[4] = {-22, 439, 439, -22};
constexpr int kF[4] = {0, 7, 7, 0};

struct Prediction {
    int sez;
    int se;
    int y;
};

Prediction Predict(const G726WordState& s) {
    int64_t zeros = 0;
    // dq[5] is the latest difference, so b[0] multiplies the newest one.
    for (int i = 0; i < 6; ++i) zeros += int64_t{s.b[i]} * s.dq[5 - i];
    // The reconstructed signal is kept at half scale: the products are taken
    // at 2^13 instead of 2^14.
    const int64_t poles = int64_t{s.a[0]} * s.sr[0] + int64_t{s.a[1]} * s.sr[1];
    const int sez = static_cast<int>(zeros >> 14);
    // The estimate is clamped to 16 bits before it is subtracted from a full-scale sample.
    const int se = static_cast<int>(std::clamp<int64_t>((zeros + 2 * poles) >> 14, -32768, 32767));
    return {sez, se, g726::MixScaleFactor(s.yu, s.yl, s.ap)};
}

// Magnitude of the quantised difference of a code word.
int Reconstruct(int code, int y) {
    return g726::AntiLog(kReconstruct[code] + (y >> 2));
}

int Sign(int v) {
    return v < 0 ? 1 : 0;
}

void Adapt(G726WordState& s, int code, const Prediction& p, int dq, int sr) {
    const int dqsez = std::clamp(dq + p.sez, -32768, 32767);

    // The transition test on the 14-bit scale of the Recommendation.
    const bool transition = g726::Transition(s.td, s.yl, std::abs(dq) >> 2);

    const int y = p.y;
    const int yu = g726::NextFastScale(y, kW[code] << 5);
    s.yu = static_cast<int16_t>(yu);
    // yl moves 1/64 of the way toward yu; it needs 32 bits because its reset value 34816 exceeds
    // int16.
    s.yl += yu + ((-s.yl) >> 6);

    int a2 = 0;
    if (transition) {
        s.a[0] = s.a[1] = 0;
        for (int16_t& b : s.b) b = 0;
    } else {
        // The pole update takes the signs (1 for negative) of this and the previous two DQ + SEZ
        // values.
        const g726::Poles poles = g726::NextPoles({s.a[0], s.a[1]}, Sign(dqsez), Sign(s.dqsez[0]),
                                                  Sign(s.dqsez[1]), dqsez == 0);
        a2 = poles.a2;
        s.a[0] = static_cast<int16_t>(poles.a1);
        s.a[1] = static_cast<int16_t>(poles.a2);
        for (int i = 0; i < 6; ++i) {
            int b = s.b[i] - (s.b[i] >> 8);
            // A zero difference counts as non-negative when its sign is compared with the delayed
            // one.
            if (dq != 0) b += (Sign(dq) == Sign(s.dq[5 - i])) ? 128 : -128;
            s.b[i] = static_cast<int16_t>(std::clamp(b, -32768, 32767));
        }
    }

    for (int i = 0; i < 5; ++i) s.dq[i] = s.dq[i + 1];
    s.dq[5] = static_cast<int16_t>(std::clamp(dq, -32768, 32767));
    s.sr[1] = s.sr[0];
    // sr is stored halved; this is why Predict doubles the pole products.
    s.sr[0] = static_cast<int16_t>(sr >> 1);
    s.dqsez[1] = s.dqsez[0];
    s.dqsez[0] = static_cast<int16_t>(dqsez);
    // After a transition a2 stays 0, so the tone flag is cleared.
    s.td = (!transition && a2 < -11776) ? 1 : 0;

    const int f = kF[code] << 9;
    s.dms = static_cast<int16_t>(s.dms + ((f - s.dms) >> 5));
    s.dml = static_cast<int16_t>(s.dml + (((f << 2) - s.dml) >> 7));
    s.ap = static_cast<int16_t>(g726::NextSpeed(s.ap, transition, y, s.td, s.dms, s.dml));
}

int Step(G726WordState& s, int code, const Prediction& p) {
    const int magnitude = Reconstruct(code, p.y);
    // Bit 1 is the sign: codes 0 and 1 are positive, 2 and 3 negative, and 0 and 3 take the
    // smaller magnitude.
    const int dq = (code & 2) ? -magnitude : magnitude;
    const int sr = std::clamp(p.se + dq, -32768, 32767);
    Adapt(s, code, p, dq, sr);
    return sr;
}

}  // namespace

void G726WordReset(G726WordState& state) {
    state = G726WordState{};
    state.codecId = 68;
    state.sr[0] = state.sr[1] = 16;
    for (int16_t& dq : state.dq) dq = 32;
    state.yu = 544;
    state.yl = 34816;
}

uint8_t G726WordEncode(G726WordState& state, int16_t sample) {
    const Prediction p = Predict(state);
    const int d = sample - p.se;
    // Level 1 when log2 of the difference, less y / 4, reaches 261; otherwise level 0.
    const int level = g726::LogOf(std::abs(d)) - (p.y >> 2) >= kDecision ? 1 : 0;
    // A small negative difference codes as 3 and a large one as 2, mirroring the table order.
    const int code = d >= 0 ? level : 3 - level;
    Step(state, code, p);
    return static_cast<uint8_t>(code);
}

int16_t G726WordDecode(G726WordState& state, uint8_t code) {
    const Prediction p = Predict(state);
    // Only the low 2 bits of the input are used.
    return static_cast<int16_t>(Step(state, code & 3, p));
}

}  // namespace voice
