// Portable luma motion compensation: quarter-sample interpolation with the
// six-tap filter, one member per block shape and fractional position.
#include <utility>

#include "portable_set.h"

namespace h264 {

namespace {

inline int32_t Clip1(int32_t v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

inline int32_t Tap(int32_t e, int32_t f, int32_t g, int32_t h, int32_t i, int32_t j) {
    return e - 5 * f + 20 * g + 20 * h - 5 * i + j;
}

inline int32_t Avg(int32_t a, int32_t b) {
    return (a + b + 1) >> 1;
}

// Samples around the full sample G of each output position; p points at G.
struct Area {
    const uint8_t* g;
    int32_t pitch;
    int32_t At(int32_t r, int32_t c) const { return g[r * pitch + c]; }
    // Unrounded horizontal half sample between (r, c) and (r, c + 1).
    int32_t B1(int32_t r, int32_t c) const {
        return Tap(At(r, c - 2), At(r, c - 1), At(r, c), At(r, c + 1), At(r, c + 2), At(r, c + 3));
    }
    int32_t H1(int32_t r, int32_t c) const {
        return Tap(At(r - 2, c), At(r - 1, c), At(r, c), At(r + 1, c), At(r + 2, c), At(r + 3, c));
    }
    int32_t B(int32_t r, int32_t c) const { return Clip1((B1(r, c) + 16) >> 5); }
    int32_t H(int32_t r, int32_t c) const { return Clip1((H1(r, c) + 16) >> 5); }
    int32_t J(int32_t r, int32_t c) const {
        const int32_t j1 =
            Tap(B1(r - 2, c), B1(r - 1, c), B1(r, c), B1(r + 1, c), B1(r + 2, c), B1(r + 3, c));
        return Clip1((j1 + 512) >> 10);
    }
};

template <int XF, int YF>
inline int32_t Sample(const Area& a, int32_t r, int32_t c) {
    constexpr int kEntry = 4 * XF + YF;
    if constexpr (kEntry == 0) return a.At(r, c);
    if constexpr (kEntry == 1) return Avg(a.At(r, c), a.H(r, c));
    if constexpr (kEntry == 2) return a.H(r, c);
    if constexpr (kEntry == 3) return Avg(a.At(r + 1, c), a.H(r, c));
    if constexpr (kEntry == 4) return Avg(a.At(r, c), a.B(r, c));
    if constexpr (kEntry == 5) return Avg(a.B(r, c), a.H(r, c));
    if constexpr (kEntry == 6) return Avg(a.H(r, c), a.J(r, c));
    if constexpr (kEntry == 7) return Avg(a.H(r, c), a.B(r + 1, c));
    if constexpr (kEntry == 8) return a.B(r, c);
    if constexpr (kEntry == 9) return Avg(a.B(r, c), a.J(r, c));
    if constexpr (kEntry == 10) return a.J(r, c);
    if constexpr (kEntry == 11) return Avg(a.J(r, c), a.B(r + 1, c));
    if constexpr (kEntry == 12) return Avg(a.At(r, c + 1), a.B(r, c));
    if constexpr (kEntry == 13) return Avg(a.B(r, c), a.H(r, c + 1));
    if constexpr (kEntry == 14) return Avg(a.J(r, c), a.H(r, c + 1));
    if constexpr (kEntry == 15) return Avg(a.H(r, c + 1), a.B(r + 1, c));
    return 0;
}

// The source addresses the area's top-left: two columns left of G when the
// horizontal fraction is used, two rows up when the vertical one is.
template <int W, int H, int XF, int YF>
void LumaMc(McBlockJob* job) {
    const int32_t pitch = job->lumaPitch;
    const Area a{job->lumaSource + (XF ? 2 : 0) + (YF ? 2 * pitch : 0), pitch};
    for (int32_t r = 0; r < H; ++r) {
        uint8_t* out = job->lumaTarget + (r < 8 ? 8 * r : 128 + 8 * (r - 8));
        for (int32_t c = 0; c < W; ++c) out[c] = uint8_t(Sample<XF, YF>(a, r, c));
    }
}

template <int W, int H, int... E>
constexpr McFn kLumaTable[16] = {LumaMc<W, H, E / 4, E % 4>...};

template <int W, int H, int... E>
constexpr const McFn* LumaTable(std::integer_sequence<int, E...>) {
    return kLumaTable<W, H, E...>;
}

}  // namespace

const McFn* const LumaMc4x4Table_C = LumaTable<4, 4>(std::make_integer_sequence<int, 16>{});
const McFn* const LumaMc4x8Table_C = LumaTable<4, 8>(std::make_integer_sequence<int, 16>{});
const McFn* const LumaMc8x16Table_C = LumaTable<8, 16>(std::make_integer_sequence<int, 16>{});

}  // namespace h264
