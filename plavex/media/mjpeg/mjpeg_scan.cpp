// Entropy-coded segments: Huffman symbols, blocks and MCUs in raster order.
#include <cstring>

#include "jpeg_std_tables.h"
#include "mjpeg_context.h"

namespace mjpeg {
namespace {

// Bits of one segment; the buffer has at least 16 zero bytes after its end,
// and decoding stops as soon as the position passes the end, so a 32-bit
// window never reads past the padding.
struct BitReader {
    // Decodes one restart interval of entropy data into the current plane set. DecodeSegment
    // resets the DC predictors and walks MCUs from d.mcuCounter. DecodeMcu places each block of
    // the sampling's shape. DecodeBlock reads DC and AC values with DecodeValue, dequantises them
    // and calls d.idct. An invalid code or overrun ends the segment with false.
    const uint8_t* data;
    uint32_t lengthBits;
    uint32_t pos;

    // Five bytes from pos>>3, shifted so bit pos becomes the top bit: at pos 13 the 40 bits are
    // shifted right by 3.
    uint32_t Window() const {
        const uint8_t* p = data + (pos >> 3);
        const uint64_t v = (uint64_t{p[0]} << 32) | (uint64_t{p[1]} << 24) |
                           (uint64_t{p[2]} << 16) | (uint64_t{p[3]} << 8) | p[4];
        return static_cast<uint32_t>(v >> (8 - (pos & 7)));
    }
    // Using exactly all bits is not an overrun, only passing the end.
    bool Overrun() const { return pos > lengthBits; }
};

// One symbol and its magnitude bits; false for an invalid code or when the
// segment is exhausted.
bool DecodeValue(BitReader& br, const HuffTable& t, int* symbol, int* value) {
    if (br.Overrun()) return false;
    const uint32_t w = br.Window();
    int len = 0, sym = 0;
    if (w < t.lookThreshold) {
        len = t.lookLength[w >> 24];
        sym = t.lookValue[w >> 24];
    } else {
        for (int l = 1; l <= 16; ++l) {
            const int32_t code = static_cast<int32_t>(w >> (32 - l));
            if (t.maxCode[l] >= 0 && code <= t.maxCode[l] && code >= t.minCode[l]) {
                len = l;
                sym = t.values[t.firstIndex[l] + code - t.minCode[l]];
                break;
            }
        }
        if (len == 0) return false;
    }
    const int size = sym & 15;
    int v = 0;
    if (size) {
        // Shifting out the code leaves the magnitude bits at the top.
        v = static_cast<int>((w << len) >> (32 - size));
        // Low values are negative: size 3 with bits 010 gives 2 - 7 = -5, bits 101 give 5.
        if (v < (1 << (size - 1))) v -= (1 << size) - 1;
    }
    // The position may pass the end; the next call or DecodeMcu catches it.
    br.pos += static_cast<uint32_t>(len + size);
    *symbol = sym;
    *value = v;
    return true;
}

bool DecodeBlock(MjpegDecoder& d, BitReader& br, int c, uint8_t* dst, int stride) {
    alignas(16) int16_t coef[64];
    std::memset(coef, 0, sizeof coef);
    const ScanComponent& sc = d.scan[c];
    int rs = 0, v = 0;
    if (!DecodeValue(br, *sc.dc, &rs, &v)) return false;
    d.dcPred[c] = static_cast<int16_t>(d.dcPred[c] + v);
    coef[0] = static_cast<int16_t>(d.dcPred[c] * sc.quant[0]);
    for (int k = 1; k < 64;) {
        if (!DecodeValue(br, *sc.ac, &rs, &v)) return false;
        const int run = rs >> 4;
        if ((rs & 15) == 0) {
            // A zero size ends the block unless the run is 15, which skips sixteen zeros.
            if (run != 15) break;  // end of block
            k += 16;
            continue;
        }
        k += run;
        if (k > 63) return false;  // past the last coefficient: bad data, not a wrap
        // quant is in zigzag order like k, while coef is filled at natural positions.
        coef[jpegstd::kNaturalOfZigzag[k]] = static_cast<int16_t>(v * sc.quant[k]);
        ++k;
    }
    d.idct(coef, dst, stride);
    return true;
}

struct BlockPos {
    uint8_t component, x, y;
};
struct McuShape {
    uint8_t width, height, blocks;
    BlockPos pos[6];
};
// Indexed directly by d.sampling, so the rows must follow the order of the Sampling values.
const McuShape kShapes[] = {
    {16, 16, 6, {{0, 0, 0}, {0, 8, 0}, {0, 0, 8}, {0, 8, 8}, {1, 0, 0}, {2, 0, 0}}},  // 4:2:0
    {16, 8, 4, {{0, 0, 0}, {0, 8, 0}, {1, 0, 0}, {2, 0, 0}}},                         // 4:2:2
    {8, 8, 3, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},                                     // 4:4:4
    {8, 16, 4, {{0, 0, 0}, {0, 0, 8}, {1, 0, 0}, {2, 0, 0}}},                         // 4:4:0
    {8, 8, 1, {{0, 0, 0}}},                                                           // grey
};

bool DecodeMcu(MjpegDecoder& d, BitReader& br, uint32_t mcu) {
    const McuShape& s = kShapes[d.sampling];
    // 4:2:0 with 120 MCUs per row: MCU 5 puts luma blocks at x 80 and 88 and both chroma blocks at
    // x 40, row 0.
    const uint32_t col = mcu % d.mcusPerRow, row = mcu / d.mcusPerRow;
    uint8_t* const* planes = d.planes[d.current];
    for (int b = 0; b < s.blocks; ++b) {
        const BlockPos& p = s.pos[b];
        const bool luma = p.component == 0;
        const uint32_t stride = luma ? d.yStride : d.cStride;
        const uint32_t x = luma ? col * s.width + p.x : col * 8;
        const uint32_t y = luma ? row * s.height + p.y : row * 8;
        uint8_t* dst = planes[p.component] + size_t{y} * stride + x;
        if (!DecodeBlock(d, br, p.component, dst, static_cast<int>(stride))) return false;
    }
    return !br.Overrun();
}

}  // namespace

bool DecodeSegment(MjpegDecoder& d, const uint8_t* data, uint32_t bytes) {
    // Each restart interval starts with zero DC predictions.
    d.dcPred[0] = d.dcPred[1] = d.dcPred[2] = 0;
    BitReader br{data, bytes * 8, 0};
    const uint32_t first = d.mcuCounter;
    for (uint32_t i = 0; i < d.mcusPerSegment; ++i) {
        const uint32_t mcu = first + i;
        // The last interval may be short.
        if (mcu >= d.totalMcus) break;
        if (!DecodeMcu(d, br, mcu)) return false;
    }
    return true;
}

}  // namespace mjpeg
