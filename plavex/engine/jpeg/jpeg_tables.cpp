/*
 * Builds the encoder's Huffman tables, with each symbol's code and length, from the standard
 * specifications. It also turns a quality into the scale applied to the base quantisation tables.
 * Each table is built once, on first use, and then shared by every encode.
 */
#include "jpeg_tables.h"

namespace qxjpeg {
namespace {

// Canonical codes in order of length (T.81 Annex C).
HuffmanTable Build(const jpegstd::HuffmanSpec& spec) {
    HuffmanTable t{};
    for (int i = 0; i < 16; ++i) t.counts[i] = spec.counts[i];
    t.values = spec.values;
    t.valueCount = spec.valueCount;
    uint32_t code = 0;
    int k = 0;
    // Canonical order: codes count up within a length and are doubled when moving to the next
    // length.
    for (int len = 1; len <= 16; ++len, code <<= 1) {
        for (int n = 0; n < spec.counts[len - 1]; ++n, ++code, ++k) {
            t.code[spec.values[k]] = static_cast<uint16_t>(code);
            t.length[spec.values[k]] = static_cast<uint8_t>(len);
        }
    }
    return t;
}

}  // namespace

// 6400 / q below 50; 2.56 x (100 - q) rounded up from 50 on.
uint32_t QualityScale(int32_t quality) {
    // Quality 25 gives 256 and quality 50 gives 128. Quality 100 gives 0, which Fill's clamp
    // raises to a step of 1.
    if (quality < 50) return 6400u / static_cast<uint32_t>(quality);
    return (256u * static_cast<uint32_t>(100 - quality) + 99u) / 100u;
}

const HuffmanTable& LumaDc() {
    // A function-local static, so it is built once and safely on first call even from several
    // threads.
    static const HuffmanTable t = Build(jpegstd::kLumaDc);
    return t;
}
const HuffmanTable& ChromaDc() {
    static const HuffmanTable t = Build(jpegstd::kChromaDc);
    return t;
}
const HuffmanTable& LumaAc() {
    static const HuffmanTable t = Build(jpegstd::kLumaAc);
    return t;
}
const HuffmanTable& ChromaAc() {
    static const HuffmanTable t = Build(jpegstd::kChromaAc);
    return t;
}

}  // namespace qxjpeg
