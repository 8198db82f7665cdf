// The portable converter set and the per-pixel row spans both sets share.
#include <cstdlib>
#include <cstring>

#include "pixel_rows.h"
#include "platform/cpu_level.h"

namespace plavex {

// Writes pixel pairs from begin up to width, 4 bytes per pair at dst + x * 2, sharing one U and
// one V at x >> 1. When width is odd, the last pair repeats its pixel: for width 5, x = 4 writes
// Y4 U2 Y4 V2 into bytes 8..11, which is the 12 bytes ConvertedRowBytes gives.
void PackYuy2Span(const RowSource& s, uint8_t* dst, int32_t begin, int32_t width) {
    for (int32_t x = begin; x < width; x += 2) {
        uint8_t* d = dst + x * 2;
        d[0] = s.y[x];
        d[1] = s.u[x >> 1];
        d[2] = s.y[x + 1 < width ? x + 1 : x];
        d[3] = s.v[x >> 1];
    }
}

// Same pairs and odd-width rule as PackYuy2Span, with chroma first in each pair: U Y0 V Y1.
void PackUyvySpan(const RowSource& s, uint8_t* dst, int32_t begin, int32_t width) {
    for (int32_t x = begin; x < width; x += 2) {
        uint8_t* d = dst + x * 2;
        d[0] = s.u[x >> 1];
        d[1] = s.y[x];
        d[2] = s.v[x >> 1];
        d[3] = s.y[x + 1 < width ? x + 1 : x];
    }
}

// Writes 4 bytes per pixel in B, G, R order, and the fourth byte is always 0.
void Rgb32Span(const RowSource& s, uint8_t* dst, int32_t begin, int32_t width) {
    for (int32_t x = begin; x < width; ++x) {
        const Bgr p = PixelAt(s, x);
        uint8_t* d = dst + x * 4;
        d[0] = p.b;
        d[1] = p.g;
        d[2] = p.r;
        d[3] = 0;
    }
}

// Writes 3 bytes per pixel, B, G, R, with no padding, so pixel x starts at x * 3.
void Rgb24Span(const RowSource& s, uint8_t* dst, int32_t begin, int32_t width) {
    for (int32_t x = begin; x < width; ++x) {
        const Bgr p = PixelAt(s, x);
        uint8_t* d = dst + x * 3;
        d[0] = p.b;
        d[1] = p.g;
        d[2] = p.r;
    }
}

namespace {

// Stores the low byte first, so the bytes in memory are the same on any host byte order.
void Store16(uint8_t* d, uint32_t word) {
    d[0] = static_cast<uint8_t>(word);
    d[1] = static_cast<uint8_t>(word >> 8);
}

}  // namespace

// Keeps the top 5 bits of red and blue and 5 of green, placed at bits 11, 6 and 0. For example, r
// 0x80, g 0x40, b 0x20 gives 0x8000 | 0x200 | 0x04 = 0x8204, stored as 04 82.
void Rgb565Span(const RowSource& s, uint8_t* dst, int32_t begin, int32_t width) {
    for (int32_t x = begin; x < width; ++x) {
        const Bgr p = PixelAt(s, x);
        Store16(dst + x * 2, ((p.r & 0xF8u) << 8) | ((p.g & 0xF8u) << 3) | (p.b >> 3));
    }
}

// Keeps the top 5 bits of each channel at bits 10, 5 and 0. The same pixel as above gives 0x4000 |
// 0x100 | 0x04 = 0x4104.
void Rgb555Span(const RowSource& s, uint8_t* dst, int32_t begin, int32_t width) {
    for (int32_t x = begin; x < width; ++x) {
        const Bgr p = PixelAt(s, x);
        Store16(dst + x * 2, ((p.r & 0xF8u) << 7) | ((p.g & 0xF8u) << 2) | (p.b >> 3));
    }
}

int32_t ConvertedRowBytes(PixelFormat format, int32_t width) {
    switch (format) {
        case PixelFormat::kYuy2:
        case PixelFormat::kUyvy:
            return (width + 1) / 2 * 4;
        case PixelFormat::kRgb32:
            return width * 4;
        case PixelFormat::kRgb24:
            return width * 3;
        case PixelFormat::kRgb565:
        case PixelFormat::kRgb555:
            return width * 2;
    }
    // Reached only by a value outside the enumerators.
    return 0;
}

// Destination row i always takes source row r. When height is negative, r = rows - 1 - i: with
// height -4 and 4:2:0, destination row 0 reads luma row 3 and chroma row 1.
void ForEachRow(const PlanarPicture& in, const PixelTarget& out, int32_t chromaShift, RowFn row) {
    const int32_t rows = std::abs(out.height);
    const bool upwards = out.height < 0;
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t r = upwards ? rows - 1 - i : i;
        const int32_t c = r >> chromaShift;
        const RowSource s{in.y + static_cast<intptr_t>(r) * in.yStride,
                          in.u + static_cast<intptr_t>(c) * in.uvStride,
                          in.v + static_cast<intptr_t>(c) * in.uvStride};
        row(s, out.dst + static_cast<intptr_t>(i) * out.pitch, out.width);
    }
}

namespace {

// Adapts a span to the RowFn shape by converting the whole row from pixel 0.
template <void (*Span)(const RowSource&, uint8_t*, int32_t, int32_t)>
void WholeRow(const RowSource& s, uint8_t* dst, int32_t width) {
    Span(s, dst, 0, width);
}

// kShift is the chroma shift: 1 for 4:2:0 sources and 0 for 4:2:2.
template <void (*Span)(const RowSource&, uint8_t*, int32_t, int32_t), int32_t kShift>
void Convert(const PlanarPicture& in, const PixelTarget& out) {
    ForEachRow(in, out, kShift, &WholeRow<Span>);
}

}  // namespace

// Always stores all seven portable members first, so every slot is usable. When the SSE2 code is
// built and plat::Sse2Tier accepts processorLevel, it then overwrites them.
void FillConverterSet(ConverterSet* set, int32_t processorLevel) {
    set->i420ToYuy2 = &Convert<PackYuy2Span, 1>;
    set->i422ToYuy2 = &Convert<PackYuy2Span, 0>;
    set->i420ToUyvy = &Convert<PackUyvySpan, 1>;
    set->i420ToRgb32 = &Convert<Rgb32Span, 1>;
    set->i420ToRgb24 = &Convert<Rgb24Span, 1>;
    set->i420ToRgb565 = &Convert<Rgb565Span, 1>;
    set->i420ToRgb555 = &Convert<Rgb555Span, 1>;
#ifdef QX_SSE2_BUILT
    if (plat::Sse2Tier(processorLevel)) FillConvertersSimd(set);
#endif
}

}  // namespace plavex
