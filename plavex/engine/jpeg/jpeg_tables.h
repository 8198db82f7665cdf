// Constant tables of the baseline encoder: T.81 Annex K quantisation and
// Huffman tables, the zigzag order and the quality scale.
#pragma once

#include <array>
#include <cstdint>

namespace qxjpeg {

extern const uint8_t kLumaBase[64];    // K.1, natural order
extern const uint8_t kChromaBase[64];  // K.2, natural order
// Zigzag position of each natural-order index: the anti-diagonals walked
// in alternating directions (T.81 figure A.6).
constexpr std::array<uint8_t, 64> MakeZigzag() {
    std::array<uint8_t, 64> zz{};
    int pos = 0;
    for (int d = 0; d < 15; ++d) {
        for (int k = 0; k <= d; ++k) {
            const int r = (d % 2 == 0) ? d - k : k;
            const int c = d - r;
            if (r < 8 && c < 8) zz[r * 8 + c] = static_cast<uint8_t>(pos++);
        }
    }
    return zz;
}
inline constexpr std::array<uint8_t, 64> kZigzagOfNatural = MakeZigzag();
static_assert(kZigzagOfNatural[1] == 1 && kZigzagOfNatural[8] == 2 && kZigzagOfNatural[16] == 3 &&
              kZigzagOfNatural[9] == 4 && kZigzagOfNatural[2] == 5 && kZigzagOfNatural[7] == 28 &&
              kZigzagOfNatural[56] == 35 && kZigzagOfNatural[63] == 63);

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
