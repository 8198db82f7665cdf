// The fixed tables of baseline JPEG, held once for the encoder and the
// decoder: the zigzag order (T.81 figure A.6) and the example quantisation
// and Huffman tables of T.81 Annex K.
#pragma once

#include <array>
#include <cstdint>

namespace jpegstd {

// Zigzag position of each natural-order (row-major) index: the
// anti-diagonals walked in alternating directions.
constexpr std::array<uint8_t, 64> MakeZigzagOfNatural() {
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
inline constexpr std::array<uint8_t, 64> kZigzagOfNatural = MakeZigzagOfNatural();

// Natural-order index of the coefficient at each zigzag position.
constexpr std::array<uint8_t, 64> MakeNaturalOfZigzag() {
    std::array<uint8_t, 64> natural{};
    for (int i = 0; i < 64; ++i) natural[kZigzagOfNatural[i]] = static_cast<uint8_t>(i);
    return natural;
}
inline constexpr std::array<uint8_t, 64> kNaturalOfZigzag = MakeNaturalOfZigzag();

static_assert(kZigzagOfNatural[1] == 1 && kZigzagOfNatural[8] == 2 && kZigzagOfNatural[16] == 3 &&
              kZigzagOfNatural[9] == 4 && kZigzagOfNatural[2] == 5 && kZigzagOfNatural[7] == 28 &&
              kZigzagOfNatural[56] == 35 && kZigzagOfNatural[63] == 63);

extern const uint8_t kLumaQuant[64];    // K.1, natural order
extern const uint8_t kChromaQuant[64];  // K.2, natural order

// One Huffman table as a DHT segment carries it: the count of codes of
// each length 1..16, then the symbols in order of their codes.
struct HuffmanSpec {
    uint8_t counts[16];
    const uint8_t* values;
    int32_t valueCount;
};

extern const HuffmanSpec kLumaDc;    // K.3
extern const HuffmanSpec kChromaDc;  // K.4
extern const HuffmanSpec kLumaAc;    // K.5
extern const HuffmanSpec kChromaAc;  // K.6

}  // namespace jpegstd
