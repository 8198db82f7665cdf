// Fixed tables of baseline JPEG: the zigzag order and the default Huffman and
// quantisation tables that a motion-JPEG picture may leave out.
#pragma once

#include <cstdint>

namespace mjpeg {

// Natural (row-major) position of the coefficient at each zigzag index.
extern const uint8_t kZigzag[64];
// A DHT segment body (without marker and length) with the four example
// tables: DC 0, AC 0, DC 1, AC 1.
extern const uint8_t kDefaultHuffmanSegment[];
extern const uint32_t kDefaultHuffmanSegmentSize;
// Example quantisation tables (luminance, chrominance) in zigzag order.
extern const uint8_t kDefaultQuant[2][64];

}  // namespace mjpeg
