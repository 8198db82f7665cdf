// Row members shared by both converter sets: the per-pixel conversion of a
// span of one row, which the portable set runs on whole rows and the SSE2
// set on what its 16-pixel steps leave over.
#pragma once

#include <algorithm>
#include <cstdint>

#include "pixel_convert.h"

namespace plavex {

// One row of a picture: luma and the chroma row that serves it.
struct RowSource {
    const uint8_t* y;
    const uint8_t* u;
    const uint8_t* v;
};

// BT.601 limited range in 16-bit fixed point: the upper half of the signed
// 32-bit product, sums saturated to 16 bits, results to 0..255.
inline int32_t High16(int32_t x, int32_t c) {
    return (x * c) >> 16;
}
inline int32_t Sat16(int32_t v) {
    return std::clamp(v, -32768, 32767);
}
inline uint8_t Sat8(int32_t v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

struct Bgr {
    uint8_t b, g, r;
};

inline Bgr YuvToBgr(int32_t y, int32_t u, int32_t v) {
    const int32_t luma = High16(std::max(y - 16, 0) * 8, 9576);
    const int32_t cb = (u - 128) * 8, cr = (v - 128) * 8;
    const int32_t r = Sat16(luma + High16(cr, 13123));
    const int32_t g = Sat16(luma + Sat16(High16(cb, -3218) + High16(cr, -6686)));
    const int32_t b = Sat16(luma + High16(cb, 16591));
    return {Sat8(b), Sat8(g), Sat8(r)};
}

inline Bgr PixelAt(const RowSource& s, int32_t x) {
    return YuvToBgr(s.y[x], s.u[x >> 1], s.v[x >> 1]);
}

// Pixels [begin, width) of a row; begin is even for the packed YUV rows.
void PackYuy2Span(const RowSource& s, uint8_t* dst, int32_t begin, int32_t width);
void PackUyvySpan(const RowSource& s, uint8_t* dst, int32_t begin, int32_t width);
void Rgb32Span(const RowSource& s, uint8_t* dst, int32_t begin, int32_t width);
void Rgb24Span(const RowSource& s, uint8_t* dst, int32_t begin, int32_t width);
void Rgb565Span(const RowSource& s, uint8_t* dst, int32_t begin, int32_t width);
void Rgb555Span(const RowSource& s, uint8_t* dst, int32_t begin, int32_t width);

using RowFn = void (*)(const RowSource& s, uint8_t* dst, int32_t width);

// Walks the rows of a picture: row r takes chroma row r >> chromaShift
// (1 for 4:2:0, 0 for 4:2:2); a negative height reads the source from its
// last row upwards while the destination is written from its first.
void ForEachRow(const PlanarPicture& in, const PixelTarget& out, int32_t chromaShift, RowFn row);

}  // namespace plavex
