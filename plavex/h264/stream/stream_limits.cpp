// The limits a stream asks for, read from its first sequence parameter set
// with the decoder's own parser, so that a caller can size an instance
// before it makes one (a channel then holds only the pictures its stream
// needs).
#include "stream_limits.h"

#include "bit_reader.h"
#include "param_sets.h"

namespace h264 {

namespace {

// A sequence parameter set with every scaling list coded stays far below
// this; a longer unit is read from its first bytes.
constexpr uint32_t kUnitBytes = 2048;
// Zero bytes behind the unit for the bit reader's look-ahead.
constexpr uint32_t kReadAhead = 16;

uint32_t NextStartCode(const uint8_t* s, uint32_t length, uint32_t from) {
    for (uint32_t i = from; i + 2 < length; ++i)
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) return i;
    return length;
}

// The unit's bytes without emulation prevention, trailing zeros dropped.
uint32_t Unescape(const uint8_t* s, uint32_t begin, uint32_t end, uint8_t* out) {
    uint32_t n = 0;
    for (uint32_t i = begin; i < end && n < kUnitBytes; ++i) {
        if (i >= begin + 2 && s[i] == 3 && s[i - 1] == 0 && s[i - 2] == 0) continue;
        out[n++] = s[i];
    }
    while (n > 1 && out[n - 1] == 0) --n;
    return n;
}

bool ParseUnit(const uint8_t* unit, uint32_t length, StreamLimits* limits) {
    BitReader br{unit, length + kReadAhead, length, (length - 1) * 8, 8, false};
    SpsSlot sps{};
    const ParamSetLimits widest{kLargestWidthMbs, kLargestHeightMbs, kLargestRefFrames};
    if (ParseSps(br, widest, &sps) != 0) return false;
    limits->widthMbs = sps.width / 16;
    limits->heightMbs = sps.frameHeight / 16;
    limits->refFrames = sps.numRefFrames;
    return true;
}

}  // namespace

bool FindStreamLimits(const uint8_t* data, uint32_t length, StreamLimits* limits) {
    uint8_t unit[kUnitBytes + kReadAhead];
    for (uint32_t start = NextStartCode(data, length, 0); start < length;) {
        const uint32_t begin = start + 3;
        const uint32_t next = NextStartCode(data, length, begin);
        if (begin < next && (data[begin] & 0x1F) == 7) {
            const uint32_t n = Unescape(data, begin, next, unit);
            for (uint32_t i = n; i < n + kReadAhead; ++i) unit[i] = 0;
            if (ParseUnit(unit, n, limits)) {
                limits->offset = start;
                return true;
            }
        }
        start = next;
    }
    return false;
}

}  // namespace h264
