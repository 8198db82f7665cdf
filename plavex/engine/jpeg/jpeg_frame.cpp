// The scan: 16 x 16 MCUs of four luma and two chroma blocks, each through
// the AAN forward DCT, the quantiser and the Huffman coder.
#include <algorithm>

#include "jpeg_bit_writer.h"
#include "jpeg_encoder.h"
#include "jpeg_headers.h"
#include "jpeg_tables.h"

namespace qxjpeg {
namespace {

// One row or column of eight values (stride apart), in place, 8 fraction bits.
void Aan8(int32_t* d, int32_t stride) {
    // Butterfly stage: sums and differences of mirrored samples. The outputs carry the AAN scale
    // factors, and the quantiser multipliers divide those out.
    const int32_t t0 = d[0] + d[7 * stride], t7 = d[0] - d[7 * stride];
    const int32_t t1 = d[stride] + d[6 * stride], t6 = d[stride] - d[6 * stride];
    const int32_t t2 = d[2 * stride] + d[5 * stride], t5 = d[2 * stride] - d[5 * stride];
    const int32_t t3 = d[3 * stride] + d[4 * stride], t4 = d[3 * stride] - d[4 * stride];
    const int32_t a = t0 + t3, b = t0 - t3, c = t1 + t2, e = t1 - t2;
    d[0] = a + c;
    d[4 * stride] = a - c;
    const int32_t z1 = ((e + b) * 181) >> 8;
    d[2 * stride] = b + z1;
    d[6 * stride] = b - z1;
    const int32_t p = t4 + t5, r = t5 + t6, s = t6 + t7;
    const int32_t z5 = ((p - s) * 98) >> 8;
    const int32_t z2 = ((p * 139) >> 8) + z5;
    const int32_t z4 = ((s * 334) >> 8) + z5;
    const int32_t z3 = (r * 181) >> 8;
    const int32_t z11 = t7 + z3, z13 = t7 - z3;
    d[5 * stride] = z13 + z2;
    d[3 * stride] = z13 - z2;
    d[stride] = z11 + z4;
    d[7 * stride] = z11 - z4;
}

// Bits of |v|: 0 for 0, 11 for 1024..2047.
int32_t Category(int32_t v) {
    // Counts the bits of the magnitude: -5 gives 3 and 0 gives 0, which is the JPEG size category.
    uint32_t m = static_cast<uint32_t>(v < 0 ? -v : v);
    int32_t n = 0;
    while (m != 0) {
        ++n;
        m >>= 1;
    }
    return n;
}

// The value bits after a code: v itself, or v - 1 when negative.
void PutValue(JpegBitWriter& w, int32_t v, int32_t category) {
    // A negative value is written as v - 1 in its low bits: -5 with category 3 becomes -6, whose
    // low bits 010 are written.
    if (category > 0) w.Bits(static_cast<uint32_t>(v < 0 ? v - 1 : v), category);
}

void PutSymbol(JpegBitWriter& w, const HuffmanTable& t, int32_t symbol) {
    w.Bits(t.code[symbol], t.length[symbol]);
}

// Each component keeps its own DC predictor, starting at 0 for the scan and then holding the last
// block's quantised DC.
struct Component {
    const uint32_t* multiplier;
    const HuffmanTable* dc;
    const HuffmanTable* ac;
    int32_t predictor;
};

// Baseline AC codes carry at most 10 value bits.
constexpr int32_t kAcLimit = 1023;

void CodeBlock(JpegBitWriter& w, int32_t* block, Component& comp) {
    // Row pass, then column pass, in place over the 8x8 block.
    for (int i = 0; i < 8; ++i) Aan8(block + 8 * i, 1);
    for (int i = 0; i < 8; ++i) Aan8(block + i, 8);
    int16_t zz[64];
    for (int i = 0; i < 64; ++i) {
        const int64_t scaled = static_cast<int64_t>(block[i]) * comp.multiplier[i];
        // The net division is by 8192 with rounding half up: scaled 12288 gives 3 after the shift
        // and (3 + 1) >> 1 = 2, i.e. 1.5 rounded to 2. The result is stored in zigzag order.
        zz[kZigzagOfNatural[i]] = static_cast<int16_t>(((scaled >> 12) + 1) >> 1);
    }
    // DC is coded as the difference from the same component's previous block.
    const int32_t diff = zz[0] - comp.predictor;
    comp.predictor = zz[0];
    const int32_t dcCategory = Category(diff);
    PutSymbol(w, *comp.dc, dcCategory);
    PutValue(w, diff, dcCategory);

    // Finds the last nonzero AC. If all AC are zero, last is 0, the loop is skipped and only the
    // EOB follows.
    int32_t last = 63;
    while (last > 0 && zz[last] == 0) --last;
    int32_t run = 0;
    for (int32_t k = 1; k <= last; ++k) {
        // Clamped so the category never exceeds 10 bits.
        const int32_t v = std::clamp<int32_t>(zz[k], -kAcLimit, kAcLimit);
        // Zero runs: 16 zeros followed by 5 count the run up to 15, send ZRL (0xF0) with no value
        // bits for the 16th zero, then 0x03 and the bits of 5.
        if (v == 0 && run < 15) {
            ++run;
            continue;
        }
        const int32_t category = Category(v);
        PutSymbol(w, *comp.ac, v == 0 ? 0xF0 : (run << 4) + category);
        PutValue(w, v, category);
        run = 0;
    }
    // EOB only when zeros trail; a block whose coefficient 63 is nonzero ends without one.
    if (last != 63) PutSymbol(w, *comp.ac, 0x00);
}

// Samples of a plane, reads clamped to its last column and row.
struct Plane {
    // Luma is packed (step 1); chroma sits in V/U pairs, so step 2 with a stride of two bytes per
    // pair.
    const uint8_t* data;
    int32_t step;    // bytes between samples of a row
    int32_t stride;  // bytes between rows
    int32_t width, height;

