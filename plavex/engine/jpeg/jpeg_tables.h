// Tables of the baseline encoder: the quality scale and the example Huffman
// tables with the code of every symbol, over the fixed tables of baseline
// JPEG.
#pragma once

#include <cstdint>

#include "jpeg_std_tables.h"

namespace qxjpeg {

using jpegstd::kZigzagOfNatural;

uint32_t QualityScale(int32_t quality);  // quality 1..100

// One Huffman table: DHT contents and the code of every symbol.
struct HuffmanTable {
    uint8_t counts[16];
    const uint8_t* values;
    int32_t valueCount;
    uint16_t code[256];
    uint8_t length[256];  // 0: symbol not in the table
};

const HuffmanTable& LumaDc();
const HuffmanTable& ChromaDc();
const HuffmanTable& LumaAc();
const HuffmanTable& ChromaAc();

}  // namespace qxjpeg
