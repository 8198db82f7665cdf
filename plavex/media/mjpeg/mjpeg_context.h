// The decoder's context: buffers, tables and the state of one picture's
// marker walk. Shared by the marker walk, the header parsers and the scan.
#pragma once

#include <cstdint>

#include "media/mjpeg_decoder.h"

namespace mjpeg {

enum Sampling : uint32_t {
    kSampling420 = 0,
    kSampling422 = 1,
    kSampling444 = 2,
    kSampling440 = 3,
    kSamplingGrey = 4,
    kSamplingError = 5,
};

struct HuffTable {
    int32_t minCode[17];
    int32_t maxCode[17];       // -1 when the length has no codes
    uint32_t maxCodeLeft[17];  // largest code left-justified to 16 bits
    int32_t firstIndex[17];
    uint8_t values[256];
    uint8_t lookLength[256];  // 0: the prefix starts no code of at most 8 bits
    uint8_t lookValue[256];
    uint32_t lookThreshold;  // 32-bit windows below it decode through the lookahead
};

// Dequantised coefficients in natural order in, 8 rows of 8 pixels out.
using IdctFn = void (*)(const int16_t* coefficients, uint8_t* destination, int stride);

struct ScanComponent {
    const uint8_t* quant;
    const HuffTable* dc;
    const HuffTable* ac;
};

struct Frame {
    uint32_t components = 0;
    uint32_t width = 0, height = 0;
    uint8_t ids[3] = {}, sampling[3] = {}, quantSel[3] = {};
};

}  // namespace mjpeg

struct MjpegDecoder {
    uint8_t* segment;      // marker and entropy-coded segments, copied before parsing
    uint32_t segmentSize;  // usable bytes; 8 zero bytes of padding follow
    uint8_t* pictures;     // two pictures of three planes each
    uint32_t planeSize;
    uint8_t* planes[2][3];
    int current;  // picture being decoded
    uint32_t maxWidth, maxHeight;

    mjpeg::Frame frame;
    bool frameValid;
    uint32_t restartInterval;  // 0: one segment holds the whole picture
    uint32_t mcusPerSegment;
    uint32_t totalMcus, mcusPerRow, mcuRows;
    uint32_t mcuCounter;
    uint32_t yStride, cStride;
    uint32_t sampling;
    int16_t dcPred[3];
    mjpeg::ScanComponent scan[3];

    mjpeg::HuffTable dcTables[2], acTables[2];
    uint8_t quant[4][64];
    mjpeg::IdctFn idct;
};

namespace mjpeg {

// A marker segment's body (after its two length bytes).
struct SegmentBody {
    const uint8_t* data;
    uint32_t length;
};

// Header parsers; each returns false on a failed check.
bool ParseFrame(MjpegDecoder& d, SegmentBody body);
bool ParseScan(MjpegDecoder& d, SegmentBody body);
bool ParseQuant(MjpegDecoder& d, SegmentBody body);
bool ParseHuffman(MjpegDecoder& d, SegmentBody body);

bool BuildHuffTable(const uint8_t counts[16], const uint8_t* values, HuffTable* table);

// Decodes one entropy-coded segment of `bytes` bytes (padded with zeros) from
// the MCU counter on; false when it ran short or held an invalid code.
bool DecodeSegment(MjpegDecoder& d, const uint8_t* data, uint32_t bytes);

void IdctInteger(const int16_t* coefficients, uint8_t* destination, int stride);
// The SSE2 transform; built on x86 only: reached through the table below.
void IdctSse2(const int16_t* coefficients, uint8_t* destination, int stride);

// The picture decoder's kernel table, filled like the H.264 decoder's: the
// portable member first, then the SSE2 member from that processor tier on.
struct MjpegKernels {
    IdctFn idct;
};
void FillMjpegKernels(MjpegKernels* k, int32_t processorLevel);
// Replaces the portable member with the SSE2 one (where built).
void FillMjpegSimd(MjpegKernels* k);

}  // namespace mjpeg