    // Reads past the edge repeat the last column and row, and the samples are level-shifted by
    // -128 for the DCT.
    void Block(int32_t x0, int32_t y0, int32_t* out) const {
        for (int r = 0; r < 8; ++r) {
            const uint8_t* row =
                data + static_cast<intptr_t>(std::min(y0 + r, height - 1)) * stride;
            for (int c = 0; c < 8; ++c) {
                out[r * 8 + c] =
                    row[static_cast<intptr_t>(std::min(x0 + c, width - 1)) * step] - 128;
            }
        }
    }
};

}  // namespace

int32_t JpegEncodeFrame(const JpegTables& tables, int32_t width, int32_t height, const uint8_t* y,
                        const uint8_t* vu, const JpegOutput& out) {
    // The same 1..65535 range as the SOF0 size fields, which are 16 bits.
    if (y == nullptr || vu == nullptr || out.data == nullptr || out.length == nullptr ||
        out.capacity < 0 || width < 1 || height < 1 || width > 65535 || height > 65535) {
        return kJpegBadArgs;
    }
    JpegBitWriter w(out.data, out.capacity);
    WriteHeaders(w, tables, width, height);
    const int32_t cw = (width + 1) / 2, ch = (height + 1) / 2;
    const Plane luma{y, 1, width, width, height};
    // V comes first in each pair, so Cb reads from offset 1 and Cr from offset 0.
    const Plane cb{vu + 1, 2, 2 * cw, cw, ch};
    const Plane cr{vu, 2, 2 * cw, cw, ch};
    Component lumaComp{tables.lumaMultiplier, &LumaDc(), &LumaAc(), 0};
    Component cbComp{tables.chromaMultiplier, &ChromaDc(), &ChromaAc(), 0};
    Component crComp{tables.chromaMultiplier, &ChromaDc(), &ChromaAc(), 0};
    int32_t block[64];
    // The loops stop once the writer is full, but the end marker is still attempted so the full
    // state is final; that result is kJpegNoRoom.
    for (int32_t my = 0; my < height && !w.Full(); my += 16) {
        for (int32_t mx = 0; mx < width && !w.Full(); mx += 16) {
            // i & 1 selects the right half and i >> 1 the lower half: top-left, top-right,
            // bottom-left, bottom-right, matching the 2x2 sampling in SOF0.
            for (int i = 0; i < 4; ++i) {
                luma.Block(mx + (i & 1) * 8, my + (i >> 1) * 8, block);
                CodeBlock(w, block, lumaComp);
            }
            // Chroma is half-size, so the macroblock's chroma block starts at half its
            // coordinates.
            cb.Block(mx / 2, my / 2, block);
            CodeBlock(w, block, cbComp);
            cr.Block(mx / 2, my / 2, block);
            CodeBlock(w, block, crComp);
        }
    }
    WriteEnd(w);
    if (w.Full()) return kJpegNoRoom;
    *out.length = w.Size();
    return kJpegOk;
}

}  // namespace qxjpeg
