// Portable inverse transform: the separable fixed-point 8 x 8 inverse DCT of
// Loeffler, Ligtenberg and Moschytz with 13-bit multipliers, two extra bits
// kept between the passes, then 128 added and the result saturated.
#include <algorithm>

#include "mjpeg_context.h"
#include "platform/cpu_level.h"

namespace mjpeg {
namespace {

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;

constexpr int32_t kC0298 = 2446, kC0390 = 3196, kC0541 = 4433, kC0765 = 6270, kC0899 = 7373,
                  kC1175 = 9633, kC1501 = 12299, kC1847 = 15137, kC1961 = 16069, kC2053 = 16819,
                  kC2562 = 20995, kC3072 = 25172;

int64_t Descale(int64_t x, int n) {
    return (x + (1 << (n - 1))) >> n;
}

// One 1-D transform over eight inputs at `in[0], in[step], ...`, leaving the
// unscaled sums in out[0..7] (scaled by 2^13).
void Transform(const int64_t* in, int step, int64_t out[8]) {
    int64_t z2 = in[2 * step], z3 = in[6 * step];
    int64_t z1 = (z2 + z3) * kC0541;
    const int64_t t2 = z1 - z3 * kC1847, t3 = z1 + z2 * kC0765;
    z2 = in[0];
    z3 = in[4 * step];
    const int64_t t0 = (z2 + z3) * (int64_t{1} << kConstBits),
                  t1 = (z2 - z3) * (int64_t{1} << kConstBits);
    const int64_t e10 = t0 + t3, e13 = t0 - t3, e11 = t1 + t2, e12 = t1 - t2;

    int64_t o0 = in[7 * step], o1 = in[5 * step], o2 = in[3 * step], o3 = in[step];
    z1 = o0 + o3;
    z2 = o1 + o2;
    z3 = o0 + o2;
    int64_t z4 = o1 + o3;
    const int64_t z5 = (z3 + z4) * kC1175;
    o0 *= kC0298;
    o1 *= kC2053;
    o2 *= kC3072;
    o3 *= kC1501;
    z1 *= -kC0899;
    z2 *= -kC2562;
    z3 = z3 * -kC1961 + z5;
    z4 = z4 * -kC0390 + z5;
    o0 += z1 + z3;
    o1 += z2 + z4;
    o2 += z2 + z3;
    o3 += z1 + z4;
    out[0] = e10 + o3;
    out[7] = e10 - o3;
    out[1] = e11 + o2;
    out[6] = e11 - o2;
    out[2] = e12 + o1;
    out[5] = e12 - o1;
    out[3] = e13 + o0;
    out[4] = e13 - o0;
}

uint8_t Sample(int64_t v) {
    return static_cast<uint8_t>(std::clamp<int64_t>(v + 128, 0, 255));
}

}  // namespace

void IdctInteger(const int16_t* coef, uint8_t* dst, int stride) {
    // 64-bit sums: damaged data may carry any 16-bit coefficients.
    int64_t ws[64];
    for (int c = 0; c < 8; ++c) {  // columns
        int64_t in[8], out[8];
        bool acZero = true;
        for (int r = 0; r < 8; ++r) {
            in[r] = coef[r * 8 + c];
            if (r > 0 && in[r] != 0) acZero = false;
        }
        if (acZero) {
            for (int r = 0; r < 8; ++r) ws[r * 8 + c] = in[0] * 4;
            continue;
        }
        Transform(in, 1, out);
        for (int r = 0; r < 8; ++r) ws[r * 8 + c] = Descale(out[r], kConstBits - kPass1Bits);
    }
    for (int r = 0; r < 8; ++r) {  // rows
        const int64_t* row = ws + r * 8;
        uint8_t* o = dst + r * stride;
        if (std::all_of(row + 1, row + 8, [](int64_t v) { return v == 0; })) {
            std::fill(o, o + 8, Sample(Descale(row[0], kPass1Bits + 3)));
            continue;
        }
        int64_t out[8];
        Transform(row, 1, out);
        for (int x = 0; x < 8; ++x) o[x] = Sample(Descale(out[x], kConstBits + kPass1Bits + 3));
    }
}

void FillMjpegKernels(MjpegKernels* k, int32_t processorLevel) {
    k->idct = IdctInteger;
#ifdef QX_SSE2_BUILT
    if (plat::Sse2Tier(processorLevel)) FillMjpegSimd(k);
#endif
}

}  // namespace mjpeg
