// G.726 as the Recommendation's blocks describe it (EXPAND to COMPRESS, on
// the stated word widths), uniform PCM, written for the tests on their own:
// the oracle of the library's main G.726 coder.
#pragma once

#include <cstdint>
#include <vector>

namespace g726ref {

class Coder {
public:
    // zeroLeak: the leak of the zero-predictor coefficients as a shift, 0
    // for the Recommendation's (2^-9 at 40 kbit/s, 2^-8 otherwise).
    explicit Coder(int bits, int zeroLeak = 0);
    // One 16-bit sample (taken as 14-bit SL = sample >> 2) into a code word.
    int Encode(int16_t sample);
    // One code word into a 16-bit sample (SR limited to 14 bits, times 4).
    int16_t Decode(int code);

private:
    struct Float {
        int sign, exponent, mantissa;
    };
    struct Estimate {
        unsigned sez, se, y;
    };
    Estimate Predictor() const;
    unsigned Step(int code, const Estimate& e);  // returns SR (16-bit)
    int Magnitude(int code) const;               // |I|
    int bits_;
    int zeroLeak_;
    unsigned a1_ = 0, a2_ = 0, b_[6] = {};
    Float dq_[6], sr_[2];
    unsigned dms_ = 0, dml_ = 0, ap_ = 0, yu_ = 544, yl_ = 34816, td_ = 0, pk1_ = 0, pk2_ = 0;
};

// The Part's packing: code k in bits k*b.. of the payload read least
// significant bit first; msbFirst repacks most significant bit first when the
// payload's 16 x words bits are a whole number of code words.
std::vector<uint8_t> Pack(const std::vector<int>& codes, int bits, int words, bool msbFirst);

}  // namespace g726ref
