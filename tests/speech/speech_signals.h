// Test signals for the speech codecs: speech-like bursts, tones, noise,
// silence and full-scale steps, the same on every run.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace speechtest {

class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed) {}
    uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // Uniform in -range..range.
    int Uniform(int range) { return static_cast<int>(Next() % (2u * range + 1u)) - range; }

private:
    uint32_t state_;
};

inline int16_t Clip(double v) {
    return static_cast<int16_t>(std::lround(std::fmax(-32768.0, std::fmin(32767.0, v))));
}

// `seconds` of 8 kHz sound cycling through: a vowel-like burst with moving
// pitch, silence, a pure tone, low noise, a loud square wave, a tone with a
// sudden jump, and a burst that clips.
inline std::vector<int16_t> MixedSignal(double seconds, uint32_t seed = 1) {
    Lcg rng(seed);
    const int n = static_cast<int>(seconds * 8000);
    std::vector<int16_t> x(n);
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < n; ++k) {
        const double t = k / 8000.0;
        const int segment = (k / 2400) % 7;
        double v = 0;
        switch (segment) {
            case 0: {
                const double f0 = 120 + 60 * std::sin(2 * pi * 1.3 * t);
                for (int h = 1; h <= 12; ++h) {
                    v += (6000.0 / h) * std::sin(2 * pi * f0 * h * t) *
                         (1 + 0.6 * std::sin(2 * pi * 700 * t / h));
                }
                v *= 0.5 + 0.5 * std::sin(2 * pi * 3 * t);
                v += rng.Uniform(300);
                break;
            }
            case 1:
                v = 0;
                break;
            case 2:
                v = 9000 * std::sin(2 * pi * 1000 * t);
                break;
            case 3:
                v = rng.Uniform(40);
                break;
            case 4:
                v = (static_cast<int>(t * 440) % 2) ? 30000 : -30000;
                break;
            case 5:
                v = (k % 2400 < 1200 ? 300 : 20000) * std::sin(2 * pi * 440 * t);
                break;
            default:
                v = 3.0 * (20000 * std::sin(2 * pi * 230 * t) + rng.Uniform(12000));
                break;
        }
        x[k] = Clip(v);
    }
    return x;
}

// Speech-like bursts separated by near-silence, so that discontinuous
// transmission has pauses to fill.
inline std::vector<int16_t> TalkWithPauses(double seconds, uint32_t seed = 7) {
    std::vector<int16_t> x = MixedSignal(seconds, seed);
    for (size_t k = 0; k < x.size(); ++k) {
        if ((k / 4000) % 2 == 1) x[k] = static_cast<int16_t>(x[k] / 2000);
    }
    return x;
}

}  // namespace speechtest
