// Portable chroma motion compensation: eighth-sample bilinear interpolation
// of the Cb and Cr blocks of one position in one call.
#include "mc_kernels.h"
#include "portable_set.h"

namespace h264 {

namespace {

// Bit 0 marks a horizontal fraction and bit 1 a vertical one; the values are also the indices of
// the tables below.
enum ChromaKind { kCopy = 0, kHor = 1, kVer = 2, kHorVer = 3 };

template <int Kind>
inline uint8_t ChromaSample(const uint8_t* s, int32_t pitch, int32_t fx, int32_t fy) {
    const int32_t a = s[0];
    if constexpr (Kind == kCopy) return uint8_t(a);
    // Equal to ((8 - fx) * a + fx * s[1] + 4) >> 3, because 8a passes through the shift whole; for
    // example, a = 10, s[1] = 20, fx = 3 gives 10 + (34 >> 3) = 14.
    if constexpr (Kind == kHor) return uint8_t(a + (((s[1] - a) * fx + 4) >> 3));
    if constexpr (Kind == kVer) return uint8_t(a + (((s[pitch] - a) * fy + 4) >> 3));
    // The four weights always sum to 64, so +32 then >> 6 rounds to nearest; with fx = fy = 4 each
    // weight is 16 and the result is the rounded mean of four samples.
    if constexpr (Kind == kHorVer)
        return uint8_t(((8 - fx) * (8 - fy) * a + fx * (8 - fy) * s[1] + (8 - fx) * fy * s[pitch] +
                        fx * fy * s[pitch + 1] + 32) >>
                       6);
    // Not reached for the four kinds.
    return 0;
}

template <int W, int H, int Kind>
void ChromaMc(McBlockJob* job) {
    const int32_t pitch = job->chromaPitch;
    const int32_t fx = job->chromaFractionX, fy = job->chromaFractionY;
    // Sources step by chromaPitch, but targets use a fixed stride of 8 for every width; kinds
    // other than kCopy also read one column or row past the block.
    for (int32_t r = 0; r < H; ++r) {
        for (int32_t c = 0; c < W; ++c) {
            job->uTarget[8 * r + c] =
                ChromaSample<Kind>(job->uSource + r * pitch + c, pitch, fx, fy);
            job->vTarget[8 * r + c] =
                ChromaSample<Kind>(job->vSource + r * pitch + c, pitch, fx, fy);
        }
    }
}

constexpr McFn ChromaMc2x2_Copy_C = ChromaMc<2, 2, kCopy>;
constexpr McFn ChromaMc2x2_Hor_C = ChromaMc<2, 2, kHor>;
constexpr McFn ChromaMc2x2_Ver_C = ChromaMc<2, 2, kVer>;
constexpr McFn ChromaMc2x2_HorVer_C = ChromaMc<2, 2, kHorVer>;
constexpr McFn ChromaMc4x2_Copy_C = ChromaMc<4, 2, kCopy>;
constexpr McFn ChromaMc4x2_Hor_C = ChromaMc<4, 2, kHor>;
constexpr McFn ChromaMc4x2_Ver_C = ChromaMc<4, 2, kVer>;
constexpr McFn ChromaMc4x2_HorVer_C = ChromaMc<4, 2, kHorVer>;
constexpr McFn ChromaMc8x4_Copy_C = ChromaMc<8, 4, kCopy>;
constexpr McFn ChromaMc8x4_Hor_C = ChromaMc<8, 4, kHor>;
constexpr McFn ChromaMc8x4_Ver_C = ChromaMc<8, 4, kVer>;
constexpr McFn ChromaMc8x4_HorVer_C = ChromaMc<8, 4, kHorVer>;

}  // namespace

// Each table is indexed by ChromaKind.
const McFn ChromaMc2x2Table[4] = {ChromaMc2x2_Copy_C, ChromaMc2x2_Hor_C, ChromaMc2x2_Ver_C,
                                  ChromaMc2x2_HorVer_C};
const McFn ChromaMc4x2Table_C[4] = {ChromaMc4x2_Copy_C, ChromaMc4x2_Hor_C, ChromaMc4x2_Ver_C,
                                    ChromaMc4x2_HorVer_C};
const McFn ChromaMc8x4Table_C[4] = {ChromaMc8x4_Copy_C, ChromaMc8x4_Hor_C, ChromaMc8x4_Ver_C,
                                    ChromaMc8x4_HorVer_C};

}  // namespace h264
