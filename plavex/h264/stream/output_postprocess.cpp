// Output post-processing: the field deinterlacer's frame walk and the luma
// enhancement curve.
#include "output_postprocess.h"

#include <cstring>

namespace h264 {

namespace {

// Bytes in the largest luma plane the instance allows, 256 per macroblock; the output copy's plane
// offsets and the history clear are sized from it.
size_t MaxLumaBytes(const H264Decoder& d) {
    return size_t(d.maxWidthMbs) * size_t(d.maxHeightMbs) * 256;
}

void CopyLine(uint8_t* dst, const uint8_t* src, int32_t n) {
    std::memcpy(dst, src, size_t(n));
}

// The previous plane and the counters belong to one picture size.
void FitHistory(H264Decoder& d, int32_t width, int32_t height) {
    // The same size keeps the history, so counters and the previous plane carry over from picture
    // to picture; any change clears 1.5 times the largest luma plane, starting at the previous
    // plane.
    if (d.deinterlaceWidth == width && d.deinterlaceHeight == height) return;
    std::memset(d.deinterlacePrevious, 0, MaxLumaBytes(d) + MaxLumaBytes(d) / 2);
    d.deinterlaceWidth = width;
    d.deinterlaceHeight = height;
}

void Chroma(const DecodedPicture& in, uint8_t* outU, uint8_t* outV, int32_t mode) {
    const int32_t cs = in.chromaStride, lines = in.height / 2;
    for (int32_t line = 0; line < lines; ++line) {
        // Field pictures: the first field's even lines, doubled.
        const int32_t from = mode == 2 ? line & ~1 : line;
        CopyLine(outU + line * cs, in.u + from * cs, cs);
        CopyLine(outV + line * cs, in.v + from * cs, cs);
    }
}

void FrameLuma(H264Decoder& d, const DecodedPicture& in, uint8_t* out) {
    const int32_t s = in.lumaStride, h = in.height;
    // Frame pictures only age the counters. For rows 1 to h/2 - 2, each pair of bytes steps up
    // together and stops at 3. The picture then goes out unchanged and becomes the previous plane.
    for (int32_t k = 1; k + 1 < h / 2; ++k) {
        uint8_t* c = d.deinterlaceCounters + k * s;
        for (int32_t x = 0; x + 1 < s; x += 2)
            if (c[x] < 3) c[x + 1] = c[x] = uint8_t(c[x] + 1);
    }
    CopyLine(out, in.y, s * h);
    CopyLine(d.deinterlacePrevious, in.y, s * h);
}

void FieldLuma(H264Decoder& d, const DecodedPicture& in, uint8_t* out) {
    const int32_t s = in.lumaStride, h = in.height;
    CopyLine(out, in.y, s);
    CopyLine(out + s, in.y, s);
    for (int32_t k = 1; k + 1 < h / 2; ++k)
        d.kt.DeinterlaceLine(d.deinterlaceCounters + k * s, d.deinterlacePrevious + 2 * k * s,
                             in.y + 2 * k * s, out + 2 * k * s, s);
    CopyLine(out + (h - 2) * s, in.y + (h - 2) * s, s);
    CopyLine(out + (h - 1) * s, in.y + (h - 2) * s, s);
    // This is copied only after the pass, so the kernel compared against the last picture's luma
    // rather than this one.
    CopyLine(d.deinterlacePrevious, in.y, s * h);
}

// A 256-entry curve from 9 knots over 0..256 in steps of 32.
void ExpandCurve(const uint8_t* knots, int32_t* curve) {
    // Linear interpolation between knots i and i + 1 across 32 entries, rounded down by the shift.
    // With knots 28 and 56, entry 48 (j = 16) is 28 + (28 x 16 >> 5) = 42. Knot 8 only sets the
    // slope of the last segment.
    for (int32_t i = 0; i < 8; ++i)
        for (int32_t j = 0; j < 32; ++j)
            curve[32 * i + j] = knots[i] + (((knots[i + 1] - knots[i]) * j) >> 5);
}

}  // namespace

void DeinterlaceFieldPicture(H264Decoder& d, DecodedPicture* picture, int32_t interlaceMode) {
    // Only modes 1 and 2 are handled, and only when history memory exists. Pictures under 4 lines
    // or with a luma stride under 8 keep their own planes.
    if (!d.deinterlacePrevious || (interlaceMode != 1 && interlaceMode != 2)) return;
    const DecodedPicture in = *picture;
    if (in.height < 4 || in.lumaStride < 8) return;
    FitHistory(d, in.width, in.height);
    // The output copy holds Y first, then U one largest luma plane further on, then V a quarter of
    // that after U, so each plane fits the largest picture.
    const size_t luma = MaxLumaBytes(d);
    uint8_t* outY = d.outputCopy;
    uint8_t* outU = outY + luma;
    uint8_t* outV = outU + luma / 4;
    Chroma(in, outU, outV, interlaceMode);
    if (interlaceMode == 1)
        FrameLuma(d, in, outY);
    else
        FieldLuma(d, in, outY);
    // From here the caller's descriptor points into the output copy instead of the pool picture.
    picture->y = outY;
    picture->u = outU;
    picture->v = outV;
}

void EnhanceLumaPlane(const uint8_t* source, uint8_t* destination, uint32_t n) {
    static const uint8_t kKnots[3][9] = {{0, 28, 56, 90, 138, 188, 216, 236, 255},
                                         {0, 17, 39, 72, 120, 167, 207, 234, 255},
                                         {0, 9, 30, 60, 96, 133, 174, 213, 255}};
    uint32_t histogram[256] = {};
    for (uint32_t i = 0; i < n; ++i) ++histogram[source[i]];
    // Counts and weighted sums in 64 bits: the largest picture has more
    // than 2^32 / 255 samples.
    uint64_t weight[3] = {};
    // The ranges 0..100, 70..185 and 155..255 overlap and together cover every value, so total is
    // 0 only when n is 0.
    for (int32_t v = 0; v < 256; ++v) {
        if (v < 101) weight[0] += histogram[v];
        if (v >= 70 && v <= 185) weight[1] += histogram[v];
        if (v > 154) weight[2] += histogram[v];
    }
    uint64_t total = weight[0] + weight[1] + weight[2];
    if (total == 0) total = 1;
    int32_t curves[3][256];
    for (int32_t c = 0; c < 3; ++c) ExpandCurve(kKnots[c], curves[c]);
    uint8_t table[256];
    // Each entry is the average of the three curves weighted by the range counts, rounded to
    // nearest. When every sample lies in 70..185, only the middle curve counts and the table
    // equals it.
    for (int32_t v = 0; v < 256; ++v) {
        const uint64_t sum = weight[0] * uint64_t(curves[0][v]) +
                             weight[1] * uint64_t(curves[1][v]) +
                             weight[2] * uint64_t(curves[2][v]);
        table[v] = uint8_t((sum + total / 2) / total);
    }
    // The table is built entirely before any sample is written, and each source sample is read
    // before its own destination, which is what lets source and destination be the same buffer.
    for (uint32_t i = 0; i < n; ++i) destination[i] = table[source[i]];
}

void EnhanceLuma(H264Decoder& d, DecodedPicture* picture) {
    // n is width x height, and the plane is mapped as one contiguous run of that many bytes.
    EnhanceLumaPlane(picture->y, d.outputCopy,
                     uint32_t(picture->width) * uint32_t(picture->height));
    picture->y = d.outputCopy;
}

}  // namespace h264
