/*
 * Implements a G.726 ADPCM coder block by block in unsigned arithmetic, masking each result to its
 * block's word width and sign-extending where widths change. Every Encode or Decode first runs
 * Predictor on the current state to get the estimate SE, its zero-section part SEZ and the scale
 * factor Y. Step then rebuilds the quantised difference from the code word and, from values of the
 * previous state only, computes every adaptive quantity before the DELAY stage overwrites the
 * state. Encode chooses the code against the rate's decision levels and then runs the same Step,
 * so the encoder's state follows the decoder's. Pack lays codes into a fixed number of 16-bit
 * words.
 */
#include "g726_reference.h"

#include <cstddef>

namespace g726ref {
namespace {

// Quantiser decision levels (DLN, 12-bit two's complement) per |I|, the
// reconstruction levels DQLN, W(I) and F(I) per |I|, by rate.
struct Rate {
    // At 16 kbit/s the single level 261 means a DLN of at least 261 gives |I| = 1.
    std::vector<int> lowestDlnOf;  // |I| = number of entries <= DLN
    std::vector<int> dqln, w, f;
};

// bits is expected to be 2 to 5; any other value gets the 40 kbit/s table.
const Rate& RateOf(int bits) {
    static const Rate k16{{261}, {116, 365}, {-22, 439}, {0, 7}};
    static const Rate k24{{8, 218, 331}, {-2048, 135, 273, 373}, {-4, 30, 137, 582}, {0, 1, 2, 7}};
    static const Rate k32{{-124, 80, 178, 246, 300, 349, 400},
                          {-2048, 4, 135, 213, 273, 323, 373, 425},
                          {-12, 18, 41, 64, 112, 198, 355, 1122},
                          {0, 0, 0, 1, 1, 1, 3, 7}};
    static const Rate k40{
        {-122, -16, 68, 139, 198, 250, 298, 339, 378, 413, 445, 475, 502, 528, 553},
        {-2048, -66, 28, 104, 169, 224, 274, 318, 358, 395, 429, 459, 488, 514, 539, 566},
        {14, 14, 24, 39, 40, 41, 58, 100, 141, 179, 219, 280, 358, 440, 529, 696},
        {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 3, 4, 5, 6, 6}};
    switch (bits) {
        case 2:
            return k16;
        case 3:
            return k24;
        case 4:
            return k32;
        default:
            return k40;
    }
}

// Number of bits needed for a magnitude: the exponent tables of the blocks.
int Width(unsigned magnitude) {
    // Bit length of the magnitude, capped at 16: Width(0) = 0, Width(1) = 1, Width(5) = 3.
    int e = 0;
    while (e < 16 && magnitude >= (1u << e)) ++e;
    return e;
}

// Reads the low width bits as two's complement: Signed(0xFFF, 12) = -1.
int Signed(unsigned value, int width) {
    return (value >> (width - 1)) & 1 ? static_cast<int>(value) - (1 << width)
                                      : static_cast<int>(value);
}

}  // namespace

Coder::Coder(int bits, int zeroLeak)
    : bits_(bits),
      zeroLeak_(zeroLeak != 0 ? zeroLeak
                : bits == 5   ? 9
                              : 8) {
    // Sign 0, exponent 0, mantissa 32 is the form toFloat gives a zero magnitude.
    for (Float& f : dq_) f = {0, 0, 32};
    for (Float& f : sr_) f = {0, 0, 32};
}

int Coder::Magnitude(int code) const {
    const int top = (1 << bits_) - 1;
    // Codes with the sign bit set count down from the top: at 4 bits, code 14 has |I| = 1.
    return (code >> (bits_ - 1)) ? top - code : code;
}

Coder::Estimate Coder::Predictor() const {
    // FMULT
    auto fmult = [](unsigned an, const Float& sr) {
        const unsigned ans = an >> 15;
        // The 16-bit coefficient becomes a 13-bit magnitude after dropping two bits, then a 6-bit
        // normalised mantissa with an exponent.
        const unsigned anmag = ans == 0 ? an >> 2 : (16384 - (an >> 2)) & 8191;
        const int anexp = Width(anmag);
        const unsigned anmant = anmag == 0 ? 32 : (anmag << 6) >> anexp;
        const unsigned wans = static_cast<unsigned>(sr.sign) ^ ans;
        const int wanexp = sr.exponent + anexp;
        // The +48 rounds the product of the two 6-bit mantissas before it is cut back.
        const unsigned wanmant = ((static_cast<unsigned>(sr.mantissa) * anmant) + 48) >> 4;
        const unsigned wanmag = wanexp <= 26 ? (wanmant << 7) >> (26 - wanexp)
                                             : ((wanmant << 7) << (wanexp - 26)) & 32767;
        return wans == 0 ? wanmag : (65536 - wanmag) & 65535;
    };
    // ACCUM
    unsigned sezi = 0;
    // Each sum wraps at 16 bits, as the accumulator's width does.
    for (int n = 0; n < 6; ++n) sezi = (sezi + fmult(b_[n], dq_[n])) & 65535;
    const unsigned sei = (sezi + fmult(a2_, sr_[1]) + fmult(a1_, sr_[0])) & 65535;
    // LIMA, MIX
    const unsigned al = ap_ >= 256 ? 64 : ap_ >> 2;
    // Y = YL + (YU - YL) * AL / 64, with YL's six fraction bits dropped to align it with YU, all
    // in 14-bit two's complement.
    const unsigned dif = (yu_ + 16384 - (yl_ >> 6)) & 16383;
    const unsigned difs = dif >> 13;
    const unsigned difm = difs ? (16384 - dif) & 8191 : dif;
    const unsigned prodm = (difm * al) >> 6;
    const unsigned prod = difs ? (16384 - prodm) & 16383 : prodm;
    const unsigned y = ((yl_ >> 6) + prod) & 8191;
    // SEZ and SE are halved to 15 bits.
    return {sezi >> 1, sei >> 1, y};
}

unsigned Coder::Step(int code, const Estimate& e) {
    const Rate& rate = RateOf(bits_);
    const int mag = Magnitude(code);
    const unsigned dqs = static_cast<unsigned>(code >> (bits_ - 1)) & 1;
    // RECONST, ADDA, ANTILOG
    const unsigned dql =
        static_cast<unsigned>(rate.dqln[mag] + 4096 + static_cast<int>(e.y >> 2)) & 4095;
    const unsigned ds = dql >> 11;
    const unsigned dex = (dql >> 7) & 15;
    const unsigned dqt = 128 + (dql & 127);
    const unsigned dqmag = ds ? 0 : (dqt << 7) >> (14 - dex);
    // ADDB, ADDC
    const unsigned dqi = dqs ? (65536 - dqmag) & 65535 : dqmag;
    // SE is 15 bits; adding 32768 when bit 14 is set sign-extends it to 16.
    const unsigned se16 = (e.se >> 14) ? e.se + 32768 : e.se;
    const unsigned sez16 = (e.sez >> 14) ? e.sez + 32768 : e.sez;
    const unsigned sr = (dqi + se16) & 65535;
    const unsigned dqsez = (dqi + sez16) & 65535;
    const unsigned pk0 = dqsez >> 15;
    // A zero DQ + SEZ zeroes the gradient terms of both pole updates below.
    const unsigned sigpk = dqsez == 0 ? 1 : 0;

    // TRANS (on the delayed TD and YL)
    const unsigned ylint = yl_ >> 15;
    const unsigned ylfrac = (yl_ >> 10) & 31;
    const unsigned thr1 = (32 + ylfrac) << ylint;
    const unsigned thr2 = ylint > 9 ? 31u << 10 : thr1;
    // The threshold is three quarters of thr2.
    const unsigned dqthr = (thr2 + (thr2 >> 1)) >> 1;
    const unsigned tr = (td_ == 1 && dqmag > dqthr) ? 1 : 0;

    // FUNCTW, FILTD, LIMB, FILTE
    const unsigned wi = static_cast<unsigned>(rate.w[mag] & 4095);
    const unsigned difd = ((wi << 5) + 131072 - e.y) & 131071;
    const unsigned difsx = (difd >> 16) ? (difd >> 5) + 4096 : difd >> 5;
    unsigned yut = (e.y + difsx) & 8191;
    // YU = Y + (W - Y) / 32, limited to 544..5120.
    const unsigned yup = yut < 544 ? 544 : yut > 5120 ? 5120 : yut;
    const unsigned dife = (yup + ((1048576 - yl_) >> 6)) & 16383;
    const unsigned difesx = (dife >> 13) ? dife + 507904 : dife;
    const unsigned ylp = (yl_ + difesx) & 524287;

    // UPA2, LIMC
    const unsigned pks1 = pk0 ^ pk1_;
    const unsigned pks2 = pk0 ^ pk2_;
    const unsigned uga2a = pks2 ? 114688 : 16384;
    const unsigned a1s = a1_ >> 15;
    const unsigned fa1 = a1s == 0 ? (a1_ <= 8191 ? a1_ << 2 : 8191u << 2)
                                  : (a1_ >= 57345 ? (a1_ << 2) & 131071 : 24577u << 2);
    const unsigned fa = pks1 ? fa1 : (131072 - fa1) & 131071;
    const unsigned uga2b = (uga2a + fa) & 131071;
    const unsigned uga2 = sigpk ? 0 : ((uga2b >> 16) ? (uga2b >> 7) + 64512 : uga2b >> 7);
    const unsigned a2s = a2_ >> 15;
    const unsigned ula2 = (a2s ? 65536 - ((a2_ >> 7) + 65024) : 65536 - (a2_ >> 7)) & 65535;
    const unsigned a2t = (a2_ + ((uga2 + ula2) & 65535)) & 65535;
    unsigned a2p = a2t;
    // A2 is held to plus or minus 12288 in 16-bit two's complement, 53248 being -12288.
    if (a2t >= 32768 && a2t <= 53248) a2p = 53248;
    if (a2t >= 12288 && a2t < 32768) a2p = 12288;

    // UPA1, LIMD
    const unsigned uga1 = sigpk ? 0 : (pks1 ? 65344 : 192);
    const unsigned ula1 = (a1s ? 65536 - ((a1_ >> 8) + 65280) : 65536 - (a1_ >> 8)) & 65535;
    const unsigned a1t = (a1_ + ((uga1 + ula1) & 65535)) & 65535;
    // A1 is bounded by 15360 minus the new A2.
    const unsigned a1ul = (15360 + 65536 - a2p) & 65535;
    const int a1Signed = Signed(a1t, 16);
    const int limit = Signed(a1ul, 16);
    unsigned a1p = a1t;
    if (a1Signed > limit) a1p = a1ul;
    if (a1Signed < -limit) a1p = (65536 - a1ul) & 65535;

    // XOR, UPB
    unsigned bp[6];
    for (int n = 0; n < 6; ++n) {
        const unsigned ugb =
            dqmag == 0 ? 0 : ((dqs ^ static_cast<unsigned>(dq_[n].sign)) ? 65408 : 128);
        const unsigned bs = b_[n] >> 15;
        // ULB: -Bn x 2^-leak, the shifted value sign-extended to 16 bits.
        const unsigned shifted = b_[n] >> zeroLeak_;
        // Ones are shifted in for negative coefficients, so the shift acts as division of a signed
        // value.
        const unsigned extension = bs ? (0xFFFFu << (16 - zeroLeak_)) & 0xFFFFu : 0;
        const unsigned ulb = (65536 - (shifted + extension)) & 65535;
        bp[n] = (b_[n] + ((ugb + ulb) & 65535)) & 65535;
    }

    // TONE, TRIGB
    const unsigned tdp = Signed(a2p, 16) < -11776 ? 1 : 0;
    const unsigned tdr = tr ? 0 : tdp;

    // FUNCTF, FILTA, FILTB, SUBTC, FILTC, TRIGA
    const unsigned fi = static_cast<unsigned>(rate.f[mag]);
    const unsigned difa = ((fi << 9) + 8192 - dms_) & 8191;
    const unsigned dmsp = (((difa >> 12) ? (difa >> 5) + 3840 : difa >> 5) + dms_) & 4095;
    const unsigned difb = ((fi << 11) + 32768 - dml_) & 32767;
    const unsigned dmlp = (((difb >> 14) ? (difb >> 7) + 16128 : difb >> 7) + dml_) & 16383;
    const unsigned difc = ((dmsp << 2) + 32768 - dmlp) & 32767;
    const unsigned difcm = (difc >> 14) ? (32768 - difc) & 16383 : difc;
    // AX is 0 only when Y is at least 1536, the short- and long-term means are close and no tone
    // is seen.
    const unsigned ax = (e.y >= 1536 && difcm < (dmlp >> 3) && tdp == 0) ? 0 : 1;
    const unsigned diff = ((ax << 9) + 2048 - ap_) & 2047;
    const unsigned app = (((diff >> 10) ? (diff >> 4) + 896 : diff >> 4) + ap_) & 1023;
    const unsigned apr = tr ? 256 : app;

    // FLOATA, FLOATB
    auto toFloat = [](unsigned sign, unsigned magnitude) {
        const int exponent = Width(magnitude);
        const int mantissa = magnitude == 0 ? 32 : static_cast<int>((magnitude << 6) >> exponent);
        return Float{static_cast<int>(sign), exponent, mantissa};
    };
    const unsigned srs = sr >> 15;
    const unsigned srmag = srs ? (65536 - sr) & 32767 : sr;

    // DELAY
    for (int n = 5; n > 0; --n) dq_[n] = dq_[n - 1];
    dq_[0] = toFloat(dqs, dqmag);
    sr_[1] = sr_[0];
    sr_[0] = toFloat(srs, srmag);
    // A detected transition resets all eight predictor coefficients to zero.
    for (int n = 0; n < 6; ++n) b_[n] = tr ? 0 : bp[n];
    a1_ = tr ? 0 : a1p;
    a2_ = tr ? 0 : a2p;
    pk2_ = pk1_;
    pk1_ = pk0;
    td_ = tdr;
    yu_ = yup;
    yl_ = ylp;
    dms_ = dmsp;
    dml_ = dmlp;
    ap_ = apr;
    return sr;
}

int Coder::Encode(int16_t sample) {
    const Estimate e = Predictor();
    // EXPAND (uniform: SL as it is), SUBTA
    const unsigned sl = static_cast<unsigned>(sample >> 2) & 16383;
    // The 14-bit SL is sign-extended to 16 bits from bit 13.
    const unsigned sli = (sl >> 13) ? sl + 49152 : sl;
    const unsigned se16 = (e.se >> 14) ? e.se + 32768 : e.se;
    const unsigned d = (sli + 65536 - se16) & 65535;
    // LOG
    const unsigned ds = d >> 15;
    const unsigned dqm = ds ? (65536 - d) & 32767 : d;
    const unsigned exp = dqm == 0 ? 0 : static_cast<unsigned>(Width(dqm) - 1);
    // Log of the magnitude with seven fraction bits: for 100, Width gives 7 and exp 6, and (6 <<
    // 7) + ((100 << 7 >> 6) & 127) = 768 + 72 = 840.
    const unsigned dl = (exp << 7) + (((dqm << 7) >> exp) & 127);
    // SUBTB, QUAN
    const int dln = Signed((dl + 4096 - (e.y >> 2)) & 4095, 12);
    const Rate& rate = RateOf(bits_);
    int mag = 0;
    // |I| counts the decision levels at or below DLN.
    for (int level : rate.lowestDlnOf) mag += dln >= level ? 1 : 0;
    const int top = (1 << bits_) - 1;
    int code = ds ? top - mag : mag;
    // At 3 bits or more, a positive difference of magnitude 0 takes the all-ones code, which
    // Magnitude also reads as 0.
    if (!ds && mag == 0 && bits_ > 2) code = top;
    Step(code, e);
    return code;
}

int16_t Coder::Decode(int code) {
    const Estimate e = Predictor();
    // Bits above the code width are ignored.
    const int sr = Signed(Step(code & ((1 << bits_) - 1), e), 16);
    const int limited = sr < -8192 ? -8192 : sr > 8191 ? 8191 : sr;
    // SR is limited to 14 bits and then scaled back to 16.
    return static_cast<int16_t>(limited * 4);
}

std::vector<uint8_t> Pack(const std::vector<int>& codes, int bits, int words, bool msbFirst) {
    std::vector<bool> stream(16 * words, false);
    // Most significant bit first only when the words hold a whole number of codes: 3 bits in 3
    // words (48 bits) qualifies, 3 bits in 1 word does not.
    const bool msb = msbFirst && (16 * words) % bits == 0;
    // Codes that would not fit whole in the words are dropped.
    for (size_t k = 0; k < codes.size() && (k + 1) * bits <= stream.size(); ++k) {
        for (int j = 0; j < bits; ++j) {
            stream[k * bits + j] = msb ? (codes[k] >> (bits - 1 - j)) & 1 : (codes[k] >> j) & 1;
        }
    }
    std::vector<uint8_t> out(2 * words, 0);
    for (size_t bit = 0; bit < stream.size(); ++bit) {
        if (!stream[bit]) continue;
        // Bit k of the stream lands in byte k / 8, from the top bit down in MSB order and from bit
        // 0 up otherwise.
        out[bit / 8] |= static_cast<uint8_t>(msb ? 0x80 >> (bit % 8) : 1 << (bit % 8));
    }
    return out;
}

}  // namespace g726ref
